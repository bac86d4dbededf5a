// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#ifndef VESKO_TESTS_ROBUST_MANAGER_H
#define VESKO_TESTS_ROBUST_MANAGER_H

#include <telepathy-vesko/server/abstract-connection-manager.h>

#include <QMap>
#include <QPointer>

class RobustConnection;

// The connection manager "vesko_robust" (protocol "robust", parameter
// "account") that the robustness tests attack: every request of a client
// goes through the library's adaptors to a real, if small, implementation.
class RobustManager : public Server::AbstractConnectionManager
{
    Q_OBJECT

public:
    explicit RobustManager(QObject* parent = nullptr);

    int GetParameters(const QString& protocol, Tp::ParamSpecList& parametersList) override;
    QStringList ListProtocols() override;
    int RequestConnection(const QString& protocol, const QVariantMap& parameters, QString& busName,
                          QDBusObjectPath& objectPath) override;

private:
    QMap<QString, QPointer<RobustConnection>> m_connections;
};

#endif
