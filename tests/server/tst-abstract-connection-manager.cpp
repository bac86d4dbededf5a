#include "bus-test.h"

#include <telepathy-vesko/adaptors/connection-manager-adaptor.h>
#include <telepathy-vesko/server/abstract-connection-manager.h>
#include <telepathy-vesko/server/register-types.h>

#include <QDBusArgument>

#include <TelepathyQt/Types>

namespace {

const QString cmInterface = QStringLiteral("org.freedesktop.Telepathy.ConnectionManager");

class Manager : public Server::AbstractConnectionManager
{
    Q_OBJECT

public:
    explicit Manager(const QString& name)
        : AbstractConnectionManager(name, QStringLiteral("proto"), nullptr)
    {
    }

    int code = 0;
    QStringList protocols{QStringLiteral("proto"), QStringLiteral("other")};
    QString lastProtocol;

    int GetParameters(const QString& protocol, Tp::ParamSpecList& parametersList) override
    {
        lastProtocol = protocol;
        Tp::ParamSpec spec;
        spec.name = QStringLiteral("account");
        spec.flags = 1;
        spec.signature = QStringLiteral("s");
        spec.defaultValue = QDBusVariant(QString());
        parametersList << spec;
        return code;
    }

    QStringList ListProtocols() override { return protocols; }

    int RequestConnection(const QString& protocol, const QVariantMap& parameters, QString& busName,
                          QDBusObjectPath& objectPath) override
    {
        lastProtocol = protocol;
        Q_UNUSED(parameters)
        if (code == 0) {
            busName = QStringLiteral("org.freedesktop.Telepathy.Connection.cm.proto.acc");
            objectPath = QDBusObjectPath(QStringLiteral("/org/freedesktop/Telepathy/Connection/cm/proto/acc"));
        }
        return code;
    }

    void announce(const QString& busName, const QDBusObjectPath& path) { emit NewConnection(busName, path, lastProtocol); }
};

} // namespace

class TestAbstractConnectionManager : public BusTest
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        Tp::registerTypes();
        Server::registerTypes();
    }

    void publishesNameAndPath()
    {
        Manager manager(QStringLiteral("example"));
        manager.startService();
        const QString busName = QStringLiteral("org.freedesktop.Telepathy.ConnectionManager.example");
        QCOMPARE(manager.getBusName(), busName);
        QCOMPARE(manager.getObjectPath(), QStringLiteral("/org/freedesktop/Telepathy/ConnectionManager/example"));
        QVERIFY(hasOwner(busName));
        QCOMPARE(ownerOf(busName), QDBusConnection(busName).baseService());

        const QDBusMessage reply = call(busName, manager.getObjectPath(), cmInterface, QStringLiteral("ListProtocols"));
        QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
        QCOMPARE(reply.arguments().value(0).toStringList(), manager.protocols);
    }

    void errorReplies_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("errorName");
        QTest::newRow("428") << 428 << QStringLiteral("org.freedesktop.Telepathy.Error.InvalidArgument");
        QTest::newRow("411") << 411 << QStringLiteral("org.freedesktop.Telepathy.Error.NotImplemented");
    }

    void errorReplies()
    {
        QFETCH(int, code);
        QFETCH(QString, errorName);
        Manager manager(QStringLiteral("errors%1").arg(code));
        manager.code = code;
        manager.startService();

        QDBusMessage reply = call(manager.getBusName(), manager.getObjectPath(), cmInterface,
                                  QStringLiteral("RequestConnection"), {QStringLiteral("proto"), QVariantMap()});
        QCOMPARE(reply.type(), QDBusMessage::ErrorMessage);
        QCOMPARE(reply.errorName(), errorName);
        QCOMPARE(reply.errorMessage(),
                 QStringLiteral("void Server::ConnectionManagerAdaptor::RequestConnection(const QString&, const "
                                "QVariantMap&, const QDBusMessage&, QString&, QDBusObjectPath&)"));

        reply = call(manager.getBusName(), manager.getObjectPath(), cmInterface, QStringLiteral("GetParameters"),
                     {QStringLiteral("proto")});
        QCOMPARE(reply.type(), QDBusMessage::ErrorMessage);
        QCOMPARE(reply.errorName(), errorName);
        QCOMPARE(reply.errorMessage(),
                 QStringLiteral("Tp::ParamSpecList Server::ConnectionManagerAdaptor::GetParameters(const QString&, "
                                "const QDBusMessage&)"));
    }
};

VESKO_TEST_MAIN(TestAbstractConnectionManager)

#include "tst-abstract-connection-manager.moc"
