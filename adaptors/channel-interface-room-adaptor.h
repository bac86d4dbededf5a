// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#ifndef TELEPATHY_VESKO_ADAPTORS_CHANNEL_INTERFACE_ROOM_ADAPTOR_H
#define TELEPATHY_VESKO_ADAPTORS_CHANNEL_INTERFACE_ROOM_ADAPTOR_H

#include <telepathy-vesko/telepathy-vesko-export.h>

#include <QDBusAbstractAdaptor>
#include <QString>

#include <memory>

namespace Server {

class AbstractChannelInterfaceRoom;
class ChannelInterfaceRoomAdaptorPrivate;

/**
 * Exports org.freedesktop.Telepathy.Channel.Interface.Room2 on a channel that
 * implements AbstractChannelInterfaceRoom; AbstractChannel::startService()
 * creates it.
 *
 * @ingroup adaptors
 */
class TELEPATHY_VESKO_EXPORT ChannelInterfaceRoomAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Telepathy.Channel.Interface.Room2")
    /** The read-only D-Bus property RoomName (see roomName()). */
    Q_PROPERTY(QString RoomName READ roomName)
    /** The read-only D-Bus property Server (see server()). */
    Q_PROPERTY(QString Server READ server)
    /** The read-only D-Bus property Creator (see creator()). */
    Q_PROPERTY(QString Creator READ creator)
    /** The read-only D-Bus property CreatorHandle (see creatorHandle()). */
    Q_PROPERTY(uint CreatorHandle READ creatorHandle)
    /** The read-only D-Bus property CreationTimestamp (see creationTimestamp()). */
    Q_PROPERTY(qlonglong CreationTimestamp READ creationTimestamp)

public:
    /** Serves @p parent, a channel that implements AbstractChannelInterfaceRoom. */
    explicit ChannelInterfaceRoomAdaptor(QObject* parent);
    /** Destroyed with its channel. */
    ~ChannelInterfaceRoomAdaptor() override;

    /** The parent as the interface class; a parent without it ends the process. */
    AbstractChannelInterfaceRoom* getInterfaceOrFail() const;
    /** Property RoomName: the channel's roomName(). */
    QString roomName() const;
    /** Property Server: the channel's server(). */
    QString server() const;
    /** Property Creator: the channel's creator(). */
    QString creator() const;
    /** Property CreatorHandle: the channel's creatorHandle(). */
    uint creatorHandle() const;
    /** Property CreationTimestamp: the channel's creationTimestamp(). */
    qlonglong creationTimestamp() const;

private:
    std::unique_ptr<ChannelInterfaceRoomAdaptorPrivate> const d;
};

} // namespace Server

#endif
