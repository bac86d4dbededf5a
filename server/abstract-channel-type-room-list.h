// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#ifndef TELEPATHY_VESKO_SERVER_ABSTRACT_CHANNEL_TYPE_ROOM_LIST_H
#define TELEPATHY_VESKO_SERVER_ABSTRACT_CHANNEL_TYPE_ROOM_LIST_H

#include <telepathy-vesko/telepathy-vesko-export.h>

#include <QString>

namespace Server {

/**
 * The operations of the channel type org.freedesktop.Telepathy.Channel.Type.RoomList:
 * the rooms a server has, listed on request.
 *
 * A channel derives from AbstractChannel first and from this class; its
 * startService() then exports the type's adaptor. Its channelType() is
 * "org.freedesktop.Telepathy.Channel.Type.RoomList" and it has no target.
 * The channel declares and emits GotRooms(Tp::RoomInfoList) as rooms become
 * known and ListingRooms(bool) when a listing starts and ends.
 * BaseRoomListChannel does this for a BaseConnection.
 *
 * @ingroup interfaces
 */
class TELEPATHY_VESKO_EXPORT AbstractChannelTypeRoomList
{
public:
    /** Destroys the type part of the channel. */
    virtual ~AbstractChannelTypeRoomList();

    /** Property Server: the DNS name of the server whose rooms are listed, for protocols with several; empty by default. */
    virtual QString server();

    /** RoomList.GetListingRooms: whether a listing is running, into @p In_Progress. */
    virtual int GetListingRooms(bool& In_Progress) = 0;
    /**
     * RoomList.ListRooms: ask the server for its rooms; emit ListingRooms(true)
     * then, as they come, GotRooms, and ListingRooms(false) at the end.
     */
    virtual int ListRooms() = 0;
    /** RoomList.StopListing: stop a running listing and emit ListingRooms(false); the channel stays open. */
    virtual int StopListing() = 0;
};

} // namespace Server

#endif
