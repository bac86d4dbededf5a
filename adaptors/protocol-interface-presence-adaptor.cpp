// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "protocol-interface-presence-adaptor.h"

#include "adaptor-support-p.h"

#include <telepathy-vesko/server/abstract-protocol-interface-presence.h>

namespace Server {

class ProtocolInterfacePresenceAdaptorPrivate
{
public:
    InterfaceCheck<AbstractProtocolInterfacePresence> interface;
};

ProtocolInterfacePresenceAdaptor::ProtocolInterfacePresenceAdaptor(QObject* parent)
    : QDBusAbstractAdaptor(parent)
    , d(new ProtocolInterfacePresenceAdaptorPrivate)
{
    relaySignals(this);
}

ProtocolInterfacePresenceAdaptor::~ProtocolInterfacePresenceAdaptor() = default;

AbstractProtocolInterfacePresence* ProtocolInterfacePresenceAdaptor::getInterfaceOrFail() const
{
    return interfaceOrFail<AbstractProtocolInterfacePresence>(
        parent(), d->interface,
        "Server::AbstractProtocolInterfacePresence* Server::ProtocolInterfacePresenceAdaptor::getInterfaceOrFail() const",
        "AbstractProtocolInterfacePresence");
}

Tp::SimpleStatusSpecMap ProtocolInterfacePresenceAdaptor::statuses() const
{
    traceForward(this, "statuses");
    return getInterfaceOrFail()->statuses();
}

} // namespace Server
