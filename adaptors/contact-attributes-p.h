#ifndef TELEPATHY_VESKO_ADAPTORS_CONTACT_ATTRIBUTES_P_H
#define TELEPATHY_VESKO_ADAPTORS_CONTACT_ATTRIBUTES_P_H

#include <QStringList>

#include <TelepathyQt/Types>

namespace Server {

class AbstractConnection;

// The interfaces whose contact attributes the library gathers for
// @p connection: those of the connection interface classes it implements.
QStringList gatheredAttributeInterfaces(AbstractConnection* connection);

// Adds to the contacts already in @p attributes (the connection's own answer,
// which also decides which handles are valid) the attributes of the
// interface classes that @p connection implements and @p interfaces names.
// An attribute the connection put there itself is kept. @p subscriptions,
// when given, are the contacts' list states, already known to the caller.
// Returns the first error code of an interface class's operation.
int addInterfaceAttributes(AbstractConnection* connection, const QStringList& interfaces,
                           Tp::ContactAttributesMap& attributes,
                           const Tp::ContactSubscriptionMap* subscriptions = nullptr);

} // namespace Server

#endif
