#ifndef TELEPATHY_VESKO_ADAPTORS_CONTACT_ATTRIBUTES_P_H
#define TELEPATHY_VESKO_ADAPTORS_CONTACT_ATTRIBUTES_P_H

#include <QStringList>

#include <TelepathyQt/Types>

namespace Server {

class AbstractConnection;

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

// Adds to the contacts already in @p attributes (the connection's own answer,
// which also decides which handles are valid) the attributes of the
// interface classes that @p connection implements and @p interfaces names,
// through their attribute operations. Returns the first error code of one.
int addInterfaceAttributes(AbstractConnection* connection, const QStringList& interfaces,
                           Tp::ContactAttributesMap& attributes);
// The same for results that a delayed call is answered with, whose first
// is the attribute map.
int addInterfaceAttributes(AbstractConnection* connection, const QStringList& interfaces, QVariantList& results);

} // namespace Server

#endif
