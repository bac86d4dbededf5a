// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "contact-attributes-p.h"

#include <telepathy-vesko/server/abstract-connection-interface-aliasing.h>
#include <telepathy-vesko/server/abstract-connection-interface-avatars.h>
#include <telepathy-vesko/server/abstract-connection-interface-contact-groups.h>
#include <telepathy-vesko/server/abstract-connection-interface-contact-list.h>
#include <telepathy-vesko/server/abstract-connection-interface-simple-presence.h>
#include <telepathy-vesko/server/abstract-connection.h>

namespace Server {

namespace {

const QString simplePresence = QStringLiteral("org.freedesktop.Telepathy.Connection.Interface.SimplePresence");
const QString aliasing = QStringLiteral("org.freedesktop.Telepathy.Connection.Interface.Aliasing");
const QString avatars = QStringLiteral("org.freedesktop.Telepathy.Connection.Interface.Avatars");
const QString contactList = QStringLiteral("org.freedesktop.Telepathy.Connection.Interface.ContactList");
const QString contactGroups = QStringLiteral("org.freedesktop.Telepathy.Connection.Interface.ContactGroups");

// Whether the connection put @p name into a contact's @p attributes itself.
// A roster of thousands of contacts makes this the inner loop, and the
// attribute names share a long prefix that makes every comparison costly: a
// contact holds a handful of attributes, and only one as long as @p name is
// compared with it, so that the usual answer (no) costs no comparison at all
// and the insertion after it compares no more names than a lookup would.
bool has(const QVariantMap& attributes, const QString& name)
{
    const int length = name.size();
    for (auto at = attributes.cbegin(); at != attributes.cend(); ++at) {
        if (at.key().size() == length && at.key() == name)
            return true;
    }
    return false;
}

// Puts @p name into @p attributes unless the connection put it there.
template <typename Make>
void addMissing(QVariantMap& attributes, const QString& name, Make make)
{
    if (!has(attributes, name))
        attributes.insert(name, make());
}

// Calls add(contact's attributes, value) for every contact that is both in
// @p attributes and in @p values. Both maps are ordered by handle, so one
// pass over the two does it.
template <typename Map, typename Add>
void merge(Tp::ContactAttributesMap& attributes, const Map& values, Add add)
{
    auto contact = attributes.begin();
    auto value = values.constBegin();
    while (contact != attributes.end() && value != values.constEnd()) {
        if (contact.key() < value.key()) {
            ++contact;
        } else if (value.key() < contact.key()) {
            ++value;
        } else {
            add(*contact, value.value());
            ++contact;
            ++value;
        }
    }
}

const QString presenceAttribute = simplePresence + QLatin1String("/presence");
const QString aliasAttribute = aliasing + QLatin1String("/alias");
const QString tokenAttribute = avatars + QLatin1String("/token");
const QString subscribeAttribute = contactList + QLatin1String("/subscribe");
const QString publishAttribute = contactList + QLatin1String("/publish");
const QString publishRequestAttribute = contactList + QLatin1String("/publish-request");
const QString groupsAttribute = contactGroups + QLatin1String("/groups");

void mergeString(Tp::ContactAttributesMap& attributes, const QMap<uint, QString>& values, const QString& name)
{
    merge(attributes, values, [&name](QVariantMap& contact, const QString& value) {
        addMissing(contact, name, [&value]() { return QVariant(value); });
    });
}

void mergeSubscriptions(Tp::ContactAttributesMap& attributes, const Tp::ContactSubscriptionMap& subscriptions)
{
    merge(attributes, subscriptions, [](QVariantMap& contact, const Tp::ContactSubscriptions& states) {
        // Both looked for in one pass over the contact's attributes.
        bool subscribe = true;
        bool publish = true;
        for (auto at = contact.cbegin(); at != contact.cend(); ++at) {
            const int length = at.key().size();
            if (length == subscribeAttribute.size() && at.key() == subscribeAttribute)
                subscribe = false;
            else if (length == publishAttribute.size() && at.key() == publishAttribute)
                publish = false;
        }
        if (subscribe)
            contact.insert(subscribeAttribute, QVariant(states.subscribe));
        if (publish)
            contact.insert(publishAttribute, QVariant(states.publish));
        // The request message is left out where there is none.
        if (!states.publishRequest.isEmpty())
            addMissing(contact, publishRequestAttribute, [&states]() { return QVariant(states.publishRequest); });
    });
}

} // namespace

void addPresences(Tp::ContactAttributesMap& attributes, const Tp::SimpleContactPresences& presences)
{
    merge(attributes, presences, [](QVariantMap& contact, const Tp::SimplePresence& presence) {
        addMissing(contact, presenceAttribute, [&presence]() { return QVariant::fromValue(presence); });
    });
}

void addAliases(Tp::ContactAttributesMap& attributes, const Tp::AliasMap& aliases)
{
    mergeString(attributes, aliases, aliasAttribute);
}

void addAvatarTokens(Tp::ContactAttributesMap& attributes, const Tp::AvatarTokenMap& tokens)
{
    mergeString(attributes, tokens, tokenAttribute);
}

void addSubscriptions(Tp::ContactAttributesMap& attributes, const Tp::ContactSubscriptionMap& subscriptions)
{
    mergeSubscriptions(attributes, subscriptions);
}

void addGroups(Tp::ContactAttributesMap& attributes, const QMap<uint, QStringList>& groups)
{
    merge(attributes, groups, [](QVariantMap& contact, const QStringList& names) {
        addMissing(contact, groupsAttribute, [&names]() { return QVariant(names); });
    });
}

QStringList gatheredAttributeInterfaces(AbstractConnection* connection)
{
    QStringList names;
    if (dynamic_cast<AbstractConnectionInterfaceSimplePresence*>(connection))
        names << simplePresence;
    if (dynamic_cast<AbstractConnectionInterfaceAliasing*>(connection))
        names << aliasing;
    if (dynamic_cast<AbstractConnectionInterfaceAvatars*>(connection))
        names << avatars;
    if (dynamic_cast<AbstractConnectionInterfaceContactList*>(connection))
        names << contactList;
    if (dynamic_cast<AbstractConnectionInterfaceContactGroups*>(connection))
        names << contactGroups;
    return names;
}

namespace {

// The contact list of the GetContactListAttributes call being answered and
// whose interface class it belongs to; calls are answered one at a time on
// the thread of the event loop, and a nested one puts the outer one back.
struct FetchedList
{
    const AbstractConnectionInterfaceContactList* owner = nullptr;
    const Tp::ContactSubscriptionMap* list = nullptr;
};
FetchedList fetched;

class FetchedListScope
{
public:
    FetchedListScope(const AbstractConnectionInterfaceContactList* owner, const Tp::ContactSubscriptionMap* list)
        : m_outer(fetched)
    {
        fetched = {owner, list};
    }
    ~FetchedListScope() { fetched = m_outer; }
    FetchedListScope(const FetchedListScope&) = delete;
    FetchedListScope& operator=(const FetchedListScope&) = delete;

private:
    const FetchedList m_outer;
};

// Whether @p handles are the keys of @p attributes, in their order, once each.
bool areKeys(const Tp::UIntList& handles, const Tp::ContactAttributesMap& attributes)
{
    if (handles.size() != attributes.size())
        return false;
    auto key = attributes.constBegin();
    for (const uint handle : handles) {
        if (handle != key.key())
            return false;
        ++key;
    }
    return true;
}

} // namespace

const Tp::ContactSubscriptionMap* fetchedContactList(const AbstractConnectionInterfaceContactList* owner)
{
    return owner && owner == fetched.owner ? fetched.list : nullptr;
}

int addInterfaceAttributes(AbstractConnection* connection, const QStringList& interfaces,
                           Tp::ContactAttributesMap& attributes, const Tp::UIntList* asked,
                           const Tp::ContactSubscriptionMap* list)
{
    if (attributes.isEmpty() || interfaces.isEmpty())
        return 0;
    // The handles the operations get, made once for all of them: those the
    // connection was asked for where it answered every one, else the keys.
    Tp::UIntList handles;
    auto handlesOnce = [&]() -> const Tp::UIntList& {
        if (handles.isEmpty())
            handles = asked && areKeys(*asked, attributes) ? *asked : Tp::UIntList(attributes.keys());
        return handles;
    };

    if (interfaces.contains(simplePresence)) {
        if (auto* presence = dynamic_cast<AbstractConnectionInterfaceSimplePresence*>(connection)) {
            if (const int code = presence->presenceAttributes(handlesOnce(), attributes))
                return code;
        }
    }
    if (interfaces.contains(aliasing)) {
        if (auto* alias = dynamic_cast<AbstractConnectionInterfaceAliasing*>(connection)) {
            if (const int code = alias->aliasAttributes(handlesOnce(), attributes))
                return code;
        }
    }
    if (interfaces.contains(avatars)) {
        if (auto* avatar = dynamic_cast<AbstractConnectionInterfaceAvatars*>(connection)) {
            if (const int code = avatar->avatarAttributes(handlesOnce(), attributes))
                return code;
        }
    }
    if (interfaces.contains(contactList)) {
        if (auto* contacts = dynamic_cast<AbstractConnectionInterfaceContactList*>(connection)) {
            const FetchedListScope scope(contacts, list);
            if (const int code = contacts->contactListAttributes(handlesOnce(), attributes))
                return code;
        }
    }
    if (interfaces.contains(contactGroups)) {
        if (auto* groups = dynamic_cast<AbstractConnectionInterfaceContactGroups*>(connection)) {
            if (const int code = groups->groupsAttributes(handlesOnce(), attributes))
                return code;
        }
    }
    return 0;
}

int addInterfaceAttributes(AbstractConnection* connection, const QStringList& interfaces, QVariantList& results)
{
    Tp::ContactAttributesMap attributes = qvariant_cast<Tp::ContactAttributesMap>(results.value(0));
    const int code = addInterfaceAttributes(connection, interfaces, attributes);
    results[0] = QVariant::fromValue(attributes);
    return code;
}

} // namespace Server
