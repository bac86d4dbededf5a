// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

// Mission Control on a base-class manager whose .manager file declares a
// port of type q with a default, as IRC managers do: Mission Control sends
// the port it stored as an unsigned 32-bit integer, and leaves out one the
// user never set. Both accounts connect, and the connection is made with
// the port in its declared type.

#include "echo-test-environment.h"
#include "mission-control-account.h"

#include <telepathy-vesko/base/base-connection-manager.h>
#include <telepathy-vesko/base/base-connection.h>
#include <telepathy-vesko/base/presence-store.h>
#include <telepathy-vesko/server/name-escaping.h>
#include <telepathy-vesko/server/register-types.h>
#include <telepathy-vesko/test/bus-test.h>

#include <QDir>
#include <QFile>

#include <TelepathyQt/Constants>
#include <TelepathyQt/Debug>
#include <TelepathyQt/Types>

using namespace VeskoTest;

namespace {

const char managerFile[] = "[ConnectionManager]\n"
                           "Name=veskoport\n"
                           "BusName=org.freedesktop.Telepathy.ConnectionManager.veskoport\n"
                           "ObjectPath=/org/freedesktop/Telepathy/ConnectionManager/veskoport\n"
                           "\n"
                           "[Protocol line]\n"
                           "param-account=s required\n"
                           "param-port=q\n"
                           "default-port=6667\n";

class LineConnection : public Server::BaseConnection, public Server::PresenceStore
{
public:
    LineConnection(const QString& account, QObject* parent)
        : BaseConnection(QStringLiteral("veskoport"), QStringLiteral("line"), Server::escapeName(account), parent)
        , PresenceStore(this)
    {
        handles().addHandleType(Tp::HandleTypeContact);
        setSelfIdentifier(account);
    }
};

class PortManager : public Server::BaseConnectionManager
{
public:
    PortManager()
        : BaseConnectionManager(QStringLiteral("veskoport"), QStringLiteral("line"),
                                {{QStringLiteral("account"), Tp::ConnMgrParamFlagRequired, QStringLiteral("s"),
                                  QDBusVariant(QString())},
                                 {QStringLiteral("port"), Tp::ConnMgrParamFlagHasDefault, QStringLiteral("q"),
                                  QDBusVariant(QVariant::fromValue(ushort(6667)))}})
    {
    }

    QMap<QString, QVariant> ports; // by account, as createConnection() got them

protected:
    Server::BaseConnection* createConnection(const QVariantMap& parameters, int&) override
    {
        const QString account = parameters.value(QStringLiteral("account")).toString();
        ports.insert(account, parameters.value(QStringLiteral("port")));
        return new LineConnection(account, this);
    }
};

} // namespace

class TestMissionControlPort : public BusTest
{
    Q_OBJECT

    PortManager* m_manager = nullptr;

private Q_SLOTS:
    void initTestCase()
    {
        Tp::registerTypes();
        Server::registerTypes();
        Tp::enableWarnings(false);
        const QString missing = MissionControlAccount::missingTool();
        QVERIFY2(missing.isEmpty(), qPrintable(missing));
        // Where Mission Control looks first, before it is started.
        const QString folder = EchoTestEnvironment::instance()->root() + QLatin1String("/data/telepathy/managers");
        QVERIFY(QDir().mkpath(folder));
        QFile file(folder + QLatin1String("/veskoport.manager"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(managerFile);
        file.close();
        m_manager = new PortManager;
        m_manager->setParent(this);
        m_manager->startService();
        QVERIFY(m_manager->isPublished());
    }

    void accountsConnect_data()
    {
        QTest::addColumn<QString>("account");
        QTest::addColumn<QStringList>("parameters");
        QTest::addColumn<int>("port");
        QTest::newRow("port set") << "alice" << QStringList{QStringLiteral("uint:port=6697")} << 6697;
        QTest::newRow("port left to its default") << "bob" << QStringList() << 6667;
    }

    void accountsConnect()
    {
        QFETCH(QString, account);
        QFETCH(QStringList, parameters);
        QFETCH(int, port);
        MissionControlAccount mc;
        QString error;
        QVERIFY2(mc.add(QStringLiteral("veskoport/line"), account, account, &error, parameters), qPrintable(error));
        QVERIFY2(mc.request(QStringLiteral("available"), &error), qPrintable(error));
        QVERIFY2(waitFor([&mc]() { return mc.connectionStatus() == Tp::ConnectionStatusConnected; }, 20000),
                 qPrintable(QStringLiteral("ConnectionStatus %1, ConnectionError %2")
                                .arg(mc.connectionStatus())
                                .arg(mc.property("ConnectionError").toString())));
        const QVariant seen = m_manager->ports.value(account);
        QCOMPARE(seen.userType(), int(QMetaType::UShort));
        QCOMPARE(seen.toInt(), port);
        QVERIFY2(mc.request(QStringLiteral("offline"), &error), qPrintable(error));
        QVERIFY(waitFor([&mc]() { return mc.connectionStatus() == Tp::ConnectionStatusDisconnected; }, 20000));
    }
};

int main(int argc, char** argv)
{
    EchoTestEnvironment environment(QString{});
    return veskoTestMain(argc, argv, []() -> QObject* { return new TestMissionControlPort; }, nullptr);
}

#include "tst-mission-control-port.moc"
