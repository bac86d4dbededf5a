// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "channel-type-room-list-adaptor.h"

#include "adaptor-support-p.h"

#include <telepathy-vesko/server/abstract-channel-type-room-list.h>

namespace Server {

class ChannelTypeRoomListAdaptorPrivate
{
public:
    InterfaceCheck<AbstractChannelTypeRoomList> interface;
};

ChannelTypeRoomListAdaptor::ChannelTypeRoomListAdaptor(QObject* parent)
    : QDBusAbstractAdaptor(parent)
    , d(new ChannelTypeRoomListAdaptorPrivate)
{
    relaySignals(this);
}

ChannelTypeRoomListAdaptor::~ChannelTypeRoomListAdaptor() = default;

AbstractChannelTypeRoomList* ChannelTypeRoomListAdaptor::getInterfaceOrFail() const
{
    return interfaceOrFail<AbstractChannelTypeRoomList>(
        parent(), d->interface,
        "Server::AbstractChannelTypeRoomList* Server::ChannelTypeRoomListAdaptor::getInterfaceOrFail() const",
        "AbstractChannelTypeRoomList");
}

QString ChannelTypeRoomListAdaptor::server() const
{
    traceForward(this, "server");
    return getInterfaceOrFail()->server();
}

bool ChannelTypeRoomListAdaptor::GetListingRooms(const QDBusMessage& message)
{
    bool listing = false;
    if (refuseArguments(this, message))
        return listing;
    forward(this, message, QStringLiteral("bool Server::ChannelTypeRoomListAdaptor::GetListingRooms(const QDBusMessage&)"),
            [&] { return getInterfaceOrFail()->GetListingRooms(listing); }, listing);
    return listing;
}

void ChannelTypeRoomListAdaptor::ListRooms(const QDBusMessage& message)
{
    if (refuseArguments(this, message))
        return;
    forward(this, message, QStringLiteral("void Server::ChannelTypeRoomListAdaptor::ListRooms(const QDBusMessage&)"),
            [&] { return getInterfaceOrFail()->ListRooms(); });
}

void ChannelTypeRoomListAdaptor::StopListing(const QDBusMessage& message)
{
    if (refuseArguments(this, message))
        return;
    forward(this, message, QStringLiteral("void Server::ChannelTypeRoomListAdaptor::StopListing(const QDBusMessage&)"),
            [&] { return getInterfaceOrFail()->StopListing(); });
}

} // namespace Server
