// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: BSD-3-Clause

#ifndef VESKO_ECHO_MANAGER_H
#define VESKO_ECHO_MANAGER_H

#include <telepathy-vesko/server/abstract-connection-manager.h>

#include <QHash>

class EchoConnection;

// The connection manager "veskoecho" with its one protocol, "echo", whose
// one parameter is the account. It makes a connection per account and
// forgets it once it has disconnected.
class EchoManager : public Server::AbstractConnectionManager
{
    Q_OBJECT

public:
    explicit EchoManager(QObject* parent = nullptr);
    ~EchoManager() override;

    QStringList ListProtocols() override;
    int GetParameters(const QString& protocol, Tp::ParamSpecList& parametersList) override;
    int RequestConnection(const QString& protocol, const QVariantMap& parameters, QString& busName,
                          QDBusObjectPath& objectPath) override;

private:
    QHash<QString, EchoConnection*> m_connections; // by connection name
};

#endif
