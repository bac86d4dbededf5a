// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "channel-interface-destroyable-adaptor.h"

#include "adaptor-support-p.h"

#include <telepathy-vesko/server/abstract-channel-interface-destroyable.h>

namespace Server {

class ChannelInterfaceDestroyableAdaptorPrivate
{
public:
    InterfaceCheck<AbstractChannelInterfaceDestroyable> interface;
};

ChannelInterfaceDestroyableAdaptor::ChannelInterfaceDestroyableAdaptor(QObject* parent)
    : QDBusAbstractAdaptor(parent)
    , d(new ChannelInterfaceDestroyableAdaptorPrivate)
{
}

ChannelInterfaceDestroyableAdaptor::~ChannelInterfaceDestroyableAdaptor() = default;

AbstractChannelInterfaceDestroyable* ChannelInterfaceDestroyableAdaptor::getInterfaceOrFail() const
{
    return interfaceOrFail<AbstractChannelInterfaceDestroyable>(
        parent(), d->interface,
        "Server::AbstractChannelInterfaceDestroyable* "
        "Server::ChannelInterfaceDestroyableAdaptor::getInterfaceOrFail() const",
        "AbstractChannelInterfaceDestroyable");
}

void ChannelInterfaceDestroyableAdaptor::Destroy(const QDBusMessage& message)
{
    if (refuseArguments(this, message))
        return;
    forward(this, message, QStringLiteral("void Server::ChannelInterfaceDestroyableAdaptor::Destroy(const QDBusMessage&)"),
            [&] { return getInterfaceOrFail()->Destroy(); });
}

} // namespace Server
