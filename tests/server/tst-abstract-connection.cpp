// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "fake-connection.h"
#include "plain-channel.h"

#include <telepathy-vesko/server/abstract-connection-manager.h>
#include <telepathy-vesko/server/register-types.h>
#include <telepathy-vesko/test/bus-test.h>
#include <telepathy-vesko/test/test-main.h>

#include <QDBusAbstractAdaptor>
#include <QScopedPointer>

#include <TelepathyQt/Types>

using namespace VeskoTest;

namespace {

const QString connectionInterface = QStringLiteral("org.freedesktop.Telepathy.Connection");
const QString contactsInterface = QStringLiteral("org.freedesktop.Telepathy.Connection.Interface.Contacts");
const QString requestsInterface = QStringLiteral("org.freedesktop.Telepathy.Connection.Interface.Requests");

class RenamedConnection : public FakeConnection
{
    Q_OBJECT

public:
    using FakeConnection::FakeConnection;
    // overriddenNames() still passes "plain" to the constructor, so a bus name ending in "renamed"
    // proves that the name is taken from this virtual and not from the constructor argument.
    QString getName() const override { return QStringLiteral("renamed"); }
};

class ReprotocolledConnection : public FakeConnection
{
    Q_OBJECT

public:
    using FakeConnection::FakeConnection;
    // Differs from both "a-b" and "a_b", so it would show up if the bus name or path were built
    // from this getter.
    QString getProtocol() const override { return QStringLiteral("overridden"); }
};

// Hands out a started connection per account, as a real manager would.
class Manager : public Server::AbstractConnectionManager
{
    Q_OBJECT

public:
    Manager()
        : AbstractConnectionManager(QStringLiteral("examplecm"), QStringLiteral("local-xmpp"), nullptr)
    {
    }

    int GetParameters(const QString&, Tp::ParamSpecList&) override { return 0; }
    QStringList ListProtocols() override { return {MyProtocol()}; }

    // A zero result means success, and the two output references then become the reply's
    // arguments. The protocol is used as given, and a missing "account" yields an empty connection
    // name.
    int RequestConnection(const QString& protocol, const QVariantMap& parameters, QString& busName,
                          QDBusObjectPath& objectPath) override
    {
        // Allocated on the heap because the client calls the connection after this method has
        // returned.
        auto* connection = new FakeConnection(getName(), protocol, parameters.value(QStringLiteral("account")).toString(), this);
        // A recognisable handle that requestedThroughManager() reads back through GetSelfHandle,
        // which shows that the call reached this very object.
        connection->self = 42;
        // Started before the names are handed back, so the client can call the connection as soon
        // as it has the reply.
        connection->startService();
        busName = connection->getBusName();
        objectPath = QDBusObjectPath(connection->getObjectPath());
        return 0;
    }
};

} // namespace

class TestAbstractConnection : public BusTest
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this once before the other tests, so the types are known before any of them is
    // sent or received over D-Bus.
    void initTestCase()
    {
        Tp::registerTypes();
        Server::registerTypes();
    }

    void names_data()
    {
        QTest::addColumn<QString>("manager");
        QTest::addColumn<QString>("protocol");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("storedProtocol");
        QTest::addColumn<QString>("busName");
        QTest::addColumn<QString>("objectPath");
        QTest::newRow("one hyphen") << "examplecm" << "local-xmpp" << "acct0" << "local_xmpp"
                                    << "org.freedesktop.Telepathy.Connection.examplecm.local_xmpp.acct0"
                                    << "/org/freedesktop/Telepathy/Connection/examplecm/local_xmpp/acct0";
        // Each hyphen in the protocol becomes one underscore: leading, trailing and doubled ones
        // are neither trimmed nor merged, so "-a-b--c-" gives "_a_b__c_". The manager and
        // connection names keep their hyphens. names() never starts the connection, so these
        // strings are only compared.
        QTest::newRow("hyphens everywhere")
            << "my-cm" << "-a-b--c-" << "acct-1" << "_a_b__c_"
            << "org.freedesktop.Telepathy.Connection.my-cm._a_b__c_.acct-1"
            << "/org/freedesktop/Telepathy/Connection/my-cm/_a_b__c_/acct-1";
        QTest::newRow("no hyphen") << "cm" << "Proto" << "x" << "Proto"
                                   << "org.freedesktop.Telepathy.Connection.cm.Proto.x"
                                   << "/org/freedesktop/Telepathy/Connection/cm/Proto/x";
    }

    void names()
    {
        QFETCH(QString, manager);
        QFETCH(QString, protocol);
        QFETCH(QString, name);
        FakeConnection connection(manager, protocol, name);
        QCOMPARE(connection.getName(), name);
        // QTEST compares with the named column of the current row, which is why the expected
        // values are not fetched above.
        QTEST(connection.getProtocol(), "storedProtocol");
        QTEST(connection.getBusName(), "busName");
        QTEST(connection.getObjectPath(), "objectPath");
    }

    void publishedUnderItsNames()
    {
        FakeConnection connection(QStringLiteral("examplecm"), QStringLiteral("local-xmpp"), QStringLiteral("acct0"));
        connection.startService();
        const QString busName = QStringLiteral("org.freedesktop.Telepathy.Connection.examplecm.local_xmpp.acct0");
        QVERIFY(hasOwner(busName));
        // QDBusConnection(busName) looks up the connection this process has registered under that
        // name. Equal unique names mean that the service owns the name on its own connection, not
        // on the test client's.
        QCOMPARE(ownerOf(busName), QDBusConnection(busName).baseService());

        const QString path = QStringLiteral("/org/freedesktop/Telepathy/Connection/examplecm/local_xmpp/acct0");
        QDBusMessage reply = call(busName, path, connectionInterface, QStringLiteral("GetProtocol"));
        QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
        // Clients see the converted protocol, with the underscore, not the "local-xmpp" passed in.
        QCOMPARE(reply.arguments(), QVariantList{QStringLiteral("local_xmpp")});

        reply = call(busName, path, QStringLiteral("org.freedesktop.DBus.Introspectable"), QStringLiteral("Introspect"));
        const QString xml = reply.arguments().value(0).toString();
        for (const QString& interface : {connectionInterface, contactsInterface, requestsInterface})
            QVERIFY2(xml.contains(QStringLiteral("<interface name=\"%1\">").arg(interface)), qPrintable(interface));
        // The search is case-sensitive, so the exported D-Bus method GetProtocol does not match.
        QVERIFY2(!xml.contains(QStringLiteral("getProtocol")), "the connection's own slots are not exported");
    }

    // The bus name and path follow getName(); getProtocol() only answers GetProtocol.
    void overriddenNames_data()
    {
        QTest::addColumn<bool>("renamed");
        QTest::addColumn<QString>("busName");
        QTest::addColumn<QString>("objectPath");
        QTest::addColumn<QString>("protocolReply");
        QTest::newRow("getName") << true << "org.freedesktop.Telepathy.Connection.cm.a_b.renamed"
                                 << "/org/freedesktop/Telepathy/Connection/cm/a_b/renamed" << "a_b";
        QTest::newRow("getProtocol") << false << "org.freedesktop.Telepathy.Connection.cm.a_b.plain"
                                     << "/org/freedesktop/Telepathy/Connection/cm/a_b/plain" << "overridden";
    }

    void overriddenNames()
    {
        QFETCH(bool, renamed);
        QFETCH(QString, busName);
        QFETCH(QString, objectPath);
        // Held by the base type so that the getters below go through virtual dispatch. The scoped
        // pointer also frees the connection when a failed check returns early.
        QScopedPointer<FakeConnection> connection;
        if (renamed)
            connection.reset(new RenamedConnection(QStringLiteral("cm"), QStringLiteral("a-b"), QStringLiteral("plain")));
        else
            connection.reset(new ReprotocolledConnection(QStringLiteral("cm"), QStringLiteral("a-b"), QStringLiteral("plain")));
        // Compared before startService(), so the names must be right without the connection being
        // on the bus.
        QCOMPARE(connection->getBusName(), busName);
        QCOMPARE(connection->getObjectPath(), objectPath);

        connection->startService();
        QVERIFY(hasOwner(busName));
        const QDBusMessage reply = call(busName, objectPath, connectionInterface, QStringLiteral("GetProtocol"));
        QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
        QTEST(reply.arguments().value(0).toString(), "protocolReply");
    }

    void interfaceOrder()
    {
        FakeConnection connection(QStringLiteral("cm"), QStringLiteral("proto"), QStringLiteral("interfaces"));
        connection.addInterface(QStringLiteral("com.example.First"));
        connection.addInterface(QStringLiteral("com.example.Second"));
        connection.startService();
        // Added after the start on purpose. The expected list has Contacts and Requests between
        // "Second" and "Later", so startService() appends those two itself, and GetInterfaces
        // reports additions made while running.
        connection.addInterface(QStringLiteral("com.example.Later"));

        const QDBusMessage reply = call(connection.getBusName(), connection.getObjectPath(), connectionInterface,
                                        QStringLiteral("GetInterfaces"));
        QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
        QCOMPARE(reply.signature(), QStringLiteral("as"));
        const QStringList expected{QStringLiteral("com.example.First"), QStringLiteral("com.example.Second"),
                                   contactsInterface, requestsInterface, QStringLiteral("com.example.Later")};
        QCOMPARE(reply.arguments().value(0).toStringList(), expected);
    }

    // A service published again after leaving the bus is the same object on
    // the bus: the same adaptors, the same interfaces, listed once.
    void publishedAgainAfterLeaving_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("interface");
        QTest::newRow("connection") << "connection" << connectionInterface;
        QTest::newRow("channel") << "channel" << QStringLiteral("org.freedesktop.Telepathy.Channel");
        QTest::newRow("manager") << "manager" << QStringLiteral("org.freedesktop.Telepathy.ConnectionManager");
    }

    void publishedAgainAfterLeaving()
    {
        QFETCH(QString, kind);
        QFETCH(QString, interface);
        FakeConnection connection(QStringLiteral("cm"), QStringLiteral("proto"), QStringLiteral("again"));
        Manager manager;
        Server::AbstractService* service = &connection;
        if (kind == QLatin1String("channel")) {
            connection.startService();
            service = new PlainChannel(&connection);
        } else if (kind == QLatin1String("manager")) {
            service = &manager;
        }
        const auto published = [&]() {
            const QDBusMessage interfaces =
                getProperty(service->getBusName(), service->getObjectPath(), interface, QStringLiteral("Interfaces"));
            const QString xml = call(service->getBusName(), service->getObjectPath(),
                                     QStringLiteral("org.freedesktop.DBus.Introspectable"), QStringLiteral("Introspect"))
                                    .arguments().value(0).toString();
            return QStringList{interfaces.arguments().value(0).value<QDBusVariant>().variant().toStringList().join(
                                   QLatin1Char(' ')),
                               QString::number(xml.count(QStringLiteral("<interface name="))),
                               QString::number(service->findChildren<QDBusAbstractAdaptor*>().size())};
        };
        service->startService();
        QVERIFY(service->isPublished());
        const QStringList first = published();
        QVERIFY(first.at(1).toInt() > 0);
        service->leaveBus();
        service->startService();
        QVERIFY(service->isPublished());
        QCOMPARE(published(), first);
        const QStringList interfaces = service->interfaces();
        QCOMPARE(interfaces.size(), QSet<QString>(interfaces.begin(), interfaces.end()).size());
    }

    // A client asks the manager for a connection and then talks to what it was given.
    void requestedThroughManager()
    {
        Manager manager;
        manager.startService();
        QVariantMap parameters{{QStringLiteral("account"), QStringLiteral("acct7")}};
        QDBusMessage reply = call(manager.getBusName(), manager.getObjectPath(),
                                  QStringLiteral("org.freedesktop.Telepathy.ConnectionManager"),
                                  QStringLiteral("RequestConnection"), {QStringLiteral("local-xmpp"), parameters});
        QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
        // A string followed by an object path: the path must arrive as its own D-Bus type, or the
        // conversion to QDBusObjectPath below would give an empty path.
        QCOMPARE(reply.signature(), QStringLiteral("so"));
        const QString busName = reply.arguments().value(0).toString();
        const QString path = reply.arguments().value(1).value<QDBusObjectPath>().path();
        QCOMPARE(busName, QStringLiteral("org.freedesktop.Telepathy.Connection.examplecm.local_xmpp.acct7"));
        QCOMPARE(path, QStringLiteral("/org/freedesktop/Telepathy/Connection/examplecm/local_xmpp/acct7"));

        reply = call(busName, path, connectionInterface, QStringLiteral("GetSelfHandle"));
        QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
        QCOMPARE(reply.arguments(), QVariantList{42u});
        reply = call(busName, path, connectionInterface, QStringLiteral("GetInterfaces"));
        // Nothing called addInterface() here, so only the two interfaces from startService()
        // remain. The extra parentheses keep the comma inside the braces from splitting the
        // macro's arguments.
        QCOMPARE(reply.arguments().value(0).toStringList(), (QStringList{contactsInterface, requestsInterface}));
    }
};

VESKO_TEST_MAIN(TestAbstractConnection)

#include "tst-abstract-connection.moc"
