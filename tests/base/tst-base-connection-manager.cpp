// The base connection manager: the parameters it checks, the connections it
// refuses, and the connections it keeps until they finish.

#include <telepathy-vesko/base/base-connection-manager.h>
#include <telepathy-vesko/base/base-connection.h>
#include <telepathy-vesko/server/register-types.h>
#include <telepathy-vesko/test/bus-test.h>
#include <telepathy-vesko/test/test-main.h>

#include <QPointer>
#include <QSignalSpy>

#include <TelepathyQt/Constants>
#include <TelepathyQt/Types>

using namespace VeskoTest;

namespace {

const int NotImplemented = 411;
const int InvalidArgument = 428;
const int NotAvailable = 429;

class Connection : public Server::BaseConnection
{
public:
    Connection(const QString& name, QObject* parent)
        : BaseConnection(QStringLiteral("basecm"), QStringLiteral("proto"), name, parent)
    {
    }
};

// Connections are named after the account; "nobody" is refused, and the
// name of "bad-name" cannot stand in an object path.
class Manager : public Server::BaseConnectionManager
{
public:
    Manager()
        : BaseConnectionManager(QStringLiteral("basecm"), QStringLiteral("proto"),
                                {{QStringLiteral("account"), Tp::ConnMgrParamFlagRequired, QStringLiteral("s"),
                                  QDBusVariant(QString())},
                                 {QStringLiteral("port"), 0, QStringLiteral("u"), QDBusVariant(5222u)}})
    {
    }

protected:
    Server::BaseConnection* createConnection(const QVariantMap& parameters, int&) override
    {
        const QString account = parameters.value(QStringLiteral("account")).toString();
        return account == QLatin1String("nobody") ? nullptr : new Connection(account, this);
    }
};

} // namespace

class TestBaseConnectionManager : public BusTest
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        Tp::registerTypes();
        Server::registerTypes();
    }

    void requestConnection_data()
    {
        QTest::addColumn<QString>("protocol");
        QTest::addColumn<QVariantMap>("parameters");
        QTest::addColumn<int>("error");
        QTest::newRow("account") << "proto" << QVariantMap{{"account", "alice"}} << 0;
        QTest::newRow("account and port") << "proto" << QVariantMap{{"account", "alice"}, {"port", 5223u}} << 0;
        QTest::newRow("other protocol") << "other" << QVariantMap{{"account", "alice"}} << NotImplemented;
        QTest::newRow("no account") << "proto" << QVariantMap{{"port", 5223u}} << InvalidArgument;
        QTest::newRow("unknown parameter") << "proto" << QVariantMap{{"account", "alice"}, {"colour", "blue"}}
                                           << InvalidArgument;
        QTest::newRow("port of the wrong type") << "proto" << QVariantMap{{"account", "alice"}, {"port", "5223"}}
                                                << InvalidArgument;
        QTest::newRow("refused by createConnection") << "proto" << QVariantMap{{"account", "nobody"}}
                                                     << InvalidArgument;
        QTest::newRow("cannot be published") << "proto" << QVariantMap{{"account", "bad-name"}} << NotAvailable;
    }

    void requestConnection()
    {
        QFETCH(QString, protocol);
        QFETCH(QVariantMap, parameters);
        QFETCH(int, error);
        Manager manager;
        QSignalSpy announced(&manager, &Manager::NewConnection);
        QString busName;
        QDBusObjectPath path(QStringLiteral("/"));
        QCOMPARE(manager.RequestConnection(protocol, parameters, busName, path), error);
        QCOMPARE(manager.connections().size(), error ? 0 : 1);
        QCOMPARE(announced.size(), error ? 0 : 1);
        if (error)
            return;
        QCOMPARE(busName, QStringLiteral("org.freedesktop.Telepathy.Connection.basecm.proto.alice"));
        QCOMPARE(path.path(), QStringLiteral("/org/freedesktop/Telepathy/Connection/basecm/proto/alice"));
        QVERIFY(hasOwner(busName));
    }

    void oneConnectionPerNameUntilItFinishes()
    {
        Manager manager;
        QString busName;
        QDBusObjectPath path;
        const QVariantMap carol{{QStringLiteral("account"), QStringLiteral("carol")}};
        QCOMPARE(manager.RequestConnection(QStringLiteral("proto"), carol, busName, path), 0);
        QCOMPARE(manager.RequestConnection(QStringLiteral("proto"), carol, busName, path), NotAvailable);
        QPointer<Server::BaseConnection> connection = manager.connections().value(0);
        QVERIFY(connection);
        // Never connected, and told to go.
        QCOMPARE(call(busName, path.path(), QStringLiteral("org.freedesktop.Telepathy.Connection"),
                      QStringLiteral("Disconnect"))
                     .type(),
                 QDBusMessage::ReplyMessage);
        QVERIFY(manager.connections().isEmpty());
        QVERIFY(waitFor([&connection]() { return connection.isNull(); }));
        QVERIFY(waitFor([&busName]() { return !hasOwner(busName); }));
        // The account may connect again.
        QCOMPARE(manager.RequestConnection(QStringLiteral("proto"), carol, busName, path), 0);
    }

    void protocolAndParameters()
    {
        Manager manager;
        QCOMPARE(manager.ListProtocols(), QStringList{QStringLiteral("proto")});
        Tp::ParamSpecList parameters;
        QCOMPARE(manager.GetParameters(QStringLiteral("proto"), parameters), 0);
        QCOMPARE(parameters.size(), 2);
        QCOMPARE(parameters.at(0).name, QStringLiteral("account"));
        QCOMPARE(manager.GetParameters(QStringLiteral("other"), parameters), NotImplemented);
    }
};

VESKO_TEST_MAIN(TestBaseConnectionManager)
#include "tst-base-connection-manager.moc"
