// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#ifndef TELEPATHY_VESKO_BASE_BASE_ROOM_LIST_CHANNEL_H
#define TELEPATHY_VESKO_BASE_BASE_ROOM_LIST_CHANNEL_H

#include <telepathy-vesko/server/abstract-channel.h>
#include <telepathy-vesko/server/abstract-channel-type-room-list.h>

#include <TelepathyQt/Types>

#include <memory>

namespace Server {

class BaseConnection;
class BaseRoomListChannelPrivate;

/**
 * The list of a server's rooms, for clients that let the user browse them
 * (the RoomList channel type), on a BaseConnection.
 *
 * Offer it with addRequestableChannelClass(TP_QT_IFACE_CHANNEL_TYPE_ROOM_LIST,
 * Tp::HandleTypeNone) and make it in createChannel(). A subclass implements
 * startListing(), which asks the server, and reports what comes with
 * roomsFound() and, at the end, listingFinished():
 *
 * @code
 * int MyRoomList::startListing()
 * {
 *     m_server->list(); // later: roomsFound(rooms) as they come, then listingFinished()
 *     return 0;
 * }
 * @endcode
 *
 * ListRooms while a listing runs is no error and starts no second one;
 * StopListing and Close end it (stopListing()).
 *
 * @ingroup base
 */
class TELEPATHY_VESKO_EXPORT BaseRoomListChannel : public AbstractChannel, public AbstractChannelTypeRoomList
{
    Q_OBJECT

public:
    /**
     * A room list on @p connection, its parent, of the rooms on @p server
     * (empty for protocols with one server). Requested by the user.
     */
    explicit BaseRoomListChannel(BaseConnection* connection, const QString& server = QString());
    ~BaseRoomListChannel() override;

    /** The connection the channel belongs to. */
    BaseConnection* connection() const;
    /** Whether a listing runs. */
    bool isListing() const;
    /**
     * Announces @p rooms (GotRooms) while a listing runs. Each gets the
     * channel type Text where it has none and its "handle-name" (the room's
     * identifier) where the info lacks it; a room whose handle is no room
     * handle is left out.
     */
    void roomsFound(const Tp::RoomInfoList& rooms);
    /** The listing has ended: ListingRooms(false). Does nothing while none runs. */
    void listingFinished();
    /** The properties that never change: the Channel interface's and the type's Server. */
    QVariantMap immutableProperties() override;

    // org.freedesktop.Telepathy.Channel
    /** org.freedesktop.Telepathy.Channel.Type.RoomList. */
    QString channelType() override;
    /** The user. */
    uint initiatorHandle() override;
    /** The user's identifier. */
    QString initiatorID() override;
    /** True. */
    bool requested() override;
    /** 0: no target. */
    uint targetHandle() override;
    /** Tp::HandleTypeNone. */
    uint targetHandleType() override;
    /** Empty. */
    QString targetID() override;
    /** Stops a running listing and emits Closed(); the connection then withdraws and deletes the channel. */
    int Close() override;
    /** channelType(). */
    QString GetChannelType() override;
    /** Tp::HandleTypeNone and 0. */
    void GetHandle(uint& Target_Handle_Type, uint& Target_Handle) override;

    // org.freedesktop.Telepathy.Channel.Type.RoomList
    /** The server given to the constructor. */
    QString server() override;
    /** isListing(). */
    int GetListingRooms(bool& In_Progress) override;
    /**
     * Unless a listing runs: emits ListingRooms(true) and calls
     * startListing(); its error ends the listing again and fails the call.
     */
    int ListRooms() override;
    /** Calls stopListing() and emits ListingRooms(false) where a listing runs; no error otherwise. */
    int StopListing() override;

Q_SIGNALS:
    /** Rooms became known (RoomList). */
    void GotRooms(const Tp::RoomInfoList& Rooms);
    /** A listing started or ended (RoomList). */
    void ListingRooms(bool Listing);

protected:
    /**
     * Asks the server for its rooms; report them with roomsFound() and the
     * end with listingFinished(), now or later. Return 0, or an error code
     * (Disconnected, NetworkError, NotAvailable, PermissionDenied).
     */
    virtual int startListing() = 0;
    /** Stops asking: a client stopped the listing or closed the channel. The default does nothing. */
    virtual void stopListing();

private:
    friend class BaseRoomListChannelPrivate;
    std::unique_ptr<BaseRoomListChannelPrivate> d;
};

} // namespace Server

#endif
