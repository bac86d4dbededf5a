// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#ifndef TELEPATHY_VESKO_ADAPTORS_CONTACT_ATTRIBUTES_P_H
#define TELEPATHY_VESKO_ADAPTORS_CONTACT_ATTRIBUTES_P_H

#include <QStringList>

#include <TelepathyQt/Types>

namespace Server {

class AbstractConnection;
class AbstractConnectionInterfaceContactList;

// The interfaces whose contact attributes the library gathers for
// @p connection: those of the connection interface classes it implements.
QStringList gatheredAttributeInterfaces(AbstractConnection* connection);

// Each adds one interface's attribute to the contacts that are both in
// @p attributes and in the given map and do not have it yet: the defaults of
// the interface classes' attribute operations.
void addPresences(Tp::ContactAttributesMap& attributes, const Tp::SimpleContactPresences& presences);
void addAliases(Tp::ContactAttributesMap& attributes, const Tp::AliasMap& aliases);
void addAvatarTokens(Tp::ContactAttributesMap& attributes, const Tp::AvatarTokenMap& tokens);
void addSubscriptions(Tp::ContactAttributesMap& attributes, const Tp::ContactSubscriptionMap& subscriptions);
void addGroups(Tp::ContactAttributesMap& attributes, const QMap<uint, QStringList>& groups);

// Adds to the contacts already in @p attributes (the connection's own answer,
// which also decides which handles are valid) the attributes of the
// interface classes that @p connection implements and @p interfaces names,
// through their attribute operations. Returns the first error code of one.
// @p asked, when given, are the handles the connection was asked for: where
// they are exactly the keys of @p attributes (in order, once each), the
// operations get them instead of a new list. @p list, when given, is the
// contact list the caller has just fetched: the default of
// contactSubscriptions() takes it instead of fetching it again.
int addInterfaceAttributes(AbstractConnection* connection, const QStringList& interfaces,
                           Tp::ContactAttributesMap& attributes, const Tp::UIntList* asked = nullptr,
                           const Tp::ContactSubscriptionMap* list = nullptr);

// The contact list handed to addInterfaceAttributes() while it runs the
// attribute operations of @p owner; null at any other time.
const Tp::ContactSubscriptionMap* fetchedContactList(const AbstractConnectionInterfaceContactList* owner);
// The same for results that a delayed call is answered with, whose first
// is the attribute map.
int addInterfaceAttributes(AbstractConnection* connection, const QStringList& interfaces, QVariantList& results);

} // namespace Server

#endif
