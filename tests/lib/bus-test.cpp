/*
 * Calls D-Bus services from inside the process that publishes them, over a second connection, with
 * the event loop running so that the services can answer. The property and owner helpers all go
 * through call(), while BusSignalSpy gathers signals and waits for them with waitFor().
 * veskoTestMain() has to set up the private bus before the first use of client(), because Qt keeps
 * the opened connection under its name. runChild() starts the same binary again with an
 * environment variable that sends veskoTestMain() into the child function instead of the tests.
 */
#include "bus-test.h"

#include <QDBusConnectionInterface>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QScopedPointer>
#include <QTimer>

namespace {

const char clientConnectionName[] = "vesko-test-client";

} // namespace

BusTest::BusTest(QObject* parent)
    : QObject(parent)
{
}

QDBusConnection BusTest::client()
{
    // Qt returns the existing connection when the name is already in use, so repeated calls share
    // one connection and one unique bus name.
    return QDBusConnection::connectToBus(QDBusConnection::SessionBus, QLatin1String(clientConnectionName));
}

QString BusTest::clientName()
{
    return client().baseService();
}

QDBusMessage BusTest::call(const QDBusMessage& message, int timeout)
{
    // A blocking call would stop this thread's event loop, and a service living in the same thread
    // could then never reply.
    QDBusPendingCall pending = client().asyncCall(message, timeout);
    QDBusPendingCallWatcher watcher(pending);
    QEventLoop loop;
    QObject::connect(&watcher, &QDBusPendingCallWatcher::finished, &loop, &QEventLoop::quit);
    // This is only a backstop: with the default 5000 ms the D-Bus timeout comes first, and the
    // loop is left after 7000 ms at the latest.
    QTimer::singleShot(timeout + 2000, &loop, &QEventLoop::quit);
    if (!pending.isFinished())
        loop.exec();
    if (!pending.isFinished()) {
        return message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.NoReply"),
                                        QStringLiteral("no reply within the test's wait"));
    }
    return pending.reply();
}

QDBusMessage BusTest::call(const QString& service, const QString& path, const QString& interface,
                           const QString& member, const QVariantList& arguments, int timeout)
{
    QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, member);
    message.setArguments(arguments);
    return call(message, timeout);
}

QDBusMessage BusTest::getProperty(const QString& service, const QString& path, const QString& interface,
                                  const QString& name)
{
    return call(service, path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
                {interface, name});
}

QDBusMessage BusTest::getAllProperties(const QString& service, const QString& path, const QString& interface)
{
    return call(service, path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("GetAll"),
                {interface});
}

bool BusTest::waitFor(const std::function<bool()>& condition, int timeout)
{
    QElapsedTimer timer;
    timer.start();
    // The condition is tested before the clock, so one that already holds succeeds even with a
    // timeout of 0, and one met during the last round of events still counts.
    while (!condition()) {
        if (timer.elapsed() > timeout)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // processEvents() returns at once when nothing is pending; the short sleep keeps the loop
        // from using a full core.
        QTest::qSleep(1);
    }
    return true;
}

void BusTest::spin(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

bool BusTest::hasOwner(const QString& service)
{
    return !ownerOf(service).isEmpty();
}

QString BusTest::ownerOf(const QString& service)
{
    const QDBusMessage reply = call(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                    QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetNameOwner"), {service});
    // The bus answers with an error when nobody owns the name. A call that gets no reply ends up
    // here too, so an empty result covers both cases.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return QString();
    return reply.arguments().constFirst().toString();
}

BusSignalSpy::BusSignalSpy(const QString& path, const QString& interface, const QString& name,
                           const QDBusConnection& connection)
    : m_connection(connection)
    , m_path(path)
    , m_interface(interface)
    , m_name(name)
{
    // The empty service name accepts any sender, and a slot taking the whole QDBusMessage fits
    // whatever arguments the signal carries.
    m_valid = m_connection.connect(QString(), path, interface, name, this, SLOT(onSignal(QDBusMessage)));
    // The match rule reaches the bus asynchronously; a round trip on the same
    // connection makes sure it is in place before the test goes on.
    BusTest::call(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                  QStringLiteral("org.freedesktop.DBus.Peer"), QStringLiteral("Ping"));
}

BusSignalSpy::~BusSignalSpy()
{
    // The match is removed only if these values equal those given to connect(), which is why the
    // members keep them.
    m_connection.disconnect(QString(), m_path, m_interface, m_name, this, SLOT(onSignal(QDBusMessage)));
}

bool BusSignalSpy::wait(int count, int timeout)
{
    // Counts everything collected so far, not just new arrivals: with one message already stored,
    // wait(2) needs one more.
    return BusTest::waitFor([this, count] { return messages.size() >= count; }, timeout);
}

void BusSignalSpy::onSignal(const QDBusMessage& message)
{
    messages.append(message);
}

int veskoTestMain(int argc, char** argv, QObject* (*createTest)(), int (*childFunction)(const QString&))
{
    // Declared first so that it is destroyed last, after the test object and the application.
    PrivateBus bus;
    if (!bus.isRunning())
        return 1;
    QCoreApplication app(argc, argv);
    // An empty value counts as unset, so runChild() needs a non-empty mode; otherwise the child
    // would run the tests.
    const QString childMode = qEnvironmentVariable("VESKO_TEST_CHILD");
    if (!childMode.isEmpty()) {
        if (!childFunction)
            return 2;
        return childFunction(childMode);
    }
    QScopedPointer<QObject> test(createTest());
    return QTest::qExec(test.data(), argc, argv);
}

ChildResult runChild(const QString& mode, int timeout)
{
    ChildResult result;
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("VESKO_TEST_CHILD"), mode);
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), QStringList());
    // The child may call back into services of this process: keep serving.
    result.finished = BusTest::waitFor([&child] { return child.state() == QProcess::NotRunning; }, timeout);
    if (!result.finished) {
        // Waiting after the kill settles the exit state read below. On Unix a killed child also
        // reports a crash, so look at finished before crashed.
        child.kill();
        child.waitForFinished();
    }
    result.output = child.readAll();
    result.crashed = child.exitStatus() == QProcess::CrashExit;
    result.exitCode = child.exitCode();
    return result;
}
