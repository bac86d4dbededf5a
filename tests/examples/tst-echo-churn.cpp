// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

// Accounts coming and going through the example connection manager, as they
// do over a desktop session: what the process holds (file descriptors, bus
// connections) must not grow with them, and a process that runs out of file
// descriptors must say so instead of handing out names nobody owns. Built
// for the echo example, and with VESKO_CHURN_IRC for the IRC example, whose
// accounts log in to an IRC server that stays up meanwhile.

#include "echo-test-environment.h"
#include "irc-server.h"

#include <telepathy-vesko/test/bus-test.h>

#include <QDBusObjectPath>
#include <QDir>
#include <QFile>

#include <sys/resource.h>

using namespace VeskoTest;

namespace {

#ifdef VESKO_CHURN_IRC
const QString managerName = QStringLiteral("veskoirc");
const QString protocol = QStringLiteral("irc");
const QString accountFormat = QStringLiteral("churn%1");
const QString peer = QStringLiteral("peer");
#else
const QString managerName = QStringLiteral("veskoecho");
const QString protocol = QStringLiteral("echo");
const QString accountFormat = QStringLiteral("churn%1@example.com");
const QString peer = QStringLiteral("peer@example.com");
#endif
const QString managerBus = QStringLiteral("org.freedesktop.Telepathy.ConnectionManager.") + managerName;
const QString managerPath = QStringLiteral("/org/freedesktop/Telepathy/ConnectionManager/") + managerName;
// The IRC server the IRC example's accounts log in to.
IrcServer* ircServer = nullptr;
const QString ifaceManager = QStringLiteral("org.freedesktop.Telepathy.ConnectionManager");
const QString ifaceConnection = QStringLiteral("org.freedesktop.Telepathy.Connection");
const QString ifaceRequests = QStringLiteral("org.freedesktop.Telepathy.Connection.Interface.Requests");
const QString ifaceChannel = QStringLiteral("org.freedesktop.Telepathy.Channel");
const QString ifaceText = QStringLiteral("org.freedesktop.Telepathy.Channel.Type.Text");

QDBusMessage busCall(const QString& member, const QVariantList& arguments)
{
    return BusTest::call(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                         QStringLiteral("org.freedesktop.DBus"), member, arguments);
}

// Gives 0 when the bus answers with an error, for instance because the name has gone;
// initTestCase() treats that as a failure.
uint pidOf(const QString& name)
{
    return busCall(QStringLiteral("GetConnectionUnixProcessID"), {name}).arguments().value(0).toUInt();
}

// What one process holds at a given moment, as seen from outside through /proc and the bus.
struct Usage
{
    int fds = 0;
    int busConnections = 0;
};

Usage usageOf(uint pid)
{
    Usage usage;
    // The entries are links, many of them to sockets and pipes. QDir::System keeps those in the
    // list; QDir::Files alone would drop them.
    usage.fds = QDir(QStringLiteral("/proc/%1/fd").arg(pid)).entryList(QDir::Files | QDir::System).size();
    const QStringList names = busCall(QStringLiteral("ListNames"), {}).arguments().value(0).toStringList();
    for (const QString& name : names) {
        // Only unique names, which begin with a colon, stand for one bus connection each. Counting
        // well-known names too would count the same connection more than once.
        if (name.startsWith(QLatin1Char(':')) && pidOf(name) == pid)
            ++usage.busConnections;
    }
    return usage;
}

// The outcome of one RequestConnection call. Either error is set and the rest is empty, or bus and
// path are filled in; an empty unique then means that nobody owns the returned name.
struct Connection
{
    QString error; // the error RequestConnection answered with, if any
    QString bus;
    QString path;
    QString unique; // the bus connection that owns the name
};

Connection requestConnection(const QString& account)
{
    QVariantMap parameters{{QStringLiteral("account"), account}};
    if (ircServer) {
        parameters.insert(QStringLiteral("server"), ircServer->host());
        parameters.insert(QStringLiteral("port"), QVariant::fromValue(ircServer->port()));
    }
    const QDBusMessage reply = BusTest::call(managerBus, managerPath, ifaceManager, QStringLiteral("RequestConnection"),
                                             {protocol, parameters});
    Connection connection;
    if (reply.type() != QDBusMessage::ReplyMessage) {
        connection.error = reply.errorName();
        return connection;
    }
    connection.bus = reply.arguments().value(0).toString();
    connection.path = reply.arguments().value(1).value<QDBusObjectPath>().path();
    connection.unique = BusTest::ownerOf(connection.bus);
    return connection;
}

// Disconnects and waits until the connection's bus connection has closed.
bool disconnectAndWait(const Connection& connection)
{
    const QDBusMessage reply = BusTest::call(connection.bus, connection.path, ifaceConnection,
                                             QStringLiteral("Disconnect"));
    // Waits on the unique name rather than the well-known one, which can be released while the bus
    // connection is still open. Without this wait usageOf() could count connections that are about
    // to close.
    return reply.type() == QDBusMessage::ReplyMessage
        && BusTest::waitFor([&connection] { return !BusTest::hasOwner(connection.unique); });
}

// The account's whole life: connect, chat, close the chat, disconnect.
QString cycle(const QString& account)
{
    const Connection connection = requestConnection(account);
    if (connection.unique.isEmpty())
        return QStringLiteral("RequestConnection: ") + connection.error;
    BusTest::call(connection.bus, connection.path, ifaceConnection, QStringLiteral("Connect"));
    const bool connected = BusTest::waitFor([&connection] {
        return BusTest::call(connection.bus, connection.path, ifaceConnection, QStringLiteral("GetStatus"))
                   .arguments().value(0).toUInt() == 0;
    });
    if (!connected)
        return QStringLiteral("not connected");
    const QVariantMap request{{ifaceChannel + QLatin1String(".ChannelType"), ifaceText},
                              {ifaceChannel + QLatin1String(".TargetHandleType"), 1u},
                              {ifaceChannel + QLatin1String(".TargetID"), peer}};
    const QDBusMessage created = BusTest::call(connection.bus, connection.path, ifaceRequests,
                                               QStringLiteral("CreateChannel"), {request});
    if (created.type() != QDBusMessage::ReplyMessage)
        return QStringLiteral("CreateChannel: ") + created.errorName();
    const QString channel = created.arguments().value(0).value<QDBusObjectPath>().path();
    if (BusTest::call(connection.bus, channel, ifaceChannel, QStringLiteral("Close")).type()
        != QDBusMessage::ReplyMessage)
        return QStringLiteral("Close failed");
    return disconnectAndWait(connection) ? QString() : QStringLiteral("the connection stayed on the bus");
}

} // namespace

class TestEchoChurn : public BusTest
{
    Q_OBJECT

    uint m_pid = 0;
#ifdef VESKO_CHURN_IRC
    IrcServer m_server;
#endif

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(EchoTestEnvironment::instance());
#ifdef VESKO_CHURN_IRC
        QString error;
        QVERIFY2(m_server.start(&error), qPrintable(error));
        ircServer = &m_server;
#endif
        // The first call starts the example through its activation file.
        QCOMPARE(call(managerBus, managerPath, ifaceManager, QStringLiteral("ListProtocols")).type(),
                 QDBusMessage::ReplyMessage);
        m_pid = pidOf(ownerOf(managerBus));
        QVERIFY(m_pid != 0);
    }

    void accountsComeAndGo()
    {
        const int cycles = 300;
        Usage early;
        for (int i = 1; i <= cycles; ++i) {
            const QString failure = cycle(accountFormat.arg(i));
            QVERIFY2(failure.isEmpty(), qPrintable(QStringLiteral("cycle %1: ").arg(i) + failure));
            if (i == 10)
                early = usageOf(m_pid);
        }
        const Usage late = usageOf(m_pid);
        qInfo("after cycle 10: %d fds, %d bus connections; after cycle %d: %d fds, %d bus connections", early.fds,
              early.busConnections, cycles, late.fds, late.busConnections);
        QVERIFY2(late.fds <= early.fds + 2, "the open file descriptors grow with the accounts");
        QCOMPARE(late.busConnections, early.busConnections);
    }

    // Every account a process without file descriptors cannot publish gets
    // an error, never the name of a connection nobody owns; once there are
    // descriptors again, the same accounts connect.
    void outOfFileDescriptors()
    {
        QFile maps(QStringLiteral("/proc/%1/maps").arg(m_pid));
        if (maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libasan"))
            QSKIP("The sanitizers need file descriptors of their own to check the example's code");
        rlimit saved;
        QCOMPARE(prlimit(pid_t(m_pid), RLIMIT_NOFILE, nullptr, &saved), 0);
        rlimit low = saved;
        low.rlim_cur = 64;
        QCOMPARE(prlimit(pid_t(m_pid), RLIMIT_NOFILE, &low, nullptr), 0);

        const int accounts = 80;
        QList<Connection> open;
        QStringList refused;
        for (int i = 0; i < accounts; ++i) {
            const QString account = accountFormat.arg(i).replace(QLatin1String("churn"), QLatin1String("limited"));
            const Connection connection = requestConnection(account);
            if (!connection.error.isEmpty()) {
                QCOMPARE(connection.error, QStringLiteral("org.freedesktop.Telepathy.Error.NotAvailable"));
                refused << account;
                continue;
            }
            QVERIFY2(!connection.unique.isEmpty() && pidOf(connection.unique) == m_pid,
                     qPrintable(connection.bus + QLatin1String(" is not owned by the connection manager")));
            open << connection;
        }
        QCOMPARE(prlimit(pid_t(m_pid), RLIMIT_NOFILE, &saved, nullptr), 0);
        qInfo("under a limit of 64 file descriptors: %lld of %d accounts connected, %lld refused",
              qlonglong(open.size()), accounts, qlonglong(refused.size()));
        QVERIFY(!open.isEmpty());
        QVERIFY(!refused.isEmpty());

        for (const QString& account : qAsConst(refused)) {
            const Connection connection = requestConnection(account);
            QVERIFY2(!connection.unique.isEmpty(), qPrintable(account + QLatin1String(": ") + connection.error));
            open << connection;
        }
        for (const Connection& connection : qAsConst(open))
            QVERIFY2(disconnectAndWait(connection), qPrintable(connection.bus));
    }
};

ECHO_TEST_MAIN(TestEchoChurn)

#include "tst-echo-churn.moc"
