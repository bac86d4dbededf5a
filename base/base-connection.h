// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#ifndef TELEPATHY_VESKO_BASE_BASE_CONNECTION_H
#define TELEPATHY_VESKO_BASE_BASE_CONNECTION_H

#include <telepathy-vesko/server/abstract-connection.h>
#include <telepathy-vesko/base/handle-repository.h>

#include <QList>

#include <memory>

namespace Server {

class AbstractChannel;
class BaseConnectionPrivate;
class BasePasswordChannel;

/**
 * A connection that keeps the state every connection manager needs: its
 * status, its handles, its self handle and its channels.
 *
 * It answers the Connection, Requests and Contacts interfaces by itself.
 * A subclass says which handle types and channels it offers (in its
 * constructor), creates the channels it is asked for (createChannel()), and
 * talks to its network: connectToNetwork() logs in, setStatus() reports the
 * outcome. A channel that needs the network first is made later (see
 * delayChannelRequest()). Once disconnected, the connection leaves the bus
 * and emits finished().
 *
 * @code
 * MyConnection::MyConnection(const QString& account, QObject* parent)
 *     : BaseConnection(QStringLiteral("mycm"), QStringLiteral("myproto"), Server::escapeName(account), parent)
 * {
 *     handles().addHandleType(Tp::HandleTypeContact, Server::HandleRepository::caseFolded);
 *     handles().addHandleType(Tp::HandleTypeRoom, Server::HandleRepository::caseFolded);
 *     setSelfIdentifier(account);
 *     addRequestableChannelClass(TP_QT_IFACE_CHANNEL_TYPE_TEXT, Tp::HandleTypeContact);
 *     addRequestableChannelClass(TP_QT_IFACE_CHANNEL_TYPE_TEXT, Tp::HandleTypeRoom);
 * }
 * @endcode
 *
 * @ingroup base
 */
class TELEPATHY_VESKO_EXPORT BaseConnection : public AbstractConnection
{
    Q_OBJECT

public:
    /** What a client asked for, already checked against the requestable channel classes. */
    struct ChannelRequest
    {
        /** The channel type, e.g. org.freedesktop.Telepathy.Channel.Type.Text. */
        QString channelType;
        /** The target's handle type (a Tp::HandleType); None for a channel without target. */
        uint targetHandleType = 0;
        /** The target's handle, valid in handles(); 0 without target. */
        uint targetHandle = 0;
        /** Whether a client requested the channel (true) or the network opened it (false). */
        bool requested = false;
        /** The whole request, fully qualified property names to values; empty when not requested. */
        QVariantMap properties;
    };

    /** Takes the same names as AbstractConnection; the status is Disconnected and no handle type is offered. */
    BaseConnection(const QString& connectionManagerName, const QString& protocol, const QString& name,
                   QObject* parent);
    ~BaseConnection() override;

    /** The handles of this connection; offer handle types on it before the connection is started. */
    HandleRepository& handles();
    /** The handles of this connection, for lookups. */
    const HandleRepository& handles() const;

    /**
     * Makes the contact @p identifier the user of this connection and
     * returns its handle (0 for an invalid identifier, which changes
     * nothing). Offer the contact handle type first.
     */
    uint setSelfIdentifier(const QString& identifier);

    /** The status, a Tp::ConnectionStatus. */
    uint status() const;
    /**
     * Moves to @p status (a Tp::ConnectionStatus) for @p reason (a
     * Tp::ConnectionStatusReason) and emits StatusChanged; the same status
     * again is ignored, and so is any change once disconnected for good.
     * Disconnected is final, also for a connection that never connected:
     * the channels close, the connection leaves the bus, releases its bus
     * name and emits finished().
     */
    void setStatus(uint status, uint reason);
    /** Emits ConnectionError with @p error (a D-Bus error name) and @p details, then disconnects for @p reason. */
    void disconnectWithError(const QString& error, uint reason, const QVariantMap& details = QVariantMap());

    /**
     * Offers channels of @p channelType with a target of @p targetHandleType:
     * a request fixes both and names the target by TargetHandle or TargetID.
     */
    void addRequestableChannelClass(const QString& channelType, uint targetHandleType);
    /** Offers a class of channels as given; requests may then carry its allowed properties. */
    void addRequestableChannelClass(const RequestableChannelClass& channelClass);

    /**
     * The open channels, in the order they were opened. A channel leaves
     * the list when it emits Closed, or when it is deleted without closing
     * (ChannelClosed tells clients either way).
     */
    QList<AbstractChannel*> channelObjects() const;
    /** The open channel of @p channelType to the target, or nullptr. */
    AbstractChannel* findChannel(const QString& channelType, uint targetHandleType, uint targetHandle) const;
    /**
     * The channel of @p channelType to the target, opened by the network if
     * there is none yet (as when a contact starts a chat): createChannel()
     * makes it, unrequested, and it is announced at once. Returns nullptr
     * when createChannel() fails.
     */
    AbstractChannel* ensureChannel(const QString& channelType, uint targetHandleType, uint targetHandle);
    /**
     * Closes @p channel, one of the open channels, for its clients and offers
     * it to them again at once, as text channels do that close while
     * messages wait (see BaseRoomChannel::Close()): the channel's Closed and
     * ChannelClosed go out, then NewChannels and NewChannel with its
     * immutable properties as they are now (set requested() false first).
     * The object stays as it is, at the same path. Returns false, doing
     * nothing, for a channel that is not open and once disconnected.
     */
    bool reopenChannel(AbstractChannel* channel);
    /** A name for a new channel, unique on this connection: @p prefix followed by a number. */
    QString channelName(const QString& prefix);

    /**
     * Called in createChannel() for a client's request: leaves the request
     * open, for a channel that needs the network first (a room to join, a
     * contact to look up). createChannel() then returns nullptr and the
     * caller waits; later hand the channel to finishChannelRequest(), or
     * the reason it cannot be made to failChannelRequest(), with the id
     * returned here. Meanwhile an EnsureChannel for the same target waits
     * for the same channel. Returns 0, and changes nothing, outside
     * createChannel() and for channels the network opens (ensureChannel()).
     */
    uint delayChannelRequest();
    /**
     * Ends the request @p request that delayChannelRequest() left open with
     * @p channel, made as createChannel() makes it: the connection starts
     * and lists it, every caller waiting for it gets its reply, and then
     * NewChannels and NewChannel announce it. Returns false for an unknown
     * or ended request (the connection may have disconnected meanwhile: its
     * callers got Disconnected); @p channel is then closed and deleted.
     */
    bool finishChannelRequest(uint request, AbstractChannel* channel);
    /**
     * Ends the request @p request that delayChannelRequest() left open with
     * the error @p error (an error code; NotImplemented when 0) for every
     * caller waiting for it. Returns false for an unknown or ended request.
     */
    bool failChannelRequest(uint request, int error);

    /**
     * Asks the user for the password, while connecting (or, to log in
     * again, while connected): starts and lists @p channel (a new
     * BasePasswordChannel when nullptr) and announces it with NewChannels,
     * so that the channel dispatcher hands it to an authentication handler.
     * The password arrives through the channel's passwordProvided(). When
     * the channel reports failed(), the connection calls
     * disconnectFromNetwork() and disconnects with that error and reason
     * at the next turn of the event loop; a handler that never answers
     * leaves the connection as it is until Disconnect(). Returns the
     * channel, or nullptr once disconnected (@p channel is then deleted).
     */
    BasePasswordChannel* requestPassword(BasePasswordChannel* channel = nullptr);

    // org.freedesktop.Telepathy.Connection, answered from the state above.
    /** Sets the status to Connecting and calls connectToNetwork(); does nothing unless disconnected. */
    void Connect() override;
    /** Calls disconnectFromNetwork(), then sets the status to Disconnected. */
    void Disconnect() override;
    /** The status, a Tp::ConnectionStatus. */
    uint GetStatus() override;
    /** The handle setSelfIdentifier() gave. */
    uint selfHandle() override;
    /** Answered by handles(); fails with Disconnected (436) unless connected. */
    int RequestHandles(uint Handle_Type, const QStringList& Identifiers, Tp::UIntList& list) override;
    /** Answered by handles(); fails with Disconnected (436) unless connected. */
    int HoldHandles(uint Handle_Type, const Tp::UIntList& Handles) override;
    /** Answered by handles(); fails with Disconnected (436) unless connected. */
    int InspectHandles(uint Handle_Type, const Tp::UIntList& Handles, QStringList& list) override;
    /** Answered by handles(); fails with Disconnected (436) unless connected. */
    int ReleaseHandles(uint Handle_Type, const Tp::UIntList& Handles) override;
    /** The interfaces whose attributes GetContactAttributes() gives: org.freedesktop.Telepathy.Connection. */
    QStringList contactAttributeInterfaces() override;
    /** The contact-id of each valid contact handle; unknown handles are left out. */
    int GetContactAttributes(Tp::UIntList Handles, const QStringList& Interfaces, bool Hold,
                             Tp::ContactAttributesMap& Attributes) override;
    /**
     * Checks the request and calls createChannel(); NewChannels follows the
     * reply. A room (Tp::HandleTypeRoom) that has a channel, or one on its
     * way, fails with NotAvailable (429).
     */
    int CreateChannel(const Tp::QualifiedPropertyValueMap& Request, QDBusObjectPath& Channel,
                      Tp::QualifiedPropertyValueMap& Properties) override;
    /** Like CreateChannel(), but an open channel to the same target is returned, not yours. */
    int EnsureChannel(const Tp::QualifiedPropertyValueMap& Request, bool& Yours, QDBusObjectPath& Channel,
                      Tp::QualifiedPropertyValueMap& Properties) override;
    /** The open channels with their immutable properties. */
    ChannelDetailsList channels() override;
    /** The classes given to addRequestableChannelClass(). */
    RequestableChannelClassList requestableChannelClasses() override;
    /** True: handles() never frees a handle before the connection goes. */
    bool hasImmortalHandles() const override;

Q_SIGNALS:
    /**
     * The connection has disconnected and left the bus; its owner may delete
     * it now, with deleteWhenIdle() (a call on it may still be running).
     */
    void finished();

    // Relayed by the adaptors of the connection interfaces that a store
    // (PresenceStore, AliasStore, AvatarStore, ContactListStore,
    // ContactGroupsStore) brings; the stores emit them.
    /** Presences changed (SimplePresence). */
    void PresencesChanged(const Tp::SimpleContactPresences& Presence);
    /** Aliases changed (Aliasing). */
    void AliasesChanged(const Tp::AliasPairList& Aliases);
    /** A contact's avatar token changed (Avatars). */
    void AvatarUpdated(uint Contact, const QString& New_Avatar_Token);
    /** A requested avatar is here (Avatars). */
    void AvatarRetrieved(uint Contact, const QString& Token, const QByteArray& Avatar, const QString& Type);
    /** The state of the contact list changed (ContactList). */
    void ContactListStateChanged(uint Contact_List_State);
    /** Contacts changed on the list, with their identifiers (ContactList). */
    void ContactsChangedWithID(const Tp::ContactSubscriptionMap& Changes, const Tp::HandleIdentifierMap& Identifiers,
                               const Tp::HandleIdentifierMap& Removals);
    /** Contacts changed on the list (ContactList). */
    void ContactsChanged(const Tp::ContactSubscriptionMap& Changes, const Tp::UIntList& Removals);
    /** Contacts' groups changed (ContactGroups). */
    void GroupsChanged(const Tp::UIntList& Contact, const QStringList& Added, const QStringList& Removed);
    /** Groups were created (ContactGroups). */
    void GroupsCreated(const QStringList& Names);
    /** Groups were removed (ContactGroups). */
    void GroupsRemoved(const QStringList& Names);

protected:
    /**
     * Makes the channel a request asks for, with this connection as parent,
     * or returns nullptr and sets @p error (an error code; NotImplemented
     * when left 0). Do not start the channel: the connection starts it,
     * lists it and announces it. A channel that takes a network round trip
     * is made later: call delayChannelRequest() and return nullptr. A
     * channel returned after the connection disconnected meanwhile (in an
     * event loop that waited on the network) is closed and deleted, and the
     * caller gets Disconnected. The default makes none.
     */
    virtual AbstractChannel* createChannel(const ChannelRequest& request, int& error);
    /**
     * Called by Connect() with the status Connecting: log in, then call
     * setStatus(Connected, reason) or disconnectWithError(). The default
     * connects at the next turn of the event loop, for networks without a
     * login.
     */
    virtual void connectToNetwork();
    /** Called by Disconnect() before the status becomes Disconnected: log out. The default does nothing. */
    virtual void disconnectFromNetwork();

private:
    friend class BaseConnectionPrivate;
    std::unique_ptr<BaseConnectionPrivate> const d;
};

} // namespace Server

#endif
