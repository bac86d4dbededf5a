// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

// Telepathy's account manager, Mission Control, on the private bus: it finds
// the example through veskoecho.manager and the D-Bus activation file,
// connects an echo account, sets its presence, dispatches a text chat to a
// handler, lets a Telepathy-Qt client use the account's connection and chat,
// and disconnects the account again. mc-tool plays the user.

#include "echo-chat-handler.h"
#include "echo-test-environment.h"
#include "mission-control-account.h"
#include "pending-operations.h"

#include <telepathy-vesko/test/bus-signal-spy.h>
#include <telepathy-vesko/test/bus-test.h>

#include <QDBusObjectPath>

#include <TelepathyQt/Account>
#include <TelepathyQt/ChannelFactory>
#include <TelepathyQt/ClientRegistrar>
#include <TelepathyQt/Connection>
#include <TelepathyQt/ConnectionFactory>
#include <TelepathyQt/Constants>
#include <TelepathyQt/Contact>
#include <TelepathyQt/ContactFactory>
#include <TelepathyQt/ContactManager>
#include <TelepathyQt/Debug>
#include <TelepathyQt/PendingChannelRequest>
#include <TelepathyQt/PendingContacts>
#include <TelepathyQt/PendingReady>
#include <TelepathyQt/ProtocolInfo>
#include <TelepathyQt/TextChannel>
#include <TelepathyQt/Types>

using namespace VeskoTest;

namespace {

// Walks one echo account through its whole life with QtTest slots that run in declaration order
// and build on each other. The first slot creates the account and waits for a stable online state,
// the next registers a handler and collects the dispatched channels, and the Telepathy-Qt client
// slot reuses both the account and the first of those channels. The offline slot then ends the
// connection, so it has to stay behind the others. Outcomes are checked both in the account's
// properties and directly on the bus.
const QString accountManager = QStringLiteral("org.freedesktop.Telepathy.AccountManager");
const QString connectionBus = QStringLiteral("org.freedesktop.Telepathy.Connection.veskoecho.echo.alice_40example_2ecom");
const QString connectionPath = QStringLiteral("/org/freedesktop/Telepathy/Connection/veskoecho/echo/alice_40example_2ecom");
const QString handlerName = QStringLiteral("VeskoEchoTest");

} // namespace

class TestMissionControl : public BusTest
{
    Q_OBJECT

    MissionControlAccount m_account;
    // Null until the first chat row registers the handler. The same registration then serves the
    // second row and is removed in cleanupTestCase().
    Tp::ClientRegistrarPtr m_registrar;
    Tp::SharedPtr<EchoChatHandler> m_handler;

private Q_SLOTS:
    // If the tool is missing, the failure here makes QtTest skip the slots that depend on it.
    void initTestCase()
    {
        Tp::registerTypes();
        Tp::enableWarnings(false);
        const QString missing = MissionControlAccount::missingTool();
        QVERIFY2(missing.isEmpty(), qPrintable(missing));
    }

    void accountConnects()
    {
        QString error;
        QVERIFY2(m_account.add(QStringLiteral("veskoecho/echo"), QStringLiteral("Echo"),
                               QStringLiteral("alice@example.com"), &error),
                 qPrintable(error));
        QVERIFY2(m_account.request(QStringLiteral("available"), &error), qPrintable(error));

        // Mission Control activates veskoecho, asks for a connection,
        // connects it and sets the presence it was asked for.
        QVERIFY2(waitFor([this]() { return m_account.connectionStatus() == Tp::ConnectionStatusConnected; }, 20000),
                 qPrintable(QStringLiteral("ConnectionStatus %1").arg(m_account.connectionStatus())));
        // An exact comparison, because the later slots address the connection by these constants
        // and not by what the account reports.
        QCOMPARE(m_account.property("Connection").value<QDBusObjectPath>().path(), connectionPath);
        QVERIFY(hasOwner(connectionBus));
        // The connection can be up before the presence is settled, so the wait ends only when the
        // status matches and no change is pending at the same time.
        QVERIFY(waitFor([this]() {
            return m_account.currentPresence().status == QLatin1String("available")
                && !m_account.property("ChangingPresence").toBool();
        }));
        QCOMPARE(m_account.currentPresence().type, uint(Tp::ConnectionPresenceTypeAvailable));
        // Settled: nothing changes any more.
        spin(500);
        // The same state is checked again after the pause, so one that was reached briefly and
        // then lost fails here.
        QCOMPARE(m_account.connectionStatus(), uint(Tp::ConnectionStatusConnected));
        QCOMPARE(m_account.currentPresence().status, QStringLiteral("available"));
        QCOMPARE(m_account.property("ChangingPresence").toBool(), false);
    }

    // The example answers EnsureChannel for a ".slow" contact only later.
    void textChatThroughTheDispatcher_data()
    {
        QTest::addColumn<QString>("contact");
        // This row comes first, so its channel is the first in the handler's list, and
        // telepathyQtClient() opens that one again.
        QTest::newRow("answered at once") << "bob@example.com";
        QTest::newRow("answered later") << "carol.slow";
    }

    void textChatThroughTheDispatcher()
    {
        QFETCH(QString, contact);
        QVERIFY(!m_account.isEmpty());
        if (!m_registrar) {
            m_handler = EchoChatHandler::registerAs(handlerName, m_registrar);
            QVERIFY(m_handler);
        }
        const int handledBefore = m_handler->handled.size();

        Tp::AccountPtr account = Tp::Account::create(accountManager, m_account.path());
        QString error;
        QVERIFY2(finishes(account->becomeReady(), &error), qPrintable(error));
        QVERIFY2(finishes(account->ensureTextChat(contact, QDateTime::currentDateTime(),
                                                  TP_QT_IFACE_CLIENT + QLatin1Char('.') + handlerName),
                          &error),
                 qPrintable(error));
        QVERIFY(waitFor([&]() { return m_handler->handled.size() > handledBefore; }));

        const Tp::ChannelPtr chat = m_handler->handled.last();
        QCOMPARE(chat->channelType(), TP_QT_IFACE_CHANNEL_TYPE_TEXT);
        QCOMPARE(chat->targetId(), contact);
        QVERIFY(chat->objectPath().startsWith(connectionPath + QLatin1Char('/')));

        // The dispatched channel is the example's: it echoes.
        BusSignalSpy received(chat->objectPath(), TP_QT_IFACE_CHANNEL_TYPE_TEXT, QStringLiteral("Received"));
        const QDBusMessage sent = call(connectionBus, chat->objectPath(), TP_QT_IFACE_CHANNEL_TYPE_TEXT,
                                       QStringLiteral("Send"), {0u, QStringLiteral("through the dispatcher")});
        QCOMPARE(sent.type(), QDBusMessage::ReplyMessage);
        QVERIFY(received.wait());
        QCOMPARE(received.messages().first().arguments().at(5).toString(), QStringLiteral("through the dispatcher"));
    }

    // A Telepathy-Qt client of the account: it finds the account's protocol
    // in the manager's, and gets the self contact and the peer with the
    // presence the example offers, and the chat's message types.
    void telepathyQtClient()
    {
        // Needs the account from the first slot and at least one channel from the chat slot, and
        // stops here without them.
        QVERIFY(!m_account.isEmpty() && m_handler && !m_handler->handled.isEmpty());
        const QDBusConnection bus = QDBusConnection::sessionBus();
        Tp::ConnectionFactoryPtr connections = Tp::ConnectionFactory::create(bus);
        // With these features on the factory, the connection that the account hands out is
        // prepared with its self contact, with no separate becomeReady() call.
        connections->addFeatures(Tp::Connection::FeatureConnected | Tp::Connection::FeatureSelfContact);
        Tp::AccountPtr account = Tp::Account::create(
            accountManager, m_account.path(), connections, Tp::ChannelFactory::create(bus),
            Tp::ContactFactory::create(Tp::Contact::FeatureSimplePresence));
        QString error;
        // Protocol information is an optional account feature, so it is requested explicitly
        // before protocolInfo() is read.
        QVERIFY2(finishes(account->becomeReady(Tp::Account::FeatureCore | Tp::Account::FeatureProtocolInfo), &error),
                 qPrintable(error));
        QVERIFY(account->protocolInfo().isValid());
        QCOMPARE(account->protocolInfo().name(), QStringLiteral("echo"));
        QCOMPARE(account->cmName(), QStringLiteral("veskoecho"));

        // A ready account may not have its connection object yet, so the pointer is tested for
        // null before its features are.
        QVERIFY(waitFor([&account]() { return account->connection() && account->connection()->isReady(
                                                   Tp::Connection::FeatureConnected | Tp::Connection::FeatureSelfContact); },
                        20000));
        const Tp::ConnectionPtr connection = account->connection();
        QCOMPARE(connection->selfContact()->id(), QStringLiteral("alice@example.com"));
        QCOMPARE(connection->selfContact()->presence().type(), Tp::ConnectionPresenceTypeAvailable);

        // A finished operation deletes itself: its contacts are taken at once.
        Tp::PendingContacts* peers = connection->contactManager()->contactsForIdentifiers(
            {QStringLiteral("bob@example.com")}, Tp::Contact::FeatureSimplePresence);
        QList<Tp::ContactPtr> contacts;
        // This is connected before finishes() starts waiting, so the contacts are copied while the
        // operation still exists. The list that is read afterwards belongs to this slot.
        connect(peers, &Tp::PendingOperation::finished, [&contacts, peers]() { contacts = peers->contacts(); });
        QVERIFY2(finishes(peers, &error), qPrintable(error));
        QCOMPARE(contacts.size(), 1);
        QCOMPARE(contacts.first()->presence().type(), Tp::ConnectionPresenceTypeAvailable);

        // Built from the path alone. The empty map supplies no channel properties, so becoming
        // ready has to fetch them from the service.
        const Tp::TextChannelPtr chat = Tp::TextChannel::create(connection, m_handler->handled.first()->objectPath(),
                                                                QVariantMap());
        QVERIFY2(finishes(chat->becomeReady(Tp::TextChannel::FeatureCore | Tp::TextChannel::FeatureMessageCapabilities),
                          &error),
                 qPrintable(error));
        QVERIFY(chat->hasMessagesInterface());
        // A list comparison, so the example has to offer exactly these three types in this order.
        QCOMPARE(chat->supportedMessageTypes(),
                 (QList<Tp::ChannelTextMessageType>{Tp::ChannelTextMessageTypeNormal, Tp::ChannelTextMessageTypeAction,
                                                    Tp::ChannelTextMessageTypeNotice}));
    }

    void offlineDisconnects()
    {
        QVERIFY(!m_account.isEmpty());
        BusSignalSpy status(connectionPath, QStringLiteral("org.freedesktop.Telepathy.Connection"),
                            QStringLiteral("StatusChanged"));
        QString error;
        QVERIFY2(m_account.request(QStringLiteral("offline"), &error), qPrintable(error));
        QVERIFY(waitFor([this]() { return m_account.connectionStatus() == Tp::ConnectionStatusDisconnected; }, 20000));
        QVERIFY(status.wait());
        QCOMPARE(status.messages().last().arguments().at(0).toUInt(), uint(Tp::ConnectionStatusDisconnected));
        QVERIFY(waitFor([]() { return !hasOwner(connectionBus); }));
        QCOMPARE(m_account.property("Connection").value<QDBusObjectPath>().path(), QStringLiteral("/"));
        QCOMPARE(m_account.currentPresence().type, uint(Tp::ConnectionPresenceTypeOffline));
    }

    // QtTest calls this even when earlier slots have failed, so the registrar may still be null.
    void cleanupTestCase()
    {
        if (m_registrar)
            m_registrar->unregisterClients();
    }
};

ECHO_TEST_MAIN(TestMissionControl)

#include "tst-mission-control.moc"
