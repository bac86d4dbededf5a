// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

// The minimal example (examples/minimal, built against the installed
// library) driven by real clients on the private bus: Mission Control
// connects an account, sets its presence, dispatches a chat and takes the
// account offline, and folks lists the user and the roster from that
// account; a Telepathy-Qt client connects, reads the roster with
// presences, changes its own presence, chats and disconnects, with the
// minimal example and with its twin on Telepathy-Qt's service classes.

#include "echo-chat-handler.h"
#include "echo-test-environment.h"
#include "folks-individuals.h"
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
#include <TelepathyQt/ConnectionLowlevel>
#include <TelepathyQt/ConnectionManager>
#include <TelepathyQt/ConnectionManagerLowlevel>
#include <TelepathyQt/Constants>
#include <TelepathyQt/Contact>
#include <TelepathyQt/ContactFactory>
#include <TelepathyQt/ContactManager>
#include <TelepathyQt/Debug>
#include <TelepathyQt/Message>
#include <TelepathyQt/PendingChannel>
#include <TelepathyQt/PendingChannelRequest>
#include <TelepathyQt/PendingConnection>
#include <TelepathyQt/PendingContacts>
#include <TelepathyQt/PendingReady>
#include <TelepathyQt/TextChannel>
#include <TelepathyQt/Types>

using namespace VeskoTest;

namespace {

// Exercises a connection manager over D-Bus with a chain of QtTest slots, which run in the order
// they are declared. The Mission Control and folks slots share one account: the first creates it
// and brings it online, the next two chat over it and list its roster, and the fourth takes it
// offline, so they can't be reordered. The data-driven slot at the end stands apart, opening its
// own connection for each manager name and closing it again. Calls that return a pending operation
// go through finishes(), while state that arrives later by signal is polled with waitFor().
const QString accountManager = QStringLiteral("org.freedesktop.Telepathy.AccountManager");
const QString connectionPrefix = QStringLiteral("/org/freedesktop/Telepathy/Connection/veskominimal/minimal/");
const QString handlerName = QStringLiteral("VeskoMinimalTest");

// Telepathy gives a connection's bus name and object path the same elements, so one follows from
// the other: the fixed prefix is cut off and the remaining slashes become dots.
// "/org/freedesktop/Telepathy/Connection/veskominimal/minimal/mc_40example_2ecom" yields
// "org.freedesktop.Telepathy.Connection.veskominimal.minimal.mc_40example_2ecom". The path must
// start with that prefix, because mid() cuts by length without looking at the text.
QString busNameOf(const QString& connectionPath)
{
    return QStringLiteral("org.freedesktop.Telepathy.Connection.")
        + connectionPath.mid(int(qstrlen("/org/freedesktop/Telepathy/Connection/"))).replace(QLatin1Char('/'), QLatin1Char('.'));
}

} // namespace

class TestMinimalClients : public BusTest
{
    Q_OBJECT

    MissionControlAccount m_account;
    // Null until missionControlDispatchesAChat() passes it to registerAs(), so the offline slot
    // tests it before use.
    Tp::ClientRegistrarPtr m_registrar;
    Tp::SharedPtr<EchoChatHandler> m_handler;

private Q_SLOTS:
    // A failure here makes QtTest skip the other slots, so a missing tool is reported once, by its
    // message, and not as a series of timeouts.
    void initTestCase()
    {
        Tp::registerTypes();
        Tp::enableWarnings(false);
        // Setting the variable to any value, even an empty one, turns the debug output on.
        Tp::enableDebug(qEnvironmentVariableIsSet("VESKO_TP_DEBUG"));
        const QString missing = MissionControlAccount::missingTool();
        QVERIFY2(missing.isEmpty(), qPrintable(missing));
    }

    // Leaves the account online with the message "hello world", which folksListsTheRoster() later
    // expects to find in the user's presence.
    void missionControlConnectsWithPresence()
    {
        QString error;
        QVERIFY2(m_account.add(QStringLiteral("veskominimal/minimal"), QStringLiteral("Minimal"),
                               QStringLiteral("mc@example.com"), &error),
                 qPrintable(error));
        QVERIFY2(m_account.request(QStringLiteral("available"), &error, QStringLiteral("hello world")),
                 qPrintable(error));

        QVERIFY(waitFor([this]() { return m_account.connectionStatus() == Tp::ConnectionStatusConnected; },
                        20000));
        // The Connection property holds an object path, so it is unwrapped before comparing. The
        // expected path also pins down how the manager escapes the account id.
        QCOMPARE(m_account.property("Connection").value<QDBusObjectPath>().path(),
                 connectionPrefix + QLatin1String("mc_40example_2ecom"));
        // Being connected does not mean the presence has arrived. Both conditions must hold at the
        // same moment: the status is the one requested and Mission Control no longer reports a
        // change in progress.
        QVERIFY(waitFor([this]() {
            return m_account.currentPresence().status == QLatin1String("available")
                && !m_account.property("ChangingPresence").toBool();
        }));
        QCOMPARE(m_account.currentPresence().type, uint(Tp::ConnectionPresenceTypeAvailable));
        QCOMPARE(m_account.currentPresence().statusMessage, QStringLiteral("hello world"));
    }

    void missionControlDispatchesAChat()
    {
        QVERIFY(!m_account.isEmpty());
        m_handler = EchoChatHandler::registerAs(handlerName, m_registrar);
        QVERIFY(m_handler);

        Tp::AccountPtr account = Tp::Account::create(accountManager, m_account.path());
        QString error;
        QVERIFY2(finishes(account->becomeReady(), &error), qPrintable(error));
        QVERIFY2(finishes(account->ensureTextChat(QStringLiteral("Bob@Example.com"), QDateTime::currentDateTime(),
                                                  TP_QT_IFACE_CLIENT + QLatin1Char('.') + handlerName),
                          &error),
                 qPrintable(error));
        QVERIFY(waitFor([this]() { return !m_handler->handled.isEmpty(); }));
        const Tp::ChannelPtr chat = m_handler->handled.first();
        QCOMPARE(chat->targetId(), QStringLiteral("bob@example.com"));

        BusSignalSpy received(chat->objectPath(), TP_QT_IFACE_CHANNEL_TYPE_TEXT, QStringLiteral("Received"));
        const QDBusMessage sent = call(busNameOf(chat->objectPath().section(QLatin1Char('/'), 0, -2)),
                                       chat->objectPath(), TP_QT_IFACE_CHANNEL_TYPE_TEXT, QStringLiteral("Send"),
                                       {0u, QStringLiteral("through the dispatcher")});
        QCOMPARE(sent.type(), QDBusMessage::ReplyMessage);
        QVERIFY(received.wait());
        QCOMPARE(received.messages().first().arguments().at(5).toString(), QStringLiteral("through the dispatcher"));
    }

    // folks, on the account Mission Control connected: the user with the
    // presence asked for, and each friend as an individual, available.
    void folksListsTheRoster()
    {
        QVERIFY(!m_account.isEmpty());
        // The backend is an optional package, so its absence skips this slot and does not fail it.
        if (!FolksIndividuals::telepathyBackendInstalled())
            QSKIP("folks' Telepathy backend is missing (Debian package libfolks-telepathy26)");
        FolksIndividuals folks;
        QVERIFY2(folks.load(), qPrintable(folks.output()));
        // Exactly the user and the two friends, each its own individual.
        QCOMPARE(folks.individuals().size(), 3);
        // Individuals are matched as text, so the patterns have to reproduce the spacing and
        // quoting of the folks output exactly.
        const QString self = folks.find(QStringLiteral("is-user TRUE"));
        QVERIFY2(self.contains(QLatin1String("im-addresses { 'minimal' : { 'mc@example.com' } }")), qPrintable(self));
        QVERIFY2(self.contains(QLatin1String("presence-type FOLKS_PRESENCE_TYPE_AVAILABLE")), qPrintable(self));
        // The space at the end of the pattern keeps a longer word from matching, such as "hello
        // worlds".
        QVERIFY2(self.contains(QLatin1String("presence-message hello world ")), qPrintable(self));
        for (const char* id : {"alice@example.com", "bob@example.com"}) {
            // The closing brace right after the address means that it is the only one listed for
            // the protocol in this individual; a friend merged with another address would not be
            // found.
            const QString individual =
                folks.find(QStringLiteral("im-addresses { 'minimal' : { '%1' } }").arg(QLatin1String(id)));
            QVERIFY2(!individual.isEmpty(), qPrintable(QLatin1String(id) + QLatin1Char('\n') + folks.output()));
            QVERIFY2(individual.contains(QLatin1String("is-user FALSE")), qPrintable(individual));
            QVERIFY2(individual.contains(QLatin1String("presence-type FOLKS_PRESENCE_TYPE_AVAILABLE")),
                     qPrintable(individual));
        }
    }

    void missionControlGoesOffline()
    {
        QVERIFY(!m_account.isEmpty());
        // Built from constants, so it does not depend on what the account's Connection property
        // holds once the account is offline.
        const QString busName = busNameOf(connectionPrefix + QLatin1String("mc_40example_2ecom"));
        QString error;
        QVERIFY2(m_account.request(QStringLiteral("offline"), &error), qPrintable(error));
        QVERIFY(waitFor([this]() { return m_account.connectionStatus() == Tp::ConnectionStatusDisconnected; },
                        20000));
        // The account's status and the release of the bus name are separate events, so the name is
        // waited for on its own.
        QVERIFY(waitFor([&busName]() { return !hasOwner(busName); }));
        QCOMPARE(m_account.currentPresence().type, uint(Tp::ConnectionPresenceTypeOffline));
        if (m_registrar)
            m_registrar->unregisterClients();
    }

    // The same client flow against the minimal example and against its twin
    // on Telepathy-Qt's service classes (examples/compare).
    void telepathyQtRosterPresenceAndChat_data()
    {
        QTest::addColumn<QString>("managerName");
        QTest::newRow("base classes") << QStringLiteral("veskominimal");
        QTest::newRow("Telepathy-Qt twin") << QStringLiteral("veskotwin");
    }

    // Runs once per data row. The manager name is the only thing that differs, so both
    // implementations have to satisfy the same checks.
    void telepathyQtRosterPresenceAndChat()
    {
        QFETCH(QString, managerName);
        const QDBusConnection bus = QDBusConnection::sessionBus();
        // The contact factory asks for simple presence, so contacts built for this manager's
        // connections come with their presence loaded.
        Tp::ConnectionManagerPtr manager = Tp::ConnectionManager::create(
            bus, managerName, Tp::ConnectionFactory::create(bus), Tp::ChannelFactory::create(bus),
            Tp::ContactFactory::create(Tp::Contact::FeatureSimplePresence));
        QString error;
        QVERIFY2(finishes(manager->becomeReady(), &error), qPrintable(error));
        QVERIFY(manager->supportedProtocols().contains(QStringLiteral("minimal")));
        Tp::PendingConnection* pending = manager->lowlevel()->requestConnection(
            QStringLiteral("minimal"), QVariantMap{{QStringLiteral("account"), QStringLiteral("qt@example.com")}});
        Tp::ConnectionPtr connection;
        QVERIFY2(finishes(pending, &error,
                          [&connection](Tp::PendingOperation* done) {
                              // The connection is taken inside the callback because a pending
                              // operation deletes itself after finishing, so the pointer can't be
                              // used once finishes() has returned.
                              connection = static_cast<Tp::PendingConnection*>(done)->connection();
                          }),
                 qPrintable(error));

        // The requested connection is still offline at this point. The operation ends when it is
        // connected and its self contact is ready, so both can be compared next without polling.
        QVERIFY2(finishes(connection->lowlevel()->requestConnect(Tp::Connection::FeatureSelfContact), &error),
                 qPrintable(error));
        QCOMPARE(connection->status(), Tp::ConnectionStatusConnected);
        QCOMPARE(connection->selfContact()->id(), QStringLiteral("qt@example.com"));

        // The roster: both friends, subscribed both ways, available.
        QVERIFY2(finishes(connection->becomeReady(Tp::Connection::FeatureRoster | Tp::Connection::FeatureSimplePresence),
                          &error),
                 qPrintable(error));
        QCOMPARE(connection->contactManager()->state(), Tp::ContactListStateSuccess);
        QStringList ids;
        for (const Tp::ContactPtr& contact : connection->contactManager()->allKnownContacts()) {
            // The user's own contact is left out so that the list can be compared with the two
            // friends alone.
            if (contact == connection->selfContact())
                continue;
            ids << contact->id();
            QCOMPARE(contact->subscriptionState(), Tp::Contact::PresenceStateYes);
            QCOMPARE(contact->publishState(), Tp::Contact::PresenceStateYes);
            QCOMPARE(int(contact->presence().type()), int(Tp::ConnectionPresenceTypeAvailable));
        }
        // Known contacts come as a set with no fixed order, so the ids are sorted before the
        // comparison.
        ids.sort();
        QCOMPARE(ids, (QStringList{QStringLiteral("alice@example.com"), QStringLiteral("bob@example.com")}));

        // The user's own presence, set and seen back as a change.
        Tp::ContactPtr self = connection->selfContact();
        QVERIFY2(finishes(connection->lowlevel()->setSelfPresence(QStringLiteral("away"), QStringLiteral("brb")), &error),
                 qPrintable(error));
        // The self contact's presence follows from the service's change signal, which the finished
        // call does not guarantee to have been processed. Status and message belong to one
        // presence value, so the message needs no wait of its own.
        QVERIFY(waitFor([&self]() { return self->presence().status() == QLatin1String("away"); }));
        QCOMPARE(self->presence().statusMessage(), QStringLiteral("brb"));

        // A chat with a friend, who echoes; the echo is acknowledged.
        Tp::PendingChannel* channel = connection->lowlevel()->ensureChannel(QVariantMap{
            {TP_QT_IFACE_CHANNEL + QLatin1String(".ChannelType"), TP_QT_IFACE_CHANNEL_TYPE_TEXT},
            {TP_QT_IFACE_CHANNEL + QLatin1String(".TargetHandleType"), uint(Tp::HandleTypeContact)},
            {TP_QT_IFACE_CHANNEL + QLatin1String(".TargetID"), QStringLiteral("alice@example.com")}});
        Tp::TextChannelPtr chat;
        QVERIFY2(finishes(channel, &error,
                          [&chat](Tp::PendingOperation* done) {
                              // The cast gives null if the channel is not a TextChannel, which the
                              // check after the wait catches.
                              chat = Tp::TextChannelPtr::qObjectCast(static_cast<Tp::PendingChannel*>(done)->channel());
                          }),
                 qPrintable(error));
        QVERIFY(chat);
        // Telepathy-Qt reports incoming messages through messageReceived only when the message
        // queue feature is ready, so this comes before connecting and sending.
        QVERIFY2(finishes(chat->becomeReady(Tp::TextChannel::FeatureMessageQueue), &error), qPrintable(error));
        QList<Tp::ReceivedMessage> received;
        // Connected before the send, so that the echo can't arrive unseen.
        connect(chat.data(), &Tp::TextChannel::messageReceived, this,
                [&received](const Tp::ReceivedMessage& message) { received << message; });
        QVERIFY2(finishes(chat->send(QStringLiteral("hello alice")), &error), qPrintable(error));
        QVERIFY(waitFor([&received]() { return !received.isEmpty(); }));
        QCOMPARE(received.first().text(), QStringLiteral("hello alice"));
        // The echo must name the friend as its sender, which tells it apart from the user's own
        // message with the same text.
        QCOMPARE(received.first().sender()->id(), QStringLiteral("alice@example.com"));
        // acknowledge() returns nothing to wait on, so its effect is read from the queue becoming
        // empty.
        chat->acknowledge(received);
        QVERIFY(waitFor([&chat]() { return chat->messageQueue().isEmpty(); }));

        // Derived from the path of the connection itself, so it fits whichever manager the row has
        // chosen.
        const QString busName = busNameOf(connection->objectPath());
        QVERIFY2(finishes(connection->lowlevel()->requestDisconnect(), &error), qPrintable(error));
        QVERIFY(waitFor([&busName]() { return !hasOwner(busName); }));
    }
};

ECHO_TEST_MAIN(TestMinimalClients)

#include "tst-minimal-clients.moc"
