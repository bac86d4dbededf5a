// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "connection-adaptor.h"

#include "adaptor-support-p.h"

#include <telepathy-vesko/server/abstract-connection.h>
#include <telepathy-vesko/server/logging-p.h>

namespace Server {

namespace {

// Connection_Status_Connected and Handle_Type_Contact.
const uint statusConnected = 0;
const uint contactHandleType = 1;

// The cast is unchecked, so the getters and slots below need a parent that really is an
// AbstractConnection; the constructor's qobject_cast does not protect them.
AbstractConnection* connection(const QObject* adaptor)
{
    return static_cast<AbstractConnection*>(adaptor->parent());
}

// What InspectHandles gives for one contact handle; empty where it gives
// nothing usable, as a property read has no error to answer with.
QString identifierOf(AbstractConnection* connection, uint handle)
{
    // Handle 0 means there is no contact to look up, so InspectHandles is not called for it.
    if (handle == 0)
        return QString();
    QStringList identifiers;
    // A nonzero code is a failure. One handle must give exactly one identifier: an empty list
    // would make constFirst() invalid, and two names for handle 7 would be ambiguous, so both end
    // as an empty string.
    if (connection->InspectHandles(contactHandleType, Tp::UIntList{handle}, identifiers) != 0
        || identifiers.size() != 1)
        return QString();
    return identifiers.constFirst();
}

} // namespace

class ConnectionAdaptorPrivate
{
public:
    // Clients read the interface list before connecting and once more when
    // the connection is Connected, and rely on it from then on: the list of
    // that moment is what the adaptor publishes for the rest of its life.
    bool connected = false;
    // Set by the first warning about a changed list, so that repeated property reads do not fill
    // the log.
    bool warned = false;
    QStringList interfaces;

    // Only the first call has an effect: after freeze([A]), a later freeze([A, B]) leaves the list
    // at [A]. Nothing resets it, not even a later change of status.
    void freeze(const QStringList& current)
    {
        if (connected)
            return;
        connected = true;
        interfaces = current;
    }
};

ConnectionAdaptor::ConnectionAdaptor(QObject* parent)
    : QDBusAbstractAdaptor(parent)
    , d(new ConnectionAdaptorPrivate)
{
    relaySignals(this);
    // With any other kind of parent the cast gives null, and the two connections below are not
    // made.
    AbstractConnection* served = qobject_cast<AbstractConnection*>(parent);
    if (!served)
        return;
    // Freezes the list during the signal, without waiting for a client to read it. Interfaces must
    // therefore be added before the connection emits StatusChanged with status 0.
    connect(served, &AbstractConnection::StatusChanged, this, [this, served](uint status) {
        if (status == statusConnected)
            d->freeze(served->interfaces());
    });
    // Connected after the relaying above, so that SelfContactChanged follows
    // SelfHandleChanged on the bus. A class that sends it itself is relayed.
    if (served->metaObject()->indexOfSignal("SelfContactChanged(uint,QString)") < 0) {
        // The test above uses the parent's dynamic meta-object, so a signal declared in a subclass
        // is found and SelfContactChanged is not sent twice.
        connect(served, &AbstractConnection::SelfHandleChanged, this, [this, served](uint handle) {
            // The identifier is looked up while SelfHandleChanged is being emitted. The connection
            // must already be able to inspect the new handle then, or the signal carries an empty
            // identifier.
            emit SelfContactChanged(handle, identifierOf(served, handle));
        });
    }
}

ConnectionAdaptor::~ConnectionAdaptor() = default;

uint ConnectionAdaptor::selfHandle() const
{
    traceForward(this, "selfHandle");
    return connection(this)->selfHandle();
}

QStringList ConnectionAdaptor::interfaces() const
{
    traceForward(this, "interfaces");
    AbstractConnection* served = connection(this);
    const QStringList current = served->interfaces();
    if (!d->connected) {
        if (served->GetStatus() == statusConnected)
            d->freeze(current);
        return current;
    }
    if (!d->warned && current != d->interfaces) {
        d->warned = true;
        QStringList late;
        for (const QString& name : current) {
            if (!d->interfaces.contains(name))
                late << name;
        }
        qCWarning(lcVesko).noquote() << "Interfaces of" << logged(served->getObjectPath())
                                     << "changed after it was connected; clients are not told of"
                                     << (late.isEmpty() ? QStringLiteral("the change") : logged(late.join(QLatin1String(", "))));
    }
    return d->interfaces;
}

uint ConnectionAdaptor::status() const
{
    traceForward(this, "status");
    return connection(this)->GetStatus();
}

bool ConnectionAdaptor::hasImmortalHandles() const
{
    traceForward(this, "hasImmortalHandles");
    return connection(this)->hasImmortalHandles();
}

QString ConnectionAdaptor::selfID() const
{
    traceForward(this, "selfID");
    AbstractConnection* served = connection(this);
    // Looked up anew on each read, so it follows the self handle without a cache to keep in step.
    return identifierOf(served, served->selfHandle());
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
    // Shares the property's path, so the method and the property give the same list and this call
    // can freeze it too.
    return interfaces();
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

uint ConnectionAdaptor::GetStatus(const QDBusMessage& message)
{
    if (refuseArguments(this, message))
        return 0;
    const uint status = connection(this)->GetStatus();
    // The status is wrapped in its own result type, so checkResults() is not given a bare uint.
    checkResults(this, message, QStringLiteral("uint Server::ConnectionAdaptor::GetStatus(const QDBusMessage&)"),
                 ConnectionStatusResult{status});
    return status;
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
    forward(this, message,
        QStringLiteral("void Server::ConnectionAdaptor::HoldHandles(uint, const Tp::UIntList&, const QDBusMessage&)"),
        [&] { return connection(this)->HoldHandles(handleType, Handles); });
}

QStringList ConnectionAdaptor::InspectHandles(uint handleType, const Tp::UIntList& Handles,
                                              const QDBusMessage& message)
{
    QStringList result;
    // The lambda writes the identifiers into result and returns the code; both are needed to
    // answer with either the list or an error.
    forward(this, message,
        QStringLiteral("QStringList Server::ConnectionAdaptor::InspectHandles(uint, const Tp::UIntList&, const QDBusMessage&)"),
        [&] { return connection(this)->InspectHandles(handleType, Handles, result); }, result);
    return result;
}

void ConnectionAdaptor::ReleaseHandles(uint handleType, const Tp::UIntList& Handles, const QDBusMessage& message)
{
    forward(this, message,
        QStringLiteral("void Server::ConnectionAdaptor::ReleaseHandles(uint, const Tp::UIntList&, const QDBusMessage&)"),
        [&] { return connection(this)->ReleaseHandles(handleType, Handles); });
}

Tp::UIntList ConnectionAdaptor::RequestHandles(uint handleType, const QStringList& Identifiers,
                                               const QDBusMessage& message)
{
    Tp::UIntList result;
    forward(this, message,
        QStringLiteral("Tp::UIntList Server::ConnectionAdaptor::RequestHandles(uint, const QStringList&, const QDBusMessage&)"),
        [&] { return connection(this)->RequestHandles(handleType, Identifiers, result); }, result);
    return result;
}

} // namespace Server
