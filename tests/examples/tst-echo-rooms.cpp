// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

// The example's rooms as Debian's clients use them, on the private bus,
// through Mission Control: a Telepathy-Qt handler joins a room and sees its
// members with their identifiers, each member's echo of a message with its
// sender, their typing, a kick and an invitation; telepathy-logger logs the
// room's messages with each sender; telepathy-glib and Polari's room object
// see the members, the subject (and set it), a member leaving, the room
// list, and leave; a room closed while messages wait comes back to its
// handler, and Destroy leaves it for good.

#include "echo-chat-handler.h"
#include "echo-test-environment.h"
#include "logged-room-events.h"
#include "mission-control-account.h"
#include "pending-operations.h"

#include <telepathy-vesko/server/register-types.h>
#include <telepathy-vesko/test/bus-signal-spy.h>
#include <telepathy-vesko/test/bus-test.h>
#include <telepathy-vesko/test/test-main.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>

#include <TelepathyQt/Account>
#include <TelepathyQt/ClientRegistrar>
#include <TelepathyQt/Connection>
#include <TelepathyQt/Constants>
#include <TelepathyQt/Contact>
#include <TelepathyQt/ContactManager>
#include <TelepathyQt/Debug>
#include <TelepathyQt/PendingChannelRequest>
#include <TelepathyQt/PendingContacts>
#include <TelepathyQt/PendingReady>
#include <TelepathyQt/ReceivedMessage>
#include <TelepathyQt/TextChannel>
#include <TelepathyQt/Types>

using namespace VeskoTest;

namespace {

const QString accountManager = QStringLiteral("org.freedesktop.Telepathy.AccountManager");
const QString self = QStringLiteral("erin@example.com");
const QString connectionBus = QStringLiteral("org.freedesktop.Telepathy.Connection.veskoecho.echo.erin_40example_2ecom");
const QString connectionPath = QStringLiteral("/org/freedesktop/Telepathy/Connection/veskoecho/echo/erin_40example_2ecom");
const QString handlerName = QStringLiteral("VeskoRoomTest");
const QString alice = QStringLiteral("alice@echo.example");
const QString bob = QStringLiteral("bob@echo.example");
const QString carol = QStringLiteral("carol@echo.example");
const QString dave = QStringLiteral("dave@echo.example");

// The program's output; with its complaints when it failed. The event loop
// keeps running meanwhile: the program may call the test's handler.
QByteArray run(const QString& program, const QStringList& arguments, bool* ok,
               const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    BusTest::waitFor([&process]() { return process.state() == QProcess::NotRunning; }, 60000);
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished();
    }
    *ok = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    const QByteArray output = process.readAllStandardOutput();
    return *ok ? output : output + process.readAllStandardError();
}

QStringList identifiers(const Tp::Contacts& contacts)
{
    QStringList ids;
    for (const Tp::ContactPtr& contact : contacts)
        ids << contact->id();
    ids.sort();
    return ids;
}

} // namespace

class TestEchoRooms : public BusTest
{
    Q_OBJECT

    MissionControlAccount m_account;
    Tp::AccountPtr m_tpAccount;
    Tp::ClientRegistrarPtr m_registrar;
    Tp::SharedPtr<EchoChatHandler> m_handler;
    Tp::TextChannelPtr m_lobby;

    // The room @p name, joined through Mission Control and handed to the
    // handler, ready with the features the handler asks for.
    Tp::TextChannelPtr join(const QString& name, QString* error)
    {
        const int before = m_handler->handled.size();
        if (!finishes(m_tpAccount->ensureTextChatroom(name, QDateTime::currentDateTime(),
                                                      TP_QT_IFACE_CLIENT + QLatin1Char('.') + handlerName),
                      error))
            return Tp::TextChannelPtr();
        if (!waitFor([&]() { return m_handler->handled.size() > before; }))
            *error = QStringLiteral("the room never reached the handler");
        return Tp::TextChannelPtr::qObjectCast(m_handler->handled.value(before));
    }

private Q_SLOTS:
    void initTestCase()
    {
        Tp::registerTypes();
        Server::registerTypes();
        Tp::enableWarnings(false);
        const QString missing = MissionControlAccount::missingTool();
        QVERIFY2(missing.isEmpty(), qPrintable(missing));
        QString error;
        QVERIFY2(m_account.add(QStringLiteral("veskoecho/echo"), QStringLiteral("Rooms"), self, &error),
                 qPrintable(error));
        QVERIFY2(m_account.request(QStringLiteral("available"), &error), qPrintable(error));
        QVERIFY(waitFor([this]() { return m_account.connectionStatus() == 0; }, 20000));
        m_handler = EchoChatHandler::registerAs(handlerName, m_registrar,
                                                Tp::ChannelClassSpecList{Tp::ChannelClassSpec::textChatroom()},
                                                Tp::Features() << Tp::TextChannel::FeatureMessageQueue
                                                               << Tp::TextChannel::FeatureChatState);
        QVERIFY(m_handler);
        m_tpAccount = Tp::Account::create(accountManager, m_account.path());
        QVERIFY2(finishes(m_tpAccount->becomeReady(), &error), qPrintable(error));
    }

    // Telepathy-Qt's text channel of a room, from FeatureCore on: the
    // room's name, the members as contacts with their identifiers, each
    // member's echo from that member, their typing, a kick and an
    // invitation with the actor and reason.
    void telepathyQtRoom()
    {
        QString error;
        m_lobby = join(QStringLiteral("#lobby"), &error);
        QVERIFY2(m_lobby, qPrintable(error));
        QVERIFY(m_lobby->isReady(Tp::TextChannel::FeatureMessageQueue | Tp::TextChannel::FeatureChatState));
        QCOMPARE(m_lobby->targetHandleType(), Tp::HandleTypeRoom);
        QCOMPARE(m_lobby->targetId(), QStringLiteral("#lobby"));
        QVERIFY(m_lobby->interfaces().contains(TP_QT_IFACE_CHANNEL_INTERFACE_GROUP));
        QVERIFY(m_lobby->interfaces().contains(TP_QT_IFACE_CHANNEL_INTERFACE_SUBJECT));
        QCOMPARE(m_lobby->immutableProperties().value(TP_QT_IFACE_CHANNEL_INTERFACE_ROOM + QLatin1String(".RoomName"))
                     .toString(),
                 QStringLiteral("#lobby"));
        QCOMPARE(identifiers(m_lobby->groupContacts()), (QStringList{alice, bob, carol, self}));
        QCOMPARE(m_lobby->groupSelfContact()->id(), self);
        QVERIFY(m_lobby->groupCanAddContacts());
        QVERIFY(m_lobby->groupCanRemoveContacts());
        QVERIFY(m_lobby->groupCanDepartWithMessage());

        // What the channel tells, collected while this test runs.
        QObject listening;
        QStringList senders;
        connect(m_lobby.data(), &Tp::TextChannel::messageReceived, &listening,
                [&senders](const Tp::ReceivedMessage& message) {
                    senders << message.sender()->id() + QLatin1String(": ") + message.text();
                });
        QStringList typing;
        connect(m_lobby.data(), &Tp::TextChannel::chatStateChanged, &listening,
                [&typing](const Tp::ContactPtr& contact, Tp::ChannelChatState state) {
                    if (state == Tp::ChannelChatStateComposing)
                        typing << contact->id();
                });
        QVERIFY2(finishes(m_lobby->send(QStringLiteral("hello room")), &error), qPrintable(error));
        QVERIFY(waitFor([&senders]() { return senders.size() == 3; }));
        senders.sort();
        QCOMPARE(senders, (QStringList{alice + QLatin1String(": hello room"), bob + QLatin1String(": hello room"),
                                       carol + QLatin1String(": hello room")}));
        typing.sort();
        QCOMPARE(typing, (QStringList{alice, bob, carol}));

        struct Change
        {
            QStringList added, removed;
            QString actor;
            uint reason;
        };
        QList<Change> changes;
        connect(m_lobby.data(), &Tp::Channel::groupMembersChanged, &listening,
                [&changes](const Tp::Contacts& added, const Tp::Contacts&, const Tp::Contacts&,
                           const Tp::Contacts& removed, const Tp::Channel::GroupMemberChangeDetails& details) {
                    changes << Change{identifiers(added), identifiers(removed),
                                      details.hasActor() ? details.actor()->id() : QString(), uint(details.reason())};
                });
        const Tp::ContactPtr bobContact = *std::find_if(
            m_lobby->groupContacts().cbegin(), m_lobby->groupContacts().cend(),
            [](const Tp::ContactPtr& contact) { return contact->id() == bob; });
        QVERIFY2(finishes(m_lobby->groupRemoveContacts({bobContact}, QStringLiteral("out")), &error), qPrintable(error));
        QVERIFY(waitFor([&changes]() { return !changes.isEmpty(); }));
        QCOMPARE(changes.first().removed, QStringList{bob});
        QCOMPARE(changes.first().actor, self);
        QCOMPARE(changes.first().reason, uint(Tp::ChannelGroupChangeReasonKicked));

        const Tp::ConnectionPtr connection = m_lobby->connection();
        Tp::ContactPtr daveContact;
        QVERIFY2(finishes(connection->contactManager()->contactsForIdentifiers({dave}), &error,
                          [&daveContact](Tp::PendingOperation* operation) {
                              daveContact = static_cast<Tp::PendingContacts*>(operation)->contacts().value(0);
                          }),
                 qPrintable(error));
        QVERIFY(daveContact);
        QVERIFY2(finishes(m_lobby->groupAddContacts({daveContact}), &error), qPrintable(error));
        QVERIFY(waitFor([&changes]() { return changes.size() == 2; }));
        QCOMPARE(changes.at(1).added, QStringList{dave});
        QCOMPARE(changes.at(1).reason, uint(Tp::ChannelGroupChangeReasonInvited));
        QCOMPARE(identifiers(m_lobby->groupContacts()), (QStringList{alice, carol, dave, self}));
    }

    // telepathy-logger, the Observer Mission Control started, logs the
    // room's messages: the user's, and each member's under its name.
    void loggerLogsTheRoom()
    {
        if (QStandardPaths::locate(QStandardPaths::GenericDataLocation,
                                   QStringLiteral("telepathy/clients/Logger.client"))
                .isEmpty())
            QSKIP("telepathy-logger is missing (Debian package telepathy-logger)");
        QStringList logged;
        const QStringList expected{QLatin1String("in ") + alice + QLatin1String(": hello room"),
                                   QLatin1String("in ") + bob + QLatin1String(": hello room"),
                                   QLatin1String("in ") + carol + QLatin1String(": hello room"),
                                   QLatin1String("out ") + self + QLatin1String(": hello room")};
        waitFor([&]() {
            logged = loggedRoomEvents(QStringLiteral(VESKO_LOGGED_EVENTS_SCRIPT), m_account.path(), QStringLiteral("#lobby"));
            return logged == expected;
        }, 20000);
        QVERIFY2(logged == expected, qPrintable(logged.join(QLatin1Char('\n'))));
    }

    // telepathy-glib's TpTextChannel with its Group feature, and Polari's
    // room object, on the same room: the members with their identifiers,
    // the subject read and set, a member leaving, the room list, and the
    // user leaving.
    void telepathyGlibRoom()
    {
        QVERIFY(m_lobby);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Polari's introspection data and library live in a folder of its own.
        const QString polari = QStringLiteral("/usr/lib/x86_64-linux-gnu/polari");
        environment.insert(QStringLiteral("GI_TYPELIB_PATH"), polari + QLatin1String("/girepository-1.0"));
        environment.insert(QStringLiteral("LD_LIBRARY_PATH"), polari);
        BusSignalSpy closed(m_lobby->objectPath(), TP_QT_IFACE_CHANNEL, QStringLiteral("Closed"));
        bool ok = false;
        const QByteArray output = run(QStringLiteral("/usr/bin/python3"),
                                      {QStringLiteral(VESKO_ROOM_CLIENT_SCRIPT), m_account.path(),
                                       QStringLiteral("#lobby"), carol,
                                       TP_QT_IFACE_CLIENT + QLatin1Char('.') + handlerName},
                                      &ok, environment);
        QVERIFY2(ok, output.constData());
        QList<QJsonObject> seen;
        for (const QByteArray& line : output.split('\n')) {
            if (!line.isEmpty())
                seen << QJsonDocument::fromJson(line).object();
        }
        QCOMPARE(seen.size(), 6);
        QCOMPARE(seen.at(0).value(QLatin1String("members")).toVariant().toStringList(),
                 (QStringList{alice, carol, dave, self}));
        QCOMPARE(seen.at(0).value(QLatin1String("self")).toString(), self);
        QCOMPARE(seen.at(1).value(QLatin1String("topic")).toString(), QStringLiteral("Welcome to #lobby"));
        QCOMPARE(seen.at(2).value(QLatin1String("topic set")).toString(), QStringLiteral("set by polari"));
        QCOMPARE(seen.at(3).value(QLatin1String("left")).toVariant().toStringList(), QStringList{carol});
        QCOMPARE(seen.at(3).value(QLatin1String("actor")).toString(), self);
        QCOMPARE(seen.at(3).value(QLatin1String("reason")).toInt(), int(Tp::ChannelGroupChangeReasonKicked));
        const QJsonArray rooms = seen.at(4).value(QLatin1String("rooms")).toArray();
        QCOMPARE(rooms.size(), 2);
        QCOMPARE(rooms.at(0).toArray().at(0).toString(), QStringLiteral("#lobby"));
        QCOMPARE(rooms.at(0).toArray().at(1).toString(), QStringLiteral("Welcome to #lobby"));
        QCOMPARE(rooms.at(0).toArray().at(2).toInt(), 4);
        QCOMPARE(rooms.at(1).toArray().at(0).toString(), QStringLiteral("#tea"));
        QVERIFY2(seen.at(5).contains(QLatin1String("invalidated")), qPrintable(QJsonDocument(seen.at(5)).toJson()));
        QVERIFY(closed.wait());
        QVERIFY(waitFor([this]() { return !m_lobby->isValid(); }));
    }

    // Closed while messages wait, a room comes back to its handler at once,
    // unrequested, from the one who wrote first, with the messages; Destroy
    // leaves it for good.
    void closedRoomComesBack()
    {
        QString error;
        const Tp::TextChannelPtr tea = join(QStringLiteral("#tea"), &error);
        QVERIFY2(tea, qPrintable(error));
        QVERIFY2(finishes(tea->send(QStringLiteral("anyone?")), &error), qPrintable(error));
        QVERIFY(waitFor([&tea]() { return tea->messageQueue().size() == 3; }));
        const int handled = m_handler->handled.size();
        QVERIFY2(finishes(tea->requestClose(), &error), qPrintable(error));
        QVERIFY(waitFor([&]() { return m_handler->handled.size() > handled; }));
        const Tp::TextChannelPtr back = Tp::TextChannelPtr::qObjectCast(m_handler->handled.last());
        QCOMPARE(back->objectPath(), tea->objectPath());
        QVERIFY(!back->isRequested());
        QCOMPARE(back->messageQueue().size(), 3);
        QVERIFY(back->initiatorContact());
        QVERIFY(QStringList({alice, bob, carol}).contains(back->initiatorContact()->id()));
        QVERIFY(back->groupContacts().contains(back->groupSelfContact()));

        BusSignalSpy closed(back->objectPath(), TP_QT_IFACE_CHANNEL, QStringLiteral("Closed"));
        QDBusMessage destroy = call(connectionBus, back->objectPath(), TP_QT_IFACE_CHANNEL_INTERFACE_DESTROYABLE,
                                    QStringLiteral("Destroy"));
        QCOMPARE(destroy.type(), QDBusMessage::ReplyMessage);
        QVERIFY(closed.wait());
        spin(200);
        QCOMPARE(m_handler->handled.size(), handled + 1);
    }

    // Disconnect closes a room with messages waiting for good: it is not
    // announced again on its way out. Last: the connection ends.
    void disconnectClosesRoomsForGood()
    {
        QString error;
        const Tp::TextChannelPtr last = join(QStringLiteral("#last"), &error);
        QVERIFY2(last, qPrintable(error));
        QVERIFY2(finishes(last->send(QStringLiteral("anyone?")), &error), qPrintable(error));
        QVERIFY(waitFor([&last]() { return last->messageQueue().size() == 3; }));
        BusSignalSpy closed(last->objectPath(), TP_QT_IFACE_CHANNEL, QStringLiteral("Closed"));
        BusSignalSpy announced(connectionPath, TP_QT_IFACE_CONNECTION_INTERFACE_REQUESTS,
                               QStringLiteral("NewChannels"));
        BusSignalSpy status(connectionPath, TP_QT_IFACE_CONNECTION, QStringLiteral("StatusChanged"));
        QCOMPARE(call(connectionBus, connectionPath, TP_QT_IFACE_CONNECTION, QStringLiteral("Disconnect")).type(),
                 QDBusMessage::ReplyMessage);
        QVERIFY(waitFor([&status]() {
            return !status.messages().isEmpty()
                && status.messages().first().arguments().value(0).toUInt() == Tp::ConnectionStatusDisconnected;
        }));
        QCOMPARE(closed.messages().size(), 1);
        QCOMPARE(announced.messages().size(), 0);
    }

    void cleanupTestCase()
    {
        if (m_registrar)
            m_registrar->unregisterClients();
        QString error;
        if (!m_account.isEmpty())
            m_account.request(QStringLiteral("offline"), &error);
        waitFor([]() { return !hasOwner(connectionBus); }, 10000);
    }
};

int main(int argc, char** argv)
{
    // The logger reads its settings through GSettings: the defaults, with no
    // settings daemon behind them.
    qputenv("GSETTINGS_BACKEND", "memory");
    EchoTestEnvironment environment(QStringLiteral(VESKO_ECHO_DATA_DIR));
    return veskoTestMain(argc, argv, []() -> QObject* { return new TestEchoRooms; }, nullptr);
}

#include "tst-echo-rooms.moc"
