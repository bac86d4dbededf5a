// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: BSD-3-Clause

#ifndef VESKO_ECHO_ROOM_LIST_CHANNEL_H
#define VESKO_ECHO_ROOM_LIST_CHANNEL_H

#include <telepathy-vesko/server/abstract-channel.h>
#include <telepathy-vesko/server/abstract-channel-type-room-list.h>

#include <TelepathyQt/Types>

class EchoConnection;

// The rooms of the echo network, for clients that let the user browse
// them: the RoomList type, whose adaptor comes with its interface class.
// The list arrives at the next turn of the event loop.
class EchoRoomListChannel : public Server::AbstractChannel, public Server::AbstractChannelTypeRoomList
{
    Q_OBJECT

public:
    EchoRoomListChannel(const QString& name, EchoConnection* connection);
    ~EchoRoomListChannel() override;

    // The rooms every echo account finds, by identifier, with their subjects.
    static QMap<QString, QString> rooms();

    QVariantMap immutableProperties() override;

    // org.freedesktop.Telepathy.Channel
    QString channelType() override;
    uint initiatorHandle() override;
    QString initiatorID() override;
    bool requested() override;
    uint targetHandle() override;
    uint targetHandleType() override;
    QString targetID() override;
    int Close() override;
    QString GetChannelType() override;
    void GetHandle(uint& Target_Handle_Type, uint& Target_Handle) override;

    // org.freedesktop.Telepathy.Channel.Type.RoomList
    int GetListingRooms(bool& In_Progress) override;
    int ListRooms() override;
    int StopListing() override;

Q_SIGNALS:
    void GotRooms(const Tp::RoomInfoList& Rooms);
    void ListingRooms(bool Listing);
    // After Closed: the channel has left the bus and may be deleted.
    void withdrawn();

private:
    EchoConnection* m_connection;
    bool m_listing = false;
    bool m_closed = false;
};

#endif
