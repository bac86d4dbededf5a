// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: BSD-3-Clause

#include "echo-connection.h"

#include "echo-room-channel.h"
#include "echo-room-list-channel.h"
#include "echo-text-channel.h"

#include <telepathy-vesko/server/error-code.h>
#include <telepathy-vesko/server/name-escaping.h>

#include <QPointer>
#include <QTimer>

#include <TelepathyQt/Constants>

namespace {

// How long the server of a ".slow" contact takes to open a conversation.
const int slowServerMs = 50;

// Key of the one attribute that GetContactAttributes() fills in itself.
const QString contactIdAttribute = TP_QT_IFACE_CONNECTION + QLatin1String("/contact-id");

// Alice's picture: a PNG of one red pixel.
const QByteArray alicePicture(
    "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x01\x00\x00\x00\x01"
    "\x08\x02\x00\x00\x00\x90\x77\x53\xde\x00\x00\x00\x0c\x49\x44\x41\x54\x78\x9c\x63\x78\xe0\x60\x00"
    "\x00\x03\x54\x01\x51\xbe\x4d\xbc\x0d\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82",
    69);

// How long Carol stays, and stays away.
constexpr int carolStepMs = 3000;

// Contacts and rooms are the handles of the echo protocol; the other handle
// types of Telepathy (list, group) exist but are not offered here.
int checkHandleType(uint type)
{
    if (type == Tp::HandleTypeContact || type == Tp::HandleTypeRoom)
        return 0;
    if (type > Tp::HandleTypeNone && type < uint(Tp::NUM_HANDLE_TYPES))
        return Server::ErrorCode::NotImplemented;
    return Server::ErrorCode::InvalidArgument;
}

// The two flags of each status say whether the user may set it and whether it can carry a message.
// "offline" has neither: it is only reported, by presenceOf(), while the connection is not up.
Tp::SimpleStatusSpecMap echoStatuses()
{
    Tp::SimpleStatusSpecMap statuses;
    statuses.insert(QStringLiteral("available"), Tp::SimpleStatusSpec{Tp::ConnectionPresenceTypeAvailable, true, true});
    statuses.insert(QStringLiteral("away"), Tp::SimpleStatusSpec{Tp::ConnectionPresenceTypeAway, true, true});
    statuses.insert(QStringLiteral("busy"), Tp::SimpleStatusSpec{Tp::ConnectionPresenceTypeBusy, true, true});
    statuses.insert(QStringLiteral("offline"), Tp::SimpleStatusSpec{Tp::ConnectionPresenceTypeOffline, false, false});
    return statuses;
}

const QStringList avatarTypes{QStringLiteral("image/png"), QStringLiteral("image/jpeg")};
const uint avatarBytes = 256 * 1024;

RequestableChannelClass textChat()
{
    RequestableChannelClass textChat;
    textChat.fixedProperties.insert(TP_QT_IFACE_CHANNEL + QLatin1String(".ChannelType"), TP_QT_IFACE_CHANNEL_TYPE_TEXT);
    textChat.fixedProperties.insert(TP_QT_IFACE_CHANNEL + QLatin1String(".TargetHandleType"),
                                    uint(Tp::HandleTypeContact));
    textChat.allowedProperties << TP_QT_IFACE_CHANNEL + QLatin1String(".TargetHandle")
                               << TP_QT_IFACE_CHANNEL + QLatin1String(".TargetID");
    return textChat;
}

// Rooms: named by handle or identifier, as chats are.
RequestableChannelClass roomChat()
{
    RequestableChannelClass room = textChat();
    room.fixedProperties.insert(TP_QT_IFACE_CHANNEL + QLatin1String(".TargetHandleType"), uint(Tp::HandleTypeRoom));
    return room;
}

// The list of the rooms, of the one server the echo network has: clients
// may name it, with "".
RequestableChannelClass roomList()
{
    RequestableChannelClass list;
    list.fixedProperties.insert(TP_QT_IFACE_CHANNEL + QLatin1String(".ChannelType"), TP_QT_IFACE_CHANNEL_TYPE_ROOM_LIST);
    list.fixedProperties.insert(TP_QT_IFACE_CHANNEL + QLatin1String(".TargetHandleType"), uint(Tp::HandleTypeNone));
    list.allowedProperties << TP_QT_IFACE_CHANNEL_TYPE_ROOM_LIST + QLatin1String(".Server");
    return list;
}

// Looks up the type by the status name, so the name must be a key of echoStatuses(). For example
// "busy" gives ConnectionPresenceTypeBusy with the name and message as passed.
Tp::SimplePresence presence(const QString& status, const QString& message = QString())
{
    return Tp::SimplePresence{echoStatuses().value(status).type, status, message};
}

} // namespace

//! [protocol-definition]
Server::ProtocolDefinition EchoConnection::protocolDefinition()
{
    Server::ProtocolDefinition echo(QStringLiteral("echo"));
    echo.setEnglishName(QStringLiteral("Echo"));
    echo.setIcon(QStringLiteral("im-echo"));
    echo.addParameter(QStringLiteral("account"), QStringLiteral("s"), Tp::ConnMgrParamFlagRequired);
    echo.setConnectionInterfaces({TP_QT_IFACE_CONNECTION_INTERFACE_REQUESTS, TP_QT_IFACE_CONNECTION_INTERFACE_CONTACTS,
                                  TP_QT_IFACE_CONNECTION_INTERFACE_SIMPLE_PRESENCE,
                                  TP_QT_IFACE_CONNECTION_INTERFACE_ALIASING, TP_QT_IFACE_CONNECTION_INTERFACE_AVATARS,
                                  TP_QT_IFACE_CONNECTION_INTERFACE_CONTACT_LIST,
                                  TP_QT_IFACE_CONNECTION_INTERFACE_CONTACT_GROUPS});
    echo.addRequestableChannelClass(textChat());
    echo.addRequestableChannelClass(roomChat());
    echo.addRequestableChannelClass(roomList());
    echo.setStatuses(echoStatuses());
    Server::ProtocolDefinition::AvatarRequirements avatars;
    avatars.mimeTypes = avatarTypes;
    avatars.maximumBytes = avatarBytes;
    echo.setAvatarRequirements(avatars);
    // The identifiers EchoContacts gives handles to.
    echo.setNormalizer(EchoContacts::normalizedId);
    return echo;
}
//! [protocol-definition]

//! [connection-name]
EchoConnection::EchoConnection(const QString& account, QObject* parent)
    : AbstractConnection(QStringLiteral("veskoecho"), QStringLiteral("echo"),
                         Server::escapeName(EchoContacts::normalize(account)), parent)
    , m_status(Tp::ConnectionStatusDisconnected)
    , m_requestedPresence(presence(QStringLiteral("available")))
{
//! [connection-name]
    m_selfHandle = m_contacts.ensureHandle(account);
    // The user goes by the name part of the account until a client sets a nickname.
    m_roster.setAlias(m_selfHandle, m_contacts.identifier(m_selfHandle).section(QLatin1Char('@'), 0, 0));
    // Kept in a local so that both iterators of the loop belong to the same map.
    const QMap<QString, QString> friends = EchoRoster::friends();
    for (auto it = friends.constBegin(); it != friends.constEnd(); ++it) {
        const uint handle = m_contacts.ensureHandle(it.key());
        // An account may itself be one of the friends; the user must not end up on their own list.
        if (handle == m_selfHandle)
            continue;
        m_roster.add(handle);
        m_roster.setAlias(handle, it.value());
        const QString group = EchoRoster::startingGroup(it.key());
        m_roster.addGroup(group);
        m_roster.setGroupsOf(handle, {group});
        // The friends' pictures are known: Alice has one, the others none.
        m_roster.setAvatar(handle, it.key().startsWith(QLatin1String("alice@")) ? alicePicture : QByteArray(),
                           QStringLiteral("image/png"));
    }
    // Looked up on its own so that the timer and presenceOf() can tell Carol by her handle,
    // whatever later happens to the list.
    m_carol = m_contacts.ensureHandle(QStringLiteral("carol@echo.example"));
    // Only the interval is set here; Connect() starts the timer, because nobody may see Carol move
    // before the connection is up.
    m_carolTimer.setInterval(carolStepMs);
    connect(&m_carolTimer, &QTimer::timeout, this, &EchoConnection::carolSteps);
}

EchoConnection::~EchoConnection() = default;

// ---- status ---------------------------------------------------------------

//! [connect]
void EchoConnection::Connect()
{
    // Connecting works once per object. A second call while connecting or connected does nothing,
    // and m_finished keeps a connection that has left the bus from coming back; the account then
    // needs a new object.
    if (m_status != Tp::ConnectionStatusDisconnected || m_finished)
        return;
    setStatus(Tp::ConnectionStatusConnecting);
    // The echo network needs no login; it is reached at the next turn of the
    // event loop, after Connect has been answered.
    QTimer::singleShot(0, this, [this]() {
        // Disconnect() may have run between the call and this turn. The status is then no longer
        // Connecting, and going on would bring a finished connection back to life.
        if (m_status != Tp::ConnectionStatusConnecting)
            return;
        // The status has to change before the presences are gathered: presenceOf() reports
        // everyone as offline until connected() is true.
        setStatus(Tp::ConnectionStatusConnected);
        Tp::SimpleContactPresences presences;
        presences.insert(m_selfHandle, presenceOf(m_selfHandle));
        // One snapshot of the list serves the presences, the identifiers and both list signals, so
        // they all speak of the same contacts.
        const Tp::ContactSubscriptionMap list = m_roster.contacts();
        for (auto it = list.constBegin(); it != list.constEnd(); ++it)
            presences.insert(it.key(), presenceOf(it.key()));
        emit PresencesChanged(presences);
        // The list is there at once: the echo network keeps it nowhere.
        emit ContactListStateChanged(Tp::ContactListStateSuccess);
        // ContactsChangedWithID carries the identifier of each contact next to its handle, so a
        // second map with the same keys is built.
        Tp::HandleIdentifierMap identifiers;
        for (auto it = list.constBegin(); it != list.constEnd(); ++it)
            identifiers.insert(it.key(), m_contacts.identifier(it.key()));
        emit ContactsChangedWithID(list, identifiers, Tp::HandleIdentifierMap());
        emit ContactsChanged(list, Tp::UIntList());
        // Started last, so Carol's first step comes after her presence has been published with the
        // others.
        m_carolTimer.start();
    });
}
//! [connect]

void EchoConnection::Disconnect()
{
    if (m_finished)
        return;
    m_finished = true;
    m_carolTimer.stop();
    const QList<Server::AbstractChannel*> open = m_channels;
    for (Server::AbstractChannel* channel : open)
        channel->Close();
    setStatus(Tp::ConnectionStatusDisconnected);
    // A connection that has gone does not stay on the bus: it leaves for
    // good (once StatusChanged has gone out), releasing its bus name so that
    // clients see it go and the same account can connect again; its bus
    // connection closes with the last of its channels.
    leaveBus();
    emit finished();
}

uint EchoConnection::GetStatus()
{
    return m_status;
}

//! [status]
void EchoConnection::setStatus(uint status)
{
    // Stored before the signal goes out, so a handler that asks GetStatus() or connected() gets
    // the new value. The reason is the same for every change, since each follows from a call to
    // Connect() or Disconnect().
    m_status = status;
    emit StatusChanged(status, Tp::ConnectionStatusReasonRequested);
}
//! [status]

uint EchoConnection::selfHandle()
{
    return m_selfHandle;
}

// ---- handles --------------------------------------------------------------

int EchoConnection::RequestHandles(uint Handle_Type, const QStringList& Identifiers, Tp::UIntList& list)
{
    if (int error = checkHandleType(Handle_Type))
        return error;
    Tp::UIntList handles;
    for (const QString& identifier : Identifiers) {
        const uint handle = handlesOf(Handle_Type).ensureHandle(identifier);
        if (!handle)
            return Server::ErrorCode::InvalidHandle;
        handles << handle;
    }
    list = handles;
    return 0;
}

int EchoConnection::HoldHandles(uint Handle_Type, const Tp::UIntList& Handles)
{
    // Handles live as long as the connection, so holding only checks them.
    if (int error = checkHandleType(Handle_Type))
        return error;
    return handlesOf(Handle_Type).areValid(Handles) ? 0 : Server::ErrorCode::InvalidHandle;
}

int EchoConnection::InspectHandles(uint Handle_Type, const Tp::UIntList& Handles, QStringList& list)
{
    if (int error = checkHandleType(Handle_Type))
        return error;
    const EchoContacts& table = handlesOf(Handle_Type);
    if (!table.areValid(Handles))
        return Server::ErrorCode::InvalidHandle;
    for (uint handle : Handles)
        list << table.identifier(handle);
    return 0;
}

int EchoConnection::ReleaseHandles(uint Handle_Type, const Tp::UIntList& Handles)
{
    // Nothing is counted or freed, so releasing comes down to the same check as holding, and a
    // released handle remains usable.
    return HoldHandles(Handle_Type, Handles);
}

EchoContacts& EchoConnection::handlesOf(uint handleType)
{
    return handleType == Tp::HandleTypeRoom ? m_rooms : m_contacts;
}

bool EchoConnection::hasImmortalHandles() const
{
    return true; // no handle is ever freed before the connection goes
}

// ---- contacts -------------------------------------------------------------

QStringList EchoConnection::contactAttributeInterfaces()
{
    // The library adds the interfaces of the interface classes.
    return {TP_QT_IFACE_CONNECTION};
}

//! [contact-attributes]
int EchoConnection::GetContactAttributes(Tp::UIntList Handles, const QStringList& /*Interfaces*/, bool /*Hold*/,
                                         Tp::ContactAttributesMap& Attributes)
{
    // Unknown handles are left out of the answer rather than failing it;
    // presence, alias, picture and list states come from the library.
    for (uint handle : Handles) {
        // A request made up of unknown handles alone thus succeeds with nothing added here.
        if (m_contacts.isValid(handle))
            Attributes.insert(handle, QVariantMap{{contactIdAttribute, m_contacts.identifier(handle)}});
    }
    return 0;
}
//! [contact-attributes]

// ---- presence -------------------------------------------------------------

Tp::SimpleStatusSpecMap EchoConnection::statuses()
{
    return echoStatuses();
}

bool EchoConnection::connected() const
{
    return m_status == Tp::ConnectionStatusConnected;
}

Tp::SimplePresence EchoConnection::presenceOf(uint contact) const
{
    // The order of the tests matters: the connection state overrides everything, so before
    // connecting even the user shows as offline, whatever SetPresence() stored.
    if (!connected())
        return presence(QStringLiteral("offline"));
    // Tested before Carol, so that an account which is Carol's own shows the presence its user
    // asked for and not the timed one.
    if (contact == m_selfHandle)
        return m_requestedPresence;
    // The flag alone decides, so whoever flips it has to emit PresencesChanged as well;
    // carolSteps() does both.
    if (contact == m_carol && m_carolAway)
        return presence(QStringLiteral("away"), QStringLiteral("back soon"));
    return presence(QStringLiteral("available")); // echo contacts are always there
}

void EchoConnection::carolSteps()
{
    // Flipped before presenceOf() reads it. Starting from false with steps of 3000 ms, Carol is
    // "away" with "back soon" after 3 seconds, "available" again after 6, and so on until
    // Disconnect() stops the timer.
    m_carolAway = !m_carolAway;
    emit PresencesChanged(Tp::SimpleContactPresences{{{m_carol, presenceOf(m_carol)}}});
}

int EchoConnection::SetPresence(const QString& Status, const QString& Status_Message)
{
    // The library has checked the status against statuses(). Set before
    // connecting, the presence is published once connected.
    m_requestedPresence = presence(Status, Status_Message);
    // Without a connection nothing is emitted: presenceOf() would still say offline, and the
    // signal would contradict it. Connect() sends the stored presence later.
    if (connected())
        emit PresencesChanged(Tp::SimpleContactPresences{{{m_selfHandle, m_requestedPresence}}});
    return 0;
}

int EchoConnection::GetPresences(const Tp::UIntList& Contacts, Tp::SimpleContactPresences& Presence)
{
    // One unknown handle fails the request before anything is inserted. Being unconnected is no
    // error: each contact is then answered as offline.
    if (!m_contacts.areValid(Contacts))
        return Server::ErrorCode::InvalidHandle;
    for (uint contact : Contacts)
        Presence.insert(contact, presenceOf(contact));
    return 0;
}

// ---- aliases ---------------------------------------------------------------

int EchoConnection::GetAliasFlags(uint& Alias_Flags)
{
    Alias_Flags = Tp::ConnectionAliasFlagUserSet; // the user names contacts too
    return 0;
}

int EchoConnection::GetAliases(const Tp::UIntList& Contacts, Tp::AliasMap& Aliases)
{
    if (!m_contacts.areValid(Contacts))
        return Server::ErrorCode::InvalidHandle;
    for (uint contact : Contacts) {
        const QString alias = m_roster.alias(contact);
        // A contact without a name of its own goes by its identifier, so every contact asked about
        // has an entry in the answer.
        Aliases.insert(contact, alias.isEmpty() ? m_contacts.identifier(contact) : alias);
    }
    return 0;
}

int EchoConnection::SetAliases(const Tp::AliasMap& Aliases)
{
    // The handles are checked as a whole first; otherwise an unknown one in the middle would leave
    // some names changed and no signal sent for them.
    if (!m_contacts.areValid(Aliases.keys()))
        return Server::ErrorCode::InvalidHandle;
    // Gathers all the pairs so that one AliasesChanged covers the whole request.
    Tp::AliasPairList changed;
    for (auto it = Aliases.constBegin(); it != Aliases.constEnd(); ++it) {
        m_roster.setAlias(it.key(), it.value());
        changed << Tp::AliasPair{it.key(), it.value()};
    }
    emit AliasesChanged(changed);
    return 0;
}

// ---- avatars ---------------------------------------------------------------

QStringList EchoConnection::supportedAvatarMimeTypes()
{
    return avatarTypes;
}

uint EchoConnection::maximumAvatarBytes()
{
    return avatarBytes;
}

int EchoConnection::GetKnownAvatarTokens(const Tp::UIntList& Contacts, Tp::AvatarTokenMap& Tokens)
{
    if (!m_contacts.areValid(Contacts))
        return Server::ErrorCode::InvalidHandle;
    // The user's own picture is known once set or cleared: the echo
    // network forgets it between connections.
    for (uint contact : Contacts) {
        // Leaving a contact out says that its picture is not known, which differs from an entry
        // for a contact known to have none. The user is left out until SetAvatar() or
        // ClearAvatar() has run.
        if (m_roster.hasKnownAvatar(contact))
            Tokens.insert(contact, m_roster.avatar(contact).token);
    }
    return 0;
}

// The pictures travel by signal, one for each contact that has one, and are sent before this
// method returns. A contact without a picture causes neither a signal nor an error.
int EchoConnection::RequestAvatars(const Tp::UIntList& Contacts)
{
    if (!m_contacts.areValid(Contacts))
        return Server::ErrorCode::InvalidHandle;
    for (uint contact : Contacts) {
        const EchoRoster::Avatar avatar = m_roster.avatar(contact);
        if (!avatar.data.isEmpty())
            emit AvatarRetrieved(contact, avatar.token, avatar.data, avatar.mimeType);
    }
    return 0;
}

int EchoConnection::SetAvatar(const QByteArray& Avatar, const QString& MIME_Type, QString& Token)
{
    // An empty picture is refused because taking the picture away is the job of ClearAvatar(). The
    // size is made unsigned to match the type of the limit.
    if (Avatar.isEmpty() || uint(Avatar.size()) > maximumAvatarBytes()
        || !supportedAvatarMimeTypes().contains(MIME_Type))
        return Server::ErrorCode::InvalidArgument;
    m_roster.setAvatar(m_selfHandle, Avatar, MIME_Type);
    // The roster is given no token when the picture is stored, so the token is read back from it.
    // The reply and the signal then carry the same one.
    Token = m_roster.avatar(m_selfHandle).token;
    emit AvatarUpdated(m_selfHandle, Token);
    return 0;
}

int EchoConnection::ClearAvatar()
{
    // Storing empty data, rather than nothing at all, makes the absence of a picture a known fact
    // for GetKnownAvatarTokens().
    m_roster.setAvatar(m_selfHandle, QByteArray(), QString());
    emit AvatarUpdated(m_selfHandle, QString());
    return 0;
}

// ---- contact list ----------------------------------------------------------

uint EchoConnection::contactListState()
{
    // Agrees with the ContactListStateChanged that Connect() sends: the list counts as loaded from
    // the moment the status is connected.
    return connected() ? Tp::ContactListStateSuccess : Tp::ContactListStateNone;
}

bool EchoConnection::canChangeContactList()
{
    return true;
}

int EchoConnection::contactList(Tp::ContactSubscriptionMap& contacts)
{
    contacts = m_roster.contacts();
    return 0;
}

// Adds a contact the user has written to, as if a subscription had been asked for. Messages to
// oneself and to contacts already listed change nothing.
void EchoConnection::messaged(uint contact)
{
    if (connected() && contact != m_selfHandle && !m_roster.contains(contact))
        changeList({contact}, {});
}

// Applies additions and removals to the roster and signals what really changed. Callers check the
// handles and the connection state beforehand; contacts that are already as asked are passed over
// without an error.
void EchoConnection::changeList(const Tp::UIntList& added, const Tp::UIntList& removed)
{
    Tp::ContactSubscriptionMap changes;
    Tp::HandleIdentifierMap identifiers;
    Tp::HandleIdentifierMap removals;
    for (uint contact : added) {
        // add() tells whether the contact was new. With the user's own handle and a contact named
        // twice in the request, one entry is left: the first mention of that contact.
        if (contact == m_selfHandle || !m_roster.add(contact))
            continue;
        changes.insert(contact, Tp::ContactSubscriptions{Tp::SubscriptionStateYes, Tp::SubscriptionStateYes, QString()});
        identifiers.insert(contact, m_contacts.identifier(contact));
    }
    QMap<uint, QStringList> leftGroups;
    for (uint contact : removed) {
        // Read before the removal, since the groups are needed for GroupsChanged further down and
        // the contact no longer has them once it is off the list.
        const QStringList groups = m_roster.groupsOf(contact);
        if (!m_roster.remove(contact))
            continue;
        removals.insert(contact, m_contacts.identifier(contact));
        if (!groups.isEmpty())
            leftGroups.insert(contact, groups);
    }
    // No signal goes out for a request that changed nothing, such as removing a contact that was
    // not listed.
    if (changes.isEmpty() && removals.isEmpty())
        return;
    // The same change is sent in two forms, the second without identifiers, for clients that
    // listen to only one of them. A new kind of list change has to feed both.
    emit ContactsChangedWithID(changes, identifiers, removals);
    emit ContactsChanged(changes, removals.keys());
    // A contact that leaves the list leaves its groups; the groups stay.
    for (auto it = leftGroups.constBegin(); it != leftGroups.constEnd(); ++it)
        emit GroupsChanged({it.key()}, QStringList(), it.value());
}

// Echo contacts accept every request at once, and subscriptions go both
// ways: asking for one direction gives both, dropping one drops both.
int EchoConnection::RequestSubscription(const Tp::UIntList& Contacts, const QString& /*Message*/)
{
    // The list can be changed only while connected, unlike names and pictures, which can be set at
    // any time.
    if (!connected())
        return Server::ErrorCode::Disconnected;
    if (!m_contacts.areValid(Contacts))
        return Server::ErrorCode::InvalidHandle;
    // Contacts already on the list are skipped by changeList(), so asking again succeeds quietly.
    changeList(Contacts, {});
    return 0;
}

int EchoConnection::AuthorizePublication(const Tp::UIntList& Contacts)
{
    // Since being on the list means both directions, allowing a contact to see the user is the
    // same step as subscribing to it.
    return RequestSubscription(Contacts, QString());
}

int EchoConnection::RemoveContacts(const Tp::UIntList& Contacts)
{
    if (!connected())
        return Server::ErrorCode::Disconnected;
    if (!m_contacts.areValid(Contacts))
        return Server::ErrorCode::InvalidHandle;
    // A valid handle that is not on the list is no error; changeList() skips it.
    changeList({}, Contacts);
    return 0;
}

int EchoConnection::Unsubscribe(const Tp::UIntList& Contacts)
{
    // Dropping one direction takes the contact off the list altogether, its groups included.
    return RemoveContacts(Contacts);
}

int EchoConnection::Unpublish(const Tp::UIntList& Contacts)
{
    return RemoveContacts(Contacts);
}

// ---- contact groups --------------------------------------------------------

// The echo network keeps groups for any contact: one put in a group joins
// the list. A contact may be in any number of groups, and a group may be
// empty.
uint EchoConnection::groupStorage()
{
    return Tp::ContactMetadataStorageTypeAnyone;
}

QStringList EchoConnection::groups()
{
    return m_roster.groups();
}

// Each handle asked for gets an entry. The handles are not checked here.
int EchoConnection::contactGroups(const Tp::UIntList& handles, QMap<uint, QStringList>& groups)
{
    for (uint handle : handles)
        groups.insert(handle, m_roster.groupsOf(handle));
    return 0;
}

// The common gate of the methods that change groups, called before they touch the roster.
// RemoveGroup() and RenameGroup() pass no members and have only the state and the name checked. An
// empty name compares equal to QString(), so it is refused even among good ones.
int EchoConnection::checkGroupChange(const Tp::UIntList& members, const QStringList& groups) const
{
    if (!connected())
        return Server::ErrorCode::Disconnected;
    if (!m_contacts.areValid(members))
        return Server::ErrorCode::InvalidHandle;
    // The user is not on their own list, and a group has a name.
    if (members.contains(m_selfHandle) || groups.contains(QString()))
        return Server::ErrorCode::InvalidArgument;
    return 0;
}

// The roster is asked contact by contact, so the result holds only contacts on the list, in
// ascending order of their handles. It has to be called before a group is removed, as its members
// cannot be found this way afterwards.
Tp::UIntList EchoConnection::membersOf(const QString& group) const
{
    Tp::UIntList members;
    const Tp::ContactSubscriptionMap list = m_roster.contacts();
    for (auto it = list.constBegin(); it != list.constEnd(); ++it) {
        if (m_roster.groupsOf(it.key()).contains(group))
            members << it.key();
    }
    return members;
}

// Creates the groups of @p create and @p memberships that are new, then
// gives each contact of @p memberships exactly the groups it has there,
// signalling each step before the method that asked for it returns.
void EchoConnection::regroup(const QStringList& create, const QMap<uint, QStringList>& memberships)
{
    // Contacts that are to be in a group but are not on the list yet. One whose new set of groups
    // is empty is not drawn in: clearing the groups of a stranger must not add them.
    Tp::UIntList joining;
    for (auto it = memberships.constBegin(); it != memberships.constEnd(); ++it) {
        if (!m_roster.contains(it.key()) && !it.value().isEmpty())
            joining << it.key();
    }
    // Has to come first: the last loop passes over contacts that are not on the list, and clients
    // should know a contact before they hear of its groups.
    changeList(joining, {});

    QStringList created;
    // Notes a name once, and only if the roster lacks it, so a name found both in create and in
    // several memberships appears a single time in GroupsCreated.
    const auto ensure = [this, &created](const QString& name) {
        if (!m_roster.hasGroup(name) && !created.contains(name))
            created << name;
    };
    for (const QString& name : create)
        ensure(name);
    for (const QStringList& names : memberships)
        for (const QString& name : names)
            ensure(name);
    // The groups exist in the roster before GroupsCreated names them and before a contact is put
    // in them.
    for (const QString& name : created)
        m_roster.addGroup(name);
    if (!created.isEmpty())
        emit GroupsCreated(created);

    for (auto it = memberships.constBegin(); it != memberships.constEnd(); ++it) {
        // Only contacts with an empty set can still be missing from the list here; they have no
        // groups to lose.
        if (!m_roster.contains(it.key()))
            continue;
        const QStringList before = m_roster.groupsOf(it.key());
        m_roster.setGroupsOf(it.key(), it.value());
        // Read back from the roster, so the difference is taken between two stored states and not
        // against the raw request. With Friends and Work before and Work and Home asked for, added
        // is Home and removed is Friends.
        const QStringList after = m_roster.groupsOf(it.key());
        QStringList added;
        QStringList removed;
        for (const QString& name : after) {
            if (!before.contains(name))
                added << name;
        }
        for (const QString& name : before) {
            if (!after.contains(name))
                removed << name;
        }
        // A contact whose groups stayed the same is not signalled, so repeating a request is
        // silent.
        if (!added.isEmpty() || !removed.isEmpty())
            emit GroupsChanged({it.key()}, added, removed);
    }
}

int EchoConnection::SetContactGroups(uint Contact, const QStringList& Groups)
{
    if (const int code = checkGroupChange({Contact}, Groups))
        return code;
    // The given groups replace all earlier ones; an empty list takes the contact out of every
    // group but leaves it on the contact list.
    regroup(Groups, {{Contact, Groups}});
    return 0;
}

// Makes the members exactly those given. If the group holds contacts 2 and 3 and the request names
// 3 and 4, then 2 loses the group, 3 is left as it was and gets no signal, and 4 gains it, joining
// the list if need be.
int EchoConnection::SetGroupMembers(const QString& Group, const Tp::UIntList& Members)
{
    if (const int code = checkGroupChange(Members, {Group}))
        return code;
    QMap<uint, QStringList> memberships;
    for (uint member : membersOf(Group)) {
        if (!Members.contains(member)) {
            // regroup() sets the complete groups of a contact, so the others it has must be
            // carried along; passing only the change would wipe them.
            QStringList groups = m_roster.groupsOf(member);
            groups.removeAll(Group);
            memberships.insert(member, groups);
        }
    }
    for (uint member : Members)
        memberships.insert(member, m_roster.groupsOf(member) << Group);
    // The group is named on its own as well, so it is created even when no members are given.
    regroup({Group}, memberships);
    return 0;
}

// Differs from SetGroupMembers() in leaving alone the present members that are not named.
int EchoConnection::AddToGroup(const QString& Group, const Tp::UIntList& Members)
{
    if (const int code = checkGroupChange(Members, {Group}))
        return code;
    QMap<uint, QStringList> memberships;
    for (uint member : Members)
        memberships.insert(member, m_roster.groupsOf(member) << Group);
    regroup({Group}, memberships);
    return 0;
}

int EchoConnection::RemoveFromGroup(const QString& Group, const Tp::UIntList& Members)
{
    if (const int code = checkGroupChange(Members, {Group}))
        return code;
    QMap<uint, QStringList> memberships;
    for (uint member : Members) {
        QStringList groups = m_roster.groupsOf(member);
        // removeAll() returns how many entries it took out. Contacts that were not in the group
        // are left out of the change, so an unknown group name ends in success with nothing done.
        if (groups.removeAll(Group) > 0)
            memberships.insert(member, groups);
    }
    regroup({}, memberships);
    return 0;
}

int EchoConnection::RemoveGroup(const QString& Group)
{
    if (const int code = checkGroupChange({}, {Group}))
        return code;
    // The wanted result is already there, so this counts as success, without a signal.
    if (!m_roster.hasGroup(Group))
        return 0;
    // The remaining groups of each member are worked out while the group still exists, since
    // membersOf() relies on the roster knowing who is in it.
    QMap<uint, QStringList> memberships;
    for (uint member : membersOf(Group)) {
        QStringList groups = m_roster.groupsOf(member);
        // The name must be gone from every set: regroup() creates each group it finds in one and
        // would bring the removed group straight back.
        groups.removeAll(Group);
        memberships.insert(member, groups);
    }
    m_roster.removeGroup(Group);
    emit GroupsRemoved({Group});
    regroup({}, memberships);
    return 0;
}

int EchoConnection::RenameGroup(const QString& Old_Name, const QString& New_Name)
{
    // Only the new name needs this check; the old one has to exist, which is tested next.
    if (const int code = checkGroupChange({}, {New_Name}))
        return code;
    if (!m_roster.hasGroup(Old_Name))
        return Server::ErrorCode::DoesNotExist;
    // Groups are not merged by renaming. Renaming a group to its own name ends here too, as that
    // name is taken.
    if (m_roster.hasGroup(New_Name))
        return Server::ErrorCode::NotAvailable;
    // Taken before the old group goes, for the loop that moves the members over.
    const Tp::UIntList members = membersOf(Old_Name);
    // The rename is announced first, followed by the same change as creation, removal and new
    // membership, so clients that do not follow GroupRenamed arrive at the same groups.
    emit GroupRenamed(Old_Name, New_Name);
    m_roster.addGroup(New_Name);
    emit GroupsCreated({New_Name});
    m_roster.removeGroup(Old_Name);
    emit GroupsRemoved({Old_Name});
    // The groups are set directly instead of through regroup(), so that a single GroupsChanged can
    // cover all members. They are on the list already, so nobody has to join.
    for (uint member : members) {
        QStringList groups = m_roster.groupsOf(member);
        groups.removeAll(Old_Name);
        m_roster.setGroupsOf(member, groups << New_Name);
    }
    if (!members.isEmpty())
        emit GroupsChanged(members, {New_Name}, {Old_Name});
    return 0;
}

// ---- channels -------------------------------------------------------------

RequestableChannelClassList EchoConnection::requestableChannelClasses()
{
    return {textChat(), roomChat(), roomList()};
}

ChannelDetailsList EchoConnection::channels()
{
    ChannelDetailsList list;
    for (Server::AbstractChannel* channel : qAsConst(m_channels))
        list << ChannelDetails{QDBusObjectPath(channel->getObjectPath()), channel->immutableProperties()};
    return list;
}

int EchoConnection::CreateChannel(const Tp::QualifiedPropertyValueMap& Request, QDBusObjectPath& Channel,
                                  Tp::QualifiedPropertyValueMap& Properties)
{
    bool yours = false;
    return requestChannel(Request, false, yours, Channel, Properties);
}

int EchoConnection::EnsureChannel(const Tp::QualifiedPropertyValueMap& Request, bool& Yours,
                                  QDBusObjectPath& Channel, Tp::QualifiedPropertyValueMap& Properties)
{
    // A contact whose identifier ends in ".slow" is on a server that takes a
    // while to open a conversation: the call is answered once it has. Should
    // the connection go first, the dropped call is answered with an error.
    const QString targetId = TP_QT_IFACE_CHANNEL + QLatin1String(".TargetID");
    const QString targetHandle = TP_QT_IFACE_CHANNEL + QLatin1String(".TargetHandle");
    const QString handleType = TP_QT_IFACE_CHANNEL + QLatin1String(".TargetHandleType");
    const bool toContact = Request.value(handleType).variant().toUInt() == Tp::HandleTypeContact;
    const QString contact = Request.contains(targetId) ? Request.value(targetId).variant().toString()
                                                       : m_contacts.identifier(Request.value(targetHandle).variant().toUInt());
    if (toContact && contact.endsWith(QLatin1String(".slow"))) {
        QTimer::singleShot(slowServerMs, this, [this, Request, call = delayCurrentCall()]() mutable {
            bool yours = false;
            QDBusObjectPath path;
            Tp::QualifiedPropertyValueMap properties;
            const int code = requestChannel(Request, true, yours, path, properties);
            if (code != 0)
                call.fail(code);
            else
                call.finish(yours, path, properties);
        });
        return 0;
    }
    return requestChannel(Request, true, Yours, Channel, Properties);
}

int EchoConnection::requestChannel(const Tp::QualifiedPropertyValueMap& request, bool reuse, bool& yours,
                                   QDBusObjectPath& path, Tp::QualifiedPropertyValueMap& properties)
{
    const QString channelType = TP_QT_IFACE_CHANNEL + QLatin1String(".ChannelType");
    const QString handleType = TP_QT_IFACE_CHANNEL + QLatin1String(".TargetHandleType");
    const QString targetHandle = TP_QT_IFACE_CHANNEL + QLatin1String(".TargetHandle");
    const QString targetId = TP_QT_IFACE_CHANNEL + QLatin1String(".TargetID");
    const QString server = TP_QT_IFACE_CHANNEL_TYPE_ROOM_LIST + QLatin1String(".Server");

    if (m_status != Tp::ConnectionStatusConnected)
        return Server::ErrorCode::Disconnected;
    const QString type = request.value(channelType).variant().toString();
    // A request with a property this connection does not understand must
    // fail without side effects.
    for (auto it = request.constBegin(); it != request.constEnd(); ++it) {
        if (it.key() != channelType && it.key() != handleType && it.key() != targetHandle && it.key() != targetId
            && (it.key() != server || type != TP_QT_IFACE_CHANNEL_TYPE_ROOM_LIST))
            return Server::ErrorCode::NotImplemented;
    }
    if (!request.value(server).variant().toString().isEmpty())
        return Server::ErrorCode::NotImplemented; // no other server to list
    const uint targetType = request.value(handleType).variant().toUInt();
    const bool named = request.contains(targetHandle) || request.contains(targetId);
    if (type == TP_QT_IFACE_CHANNEL_TYPE_ROOM_LIST) {
        // A list of the rooms has no target.
        if (targetType != Tp::HandleTypeNone)
            return Server::ErrorCode::NotImplemented;
        if (named)
            return Server::ErrorCode::InvalidArgument;
        Server::AbstractChannel* list = nullptr;
        for (Server::AbstractChannel* channel : qAsConst(m_channels)) {
            if (reuse && channel->channelType() == TP_QT_IFACE_CHANNEL_TYPE_ROOM_LIST)
                list = channel;
        }
        yours = !list;
        if (!list) {
            auto* made = new EchoRoomListChannel(QStringLiteral("roomlist%1").arg(m_nextChannel++), this);
            connect(made, &EchoRoomListChannel::withdrawn, made, &Server::AbstractService::deleteWhenIdle);
            list = made;
            open(list);
        }
        answer(list, path, properties);
        return 0;
    }
    if (type != TP_QT_IFACE_CHANNEL_TYPE_TEXT || !request.contains(handleType)
        || (targetType != Tp::HandleTypeContact && targetType != Tp::HandleTypeRoom))
        return Server::ErrorCode::NotImplemented;

    // Exactly one of the two names the contact or room.
    if (request.contains(targetHandle) == request.contains(targetId))
        return Server::ErrorCode::InvalidArgument;
    EchoContacts& table = handlesOf(targetType);
    uint target = 0;
    if (request.contains(targetHandle)) {
        target = request.value(targetHandle).variant().toUInt();
        if (!table.isValid(target))
            return Server::ErrorCode::InvalidHandle;
    } else {
        target = table.ensureHandle(request.value(targetId).variant().toString());
        if (!target)
            return Server::ErrorCode::InvalidHandle;
    }

    EchoTextChannel* existing = channelTo(targetType, target);
    // One room, one channel: it cannot be created twice.
    if (existing && !reuse && targetType == Tp::HandleTypeRoom)
        return Server::ErrorCode::NotAvailable;
    EchoTextChannel* channel = reuse ? existing : nullptr;
    yours = !channel;
    if (!channel) {
        const QString name = QStringLiteral("%1%2")
                                 .arg(targetType == Tp::HandleTypeRoom ? QLatin1String("room") : QLatin1String("text"))
                                 .arg(m_nextChannel++);
        if (targetType == Tp::HandleTypeRoom) {
            auto* room = new EchoRoomChannel(name, this, target);
            // Closed with messages waiting, the room is back at once for a
            // handler to take; not when the connection closes it on its way
            // out.
            connect(room, &EchoRoomChannel::reopened, this, [this, room]() {
                if (m_finished)
                    return;
                m_channels << room;
                announce(room);
            });
            channel = room;
        } else {
            channel = new EchoTextChannel(name, this, target, m_selfHandle, true);
        }
        connect(channel, &EchoTextChannel::withdrawn, channel, &Server::AbstractService::deleteWhenIdle);
        open(channel);
    }
    answer(channel, path, properties);
    return 0;
}

void EchoConnection::open(Server::AbstractChannel* channel)
{
    //! [channel-closed]
    connect(channel, &Server::AbstractChannel::Closed, this, [this, channel]() {
        m_channels.removeOne(channel);
        emit ChannelClosed(QDBusObjectPath(channel->getObjectPath()));
    });
    //! [channel-closed]
    channel->startService();
    m_channels << channel;
    //! [announce-later]
    // Clients learn of a requested channel from the reply first, and only
    // then from NewChannels.
    QPointer<Server::AbstractChannel> announced(channel);
    QTimer::singleShot(0, this, [this, announced]() {
        if (announced)
            announce(announced);
    });
    //! [announce-later]
}

void EchoConnection::answer(Server::AbstractChannel* channel, QDBusObjectPath& path,
                            Tp::QualifiedPropertyValueMap& properties)
{
    path = QDBusObjectPath(channel->getObjectPath());
    const QVariantMap immutable = channel->immutableProperties();
    for (auto it = immutable.constBegin(); it != immutable.constEnd(); ++it)
        properties.insert(it.key(), QDBusVariant(it.value()));
}

EchoTextChannel* EchoConnection::channelTo(uint handleType, uint target) const
{
    for (Server::AbstractChannel* channel : m_channels) {
        auto* text = qobject_cast<EchoTextChannel*>(channel);
        if (text && text->targetHandleType() == handleType && text->targetHandle() == target)
            return text;
    }
    return nullptr;
}

//! [announce]
void EchoConnection::announce(Server::AbstractChannel* channel)
{
    const QDBusObjectPath path(channel->getObjectPath());
    emit NewChannels(Tp::ChannelDetailsList{Tp::ChannelDetails{path, channel->immutableProperties()}});
    emit NewChannel(path, channel->channelType(), channel->targetHandleType(), channel->targetHandle(),
                    channel->requested());
}
//! [announce]
