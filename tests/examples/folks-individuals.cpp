// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "folks-individuals.h"

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

bool FolksIndividuals::telepathyBackendInstalled()
{
    const QByteArray path = qgetenv("FOLKS_BACKEND_PATH");
    if (!path.isEmpty())
        return QFileInfo::exists(QString::fromLocal8Bit(path));
    for (const char* dir : {"/usr/lib/x86_64-linux-gnu", "/usr/lib/aarch64-linux-gnu", "/usr/lib"}) {
        if (QFileInfo::exists(QLatin1String(dir) + QLatin1String("/folks/26/backends/telepathy/telepathy.so")))
            return true;
    }
    return false;
}

bool FolksIndividuals::load()
{
    // Cleared first, so a failed run cannot leave the individuals of an earlier one.
    m_individuals.clear();
    const QString program = QStandardPaths::findExecutable(QStringLiteral("folks-inspect"));
    if (program.isEmpty()) {
        m_output = QStringLiteral("folks-inspect is missing (Debian package folks-tools)");
        return false;
    }
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, {QStringLiteral("individuals")});
    const bool ok = process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit
        && process.exitCode() == 0;
    // Still running means the 30 seconds ran out. The second wait lets the killed process end
    // before its output is read.
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished();
    }
    m_output = QString::fromUtf8(process.readAll());
    // Without a terminal folks-inspect runs the individuals together on one
    // line: each starts at its heading.
    static const QRegularExpression heading(QStringLiteral("Individual '[^']*' with \\d+ personas:"));
    int start = -1;
    for (QRegularExpressionMatchIterator it = heading.globalMatch(m_output); it.hasNext();) {
        // A heading closes the individual before it. With headings at 0 and 120, the first match
        // only sets start to 0, the second stores characters 0 to 119, and the code after the loop
        // stores the rest from 120.
        const int next = it.next().capturedStart();
        if (start >= 0)
            m_individuals << m_output.mid(start, next - start).simplified();
        start = next;
    }
    if (start >= 0)
        m_individuals << m_output.mid(start).simplified();
    return ok;
}

QString FolksIndividuals::find(const QString& needle) const
{
    for (const QString& individual : m_individuals) {
        if (individual.contains(needle))
            return individual;
    }
    return QString();
}
