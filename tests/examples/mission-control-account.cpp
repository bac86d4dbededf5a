// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "mission-control-account.h"

#include <telepathy-vesko/test/bus-test.h>

#include <QDBusArgument>
#include <QDBusVariant>
#include <QProcess>
#include <QStandardPaths>

namespace {

const QString accountManager = QStringLiteral("org.freedesktop.Telepathy.AccountManager");
const QString ifaceAccount = QStringLiteral("org.freedesktop.Telepathy.Account");
const QString tool = QStringLiteral("mc-tool");

// mc-tool's output; with its complaints when it failed.
QByteArray mcTool(const QStringList& arguments, bool* ok)
{
    QProcess process;
    process.start(tool, arguments);
    *ok = process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    // When the tool cannot start or takes longer than 30 seconds, *ok is false and this holds
    // whatever was printed so far. The QProcess destructor ends a tool that still runs.
    const QByteArray output = process.readAllStandardOutput();
    return *ok ? output : output + process.readAllStandardError();
}

// Runs mc-tool; false with its output in @p error when it fails.
bool runTool(const QStringList& arguments, QString* error, QByteArray* output = nullptr)
{
    bool ok = false;
    const QByteArray printed = mcTool(arguments, &ok);
    if (!ok)
        *error = tool + QLatin1Char(' ') + arguments.join(QLatin1Char(' ')) + QLatin1String(": ")
            + QString::fromUtf8(printed);
    // Filled on failure too, with the error text included; add() looks at it only after success.
    if (output)
        *output = printed;
    return ok;
}

} // namespace

QString MissionControlAccount::missingTool()
{
    return QStandardPaths::findExecutable(tool).isEmpty()
        ? QStringLiteral("mc-tool is missing (Debian package telepathy-mission-control-5)")
        : QString();
}

bool MissionControlAccount::add(const QString& managerAndProtocol, const QString& displayName, const QString& id,
                                QString* error, const QStringList& parameters)
{
    QByteArray added;
    if (!runTool(QStringList{QStringLiteral("add"), managerAndProtocol, displayName,
                             QStringLiteral("string:account=") + id}
                     + parameters,
                 error, &added))
        return false;
    // The new account's name ends what mc-tool prints.
    const QString name = QString::fromUtf8(added).trimmed().section(QLatin1Char(' '), -1);
    if (!name.startsWith(managerAndProtocol + QLatin1Char('/'))) {
        *error = QStringLiteral("mc-tool add named no account of %1: %2").arg(managerAndProtocol, QString::fromUtf8(added));
        return false;
    }
    m_name = name;
    return runTool({QStringLiteral("enable"), m_name}, error);
}

bool MissionControlAccount::request(const QString& status, QString* error, const QString& message)
{
    QStringList arguments{QStringLiteral("request"), m_name, status};
    if (!message.isEmpty())
        arguments << message;
    return runTool(arguments, error);
}

QString MissionControlAccount::path() const
{
    // A valid object path only once add() has stored a name, as D-Bus paths may not end in a
    // slash.
    return QStringLiteral("/org/freedesktop/Telepathy/Account/") + m_name;
}

QVariant MissionControlAccount::property(const char* name) const
{
    return VeskoTest::BusTest::getProperty(accountManager, path(), ifaceAccount, QLatin1String(name))
        .arguments()
        .value(0)
        .value<QDBusVariant>()
        .variant();
}

uint MissionControlAccount::connectionStatus() const
{
    return property("ConnectionStatus").toUInt();
}

Tp::SimplePresence MissionControlAccount::currentPresence() const
{
    // The presence is a D-Bus structure, which arrives undecoded in the variant; qdbus_cast
    // unpacks it.
    return qdbus_cast<Tp::SimplePresence>(property("CurrentPresence"));
}
