// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "channel-type-text-adaptor.h"

#include "adaptor-support-p.h"

#include <telepathy-vesko/server/abstract-channel-type-text.h>

namespace Server {

class ChannelTypeTextAdaptorPrivate
{
public:
    InterfaceCheck<AbstractChannelTypeText> interface;
};

ChannelTypeTextAdaptor::ChannelTypeTextAdaptor(QObject* parent)
    : QDBusAbstractAdaptor(parent)
    , d(new ChannelTypeTextAdaptorPrivate)
{
    relaySignals(this);
}

ChannelTypeTextAdaptor::~ChannelTypeTextAdaptor() = default;

AbstractChannelTypeText* ChannelTypeTextAdaptor::getInterfaceOrFail() const
{
    return interfaceOrFail<AbstractChannelTypeText>(
        parent(), d->interface,
        "Server::AbstractChannelTypeText* Server::ChannelTypeTextAdaptor::getInterfaceOrFail() const",
        "AbstractChannelTypeText");
}

void ChannelTypeTextAdaptor::AcknowledgePendingMessages(const Tp::UIntList& IDs, const QDBusMessage& message)
{
    forward(this, message,
        QStringLiteral("void Server::ChannelTypeTextAdaptor::AcknowledgePendingMessages(const Tp::UIntList&, const QDBusMessage&)"),
        [&] { return getInterfaceOrFail()->AcknowledgePendingMessages(IDs); });
}

Tp::UIntList ChannelTypeTextAdaptor::GetMessageTypes(const QDBusMessage& message)
{
    Tp::UIntList result;
    // Runs before the channel is asked; a refused call returns the empty list.
    if (refuseArguments(this, message))
        return result;
    forward(this, message, QStringLiteral("Tp::UIntList Server::ChannelTypeTextAdaptor::GetMessageTypes(const QDBusMessage&)"),
            [&] { return getInterfaceOrFail()->GetMessageTypes(result); }, result);
    return result;
}

Tp::PendingTextMessageList ChannelTypeTextAdaptor::ListPendingMessages(bool Clear, const QDBusMessage& message)
{
    Tp::PendingTextMessageList result;
    // The lambda fills result through its reference capture, and result is named again last so
    // that forward() has the list as well as the code.
    forward(this, message,
        QStringLiteral("Tp::PendingTextMessageList Server::ChannelTypeTextAdaptor::ListPendingMessages(bool, const QDBusMessage&)"),
        [&] { return getInterfaceOrFail()->ListPendingMessages(Clear, result); }, result);
    return result;
}

void ChannelTypeTextAdaptor::Send(uint Type, const QString& Text, const QDBusMessage& message)
{
    forward(this, message, QStringLiteral("void Server::ChannelTypeTextAdaptor::Send(uint, const QString&, const QDBusMessage&)"),
            [&] { return getInterfaceOrFail()->Send(Type, Text); });
}

} // namespace Server
