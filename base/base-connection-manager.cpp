// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "base-connection-manager.h"

#include "base-connection.h"
#include "base-protocol.h"
#include "connection-parameters-p.h"

#include <telepathy-vesko/server/debug-service.h>
#include <telepathy-vesko/server/error-code.h>
#include <telepathy-vesko/server/logging-p.h>
#include <telepathy-vesko/server/pending-call-p.h>

#include <QHash>
#include <QSet>

namespace Server {

class BaseConnectionManagerPrivate
{
public:
    int notOffered(const BaseConnectionManager* manager, const QString& protocol) const
    {
        return refuseCall(manager, ErrorCode::NotImplemented,
                          QStringLiteral("protocol %1 is not offered").arg(quotedName(protocol)));
    }

    void define(const QList<ProtocolDefinition>& definitions)
    {
        QSet<QString> names;
        for (const ProtocolDefinition& definition : definitions) {
            if (!definition.isValid() || names.contains(definition.name())) {
                qCWarning(lcVesko).noquote() << "BaseConnectionManager: leaving out the protocol definition"
                                             << quotedName(definition.name())
                                             << (definition.isValid() ? "given twice" : "without a name");
                continue;
            }
            names.insert(definition.name());
            protocols.append(definition);
        }
    }

    const ProtocolDefinition* find(const QString& protocol) const
    {
        for (const ProtocolDefinition& definition : protocols) {
            if (definition.name() == protocol)
                return &definition;
        }
        return nullptr;
    }

    QList<ProtocolDefinition> protocols;
    QHash<QString, BaseConnection*> connections; // by bus name
};

namespace {

ProtocolDefinition definitionOf(const QString& protocol, const Tp::ParamSpecList& parameters)
{
    ProtocolDefinition definition(protocol);
    definition.setParameters(parameters);
    return definition;
}

} // namespace

BaseConnectionManager::BaseConnectionManager(const QString& name, const QString& protocol,
                                             const Tp::ParamSpecList& parameters, QObject* parent)
    : BaseConnectionManager(name, QList<ProtocolDefinition>{definitionOf(protocol, parameters)}, parent)
{
}

BaseConnectionManager::BaseConnectionManager(const QString& name, const QList<ProtocolDefinition>& protocols,
                                             QObject* parent)
    : AbstractConnectionManager(name, protocols.value(0).name(), parent)
    , d(new BaseConnectionManagerPrivate)
{
    d->define(protocols);
    for (const ProtocolDefinition& definition : qAsConst(d->protocols))
        new BaseProtocol(definition, this);
    new DebugService(this);
}

BaseConnectionManager::~BaseConnectionManager() = default;

QList<BaseConnection*> BaseConnectionManager::connections() const
{
    return d->connections.values();
}

QList<ProtocolDefinition> BaseConnectionManager::protocolDefinitions() const
{
    return d->protocols;
}

ProtocolDefinition BaseConnectionManager::protocolDefinition(const QString& protocol) const
{
    const ProtocolDefinition* definition = d->find(protocol);
    return definition ? *definition : ProtocolDefinition();
}

int BaseConnectionManager::GetParameters(const QString& protocol, Tp::ParamSpecList& parametersList)
{
    const ProtocolDefinition* definition = d->find(protocol);
    if (!definition)
        return d->notOffered(this, protocol);
    parametersList = definition->parameters();
    return 0;
}

QStringList BaseConnectionManager::ListProtocols()
{
    QStringList names;
    for (const ProtocolDefinition& definition : qAsConst(d->protocols))
        names << definition.name();
    return names;
}

int BaseConnectionManager::RequestConnection(const QString& protocol, const QVariantMap& parameters,
                                             QString& busName, QDBusObjectPath& objectPath)
{
    const ProtocolDefinition* definition = d->find(protocol);
    if (!definition)
        return d->notOffered(this, protocol);
    QVariantMap taken = parameters;
    const QString problem = takeParameters(protocol, definition->parameters(), taken);
    if (!problem.isEmpty())
        return refuseCall(this, ErrorCode::InvalidArgument, problem);
    int error = 0;
    BaseConnection* connection = createConnectionFor(protocol, taken, error);
    if (!connection)
        return error ? error : ErrorCode::InvalidArgument;
    if (d->connections.contains(connection->getBusName())) {
        const QString name = connection->getName();
        delete connection;
        return refuseCall(this, ErrorCode::NotAvailable,
                          QStringLiteral("the connection %1 exists already").arg(quotedName(name)));
    }
    connection->startService();
    if (!connection->isPublished()) {
        // Out of file descriptors, say, or a name that makes no valid bus
        // name or object path (the library has logged why): the client hears
        // of it, and may try again.
        const QString why = connection->publishError();
        delete connection;
        return refuseCall(this, ErrorCode::NotAvailable, shortened(why));
    }
    d->connections.insert(connection->getBusName(), connection);
    connect(connection, &BaseConnection::finished, this, [this, connection]() {
        d->connections.remove(connection->getBusName());
        // Not while a call on it or on one of its channels still runs (an
        // operation waiting on the network in an event loop of its own).
        connection->deleteWhenIdle();
    });
    busName = connection->getBusName();
    objectPath = QDBusObjectPath(connection->getObjectPath());
    emit NewConnection(busName, objectPath, protocol);
    return 0;
}

BaseConnection* BaseConnectionManager::createConnection(const QVariantMap&, int& error)
{
    error = ErrorCode::NotImplemented;
    return nullptr;
}

BaseConnection* BaseConnectionManager::createConnectionFor(const QString&, const QVariantMap& parameters, int& error)
{
    return createConnection(parameters, error);
}

} // namespace Server
