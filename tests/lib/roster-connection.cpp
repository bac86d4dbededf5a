// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "roster-connection.h"

#include <QMetaType>

namespace {

// Wraps the handles as a single QVariant, so that they count as one recorded argument rather than
// one per handle.
QVariant list(const Tp::UIntList& handles)
{
    return QVariant::fromValue(handles);
}

} // namespace

// The first two arguments are the same for every instance; only the name tells connections apart.
RosterConnection::RosterConnection(const QString& name, QObject* parent)
    : FakeConnection(QStringLiteral("cm"), QStringLiteral("proto"), name, parent)
{
    // Without a registered comparator, Qt 5 does not compare the contents of a custom type held in
    // a QVariant, so two equal alias maps as recorded by SetAliases() would differ. The static
    // makes the registration run once per process, however many connections are created.
    static const bool comparable = QMetaType::registerEqualsComparator<Tp::AliasMap>();
    Q_UNUSED(comparable)
}

Tp::SimpleStatusSpecMap RosterConnection::statuses()
{
    record(QStringLiteral("statuses"));
    return statusMap;
}

uint RosterConnection::maximumStatusMessageLength()
{
    // The pattern used throughout: the class-qualified call bypasses virtual dispatch. An
    // unqualified one would land in this override again and recurse without end.
    if (!overrideDefaults)
        return AbstractConnectionInterfaceSimplePresence::maximumStatusMessageLength();
    record(QStringLiteral("maximumStatusMessageLength"));
    return messageLimit;
}

// Recorded whatever overrideDefaults says, and presences is left alone, so a following
// GetPresences() still answers with what the test put there.
int RosterConnection::SetPresence(const QString& Status, const QString& Status_Message)
{
    return record(QStringLiteral("SetPresence"), {Status, Status_Message});
}

int RosterConnection::GetPresences(const Tp::UIntList& Contacts, Tp::SimpleContactPresences& Presence)
{
    // Hands out the whole field whichever contacts were asked for; the handles are only recorded.
    // GetAliases(), GetKnownAvatarTokens() and contactGroups() do the same.
    Presence = presences;
    return record(QStringLiteral("GetPresences"), {list(Contacts)});
}

int RosterConnection::presenceAttributes(const Tp::UIntList& handles, Tp::ContactAttributesMap& attributes)
{
    // Depends on fillPresences, not on overrideDefaults, so the library's version can run while
    // the other overrides are active.
    if (!fillPresences)
        return AbstractConnectionInterfaceSimplePresence::presenceAttributes(handles, attributes);
    // operator[] creates the entry of a handle that has none yet, and insert() keeps its other
    // attributes. The value is a plain string where a presence would be expected, which lets a
    // test tell it from one the library filled in.
    for (uint handle : handles)
        attributes[handle].insert(QStringLiteral("org.freedesktop.Telepathy.Connection.Interface.SimplePresence/presence"),
                                  QStringLiteral("filled"));
    return record(QStringLiteral("presenceAttributes"), {list(handles)});
}

int RosterConnection::GetAliasFlags(uint& Alias_Flags)
{
    if (!overrideDefaults)
        return AbstractConnectionInterfaceAliasing::GetAliasFlags(Alias_Flags);
    Alias_Flags = aliasFlags;
    return record(QStringLiteral("GetAliasFlags"));
}

int RosterConnection::RequestAliases(const Tp::UIntList& Contacts, QStringList& Aliases)
{
    if (!overrideDefaults)
        return AbstractConnectionInterfaceAliasing::RequestAliases(Contacts, Aliases);
    // Returned as it stands, without matching its length to Contacts. A test asking for three
    // contacts has to put three aliases here, in the same order.
    Aliases = orderedAliases;
    return record(QStringLiteral("RequestAliases"), {list(Contacts)});
}

int RosterConnection::GetAliases(const Tp::UIntList& Contacts, Tp::AliasMap& Aliases)
{
    Aliases = aliases;
    return record(QStringLiteral("GetAliases"), {list(Contacts)});
}

int RosterConnection::SetAliases(const Tp::AliasMap& Aliases)
{
    if (!overrideDefaults)
        return AbstractConnectionInterfaceAliasing::SetAliases(Aliases);
    // The map is recorded as a QVariant of its own type; comparing it relies on the comparator
    // registered in the constructor.
    return record(QStringLiteral("SetAliases"), {QVariant::fromValue(Aliases)});
}

// Shared by the seven numeric avatar properties. The index is not checked and must lie between 0
// and 6.
uint RosterConnection::size(const char* operation, int index)
{
    record(QLatin1String(operation));
    return avatarSizes[index];
}

QStringList RosterConnection::supportedAvatarMimeTypes()
{
    if (!overrideDefaults)
        return AbstractConnectionInterfaceAvatars::supportedAvatarMimeTypes();
    record(QStringLiteral("supportedAvatarMimeTypes"));
    return mimeTypes;
}

// The indexes run minimum, recommended, maximum, with height before width in each pair, and the
// byte limit last. With avatarSizes {16, 17, 32, 33, 64, 65, 4096}, the minimum height is 16, the
// recommended width 33 and the byte limit 4096. Changing an index here means changing what every
// test puts in the array.
uint RosterConnection::minimumAvatarHeight()
{
    return overrideDefaults ? size("minimumAvatarHeight", 0) : AbstractConnectionInterfaceAvatars::minimumAvatarHeight();
}

uint RosterConnection::minimumAvatarWidth()
{
    return overrideDefaults ? size("minimumAvatarWidth", 1) : AbstractConnectionInterfaceAvatars::minimumAvatarWidth();
}

uint RosterConnection::recommendedAvatarHeight()
{
    return overrideDefaults ? size("recommendedAvatarHeight", 2)
                            : AbstractConnectionInterfaceAvatars::recommendedAvatarHeight();
}

uint RosterConnection::recommendedAvatarWidth()
{
    return overrideDefaults ? size("recommendedAvatarWidth", 3)
                            : AbstractConnectionInterfaceAvatars::recommendedAvatarWidth();
}

uint RosterConnection::maximumAvatarHeight()
{
    return overrideDefaults ? size("maximumAvatarHeight", 4) : AbstractConnectionInterfaceAvatars::maximumAvatarHeight();
}

uint RosterConnection::maximumAvatarWidth()
{
    return overrideDefaults ? size("maximumAvatarWidth", 5) : AbstractConnectionInterfaceAvatars::maximumAvatarWidth();
}

uint RosterConnection::maximumAvatarBytes()
{
    return overrideDefaults ? size("maximumAvatarBytes", 6) : AbstractConnectionInterfaceAvatars::maximumAvatarBytes();
}

int RosterConnection::GetKnownAvatarTokens(const Tp::UIntList& Contacts, Tp::AvatarTokenMap& Tokens)
{
    Tokens = tokens;
    return record(QStringLiteral("GetKnownAvatarTokens"), {list(Contacts)});
}

int RosterConnection::RequestAvatars(const Tp::UIntList& Contacts)
{
    return record(QStringLiteral("RequestAvatars"), {list(Contacts)});
}

int RosterConnection::SetAvatar(const QByteArray& Avatar, const QString& MIME_Type, QString& Token)
{
    if (!overrideDefaults)
        return AbstractConnectionInterfaceAvatars::SetAvatar(Avatar, MIME_Type, Token);
    // The token comes from the test and is not derived from the image. When the library's version
    // runs instead, newToken is not used.
    Token = newToken;
    return record(QStringLiteral("SetAvatar"), {Avatar, MIME_Type});
}

int RosterConnection::ClearAvatar()
{
    if (!overrideDefaults)
        return AbstractConnectionInterfaceAvatars::ClearAvatar();
    return record(QStringLiteral("ClearAvatar"));
}

// Has no fallback to the library, so it is recorded and answered from listState even with
// overrideDefaults off. The same goes for contactList(), groups() and contactGroups().
uint RosterConnection::contactListState()
{
    record(QStringLiteral("contactListState"));
    return listState;
}

bool RosterConnection::contactListPersists()
{
    if (!overrideDefaults)
        return AbstractConnectionInterfaceContactList::contactListPersists();
    record(QStringLiteral("contactListPersists"));
    return persists;
}

bool RosterConnection::canChangeContactList()
{
    if (!overrideDefaults)
        return AbstractConnectionInterfaceContactList::canChangeContactList();
    record(QStringLiteral("canChangeContactList"));
    return canChange;
}

bool RosterConnection::requestUsesMessage()
{
    if (!overrideDefaults)
        return AbstractConnectionInterfaceContactList::requestUsesMessage();
    record(QStringLiteral("requestUsesMessage"));
    return usesMessage;
}

bool RosterConnection::downloadAtConnection()
{
    if (!overrideDefaults)
        return AbstractConnectionInterfaceContactList::downloadAtConnection();
    record(QStringLiteral("downloadAtConnection"));
    return downloadAtConnect;
}

int RosterConnection::contactList(Tp::ContactSubscriptionMap& contacts)
{
    // The complete roster, in contrast to contactSubscriptions(), which picks out the requested
    // handles from the same field.
    contacts = roster;
    return record(QStringLiteral("contactList"));
}

int RosterConnection::contactSubscriptions(const Tp::UIntList& handles, Tp::ContactSubscriptionMap& states)
{
    if (!overrideDefaults)
        return AbstractConnectionInterfaceContactList::contactSubscriptions(handles, states);
    for (uint handle : handles) {
        // Handles not in the roster are left out rather than given a default-constructed
        // subscription. With a roster of 1 and 2 and a request for 2 and 5, only 2 is added.
        // Entries already in states stay.
        if (roster.contains(handle))
            states.insert(handle, roster.value(handle));
    }
    return record(QStringLiteral("contactSubscriptions"), {list(handles)});
}

// The handles are recorded first and the message second. As with the four contact requests that
// follow, roster does not change, so contactList() answers the same afterwards.
int RosterConnection::RequestSubscription(const Tp::UIntList& Contacts, const QString& Message)
{
    if (!overrideDefaults)
        return AbstractConnectionInterfaceContactList::RequestSubscription(Contacts, Message);
    return record(QStringLiteral("RequestSubscription"), {list(Contacts), Message});
}

int RosterConnection::AuthorizePublication(const Tp::UIntList& Contacts)
{
    if (!overrideDefaults)
        return AbstractConnectionInterfaceContactList::AuthorizePublication(Contacts);
    return record(QStringLiteral("AuthorizePublication"), {list(Contacts)});
}

int RosterConnection::RemoveContacts(const Tp::UIntList& Contacts)
{
    if (!overrideDefaults)
        return AbstractConnectionInterfaceContactList::RemoveContacts(Contacts);
    return record(QStringLiteral("RemoveContacts"), {list(Contacts)});
}

int RosterConnection::Unsubscribe(const Tp::UIntList& Contacts)
{
    if (!overrideDefaults)
        return AbstractConnectionInterfaceContactList::Unsubscribe(Contacts);
    return record(QStringLiteral("Unsubscribe"), {list(Contacts)});
}

int RosterConnection::Unpublish(const Tp::UIntList& Contacts)
{
    if (!overrideDefaults)
        return AbstractConnectionInterfaceContactList::Unpublish(Contacts);
    return record(QStringLiteral("Unpublish"), {list(Contacts)});
}

int RosterConnection::Download()
{
    if (!overrideDefaults)
        return AbstractConnectionInterfaceContactList::Download();
    return record(QStringLiteral("Download"));
}

bool RosterConnection::disjointGroups()
{
    if (!overrideDefaults)
        return AbstractConnectionInterfaceContactGroups::disjointGroups();
    record(QStringLiteral("disjointGroups"));
    return disjoint;
}

uint RosterConnection::groupStorage()
{
    if (!overrideDefaults)
        return AbstractConnectionInterfaceContactGroups::groupStorage();
    record(QStringLiteral("groupStorage"));
    return storage;
}

QStringList RosterConnection::groups()
{
    record(QStringLiteral("groups"));
    return groupNames;
}

int RosterConnection::contactGroups(const Tp::UIntList& handles, QMap<uint, QStringList>& groups)
{
    // The parameter hides the method groups() within this body, so the assignment goes to the
    // caller's map.
    groups = memberships;
    return record(QStringLiteral("contactGroups"), {list(handles)});
}

// The group requests from here on only record their arguments: neither groupNames nor memberships
// is updated, and a test that needs the new state has to set both itself.
int RosterConnection::SetContactGroups(uint Contact, const QStringList& Groups)
{
    if (!overrideDefaults)
        return AbstractConnectionInterfaceContactGroups::SetContactGroups(Contact, Groups);
    // The group list is one argument here, so the record holds two entries: the handle and the
    // whole QStringList.
    return record(QStringLiteral("SetContactGroups"), {Contact, Groups});
}

int RosterConnection::SetGroupMembers(const QString& Group, const Tp::UIntList& Members)
{
    if (!overrideDefaults)
        return AbstractConnectionInterfaceContactGroups::SetGroupMembers(Group, Members);
    return record(QStringLiteral("SetGroupMembers"), {Group, list(Members)});
}

int RosterConnection::AddToGroup(const QString& Group, const Tp::UIntList& Members)
{
    if (!overrideDefaults)
        return AbstractConnectionInterfaceContactGroups::AddToGroup(Group, Members);
    return record(QStringLiteral("AddToGroup"), {Group, list(Members)});
}

int RosterConnection::RemoveFromGroup(const QString& Group, const Tp::UIntList& Members)
{
    if (!overrideDefaults)
        return AbstractConnectionInterfaceContactGroups::RemoveFromGroup(Group, Members);
    return record(QStringLiteral("RemoveFromGroup"), {Group, list(Members)});
}

int RosterConnection::RemoveGroup(const QString& Group)
{
    if (!overrideDefaults)
        return AbstractConnectionInterfaceContactGroups::RemoveGroup(Group);
    return record(QStringLiteral("RemoveGroup"), {Group});
}

int RosterConnection::RenameGroup(const QString& Old_Name, const QString& New_Name)
{
    if (!overrideDefaults)
        return AbstractConnectionInterfaceContactGroups::RenameGroup(Old_Name, New_Name);
    return record(QStringLiteral("RenameGroup"), {Old_Name, New_Name});
}
