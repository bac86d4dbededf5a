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

// Tells the driver where to call: one line on standard output. Also starts
// callgrind's count when the server runs under --instr-atstart=no.
void reportReady(const QString& busName, const QString& connectionPath, const QString& channelPath);
// One line with the cost of starting `count` objects: wall time, resident
// memory and CPU time (all threads) since the values taken before.
void reportScale(const char* what, int count, double seconds, long rssBeforeKiB, double cpuBeforeSeconds);
long residentKiB();
double monotonicSeconds();
double processCpuSeconds();

// Ends the process when the driver closes our standard input (callgrind
// writes its profile on the way out).
void quitWhenStdinCloses(QCoreApplication* app);

// Reads --channels N and --connections N (default 1).
int intOption(const QStringList& arguments, const QString& name, int fallback);

// org.vesko.Bench at /bench: Emit(u count) makes the server send `count`
// MessageReceived signals from its channel before it answers.
class Control : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.vesko.Bench")

public:
    explicit Control(std::function<void(uint)> emitter, QObject* parent = nullptr);
    bool publish(QDBusConnection connection);

public Q_SLOTS:
    Q_SCRIPTABLE void Emit(uint count);

private:
    std::function<void(uint)> m_emitter;
};

} // namespace Bench

#endif
