// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "bench-support.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <valgrind/callgrind.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <unistd.h>

namespace Bench {

const char* const invalidArgumentName = "org.freedesktop.Telepathy.Error.InvalidArgument";

const QStringList& identifiers()
{
    // Built on the first call and shared by reference afterwards, so later calls do no formatting.
    static const QStringList ids = [] {
        QStringList list;
        for (int i = 0; i < 64; ++i)
            list << QStringLiteral("contact%1@example.com").arg(i);
        return list;
    }();
    return ids;
}

QStringList inspect(const QList<uint>& handles)
{
    const QStringList& ids = identifiers();
    QStringList result;
    result.reserve(handles.size());
    // The remainder is taken in uint, so even the largest handle gives a valid index: with 64
    // identifiers, handle 66 answers entry 2.
    for (uint handle : handles)
        result.append(ids.at(int(handle % uint(ids.size()))));
    return result;
}

QStringList connectionInterfaces()
{
    return {QStringLiteral("org.freedesktop.Telepathy.Connection.Interface.Contacts"),
            QStringLiteral("org.freedesktop.Telepathy.Connection.Interface.Requests")};
}

QString messageToken()
{
    return QStringLiteral("bench-token");
}

uint unixTime()
{
    return uint(std::time(nullptr));
}

void reportReady(const QString& busName, const QString& connectionPath, const QString& channelPath)
{
    // Under callgrind --instr-atstart=no the count starts with the calls.
    CALLGRIND_START_INSTRUMENTATION;
    std::printf("READY %s %s %s\n", qPrintable(busName), qPrintable(connectionPath), qPrintable(channelPath));
    // Standard output is fully buffered when it is a pipe; without the flush a waiting driver
    // would not see the line.
    std::fflush(stdout);
}

namespace {

constexpr int batchSize = 100;

// Returns 0 when no batch was completed. For an even number of batches it takes the upper middle
// one, index 2 of 4.
double medianPerObject(QList<double> batches)
{
    if (batches.isEmpty())
        return 0;
    std::sort(batches.begin(), batches.end());
    return batches.at(batches.size() / 2) / batchSize;
}

} // namespace

StartMeter::StartMeter(int total)
    : m_total(total)
    , m_wall(monotonicSeconds())
    , m_cpu(processCpuSeconds())
    , m_rssKiB(residentKiB())
    , m_batchWall(m_wall)
    , m_batchCpu(m_cpu)
{
}

void StartMeter::started(int count)
{
    // With a total of 1000, counting starts once object 900 is up and is dumped at object 1000.
    // Totals below 200 are left out, so at least one full batch always comes before the counted
    // one.
    if (m_total >= 2 * batchSize && count == m_total - batchSize)
        CALLGRIND_START_INSTRUMENTATION;
    if (m_total >= 2 * batchSize && count == m_total) {
        CALLGRIND_DUMP_STATS_AT("last batch started");
        CALLGRIND_STOP_INSTRUMENTATION;
    }
    // Objects past the last multiple of 100 enter only the totals: 250 objects give two batches.
    if (count % batchSize != 0)
        return;
    const double wall = monotonicSeconds();
    const double cpu = processCpuSeconds();
    m_batchWalls.append(wall - m_batchWall);
    m_batchCpus.append(cpu - m_batchCpu);
    m_batchWall = wall;
    m_batchCpu = cpu;
}

void StartMeter::report(const char* what, int count) const
{
    std::printf("SCALE %s %d %.6f %ld %.6f %.9f %.9f\n", what, count, monotonicSeconds() - m_wall,
                residentKiB() - m_rssKiB, processCpuSeconds() - m_cpu, medianPerObject(m_batchWalls),
                medianPerObject(m_batchCpus));
    std::fflush(stdout);
}

long residentKiB()
{
    FILE* file = std::fopen("/proc/self/statm", "r");
    if (!file)
        return 0;
    long size = 0;
    long resident = 0;
    if (std::fscanf(file, "%ld %ld", &size, &resident) != 2)
        resident = 0;
    std::fclose(file);
    // The second field of statm is in pages, so 1000 pages of 4096 bytes give 4000 KiB.
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

double processCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

double monotonicSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

void quitWhenStdinCloses(QCoreApplication* app)
{
    auto* notifier = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, app);
    QObject::connect(notifier, &QSocketNotifier::activated, app, [] {
        char buffer[256];
        // Zero means end of input and a negative result an error; both end the process. Bytes that
        // do arrive are discarded.
        if (read(STDIN_FILENO, buffer, sizeof buffer) <= 0) {
            // Straight out: tearing down thousands of registered objects
            // costs QtDBus a walk of its object tree per object, which is
            // not what is measured and would dominate a run under callgrind.
            std::fflush(stdout);
            _exit(0);
        }
    });
}

int intOption(const QStringList& arguments, const QString& name, int fallback)
{
    // A name that is absent, stands last or is followed by something other than a number gives the
    // fallback.
    const int at = arguments.indexOf(name);
    if (at < 0 || at + 1 >= arguments.size())
        return fallback;
    bool ok = false;
    const int value = arguments.at(at + 1).toInt(&ok);
    return ok ? value : fallback;
}

QString stringOption(const QStringList& arguments, const QString& name, const QString& fallback)
{
    const int at = arguments.indexOf(name);
    return at < 0 || at + 1 >= arguments.size() ? fallback : arguments.at(at + 1);
}

Control::Control(std::function<void(uint)> emitter, QObject* parent)
    : QObject(parent)
    , m_emitter(std::move(emitter))
{
}

bool Control::publish(QDBusConnection connection)
{
    return connection.registerObject(QStringLiteral("/bench"), this, QDBusConnection::ExportScriptableSlots);
}

void Control::Emit(uint count)
{
    // Runs the emitter directly, so its signals are sent before QtDBus answers the call.
    m_emitter(count);
}

void Control::Dump(const QString& label)
{
    CALLGRIND_DUMP_STATS_AT(label.toUtf8().constData());
}

} // namespace Bench
