#include "connection-adaptor.h"

#include "adaptor-support-p.h"

#include <telepathy-vesko/server/abstract-connection.h>

namespace Server {

namespace {

AbstractConnection* connection(const QObject* adaptor)
{
    return static_cast<AbstractConnection*>(adaptor->parent());
}

} // namespace

ConnectionAdaptor::ConnectionAdaptor(QObject* parent)
    : QDBusAbstractAdaptor(parent)
{
    setAutoRelaySignals(true);
}

ConnectionAdaptor::~ConnectionAdaptor() = default;

uint ConnectionAdaptor::selfHandle() const
{
    traceForward(this, "selfHandle");
    return connection(this)->selfHandle();
}

void ConnectionAdaptor::Connect()
{
    traceForward(this, "Connect");
    connection(this)->Connect();
}

void ConnectionAdaptor::Disconnect()
{
    traceForward(this, "Disconnect");
    connection(this)->Disconnect();
}

QStringList ConnectionAdaptor::GetInterfaces()
{
    traceForward(this, "GetInterfaces");
    return connection(this)->interfaces();
}

QString ConnectionAdaptor::GetProtocol()
{
    traceForward(this, "GetProtocol");
    return connection(this)->getProtocol();
}

uint ConnectionAdaptor::GetStatus()
{
    traceForward(this, "GetStatus");
    return connection(this)->GetStatus();
}

uint ConnectionAdaptor::GetSelfHandle(const QDBusMessage& message)
{
    traceForward(this, "GetSelfHandle");
    if (refuseArguments(this, message))
        return 0;
    return connection(this)->selfHandle();
}

void ConnectionAdaptor::HoldHandles(uint handleType, const Tp::UIntList& Handles, const QDBusMessage& message)
{
    connection(this)->checkForError(connection(this)->HoldHandles(handleType, Handles), message,
        QStringLiteral("void Server::ConnectionAdaptor::HoldHandles(uint, const Tp::UIntList&, const QDBusMessage&)"));
}

QStringList ConnectionAdaptor::InspectHandles(uint handleType, const Tp::UIntList& Handles,
                                              const QDBusMessage& message)
{
    QStringList result;
    connection(this)->checkForError(connection(this)->InspectHandles(handleType, Handles, result), message,
        QStringLiteral("QStringList Server::ConnectionAdaptor::InspectHandles(uint, const Tp::UIntList&, const QDBusMessage&)"));
    return result;
}

void ConnectionAdaptor::ReleaseHandles(uint handleType, const Tp::UIntList& Handles, const QDBusMessage& message)
{
    connection(this)->checkForError(connection(this)->ReleaseHandles(handleType, Handles), message,
        QStringLiteral("void Server::ConnectionAdaptor::ReleaseHandles(uint, const Tp::UIntList&, const QDBusMessage&)"));
}

Tp::UIntList ConnectionAdaptor::RequestHandles(uint handleType, const QStringList& Identifiers,
                                               const QDBusMessage& message)
{
    Tp::UIntList result;
    connection(this)->checkForError(connection(this)->RequestHandles(handleType, Identifiers, result), message,
        QStringLiteral("Tp::UIntList Server::ConnectionAdaptor::RequestHandles(uint, const QStringList&, const QDBusMessage&)"));
    return result;
}

} // namespace Server
