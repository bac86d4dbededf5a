// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "channel-type-server-authentication-adaptor.h"

#include "adaptor-support-p.h"

#include <telepathy-vesko/server/abstract-channel-type-server-authentication.h>

namespace Server {

class ChannelTypeServerAuthenticationAdaptorPrivate
{
public:
    InterfaceCheck<AbstractChannelTypeServerAuthentication> interface;
};

ChannelTypeServerAuthenticationAdaptor::ChannelTypeServerAuthenticationAdaptor(QObject* parent)
    : QDBusAbstractAdaptor(parent)
    , d(new ChannelTypeServerAuthenticationAdaptorPrivate)
{
}

ChannelTypeServerAuthenticationAdaptor::~ChannelTypeServerAuthenticationAdaptor() = default;

AbstractChannelTypeServerAuthentication* ChannelTypeServerAuthenticationAdaptor::getInterfaceOrFail() const
{
    return interfaceOrFail<AbstractChannelTypeServerAuthentication>(
        parent(), d->interface,
        "Server::AbstractChannelTypeServerAuthentication* "
        "Server::ChannelTypeServerAuthenticationAdaptor::getInterfaceOrFail() const",
        "AbstractChannelTypeServerAuthentication");
}

QString ChannelTypeServerAuthenticationAdaptor::authenticationMethod() const
{
    traceForward(this, "authenticationMethod");
    return getInterfaceOrFail()->authenticationMethod();
}

} // namespace Server
