// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "reply-monitor.h"

#include "bus-test.h"

#include <QProcess>

namespace VeskoTest {

namespace {

// The name must occur in the line: "error_name=a.b reply_serial=3" with "error_name=" gives "a.b";
// without a following space the rest is taken.
QByteArray field(const QByteArray& line, const QByteArray& name)
{
    const int start = line.indexOf(name) + name.size();
    const int end = line.indexOf(' ', start);
    return line.mid(start, end < 0 ? -1 : end - start);
}

} // namespace

class ReplyMonitorPrivate
{
public:
    QString controlEntry;
    QProcess process;
    QByteArray output;
    bool ready = false;
};

ReplyMonitor::ReplyMonitor(const QString& controlEntry)
    : d(new ReplyMonitorPrivate)
{
    d->controlEntry = controlEntry;
    const QString to = BusTest::clientName();
    d->process.setProcessChannelMode(QProcess::MergedChannels);
    d->process.start(QStringLiteral("dbus-monitor"),
                    {QStringLiteral("--session"), QStringLiteral("--monitor"),
                     QStringLiteral("type='method_return',destination='%1'").arg(to),
                     QStringLiteral("type='error',destination='%1'").arg(to)});
    // A monitor loses its unique name once its rules are in place.
    d->ready = BusTest::waitFor([this] { return read().contains("member=NameLost"); });
}

ReplyMonitor::~ReplyMonitor()
{
    d->process.kill();
    d->process.waitForFinished();
}

bool ReplyMonitor::isReady() const
{
    return d->ready;
}

QStringList ReplyMonitor::replies()
{
    QStringList result;
    bool firstArgument = false;
    for (const QByteArray& line : read().split('\n')) {
        if (line.startsWith("method return ")) {
            result << QStringLiteral("return");
            firstArgument = true;
        } else if (line.startsWith("error ")) {
            result << QStringLiteral("error ") + QString::fromUtf8(field(line, "error_name="));
            firstArgument = false;
        } else if (firstArgument && line.startsWith("   ")) {
            // Only an argument line directly after the return header is appended, giving for
            // example: return string "x"
            result.last() += QLatin1Char(' ') + QString::fromUtf8(line.simplified());
            firstArgument = false;
        } else {
            firstArgument = false;
        }
    }
    return result;
}

QStringList ReplyMonitor::untilControl()
{
    BusTest::waitFor([this] { return replies().contains(d->controlEntry); });
    return replies();
}

QByteArray ReplyMonitor::read()
{
    d->output += d->process.readAll();
    return d->output;
}

} // namespace VeskoTest
