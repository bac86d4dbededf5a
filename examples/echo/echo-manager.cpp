// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: BSD-3-Clause

#include "echo-manager.h"

#include "echo-connection.h"

#include <telepathy-vesko/base/base-protocol.h>
#include <telepathy-vesko/server/debug-service.h>
#include <telepathy-vesko/server/error-code.h>

#include <QTimer>

#include <TelepathyQt/Constants>

namespace {

// How long the echo network takes to check an account.
const int accountCheckMs = 10;

const QString protocolName = QStringLiteral("echo");
const QString accountParameter = QStringLiteral("account");

} // namespace

EchoManager::EchoManager(QObject* parent)
    : AbstractConnectionManager(QStringLiteral("veskoecho"), protocolName, parent)
{
    // The Protocol object, published with the manager: account dialogs and
    // Mission Control read the protocol's names, statuses and avatar rules
    // from it, and the .manager file is written from it.
    new Server::BaseProtocol(EchoConnection::protocolDefinition(), this);
    // The Debug object, for debug viewers: the library's warnings and what
    // a manager writes to Server::log().
    new Server::DebugService(this);
}

EchoManager::~EchoManager() = default;

QStringList EchoManager::ListProtocols()
{
    return {protocolName};
}

int EchoManager::GetParameters(const QString& protocol, Tp::ParamSpecList& parametersList)
{
    if (protocol != protocolName)
        return Server::ErrorCode::NotImplemented;
    parametersList = EchoConnection::protocolDefinition().parameters();
    return 0;
}

//! [request-connection]
// The bus name and object path go out through the delayed call.
int EchoManager::RequestConnection(const QString& protocol, const QVariantMap& parameters, QString& /*busName*/,
                                   QDBusObjectPath& /*objectPath*/)
{
    if (protocol != protocolName)
        return Server::ErrorCode::NotImplemented;
    for (auto it = parameters.constBegin(); it != parameters.constEnd(); ++it) {
        if (it.key() != accountParameter)
            return Server::ErrorCode::InvalidArgument; // a parameter the protocol does not have
    }
    const QVariant account = parameters.value(accountParameter);
    if (account.userType() != QMetaType::QString || account.toString().trimmed().isEmpty())
        return Server::ErrorCode::InvalidArgument;

    auto* connection = new EchoConnection(account.toString(), this);
    if (m_connections.contains(connection->getName())) {
        delete connection;
        return Server::ErrorCode::NotAvailable; // this account is connected already
    }
    m_connections.insert(connection->getName(), connection);
    connect(connection, &EchoConnection::finished, this, [this, connection]() {
        m_connections.remove(connection->getName());
        // Not under an operation of the connection that is still running.
        connection->deleteWhenIdle();
    });
    // A connection manager checks an account with its server before it
    // answers; the echo network takes a moment as well. Should the manager
    // go first, the dropped call is answered with an error.
    QTimer::singleShot(accountCheckMs, connection, [this, connection, protocol, call = delayCurrentCall()]() mutable {
        connection->startService();
        if (!connection->isPublished()) {
            // Out of file descriptors, say, or an account whose name makes
            // no valid bus name (the library has logged why): the client
            // hears of it, and may try again.
            m_connections.remove(connection->getName());
            connection->deleteLater();
            call.fail(Server::ErrorCode::NotAvailable);
            return;
        }
        const QString connectionBusName = connection->getBusName();
        const QDBusObjectPath connectionPath(connection->getObjectPath());
        emit NewConnection(connectionBusName, connectionPath, protocol);
        call.finish(connectionBusName, connectionPath);
    });
    return 0;
}
//! [request-connection]
