// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "activated-processes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

namespace {

// The folders a session bus reads .service files from, as dbus-daemon's
// standard session configuration lists them.
QStringList serviceFolders()
{
    QStringList folders;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty())
        folders << runtime + QLatin1String("/dbus-1/services");
    folders << qEnvironmentVariable("XDG_DATA_HOME", QDir::homePath() + QLatin1String("/.local/share"))
            + QLatin1String("/dbus-1/services");
    const QStringList dataDirs = qEnvironmentVariable("XDG_DATA_DIRS", QStringLiteral("/usr/local/share:/usr/share"))
                                     .split(QLatin1Char(':'), Qt::SkipEmptyParts);
    for (const QString& dir : dataDirs)
        folders << dir + QLatin1String("/dbus-1/services");
    folders << QStringLiteral("/usr/share/dbus-1/services");
    return folders;
}

// The Exec line of the first .service file for @p busName, empty if none.
QString execLine(const QString& busName)
{
    for (const QString& folder : serviceFolders()) {
        const QStringList files = QDir(folder).entryList({QStringLiteral("*.service")}, QDir::Files, QDir::Name);
        for (const QString& name : files) {
            QFile file(folder + QLatin1Char('/') + name);
            if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
                continue;
            QTextStream in(&file);
            QString exec;
            bool named = false;
            while (!in.atEnd()) {
                const QString line = in.readLine().trimmed();
                if (line.startsWith(QLatin1String("Name=")))
                    named = line.mid(5).trimmed() == busName;
                else if (line.startsWith(QLatin1String("Exec=")))
                    exec = line.mid(5).trimmed();
            }
            if (named && !exec.isEmpty())
                return exec;
        }
    }
    return QString();
}

// The places an address names ("path=/tmp/dbus-x", "abstract=...") and its
// server's id ("guid=..."), each as key=value.
QSet<QByteArray> addressKeys(const QByteArray& address)
{
    QSet<QByteArray> keys;
    for (const QByteArray& entry : address.split(';')) {
        const int colon = entry.indexOf(':');
        for (const QByteArray& pair : entry.mid(colon + 1).split(',')) {
            if (pair.startsWith("path=") || pair.startsWith("abstract=") || pair.startsWith("guid="))
                keys.insert(pair);
        }
    }
    return keys;
}

QList<QByteArray> nulSeparated(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll().split('\0');
}

} // namespace

ActivatedProcesses::ActivatedProcesses(const QString& busName, const QByteArray& busAddress, const QString& busId)
    : m_busKeys(addressKeys(busAddress))
{
    if (!busId.isEmpty())
        m_busKeys.insert("guid=" + busId.toLatin1());
    if (m_busKeys.isEmpty()) {
        m_problem = QStringLiteral("the bus's address names no socket");
        return;
    }
    if (!QFileInfo(QStringLiteral("/proc/self/environ")).isReadable()) {
        m_problem = QStringLiteral("there is no /proc to look in");
        return;
    }
    const QString exec = execLine(busName);
    if (exec.isEmpty()) {
        m_problem = QStringLiteral("no D-Bus .service file for %1 names a program").arg(busName);
        return;
    }
    // The program, and any path given to a launcher (env, sh -c) before it.
    const QStringList words = exec.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (QString word : words) {
        word.remove(QLatin1Char('"')).remove(QLatin1Char('\''));
        if (word.startsWith(QLatin1Char('/')) || m_programs.isEmpty())
            m_programs << word;
    }
}

void ActivatedProcesses::snapshot()
{
    m_before = startedByBus();
}

QList<uint> ActivatedProcesses::startedSince() const
{
    QList<uint> started;
    if (!m_problem.isEmpty())
        return started;
    const QSet<uint> now = startedByBus();
    for (uint pid : now) {
        if (!m_before.contains(pid) && runsProgram(pid))
            started << pid;
    }
    return started;
}

bool ActivatedProcesses::isRunning(uint pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    // "pid (command) state ...": the command may hold spaces and parentheses.
    const QByteArray text = stat.readAll();
    const int end = text.lastIndexOf(')');
    return end > 0 && end + 2 < text.size() && text.at(end + 2) != 'Z' && text.at(end + 2) != 'X';
}

QSet<uint> ActivatedProcesses::startedByBus() const
{
    QSet<uint> pids;
    const QByteArray starter = "DBUS_STARTER_ADDRESS=";
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool numeric = false;
        const uint pid = entry.toUInt(&numeric);
        if (!numeric)
            continue;
        // Processes of other users cannot be read, and are not the checker's.
        for (const QByteArray& variable : nulSeparated(QStringLiteral("/proc/%1/environ").arg(pid))) {
            if (variable.startsWith(starter) && addressKeys(variable.mid(starter.size())).intersects(m_busKeys)) {
                pids.insert(pid);
                break;
            }
        }
    }
    return pids;
}

bool ActivatedProcesses::runsProgram(uint pid) const
{
    const QList<QByteArray> arguments = nulSeparated(QStringLiteral("/proc/%1/cmdline").arg(pid));
    // argv[0], or argv[1] for a script run by its interpreter.
    for (int i = 0; i < qMin(2, arguments.size()); ++i) {
        if (m_programs.contains(QFile::decodeName(arguments.at(i))))
            return true;
    }
    return m_programs.contains(QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget());
}
