// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "robust-manager.h"

#include "robust-connection.h"

#include <TelepathyQt/Constants>

#include <telepathy-vesko/server/error-code.h>
#include <telepathy-vesko/server/name-escaping.h>

namespace {

const QString protocolName = QStringLiteral("robust");

} // namespace

RobustManager::RobustManager(QObject* parent)
    : AbstractConnectionManager(QStringLiteral("vesko_robust"), protocolName, parent)
{
}

int RobustManager::GetParameters(const QString& protocol, Tp::ParamSpecList& parametersList)
{
    if (protocol != protocolName)
        return Server::ErrorCode::NotImplemented;
    Tp::ParamSpec account;
    account.name = QStringLiteral("account");
    account.flags = Tp::ConnMgrParamFlagRequired;
    account.signature = QStringLiteral("s");
    // An empty string rather than an unset QVariant, because an invalid variant cannot be sent
    // over D-Bus.
    account.defaultValue = QDBusVariant(QString());
    parametersList << account;
    return 0;
}

QStringList RobustManager::ListProtocols()
{
    return QStringList{protocolName};
}

int RobustManager::RequestConnection(const QString& protocol, const QVariantMap& parameters, QString& busName,
                                     QDBusObjectPath& objectPath)
{
    if (protocol != protocolName)
        return Server::ErrorCode::NotImplemented;
    const QVariant account = parameters.value(QStringLiteral("account"));
    if (account.userType() != QMetaType::QString || account.toString().isEmpty())
        return Server::ErrorCode::InvalidArgument;
    // The account is known to be present here, so a request that passes has exactly that one key.
    for (auto it = parameters.cbegin(); it != parameters.cend(); ++it) {
        if (it.key() != QLatin1String("account"))
            return Server::ErrorCode::InvalidArgument;
    }

    // Account names come from the bus: escaped, they are safe in bus names
    // and paths whatever a client sends.
    const QString name = Server::escapeName(account.toString());
    // The map holds QPointers: the entry of a deleted connection reads as null, so its name can be
    // requested again and the insert below replaces the entry.
    if (m_connections.value(name))
        return Server::ErrorCode::NotAvailable;
    auto* connection = new RobustConnection(getName(), protocolName, name, account.toString(), this);
    connection->startService();
    m_connections.insert(name, connection);
    busName = connection->getBusName();
    objectPath = QDBusObjectPath(connection->getObjectPath());
    emit NewConnection(busName, objectPath, protocolName);
    return 0;
}
