// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "robust-connection.h"

#include "robust-channel.h"

#include <telepathy-vesko/server/error-code.h>

#include <QTimer>

namespace {

// Has no final dot; the code that builds or strips property names adds it.
const QString channelPrefix = QStringLiteral("org.freedesktop.Telepathy.Channel");
const QString textType = QStringLiteral("org.freedesktop.Telepathy.Channel.Type.Text");
const QString contactIdAttribute = QStringLiteral("org.freedesktop.Telepathy.Connection/contact-id");
const uint contactHandleType = 1;

} // namespace

RobustConnection::RobustConnection(const QString& manager, const QString& protocol, const QString& name,
                                   const QString& account, QObject* parent)
    : AbstractConnection(manager, protocol, name, parent)
{
    // Must be the first identifier registered: it gets handle 1, which selfHandle returns as a
    // fixed number.
    handleFor(account);
}

// A repeated status is dropped, so StatusChanged is emitted only for real changes.
void RobustConnection::setStatus(uint status, uint reason)
{
    if (m_status == status)
        return;
    m_status = status;
    emit StatusChanged(status, reason);
}

// Works only from the disconnected state, status 2. It passes through 1 at once and reaches 0 in a
// later turn of the event loop, so clients see both steps.
void RobustConnection::Connect()
{
    if (m_status != 2)
        return;
    setStatus(1, 1); // Connecting, requested
    QTimer::singleShot(0, this, [this] {
        // Disconnect may have run before this timer fires; the check keeps a closed connection
        // from turning connected again.
        if (m_status == 1)
            setStatus(0, 1);
    });
}

void RobustConnection::Disconnect()
{
    // A copy, because Close calls back into channelClosed, which erases from m_channels.
    const auto open = m_channels.values();
    for (const QPointer<RobustChannel>& channel : open) {
        if (channel)
            channel->Close();
    }
    // Announced before the bus is left, while clients can still receive the signal.
    setStatus(2, 1);
    // Gone for good, as a connection manager's connection is: its name is
    // released and, with its channels, its bus connection closes.
    leaveBus();
    deleteLater();
}

uint RobustConnection::GetStatus()
{
    return m_status;
}

uint RobustConnection::selfHandle()
{
    return 1;
}

// Handles are positions in the list plus one, so 0 never names a contact. With only the account
// known, a new identifier is appended as the second entry and gets handle 2. Entries are not
// removed, so a handle keeps its meaning for the life of the connection.
uint RobustConnection::handleFor(const QString& identifier)
{
    const int index = m_identifiers.indexOf(identifier);
    if (index >= 0)
        return uint(index + 1);
    m_identifiers.append(identifier);
    return uint(m_identifiers.size());
}

// Gives an empty string for 0 and for numbers not handed out yet; the callers use that as their
// test for a valid handle.
QString RobustConnection::identifierOf(uint handle) const
{
    if (handle == 0 || handle > uint(m_identifiers.size()))
        return QString();
    return m_identifiers.at(int(handle - 1));
}

int RobustConnection::RequestHandles(uint Handle_Type, const QStringList& Identifiers, Tp::UIntList& list)
{
    if (Handle_Type != contactHandleType)
        return Server::ErrorCode::NotImplemented;
    // Checked in a pass of its own, so that a request with one empty identifier creates no handles
    // at all.
    for (const QString& identifier : Identifiers) {
        if (identifier.isEmpty())
            return Server::ErrorCode::InvalidHandle;
    }
    for (const QString& identifier : Identifiers)
        list << handleFor(identifier);
    return 0;
}

// Handles are not counted, so holding one comes down to checking that it exists.
int RobustConnection::HoldHandles(uint Handle_Type, const Tp::UIntList& Handles)
{
    QStringList ignored;
    return InspectHandles(Handle_Type, Handles, ignored);
}

int RobustConnection::InspectHandles(uint Handle_Type, const Tp::UIntList& Handles, QStringList& list)
{
    if (Handle_Type != contactHandleType)
        return Server::ErrorCode::NotImplemented;
    // Collected apart, so the caller's list stays untouched if a later handle is invalid.
    QStringList found;
    for (uint handle : Handles) {
        const QString identifier = identifierOf(handle);
        if (identifier.isEmpty())
            return Server::ErrorCode::InvalidHandle;
        found << identifier;
    }
    list = found;
    return 0;
}

// Frees nothing: the handle stays valid after a release.
int RobustConnection::ReleaseHandles(uint Handle_Type, const Tp::UIntList& Handles)
{
    return HoldHandles(Handle_Type, Handles);
}

QStringList RobustConnection::contactAttributeInterfaces()
{
    return QStringList{QStringLiteral("org.freedesktop.Telepathy.Connection")};
}

// The contact id is the only attribute given, whichever interfaces are asked for.
int RobustConnection::GetContactAttributes(Tp::UIntList Handles, const QStringList& Interfaces, bool Hold,
                                           Tp::ContactAttributesMap& Attributes)
{
    Q_UNUSED(Interfaces)
    Q_UNUSED(Hold)
    // Handles that are not valid are left out, as clients expect.
    for (uint handle : Handles) {
        const QString identifier = identifierOf(handle);
        if (!identifier.isEmpty())
            Attributes.insert(handle, QVariantMap{{contactIdAttribute, identifier}});
    }
    return 0;
}

// Turns a channel request into a contact handle, or returns an error code and leaves the handle
// alone. A contact named by TargetID may be new, while a TargetHandle must have been given out
// before.
int RobustConnection::targetOf(const Tp::QualifiedPropertyValueMap& request, uint& handle)
{
    if (m_status != 0)
        return Server::ErrorCode::Disconnected;
    if (request.value(channelPrefix + QStringLiteral(".ChannelType")).variant() != QVariant(textType))
        return Server::ErrorCode::NotImplemented;
    const QVariant type = request.value(channelPrefix + QStringLiteral(".TargetHandleType")).variant();
    // The type must be an unsigned integer: a signed 1 is refused.
    if (type.userType() != QMetaType::UInt || type.toUInt() != contactHandleType)
        return Server::ErrorCode::NotImplemented;
    for (auto it = request.cbegin(); it != request.cend(); ++it) {
        // Skips the prefix and its dot, so the part after them is compared with the four allowed
        // names. The prefix itself is checked below, as another prefix of the same length would
        // also be cut off.
        const QString property = it.key().mid(channelPrefix.size() + 1);
        if (!it.key().startsWith(channelPrefix + QLatin1Char('.'))
            || !QStringList{QStringLiteral("ChannelType"), QStringLiteral("TargetHandleType"),
                            QStringLiteral("TargetHandle"), QStringLiteral("TargetID")}
                    .contains(property))
            return Server::ErrorCode::InvalidArgument;
    }
    const QVariant id = request.value(channelPrefix + QStringLiteral(".TargetID")).variant();
    const QVariant number = request.value(channelPrefix + QStringLiteral(".TargetHandle")).variant();
    // Equal when both are given or both are missing; exactly one of them has to name the contact.
    if (id.isValid() == number.isValid())
        return Server::ErrorCode::InvalidArgument;
    if (id.isValid()) {
        if (id.userType() != QMetaType::QString || id.toString().isEmpty())
            return Server::ErrorCode::InvalidHandle;
        // Registers the identifier, which is why it comes after the checks: a refused request
        // leaves no new handle behind.
        handle = handleFor(id.toString());
        return 0;
    }
    if (number.userType() != QMetaType::UInt || identifierOf(number.toUInt()).isEmpty())
        return Server::ErrorCode::InvalidHandle;
    handle = number.toUInt();
    return 0;
}

RobustChannel* RobustConnection::openChannel(uint target, bool requested)
{
    // The counter only rises, so a contact whose channel was closed gets a new name the next time,
    // say text2 after text1.
    auto* channel = new RobustChannel(QStringLiteral("text%1").arg(++m_channelCount), target,
                                      identifierOf(target), requested, this);
    channel->startService();
    // Recorded before the signals, so that a client which then reads the channel list finds the
    // new channel in it.
    m_channels.insert(target, channel);
    const QDBusObjectPath path(channel->getObjectPath());
    Tp::ChannelDetails details;
    details.channel = path;
    const Tp::QualifiedPropertyValueMap properties = propertiesOf(channel);
    // The details hold plain variants, so each value is taken out of its D-Bus wrapper.
    for (auto it = properties.cbegin(); it != properties.cend(); ++it)
        details.properties.insert(it.key(), it.value().variant());
    emit NewChannels(Tp::ChannelDetailsList{details});
    emit NewChannel(path, textType, contactHandleType, target, false);
    return channel;
}

Tp::QualifiedPropertyValueMap RobustConnection::propertiesOf(const RobustChannel* channel) const
{
    // The getters are not const in the base interface. They only read, so the channel is not
    // changed through this pointer.
    RobustChannel* c = const_cast<RobustChannel*>(channel);
    Tp::QualifiedPropertyValueMap properties;
    properties.insert(channelPrefix + QStringLiteral(".ChannelType"), QDBusVariant(c->channelType()));
    properties.insert(channelPrefix + QStringLiteral(".TargetHandleType"), QDBusVariant(c->targetHandleType()));
    properties.insert(channelPrefix + QStringLiteral(".TargetHandle"), QDBusVariant(c->targetHandle()));
    properties.insert(channelPrefix + QStringLiteral(".TargetID"), QDBusVariant(c->targetID()));
    properties.insert(channelPrefix + QStringLiteral(".Requested"), QDBusVariant(c->requested()));
    properties.insert(channelPrefix + QStringLiteral(".InitiatorHandle"), QDBusVariant(c->initiatorHandle()));
    properties.insert(channelPrefix + QStringLiteral(".InitiatorID"), QDBusVariant(c->initiatorID()));
    properties.insert(channelPrefix + QStringLiteral(".Interfaces"), QDBusVariant(c->interfaces()));
    return properties;
}

int RobustConnection::CreateChannel(const Tp::QualifiedPropertyValueMap& Request, QDBusObjectPath& Channel,
                                    Tp::QualifiedPropertyValueMap& Properties)
{
    uint target = 0;
    if (const int code = targetOf(Request, target))
        return code;
    // One open channel for each contact. A pointer whose channel has been deleted reads as null
    // and does not block a new one.
    if (m_channels.value(target))
        return Server::ErrorCode::NotAvailable;
    RobustChannel* channel = openChannel(target, true);
    Channel = QDBusObjectPath(channel->getObjectPath());
    Properties = propertiesOf(channel);
    return 0;
}

// Returns the open channel of the contact or makes one; Yours is true only when this call made it.
int RobustConnection::EnsureChannel(const Tp::QualifiedPropertyValueMap& Request, bool& Yours,
                                    QDBusObjectPath& Channel, Tp::QualifiedPropertyValueMap& Properties)
{
    const QVariant targetId =
        Request.value(QStringLiteral("org.freedesktop.Telepathy.Channel.TargetID")).variant();
    // Tested before targetOf, so a target such as "bob.slow" is left waiting even while the
    // connection is not connected, and gets no handle.
    if (targetId.userType() == QMetaType::QString && targetId.toString().endsWith(QLatin1String(".slow"))) {
        m_stalled << delayCurrentCall();
        return 0;
    }
    uint target = 0;
    if (const int code = targetOf(Request, target))
        return code;
    RobustChannel* channel = m_channels.value(target);
    Yours = !channel;
    if (!channel)
        channel = openChannel(target, true);
    Channel = QDBusObjectPath(channel->getObjectPath());
    Properties = propertiesOf(channel);
    return 0;
}

ChannelDetailsList RobustConnection::channels()
{
    ChannelDetailsList list;
    for (const QPointer<RobustChannel>& channel : qAsConst(m_channels)) {
        if (!channel)
            continue;
        ChannelDetails details;
        details.channel = QDBusObjectPath(channel->getObjectPath());
        const Tp::QualifiedPropertyValueMap properties = propertiesOf(channel);
        for (auto it = properties.cbegin(); it != properties.cend(); ++it)
            details.properties.insert(it.key(), it.value().variant());
        list << details;
    }
    return list;
}

// Describes the requests that targetOf accepts; change the two together.
RequestableChannelClassList RobustConnection::requestableChannelClasses()
{
    RequestableChannelClass text;
    text.fixedProperties.insert(channelPrefix + QStringLiteral(".ChannelType"), textType);
    text.fixedProperties.insert(channelPrefix + QStringLiteral(".TargetHandleType"), contactHandleType);
    text.allowedProperties << channelPrefix + QStringLiteral(".TargetHandle")
                           << channelPrefix + QStringLiteral(".TargetID");
    return RequestableChannelClassList{text};
}

// Called by the channel from its Close. The entry is found by pointer, and the loop stops after
// the erase because the iterator is no longer valid.
void RobustConnection::channelClosed(RobustChannel* channel)
{
    for (auto it = m_channels.begin(); it != m_channels.end(); ++it) {
        if (it.value() == channel) {
            m_channels.erase(it);
            break;
        }
    }
    emit ChannelClosed(QDBusObjectPath(channel->getObjectPath()));
}

// ---- presence, aliases, avatars, roster ----------------------------------

bool RobustConnection::allValid(const Tp::UIntList& handles) const
{
    // An empty list counts as valid, so calls without contacts succeed.
    for (uint handle : handles) {
        if (identifierOf(handle).isEmpty())
            return false;
    }
    return true;
}

Tp::SimpleStatusSpecMap RobustConnection::statuses()
{
    return Tp::SimpleStatusSpecMap{{QStringLiteral("available"), {2, true, true}},
                                   {QStringLiteral("away"), {3, true, true}},
                                   {QStringLiteral("offline"), {1, false, false}}};
}

int RobustConnection::SetPresence(const QString& Status, const QString& Status_Message)
{
    // The type number comes from the table in statuses: "away" is stored and announced with type
    // 3.
    m_presence = Tp::SimplePresence{statuses().value(Status).type, Status, Status_Message};
    emit PresencesChanged(Tp::SimpleContactPresences{{selfHandle(), m_presence}});
    return 0;
}

int RobustConnection::GetPresences(const Tp::UIntList& Contacts, Tp::SimpleContactPresences& Presence)
{
    if (!allValid(Contacts))
        return Server::ErrorCode::InvalidHandle;
    // Only the own presence is stored; any other contact is reported as available without a
    // message.
    for (uint contact : Contacts)
        Presence.insert(contact, contact == selfHandle() ? m_presence
                                                         : Tp::SimplePresence{2, QStringLiteral("available"), QString()});
    return 0;
}

int RobustConnection::GetAliasFlags(uint& Alias_Flags)
{
    Alias_Flags = 1; // User_Set
    return 0;
}

int RobustConnection::GetAliases(const Tp::UIntList& Contacts, Tp::AliasMap& Aliases)
{
    if (!allValid(Contacts))
        return Server::ErrorCode::InvalidHandle;
    // A contact without a stored alias is shown by its identifier.
    for (uint contact : Contacts)
        Aliases.insert(contact, m_aliases.value(contact, identifierOf(contact)));
    return 0;
}

int RobustConnection::SetAliases(const Tp::AliasMap& Aliases)
{
    // One unknown handle refuses the whole map, before any alias is changed.
    if (!allValid(Aliases.keys()))
        return Server::ErrorCode::InvalidHandle;
    Tp::AliasPairList changed;
    for (auto it = Aliases.cbegin(); it != Aliases.cend(); ++it) {
        m_aliases.insert(it.key(), it.value());
        changed << Tp::AliasPair{it.key(), it.value()};
    }
    emit AliasesChanged(changed);
    return 0;
}

QStringList RobustConnection::supportedAvatarMimeTypes()
{
    return QStringList{QStringLiteral("image/png")};
}

int RobustConnection::GetKnownAvatarTokens(const Tp::UIntList& Contacts, Tp::AvatarTokenMap& Tokens)
{
    if (!allValid(Contacts))
        return Server::ErrorCode::InvalidHandle;
    // Other contacts are left out of the answer, which tells the caller that no token is known for
    // them.
    for (uint contact : Contacts) {
        if (contact == selfHandle())
            Tokens.insert(contact, m_avatarToken);
    }
    return 0;
}

int RobustConnection::RequestAvatars(const Tp::UIntList& Contacts)
{
    if (!allValid(Contacts))
        return Server::ErrorCode::InvalidHandle;
    // The picture comes by signal, not in the reply. Nothing is emitted if the own avatar is unset
    // or not among the contacts asked for.
    if (Contacts.contains(selfHandle()) && !m_avatar.isEmpty())
        emit AvatarRetrieved(selfHandle(), m_avatarToken, m_avatar, QStringLiteral("image/png"));
    return 0;
}

int RobustConnection::SetAvatar(const QByteArray& Avatar, const QString& MIME_Type, QString& Token)
{
    Q_UNUSED(MIME_Type)
    // Only the size is kept of what may be a huge picture.
    m_avatar = Avatar.left(64);
    // Hashed from the full picture, not from the 64 bytes that are kept, so a change further on
    // can still give a new token.
    m_avatarToken = QString::number(qHash(Avatar), 16);
    Token = m_avatarToken;
    emit AvatarUpdated(selfHandle(), m_avatarToken);
    return 0;
}

int RobustConnection::ClearAvatar()
{
    m_avatar.clear();
    m_avatarToken.clear();
    emit AvatarUpdated(selfHandle(), QString());
    return 0;
}

uint RobustConnection::contactListState()
{
    return 3; // Success
}

bool RobustConnection::canChangeContactList()
{
    return true;
}

int RobustConnection::contactList(Tp::ContactSubscriptionMap& contacts)
{
    contacts = m_roster;
    return 0;
}

// Applies one pair of states to all handles and reports it in two signals built from the same
// data. The pair 1, 1 means removal; any other pair is stored. For example, 4, 4 for handle 3 puts
// it in the roster and in the changes, and a later 1, 1 moves it to the removals.
void RobustConnection::changeList(const Tp::UIntList& handles, uint subscribe, uint publish)
{
    Tp::ContactSubscriptionMap changes;
    Tp::HandleIdentifierMap identifiers;
    Tp::HandleIdentifierMap removals;
    for (uint handle : handles) {
        if (subscribe == 1 && publish == 1) {
            // A contact that was not in the roster is not reported as removed.
            if (m_roster.remove(handle))
                removals.insert(handle, identifierOf(handle));
        } else {
            const Tp::ContactSubscriptions states{subscribe, publish, QString()};
            m_roster.insert(handle, states);
            changes.insert(handle, states);
            identifiers.insert(handle, identifierOf(handle));
        }
    }
    emit ContactsChangedWithID(changes, identifiers, removals);
    emit ContactsChanged(changes, removals.keys());
}

int RobustConnection::RequestSubscription(const Tp::UIntList& Contacts, const QString& Message)
{
    Q_UNUSED(Message)
    if (!allValid(Contacts))
        return Server::ErrorCode::InvalidHandle;
    // Both directions are set at once, with no request left pending for the contact to answer.
    changeList(Contacts, 4, 4);
    return 0;
}

int RobustConnection::AuthorizePublication(const Tp::UIntList& Contacts)
{
    // Authorizing also sets both directions, so it can add a contact that never asked.
    return RequestSubscription(Contacts, QString());
}

int RobustConnection::RemoveContacts(const Tp::UIntList& Contacts)
{
    if (!allValid(Contacts))
        return Server::ErrorCode::InvalidHandle;
    changeList(Contacts, 1, 1);
    return 0;
}

// Drops the contact entirely, not just the one direction; Unpublish does the same.
int RobustConnection::Unsubscribe(const Tp::UIntList& Contacts)
{
    return RemoveContacts(Contacts);
}

int RobustConnection::Unpublish(const Tp::UIntList& Contacts)
{
    return RemoveContacts(Contacts);
}
