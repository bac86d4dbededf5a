// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "base-room-list-channel.h"

#include "base-connection.h"
#include <telepathy-vesko/server/error-code.h>

#include <TelepathyQt/Constants>

namespace Server {

namespace {

const QString roomListType = QStringLiteral("org.freedesktop.Telepathy.Channel.Type.RoomList");
const QString textType = QStringLiteral("org.freedesktop.Telepathy.Channel.Type.Text");

} // namespace

class BaseRoomListChannelPrivate
{
public:
    BaseConnection* connection = nullptr;
    QString server;
    bool listing = false;
    bool closed = false;
};

BaseRoomListChannel::BaseRoomListChannel(BaseConnection* connection, const QString& server)
    : AbstractChannel(connection->channelName(QStringLiteral("roomlist")), connection)
    , d(new BaseRoomListChannelPrivate)
{
    d->connection = connection;
    d->server = server;
}

BaseRoomListChannel::~BaseRoomListChannel() = default;

BaseConnection* BaseRoomListChannel::connection() const
{
    return d->connection;
}

bool BaseRoomListChannel::isListing() const
{
    return d->listing;
}

void BaseRoomListChannel::roomsFound(const Tp::RoomInfoList& rooms)
{
    if (!d->listing)
        return;
    const HandleRepository& handles = d->connection->handles();
    Tp::RoomInfoList found;
    found.reserve(rooms.size());
    for (Tp::RoomInfo room : rooms) {
        const QString identifier = handles.identifier(Tp::HandleTypeRoom, room.handle);
        if (identifier.isEmpty())
            continue;
        if (room.channelType.isEmpty())
            room.channelType = textType;
        if (!room.info.contains(QStringLiteral("handle-name")))
            room.info.insert(QStringLiteral("handle-name"), identifier);
        found.append(room);
    }
    if (!found.isEmpty())
        emit GotRooms(found);
}

void BaseRoomListChannel::listingFinished()
{
    if (!d->listing)
        return;
    d->listing = false;
    emit ListingRooms(false);
}

QVariantMap BaseRoomListChannel::immutableProperties()
{
    QVariantMap properties = AbstractChannel::immutableProperties();
    properties.insert(roomListType + QLatin1String(".Server"), d->server);
    return properties;
}

QString BaseRoomListChannel::channelType()
{
    return roomListType;
}

uint BaseRoomListChannel::initiatorHandle()
{
    return d->connection->selfHandle();
}

QString BaseRoomListChannel::initiatorID()
{
    return d->connection->handles().identifier(Tp::HandleTypeContact, initiatorHandle());
}

bool BaseRoomListChannel::requested()
{
    return true;
}

uint BaseRoomListChannel::targetHandle()
{
    return 0;
}

uint BaseRoomListChannel::targetHandleType()
{
    return Tp::HandleTypeNone;
}

QString BaseRoomListChannel::targetID()
{
    return QString();
}

int BaseRoomListChannel::Close()
{
    if (d->closed)
        return 0;
    d->closed = true;
    if (d->listing) {
        d->listing = false;
        stopListing();
    }
    emit Closed();
    return 0;
}

QString BaseRoomListChannel::GetChannelType()
{
    return roomListType;
}

void BaseRoomListChannel::GetHandle(uint& Target_Handle_Type, uint& Target_Handle)
{
    Target_Handle_Type = Tp::HandleTypeNone;
    Target_Handle = 0;
}

QString BaseRoomListChannel::server()
{
    return d->server;
}

int BaseRoomListChannel::GetListingRooms(bool& In_Progress)
{
    In_Progress = d->listing;
    return 0;
}

int BaseRoomListChannel::ListRooms()
{
    if (d->listing)
        return 0;
    if (d->closed)
        return ErrorCode::NotAvailable;
    d->listing = true;
    emit ListingRooms(true);
    const int error = startListing();
    if (error && d->listing) {
        d->listing = false;
        emit ListingRooms(false);
    }
    return error;
}

int BaseRoomListChannel::StopListing()
{
    if (!d->listing)
        return 0;
    d->listing = false;
    stopListing();
    emit ListingRooms(false);
    return 0;
}

void BaseRoomListChannel::stopListing()
{
}

} // namespace Server
