// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#ifndef TELEPATHY_VESKO_BENCH_SUPPORT_H
#define TELEPATHY_VESKO_BENCH_SUPPORT_H

// What the three benchmark servers share, so that they do the same trivial
// work and differ only in the layer that carries the calls.

#include <QDBusConnection>
#include <QDBusVariant>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class QCoreApplication;

namespace Bench {

// InspectHandles succeeds for this handle type and fails for any other.
constexpr uint contactHandleType = 1;
// Channel_Text_Message_Type_Normal, the one type the channels send.
constexpr uint normalMessageType = 0;
// For this one the library's and the bare server answer InspectHandles with
// the same list from the next turn of the event loop: a delayed reply.
constexpr uint delayedHandleType = 2;
// The error code the library's server answers a failed InspectHandles with
// (InvalidArgument), and the name the other servers send for it.
constexpr int invalidArgumentCode = 428;
extern const char* const invalidArgumentName;

// The identifiers of the handles: InspectHandles answers handle h with
// identifiers().at(h % size).
const QStringList& identifiers();
QStringList inspect(const QList<uint>& handles);

// The interface names GetInterfaces answers with.
QStringList connectionInterfaces();

// The token SendMessage answers with.
QString messageToken();

// The message the servers relay as MessageReceived: a header and a body,
// in whichever record type a server uses for a{sv} parts.
template <typename Part, typename PartList>
PartList receivedMessage()
{
    Part header;
    header.insert(QStringLiteral("message-type"), QDBusVariant(0u));
    header.insert(QStringLiteral("message-sender"), QDBusVariant(2u));
    Part body;
    body.insert(QStringLiteral("content-type"), QDBusVariant(QStringLiteral("text/plain")));
    body.insert(QStringLiteral("content"), QDBusVariant(QStringLiteral("hello from the bench")));
    return PartList{header, body};
}

// What each server sends for one SendMessage, beside the reply with the
// token: Messages.MessageSent with the message, its header stamped with
// "message-sent", the flags and the token; and Type.Text's Sent with that
// timestamp, the header's "message-type" and the first text/plain content.
// Telepathy-Qt's service classes send these two themselves; the library's and
// the bare server send them as an integrator would, so that all three do the
// same work per call.
template <typename PartList>
struct SentMessage
{
    PartList content;
    uint timestamp = 0;
    uint type = 0;
    QString text;
};

uint unixTime();

template <typename PartList>
SentMessage<PartList> sentMessage(const PartList& message)
{
    SentMessage<PartList> sent;
    sent.content = message;
    sent.timestamp = unixTime();
    if (sent.content.isEmpty())
        sent.content.append(typename PartList::value_type());
    auto& header = sent.content.first();
    header.insert(QStringLiteral("message-sent"), QDBusVariant(sent.timestamp));
    sent.type = header.value(QStringLiteral("message-type")).variant().toUInt();
    for (int i = 1; i < sent.content.size(); ++i) {
        const auto& part = sent.content.at(i);
        if (part.value(QStringLiteral("content-type")).variant().toString() == QLatin1String("text/plain")) {
            sent.text = part.value(QStringLiteral("content")).variant().toString();
            break;
        }
    }
    return sent;
}

// Tells the driver where to call: one line on standard output. Also starts
// callgrind's count when the server runs under --instr-atstart=no.
void reportReady(const QString& busName, const QString& connectionPath, const QString& channelPath);
// Measures the start of many objects: wall time, CPU time of the process
// (all threads) and resident memory in all, and the wall and CPU time of each
// batch of 100, whose median per object a busy spell of the machine hardly
// moves. report() writes one line "SCALE what count wall rss cpu
// median-batch-wall median-batch-cpu" (seconds and KiB in all; the medians
// per object).
//
// Under callgrind (--instr-atstart=no) it also counts the instructions of
// the last 100 objects of `total` alone, in a dump of their own.
class StartMeter
{
public:
    explicit StartMeter(int total);
    void started(int count);
    void report(const char* what, int count) const;

private:
    int m_total;
    double m_wall;
    double m_cpu;
    long m_rssKiB;
    double m_batchWall;
    double m_batchCpu;
    QList<double> m_batchWalls;
    QList<double> m_batchCpus;
};

long residentKiB();
double monotonicSeconds();
double processCpuSeconds();

// Ends the process when the driver closes our standard input (callgrind
// writes its profile on the way out).
void quitWhenStdinCloses(QCoreApplication* app);

// Reads --channels N and --connections N (default 1).
int intOption(const QStringList& arguments, const QString& name, int fallback);
// The word after @p name, such as --kind library, or @p fallback.
QString stringOption(const QStringList& arguments, const QString& name, const QString& fallback);

// org.vesko.Bench at /bench: Emit(u count) makes the server send `count`
// MessageReceived signals from its channel before it answers; Dump(s label)
// writes callgrind's counts so far, labelled, and starts them anew (under
// callgrind; elsewhere it does nothing).
class Control : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.vesko.Bench")

public:
    explicit Control(std::function<void(uint)> emitter, QObject* parent = nullptr);
    bool publish(QDBusConnection connection);

public Q_SLOTS:
    Q_SCRIPTABLE void Emit(uint count);
    Q_SCRIPTABLE void Dump(const QString& label);

private:
    std::function<void(uint)> m_emitter;
};

} // namespace Bench

#endif
