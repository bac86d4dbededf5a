// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#ifndef TELEPATHY_VESKO_CHECK_ACTIVATED_PROCESSES_H
#define TELEPATHY_VESKO_CHECK_ACTIVATED_PROCESSES_H

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

// The processes a bus started for one well-known name, found without the
// name, which a manager may never take: the bus (dbus-daemon) gives each
// process it starts its own address in DBUS_STARTER_ADDRESS, and runs the
// Exec line of the name's .service file.
class ActivatedProcesses
{
public:
    // For the name @p busName on the bus at @p busAddress, whose id (GetId)
    // is @p busId.
    ActivatedProcesses(const QString& busName, const QByteArray& busAddress, const QString& busId);

    // Why the processes cannot be told; empty when they can.
    QString problem() const { return m_problem; }
    // Notes the processes the bus has started so far.
    void snapshot();
    // The processes the bus has started since snapshot() that run the
    // program of the name's .service file.
    QList<uint> startedSince() const;

    // Whether the process @p pid still runs (a zombie does not).
    static bool isRunning(uint pid);

private:
    QSet<uint> startedByBus() const;
    bool runsProgram(uint pid) const;

    QSet<QByteArray> m_busKeys; // what names the bus in an address
    QStringList m_programs; // the paths named by the Exec line
    QSet<uint> m_before;
    QString m_problem;
};

#endif
