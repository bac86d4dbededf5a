// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "channel-interface-chat-state-adaptor.h"

#include "adaptor-support-p.h"

#include <telepathy-vesko/server/abstract-channel-interface-chat-state.h>
#include <telepathy-vesko/server/error-code.h>

#include <TelepathyQt/Constants>

namespace Server {

class ChannelInterfaceChatStateAdaptorPrivate
{
public:
    InterfaceCheck<AbstractChannelInterfaceChatState> interface;
};

ChannelInterfaceChatStateAdaptor::ChannelInterfaceChatStateAdaptor(QObject* parent)
    : QDBusAbstractAdaptor(parent)
    , d(new ChannelInterfaceChatStateAdaptorPrivate)
{
    relaySignals(this);
}

ChannelInterfaceChatStateAdaptor::~ChannelInterfaceChatStateAdaptor() = default;

AbstractChannelInterfaceChatState* ChannelInterfaceChatStateAdaptor::getInterfaceOrFail() const
{
    return interfaceOrFail<AbstractChannelInterfaceChatState>(
        parent(), d->interface,
        "Server::AbstractChannelInterfaceChatState* Server::ChannelInterfaceChatStateAdaptor::getInterfaceOrFail() const",
        "AbstractChannelInterfaceChatState");
}

Tp::ChatStateMap ChannelInterfaceChatStateAdaptor::chatStates() const
{
    traceForward(this, "chatStates");
    return getInterfaceOrFail()->chatStates();
}

void ChannelInterfaceChatStateAdaptor::SetChatState(uint State, const QDBusMessage& message)
{
    const QString text =
        QStringLiteral("void Server::ChannelInterfaceChatStateAdaptor::SetChatState(uint, const QDBusMessage&)");
    // Gone is what closing a chat says; a client never sets it.
    if (State == Tp::ChannelChatStateGone || State >= uint(Tp::NUM_CHANNEL_CHAT_STATES)) {
        checkForError(this, ErrorCode::InvalidArgument, message, text);
        return;
    }
    forward(this, message, text, [&] { return getInterfaceOrFail()->SetChatState(State); });
}

} // namespace Server
