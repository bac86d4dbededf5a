// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#ifndef TELEPATHY_VESKO_SERVER_ABSTRACT_CONNECTION_H
#define TELEPATHY_VESKO_SERVER_ABSTRACT_CONNECTION_H

#include <telepathy-vesko/server/abstract-service.h>
#include <telepathy-vesko/types/channel-details.h>
#include <telepathy-vesko/types/requestable-channel-class.h>

#include <QDBusObjectPath>
#include <QVariantMap>

#include <TelepathyQt/Types>

#include <memory>

namespace Server {

class AbstractConnectionPrivate;

/**
 * One account's connection, published as
 * `org.freedesktop.Telepathy.Connection.<cm>.<protocol>.<name>` with the
 * Connection, Requests and Contacts interfaces.
 *
 * Subclass it, implement the operations (status, handles, contacts,
 * channels) and emit the signals; the adaptors created by startService()
 * forward calls to the operations and relay the signals. The library keeps
 * none of the connection's state. Every "-" in the protocol becomes "_".
 *
 * Add every interface before the connection reaches Connected: from then
 * on clients take its interface list as fixed. Emitting SelfHandleChanged
 * also sends SelfContactChanged, with the identifier that InspectHandles
 * gives for the new handle.
 *
 * @ingroup core
 */
class TELEPATHY_VESKO_EXPORT AbstractConnection : public AbstractService
{
    Q_OBJECT

public:
    /**
     * A connection of the manager @p connectionManagerName for @p protocol,
     * named @p name (unique among the manager's connections, usually the
     * escaped account: pass user text through escapeName()). Nothing is
     * published until startService().
     */
    AbstractConnection(const QString& connectionManagerName, const QString& protocol, const QString& name,
                       QObject* parent);
    /** Destroys the connection and its adaptors; call stopService() first, so that its last signals go out. */
    ~AbstractConnection() override;

    /**
     * Creates the three adaptors, lists Contacts and Requests among the
     * interfaces, adds the adaptor and interface name of each connection
     * interface class the subclass implements (SimplePresence, Aliasing,
     * Avatars, ContactList), and publishes the connection. Published again
     * (after leaveBus()), it keeps the adaptors and interfaces it has.
     */
    void startService() override;
    /** "/org/freedesktop/Telepathy/Connection/<cm>/<protocol>/<name>"; channels are published below it. */
    QString getObjectPath() const override;
    /** "org.freedesktop.Telepathy.Connection.<cm>.<protocol>.<name>", the name the connection claims. */
    QString getBusName() const override;

public Q_SLOTS:
    /** The protocol as it appears in the bus name and path (every "-" made "_"). */
    virtual QString getProtocol() const;
    /**
     * Connection.Connect: start connecting to the network and return at
     * once. Emit StatusChanged(Connecting, reason), then Connected or
     * Disconnected (with a reason; ConnectionError first if there is more
     * to say). Calling it again while connecting or connected does nothing.
     */
    virtual void Connect() = 0;
    /**
     * Connection.Disconnect: close every channel (emitting ChannelClosed),
     * emit StatusChanged(Disconnected, Requested) and stopService(); the
     * connection cannot be used again.
     */
    virtual void Disconnect() = 0;
    /** Connection.GetStatus: 0 Connected, 1 Connecting, 2 Disconnected (Tp::ConnectionStatus). */
    virtual uint GetStatus() = 0;
    /** The handle of the user's own contact (Connection.SelfHandle); emit SelfHandleChanged when it changes. */
    virtual uint selfHandle() = 0;
    /**
     * Connection.RequestHandles: the handles of @p Identifiers of type
     * @p Handle_Type (1 for contacts), in order, into @p list. Return
     * InvalidHandle for an identifier that cannot be a contact,
     * NotImplemented for a handle type the protocol does not have,
     * Disconnected while not connected.
     */
    virtual int RequestHandles(uint Handle_Type, const QStringList& Identifiers, Tp::UIntList& list) = 0;
    /** Connection.HoldHandles: keep @p Handles valid for the caller; InvalidHandle for one never given out. */
    virtual int HoldHandles(uint Handle_Type, const Tp::UIntList& Handles) = 0;
    /** Connection.InspectHandles: the identifiers of @p Handles, in order, into @p list; InvalidHandle for an unknown one. */
    virtual int InspectHandles(uint Handle_Type, const Tp::UIntList& Handles, QStringList& list) = 0;
    /** Connection.ReleaseHandles: the caller no longer needs @p Handles; InvalidHandle for an unknown one. */
    virtual int ReleaseHandles(uint Handle_Type, const Tp::UIntList& Handles) = 0;
    /**
     * The Contacts.ContactAttributeInterfaces property: the interfaces whose
     * attributes GetContactAttributes() can give. Connection itself is
     * always implied.
     */
    virtual QStringList contactAttributeInterfaces() = 0;
    /**
     * Contacts.GetContactAttributes: for every valid handle of @p Handles,
     * a map with at least "org.freedesktop.Telepathy.Connection/contact-id"
     * (the identifier), plus the attributes of each of @p Interfaces that
     * the connection supports (skip the others). Invalid handles are left
     * out, not an error. @p Hold asks to hold the handles as HoldHandles()
     * does.
     */
    virtual int GetContactAttributes(Tp::UIntList Handles, const QStringList& Interfaces, bool Hold,
                                     Tp::ContactAttributesMap& Attributes) = 0;
    /**
     * Requests.CreateChannel: create and start a new channel as asked by
     * @p Request (ChannelType, TargetHandleType, TargetHandle or TargetID),
     * set @p Channel to its path and @p Properties to its immutable
     * properties (ChannelType, TargetHandle, TargetHandleType, TargetID,
     * InitiatorHandle, InitiatorID, Requested, Interfaces). NotImplemented
     * for a channel class not offered, InvalidArgument for a malformed
     * request. After the reply, emit NewChannels and NewChannel for it
     * (QTimer::singleShot(0, ...) is late enough).
     */
    virtual int CreateChannel(const Tp::QualifiedPropertyValueMap& Request, QDBusObjectPath& Channel,
                              Tp::QualifiedPropertyValueMap& Properties) = 0;
    /**
     * Requests.EnsureChannel: as CreateChannel(), but hand back an existing
     * channel that matches @p Request if there is one. @p Yours is true
     * only when the channel was created for this call (then emit the
     * signals as CreateChannel() does).
     */
    virtual int EnsureChannel(const Tp::QualifiedPropertyValueMap& Request, bool& Yours, QDBusObjectPath& Channel,
                              Tp::QualifiedPropertyValueMap& Properties) = 0;
    /** The Requests.Channels property: every open channel with its immutable properties. */
    virtual ChannelDetailsList channels() = 0;
    /** The Requests.RequestableChannelClasses property: the channel requests CreateChannel() accepts. */
    virtual RequestableChannelClassList requestableChannelClasses() = 0;
    /**
     * The HasImmortalHandles property: true when every handle stays valid
     * until the connection is gone, so that clients need not hold them.
     * The library keeps no handles and forwards HoldHandles and
     * ReleaseHandles, so it cannot promise that: the default is false.
     * Return true when your handles are never freed before disconnection;
     * HoldHandles and ReleaseHandles then only check their arguments.
     */
    virtual bool hasImmortalHandles() const;

Q_SIGNALS:
    /** Connection.ConnectionError: a protocol-specific error name and details, emitted just before StatusChanged(Disconnected). */
    void ConnectionError(const QString& Error, const QVariantMap& Details);
    /**
     * Connection.NewChannel (older clients listen to it): emit it with
     * NewChannels for every new channel, after the reply to the request
     * that created it.
     */
    void NewChannel(const QDBusObjectPath& Object_Path, const QString& Channel_Type, uint Handle_Type, uint Handle,
                    bool Suppress_Handler);
    /** Connection.SelfHandleChanged: the user's own handle changed (selfHandle()). */
    void SelfHandleChanged(uint Self_Handle);
    /** Connection.StatusChanged: emit it for every change of GetStatus(), with a Tp::ConnectionStatusReason. */
    void StatusChanged(uint Status, uint Reason);
    /** Requests.ChannelClosed: a channel listed in channels() has closed; emit it after the channel's own Closed. */
    void ChannelClosed(const QDBusObjectPath& Removed);
    /** Requests.NewChannels: new channels with their immutable properties, after the reply that created them. */
    void NewChannels(Tp::ChannelDetailsList Channels);

private:
    std::unique_ptr<AbstractConnectionPrivate> const d;
};

} // namespace Server

#endif
