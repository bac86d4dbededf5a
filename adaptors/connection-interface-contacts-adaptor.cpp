#include "connection-interface-contacts-adaptor.h"

#include "adaptor-support-p.h"

#include <telepathy-vesko/server/abstract-connection.h>

namespace Server {

namespace {

AbstractConnection* connection(const QObject* adaptor)
{
    return static_cast<AbstractConnection*>(adaptor->parent());
}

} // namespace

ConnectionInterfaceContactsAdaptor::ConnectionInterfaceContactsAdaptor(QObject* parent)
    : QDBusAbstractAdaptor(parent)
{
    setAutoRelaySignals(true);
}

ConnectionInterfaceContactsAdaptor::~ConnectionInterfaceContactsAdaptor() = default;

QStringList ConnectionInterfaceContactsAdaptor::contactAttributeInterfaces() const
{
    traceForward(this, "contactAttributeInterfaces");
    return connection(this)->contactAttributeInterfaces();
}

Tp::ContactAttributesMap ConnectionInterfaceContactsAdaptor::GetContactAttributes(Tp::UIntList Handles,
                                                                                  const QStringList& Interfaces,
                                                                                  bool Hold,
                                                                                  const QDBusMessage& message)
{
    Tp::ContactAttributesMap result;
    connection(this)->checkForError(connection(this)->GetContactAttributes(Handles, Interfaces, Hold, result), message,
        QStringLiteral("Tp::ContactAttributesMap Server::ConnectionInterfaceContactsAdaptor::GetContactAttributes("
                       "Tp::UIntList, const QStringList&, bool, const QDBusMessage&)"));
    return result;
}

} // namespace Server
