// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

// A test of a connection manager published by the test process itself:
// served while the kit's helpers wait, answered exactly once per call.
#include <telepathy-vesko/telepathy-vesko.h>
#include <telepathy-vesko/test/bus-test.h>
#include <telepathy-vesko/test/raw-caller.h>
#include <telepathy-vesko/test/test-main.h>

namespace {

const QString managerInterface = QStringLiteral("org.freedesktop.Telepathy.ConnectionManager");

class KitManager : public Server::AbstractConnectionManager
{
public:
    KitManager()
        : AbstractConnectionManager(QStringLiteral("kitconsumer"), QStringLiteral("kit"), nullptr)
    {
    }

    int GetParameters(const QString&, Tp::ParamSpecList&) override { return 0; }
    // MyProtocol() hands back the protocol given to the base constructor, so callers get the
    // one-entry list "kit" that the test compares with.
    QStringList ListProtocols() override { return QStringList{MyProtocol()}; }
    int RequestConnection(const QString&, const QVariantMap&, QString&, QDBusObjectPath&) override
    {
        // Returned to the caller as a D-Bus error; the test expects it under the name
        // org.freedesktop.Telepathy.Error.NotImplemented. The two output arguments stay unset.
        return 411; // NotImplemented
    }
};

} // namespace

class TestKitConsumer : public VeskoTest::BusTest
{
    Q_OBJECT

private Q_SLOTS:
    void servedWhileWaiting()
    {
        Server::registerTypes();
        KitManager manager;
        manager.startService();
        // Manager and caller share this thread, so a reply can only come if call() keeps serving
        // events while it waits. An error reply has no list in its first argument, and the
        // comparison then fails on an empty list.
        const QDBusMessage reply = call(manager.getBusName(), manager.getObjectPath(), managerInterface,
                                        QStringLiteral("ListProtocols"));
        QCOMPARE(reply.arguments().value(0).toStringList(), QStringList{QStringLiteral("kit")});

        VeskoTest::RawCaller raw;
        QVERIFY(raw.isConnected());
        const quint32 serial = raw.send(manager.getBusName(), manager.getObjectPath(), managerInterface,
                                        QStringLiteral("RequestConnection"), {QStringLiteral("kit"), QVariantMap()});
        const QList<VeskoTest::RawReply> replies = raw.repliesTo(serial, manager.getBusName(), manager.getObjectPath(),
                                                                 managerInterface, QStringLiteral("ListProtocols"));
        // Must come before constFirst(), which needs a non-empty list: QCOMPARE leaves the test
        // when there is no reply or a second one.
        QCOMPARE(replies.size(), 1);
        QCOMPARE(replies.constFirst().errorName, QStringLiteral("org.freedesktop.Telepathy.Error.NotImplemented"));
    }
};

VESKO_TEST_MAIN(TestKitConsumer)

#include "main.moc"
