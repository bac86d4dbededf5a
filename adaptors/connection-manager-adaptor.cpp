// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "connection-manager-adaptor.h"

#include "adaptor-support-p.h"

#include <telepathy-vesko/server/abstract-connection-manager.h>
#include <telepathy-vesko/server/parameter-defaults-p.h>

namespace Server {

// Nothing yet: the private part is there for what a later version keeps.
class ConnectionManagerAdaptorPrivate
{
};

namespace {

// Takes a non-const object, so the const interfaces() makes the same unchecked cast itself.
AbstractConnectionManager* manager(QObject* adaptor)
{
    return static_cast<AbstractConnectionManager*>(adaptor->parent());
}

} // namespace

ConnectionManagerAdaptor::ConnectionManagerAdaptor(QObject* parent)
    : QDBusAbstractAdaptor(parent)
{
    relaySignals(this);
}

ConnectionManagerAdaptor::~ConnectionManagerAdaptor() = default;

QStringList ConnectionManagerAdaptor::interfaces() const
{
    traceForward(this, "interfaces");
    return static_cast<AbstractConnectionManager*>(parent())->interfaces();
}

Tp::ProtocolPropertiesMap ConnectionManagerAdaptor::protocols() const
{
    traceForward(this, "protocols");
    return static_cast<AbstractConnectionManager*>(parent())->protocols();
}

Tp::ParamSpecList ConnectionManagerAdaptor::GetParameters(const QString& Protocol, const QDBusMessage& message)
{
    Tp::ParamSpecList result;
    // Parameters without a default get one, also in a delayed answer.
    forwardCompleted(this, message,
        QStringLiteral("Tp::ParamSpecList Server::ConnectionManagerAdaptor::GetParameters(const QString&, const QDBusMessage&)"),
        [Protocol](QVariantList& results) {
            // The list travels as the first result, so it is unpacked, completed and packed again.
            // Protocol is captured by value because the slot may have returned by then.
            Tp::ParamSpecList parameters = qvariant_cast<Tp::ParamSpecList>(results.value(0));
            completeParameterDefaults(Protocol, parameters);
            results[0] = QVariant::fromValue(parameters);
            return 0;
        },
        [&] {
            const int code = manager(this)->GetParameters(Protocol, result);
            // Runs whatever the code is; the code is kept aside and returned unchanged.
            completeParameterDefaults(Protocol, result);
            return code;
        },
        result);
    return result;
}

QStringList ConnectionManagerAdaptor::ListProtocols()
{
    traceForward(this, "ListProtocols");
    return manager(this)->ListProtocols();
}

void ConnectionManagerAdaptor::RequestConnection(const QString& protocol, const QVariantMap& parameters,
                                                 const QDBusMessage& message, QString& busName,
                                                 QDBusObjectPath& objectPath)
{
    // A default QDBusObjectPath is empty, which D-Bus does not accept as a path; the root path
    // stands in until the connection manager sets one.
    objectPath = QDBusObjectPath(QStringLiteral("/"));
    // The slot returns nothing, so the reply holds just the two reference parameters, busName
    // before objectPath.
    forward(this, message,
        QStringLiteral("void Server::ConnectionManagerAdaptor::RequestConnection(const QString&, const QVariantMap&, "
                       "const QDBusMessage&, QString&, QDBusObjectPath&)"),
        [&] { return manager(this)->RequestConnection(protocol, parameters, busName, objectPath); },
        BusNameResult{busName}, objectPath);
}

} // namespace Server
