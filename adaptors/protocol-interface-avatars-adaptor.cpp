// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "protocol-interface-avatars-adaptor.h"

#include "adaptor-support-p.h"

#include <telepathy-vesko/server/abstract-protocol-interface-avatars.h>

namespace Server {

class ProtocolInterfaceAvatarsAdaptorPrivate
{
public:
    InterfaceCheck<AbstractProtocolInterfaceAvatars> interface;
};

ProtocolInterfaceAvatarsAdaptor::ProtocolInterfaceAvatarsAdaptor(QObject* parent)
    : QDBusAbstractAdaptor(parent)
    , d(new ProtocolInterfaceAvatarsAdaptorPrivate)
{
    relaySignals(this);
}

ProtocolInterfaceAvatarsAdaptor::~ProtocolInterfaceAvatarsAdaptor() = default;

AbstractProtocolInterfaceAvatars* ProtocolInterfaceAvatarsAdaptor::getInterfaceOrFail() const
{
    return interfaceOrFail<AbstractProtocolInterfaceAvatars>(
        parent(), d->interface,
        "Server::AbstractProtocolInterfaceAvatars* Server::ProtocolInterfaceAvatarsAdaptor::getInterfaceOrFail() const",
        "AbstractProtocolInterfaceAvatars");
}

QStringList ProtocolInterfaceAvatarsAdaptor::supportedAvatarMimeTypes() const
{
    traceForward(this, "supportedAvatarMimeTypes");
    return getInterfaceOrFail()->supportedAvatarMimeTypes();
}

uint ProtocolInterfaceAvatarsAdaptor::minimumAvatarHeight() const
{
    traceForward(this, "minimumAvatarHeight");
    return getInterfaceOrFail()->minimumAvatarHeight();
}

uint ProtocolInterfaceAvatarsAdaptor::minimumAvatarWidth() const
{
    traceForward(this, "minimumAvatarWidth");
    return getInterfaceOrFail()->minimumAvatarWidth();
}

uint ProtocolInterfaceAvatarsAdaptor::recommendedAvatarHeight() const
{
    traceForward(this, "recommendedAvatarHeight");
    return getInterfaceOrFail()->recommendedAvatarHeight();
}

uint ProtocolInterfaceAvatarsAdaptor::recommendedAvatarWidth() const
{
    traceForward(this, "recommendedAvatarWidth");
    return getInterfaceOrFail()->recommendedAvatarWidth();
}

uint ProtocolInterfaceAvatarsAdaptor::maximumAvatarHeight() const
{
    traceForward(this, "maximumAvatarHeight");
    return getInterfaceOrFail()->maximumAvatarHeight();
}

uint ProtocolInterfaceAvatarsAdaptor::maximumAvatarWidth() const
{
    traceForward(this, "maximumAvatarWidth");
    return getInterfaceOrFail()->maximumAvatarWidth();
}

uint ProtocolInterfaceAvatarsAdaptor::maximumAvatarBytes() const
{
    traceForward(this, "maximumAvatarBytes");
    return getInterfaceOrFail()->maximumAvatarBytes();
}

} // namespace Server
