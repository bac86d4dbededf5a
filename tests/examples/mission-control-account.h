// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#ifndef VESKO_TESTS_MISSION_CONTROL_ACCOUNT_H
#define VESKO_TESTS_MISSION_CONTROL_ACCOUNT_H

#include <QString>
#include <QStringList>
#include <QVariant>

#include <TelepathyQt/Types>

// An account of Mission Control, the account manager on the private bus,
// set up with mc-tool as a user would: added for a connection manager and
// protocol with its "account" parameter, enabled, then asked for presences.
// Its state is read back from the account manager's Account object.
class MissionControlAccount
{
public:
    // Why the tests cannot run (mc-tool is missing), or an empty string.
    static QString missingTool();

    // Adds and enables an account of @p managerAndProtocol ("veskoecho/echo")
    // shown as @p displayName, whose "account" parameter is @p id, with
    // further @p parameters as mc-tool takes them ("uint:port=6697"). False,
    // with @p error saying why, when mc-tool fails or names the account
    // outside that manager and protocol.
    bool add(const QString& managerAndProtocol, const QString& displayName, const QString& id, QString* error,
             const QStringList& parameters = QStringList());
    // Asks for the presence @p status, with @p message if one is given.
    bool request(const QString& status, QString* error, const QString& message = QString());

    bool isEmpty() const { return m_name.isEmpty(); }
    // As mc-tool names it: manager/protocol/...
    QString name() const { return m_name; }
    QString path() const;
    // A property of the account's org.freedesktop.Telepathy.Account interface.
    QVariant property(const char* name) const;
    uint connectionStatus() const;
    Tp::SimplePresence currentPresence() const;

private:
    QString m_name;
};

#endif
