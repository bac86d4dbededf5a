// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "channel-interface-room-adaptor.h"

#include "adaptor-support-p.h"

#include <telepathy-vesko/server/abstract-channel-interface-room.h>

namespace Server {

class ChannelInterfaceRoomAdaptorPrivate
{
public:
    InterfaceCheck<AbstractChannelInterfaceRoom> interface;
};

ChannelInterfaceRoomAdaptor::ChannelInterfaceRoomAdaptor(QObject* parent)
    : QDBusAbstractAdaptor(parent)
    , d(new ChannelInterfaceRoomAdaptorPrivate)
{
}

ChannelInterfaceRoomAdaptor::~ChannelInterfaceRoomAdaptor() = default;

AbstractChannelInterfaceRoom* ChannelInterfaceRoomAdaptor::getInterfaceOrFail() const
{
    return interfaceOrFail<AbstractChannelInterfaceRoom>(
        parent(), d->interface,
        "Server::AbstractChannelInterfaceRoom* Server::ChannelInterfaceRoomAdaptor::getInterfaceOrFail() const",
        "AbstractChannelInterfaceRoom");
}

QString ChannelInterfaceRoomAdaptor::roomName() const
{
    traceForward(this, "roomName");
    return getInterfaceOrFail()->roomName();
}

QString ChannelInterfaceRoomAdaptor::server() const
{
    traceForward(this, "server");
    return getInterfaceOrFail()->server();
}

QString ChannelInterfaceRoomAdaptor::creator() const
{
    traceForward(this, "creator");
    return getInterfaceOrFail()->creator();
}

uint ChannelInterfaceRoomAdaptor::creatorHandle() const
{
    traceForward(this, "creatorHandle");
    return getInterfaceOrFail()->creatorHandle();
}

qlonglong ChannelInterfaceRoomAdaptor::creationTimestamp() const
{
    traceForward(this, "creationTimestamp");
    return getInterfaceOrFail()->creationTimestamp();
}

} // namespace Server
