// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#ifndef TELEPATHY_VESKO_ADAPTORS_CHANNEL_TYPE_ROOM_LIST_ADAPTOR_H
#define TELEPATHY_VESKO_ADAPTORS_CHANNEL_TYPE_ROOM_LIST_ADAPTOR_H

#include <telepathy-vesko/telepathy-vesko-export.h>

#include <QDBusAbstractAdaptor>
#include <QDBusMessage>
#include <QString>

#include <TelepathyQt/Types>

#include <memory>

namespace Server {

class AbstractChannelTypeRoomList;
class ChannelTypeRoomListAdaptorPrivate;

/**
 * Exports org.freedesktop.Telepathy.Channel.Type.RoomList on a channel that
 * implements AbstractChannelTypeRoomList; AbstractChannel::startService()
 * creates it.
 *
 * @ingroup adaptors
 */
class TELEPATHY_VESKO_EXPORT ChannelTypeRoomListAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Telepathy.Channel.Type.RoomList")
    /** The read-only D-Bus property Server (see server()). */
    Q_PROPERTY(QString Server READ server)

public:
    /** Serves @p parent, a channel that implements AbstractChannelTypeRoomList. */
    explicit ChannelTypeRoomListAdaptor(QObject* parent);
    /** Destroyed with its channel. */
    ~ChannelTypeRoomListAdaptor() override;

    /** The parent as the type class; a parent without it ends the process. */
    AbstractChannelTypeRoomList* getInterfaceOrFail() const;
    /** Property Server: the channel's server(). */
    QString server() const;

public Q_SLOTS:
    /** D-Bus method GetListingRooms. */
    bool GetListingRooms(const QDBusMessage& message);
    /** D-Bus method ListRooms. */
    void ListRooms(const QDBusMessage& message);
    /** D-Bus method StopListing. */
    void StopListing(const QDBusMessage& message);

Q_SIGNALS:
    /** Relayed from the channel's signal of the same name. */
    void GotRooms(const Tp::RoomInfoList& Rooms);
    /** Relayed from the channel's signal of the same name. */
    void ListingRooms(bool Listing);

private:
    std::unique_ptr<ChannelTypeRoomListAdaptorPrivate> const d;
};

} // namespace Server

#endif
