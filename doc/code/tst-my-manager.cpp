// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: BSD-3-Clause

// The test of the testing guide: a connection manager's own test on the
// test kit, published in the test process. It runs with the suite.

#include <telepathy-vesko/base/base-connection-manager.h>
#include <telepathy-vesko/base/protocol-definition.h>
#include <telepathy-vesko/server/error-code.h>
#include <telepathy-vesko/server/register-types.h>

#include <TelepathyQt/Constants>
#include <TelepathyQt/Types>

class MyManager : public Server::BaseConnectionManager
{
public:
    MyManager()
        : BaseConnectionManager(QStringLiteral("mycm"), {protocol()})
    {
    }

private:
    static Server::ProtocolDefinition protocol()
    {
        Server::ProtocolDefinition definition(QStringLiteral("my-protocol"));
        definition.addParameter(QStringLiteral("account"), QStringLiteral("s"), Tp::ConnMgrParamFlagRequired);
        return definition;
    }

    Server::BaseConnection* createConnection(const QVariantMap&, int& error) override
    {
        error = Server::ErrorCode::NetworkError; // no network in this test
        return nullptr;
    }
};

//! [test]
#include <telepathy-vesko/test/bus-test.h>
#include <telepathy-vesko/test/test-main.h>

#include <QtTest>

class TestMyManager : public VeskoTest::BusTest
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        Tp::registerTypes();
        Server::registerTypes();
    }

    void listsItsProtocol()
    {
        MyManager manager;
        manager.startService();
        const QDBusMessage reply = call(manager.getBusName(), manager.getObjectPath(),
                                        QStringLiteral("org.freedesktop.Telepathy.ConnectionManager"),
                                        QStringLiteral("ListProtocols"));
        QCOMPARE(reply.arguments().value(0).toStringList(), QStringList{QStringLiteral("my-protocol")});
    }

    void refusesAnAccountWithoutItsName()
    {
        MyManager manager;
        manager.startService();
        const QDBusMessage reply = call(manager.getBusName(), manager.getObjectPath(),
                                        QStringLiteral("org.freedesktop.Telepathy.ConnectionManager"),
                                        QStringLiteral("RequestConnection"),
                                        {QStringLiteral("my-protocol"), QVariantMap()});
        QCOMPARE(reply.errorName(), QStringLiteral("org.freedesktop.Telepathy.Error.InvalidArgument"));
    }
};

VESKO_TEST_MAIN(TestMyManager)
#include "tst-my-manager.moc"
//! [test]
