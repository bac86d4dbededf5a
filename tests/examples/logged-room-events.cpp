// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "logged-room-events.h"

#include <telepathy-vesko/test/bus-test.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

QStringList loggedRoomEvents(const QString& script, const QString& accountPath, const QString& room)
{
    QProcess reader;
    reader.start(QStringLiteral("/usr/bin/python3"), {script, accountPath, room, QStringLiteral("room")});
    VeskoTest::BusTest::waitFor([&reader]() { return reader.state() == QProcess::NotRunning; }, 60000);
    if (reader.state() != QProcess::NotRunning) {
        reader.kill();
        reader.waitForFinished();
    }
    const bool ok = reader.exitStatus() == QProcess::NormalExit && reader.exitCode() == 0;
    QStringList logged;
    for (const QByteArray& line : reader.readAllStandardOutput().split('\n')) {
        const QJsonObject event = QJsonDocument::fromJson(line).object();
        if (!event.isEmpty())
            logged << (event.value(QLatin1String("sender_self")).toBool() ? QLatin1String("out ") : QLatin1String("in "))
                    + event.value(QLatin1String("sender")).toString() + QLatin1String(": ")
                    + event.value(QLatin1String("text")).toString();
    }
    if (!ok)
        logged << QString::fromUtf8(reader.readAllStandardError());
    logged.sort();
    return logged;
}
