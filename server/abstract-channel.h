// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#ifndef TELEPATHY_VESKO_SERVER_ABSTRACT_CHANNEL_H
#define TELEPATHY_VESKO_SERVER_ABSTRACT_CHANNEL_H

#include <telepathy-vesko/server/abstract-service.h>

#include <QVariantMap>

#include <memory>

namespace Server {

class AbstractChannelPrivate;

/**
 * Base of every channel: published under its connection's bus name at the
 * connection's object path followed by "/" and the channel name, with the
 * org.freedesktop.Telepathy.Channel interface.
 *
 * Construct it with its connection as parent, also derive from the interface
 * classes of its type and optional interfaces, create their adaptors as
 * children, list the optional interfaces with addInterface(), then call
 * startService(). Emit Closed() when the channel closes.
 *
 * The adaptors of the room list type and of the Group, Room2, Subject2,
 * ChatState and Destroyable interfaces come by themselves: startService()
 * creates them, and lists the interfaces, for each of their interface
 * classes the channel derives from.
 *
 * @ingroup core
 */
class TELEPATHY_VESKO_EXPORT AbstractChannel : public AbstractService
{
    Q_OBJECT

public:
    /**
     * A channel named @p name (unique among its connection's channels, e.g.
     * "text1") of the connection @p parent, which must be the
     * AbstractConnection it belongs to.
     */
    AbstractChannel(const QString& name, QObject* parent);
    /** Destroys the channel and its adaptors; close it first (Closed, then the connection's ChannelClosed). */
    ~AbstractChannel() override;

    /**
     * Creates the Channel adaptor (unless the channel has it from an earlier
     * start) and those of the interface classes listed above that the
     * channel implements, and publishes the channel on its connection's bus
     * connection.
     */
    void startService() override;
    /** The parent's object path + "/" + getName(); empty when the parent is not a service. */
    QString getObjectPath() const override;
    /** The parent's bus name; empty when the parent is not a service. */
    QString getBusName() const override;

    /** The ChannelType property, e.g. "org.freedesktop.Telepathy.Channel.Type.Text"; it never changes. */
    virtual QString channelType() = 0;
    /** The InitiatorHandle property: who opened the channel (the self handle for a channel the user requested). */
    virtual uint initiatorHandle() = 0;
    /** The InitiatorID property: the identifier of initiatorHandle(). */
    virtual QString initiatorID() = 0;
    /** The Requested property: true if a client requested the channel, false if the network opened it. */
    virtual bool requested() = 0;
    /** The TargetHandle property: the contact (or room) the channel is with; 0 if none. */
    virtual uint targetHandle() = 0;
    /** The TargetHandleType property: 1 for a contact, 2 for a room, 0 if there is no target. */
    virtual uint targetHandleType() = 0;
    /** The TargetID property: the identifier of targetHandle(). */
    virtual QString targetID() = 0;
    /**
     * The properties that never change, by fully qualified name, as clients
     * get them with the channel (a request's reply, NewChannels, Channels).
     * The default gives those of the Channel interface, and of Room2 where
     * the channel implements AbstractChannelInterfaceRoom; a channel with
     * immutable properties of other types or interfaces adds them.
     */
    virtual QVariantMap immutableProperties();

public Q_SLOTS:
    /**
     * Channel.Close: close the channel, emit Closed() and let the connection
     * emit ChannelClosed; returns an error code (NotImplemented if it cannot
     * be closed).
     */
    virtual int Close() = 0;
    /** Channel.GetChannelType: the same as channelType(). */
    virtual QString GetChannelType() = 0;
    /** Sets both: the target handle type, then the target handle. */
    virtual void GetHandle(uint& Target_Handle_Type, uint& Target_Handle) = 0;

Q_SIGNALS:
    /** Channel.Closed: emit it when the channel has closed (Close() or the network), then stopService(). */
    void Closed();

private:
    std::unique_ptr<AbstractChannelPrivate> const d;
};

} // namespace Server

#endif
