// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

// An IRC connection manager driven by Telepathy's own clients, against an
// IRC server of the test's own with a scripted peer: Mission Control keeps
// the account (mc-tool plays the user), Telepathy-Qt chats through it.
// Built once for each IRC connection manager (VESKO_IRC_MANAGER), so that
// the IRC example passes every row the reference, telepathy-idle, passes.

#include "echo-chat-handler.h"
#include "echo-test-environment.h"
#include "irc-peer.h"
#include "logged-room-events.h"
#include "irc-server.h"
#include "mission-control-account.h"
#include "pending-operations.h"

#include <telepathy-vesko/test/bus-signal-spy.h>
#include <telepathy-vesko/test/bus-test.h>

#include <QDBusObjectPath>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>

#include <TelepathyQt/Account>
#include <TelepathyQt/ChannelClassSpec>
#include <TelepathyQt/ChannelFactory>
#include <TelepathyQt/ClientRegistrar>
#include <TelepathyQt/Connection>
#include <TelepathyQt/ConnectionFactory>
#include <TelepathyQt/Constants>
#include <TelepathyQt/Contact>
#include <TelepathyQt/ContactFactory>
#include <TelepathyQt/Debug>
#include <TelepathyQt/Message>
#include <TelepathyQt/PendingChannelRequest>
#include <TelepathyQt/PendingReady>
#include <TelepathyQt/ReceivedMessage>
#include <TelepathyQt/Types>
#include <TelepathyQt/TextChannel>

using namespace VeskoTest;

namespace {

const QString manager = QStringLiteral(VESKO_IRC_MANAGER);
const QString accountManager = QStringLiteral("org.freedesktop.Telepathy.AccountManager");
const QString handlerName = QStringLiteral("VeskoIrcTest");
const QString ifaceConnection = QStringLiteral("org.freedesktop.Telepathy.Connection");
const QString nick = QStringLiteral("tester");

struct Received
{
    uint type;
    QString sender;
    QString text;
    bool operator==(const Received& other) const
    {
        return type == other.type && sender == other.sender && text == other.text;
    }
};

QString describe(const QList<Received>& messages)
{
    QStringList lines;
    for (const Received& message : messages)
        lines << QStringLiteral("%1 %2: %3").arg(message.type).arg(message.sender, message.text);
    return lines.join(QLatin1Char('\n'));
}

} // namespace

class TestIrcClients : public BusTest
{
    Q_OBJECT

    IrcServer m_server;
    IrcPeer m_peer{QStringLiteral("peer")};
    MissionControlAccount m_account;
    Tp::ClientRegistrarPtr m_registrar;
    Tp::SharedPtr<EchoChatHandler> m_handler;
    Tp::AccountPtr m_client; // the account as a Telepathy-Qt client sees it
    Tp::TextChannelPtr m_room; // #test, once joined
    QStringList m_changes;     // its member changes, as memberChange() writes them

    Tp::ConnectionPtr connection() const { return m_client->connection(); }

    // The text channel the handler got last, ready with its message queue.
    Tp::TextChannelPtr readyChat(int handledBefore, QString* error)
    {
        if (!waitFor([&]() { return m_handler->handled.size() > handledBefore; }, 20000)) {
            *error = QStringLiteral("no channel reached the handler");
            return Tp::TextChannelPtr();
        }
        const Tp::TextChannelPtr chat = Tp::TextChannel::create(
            connection(), m_handler->handled.last()->objectPath(), m_handler->handled.last()->immutableProperties());
        return finishes(chat->becomeReady(Tp::TextChannel::FeatureMessageQueue), error) ? chat : Tp::TextChannelPtr();
    }

    // Waits until @p chat has @p count messages in its queue; their types,
    // senders and texts.
    QList<Received> received(const Tp::TextChannelPtr& chat, int count)
    {
        waitFor([&]() { return chat->messageQueue().size() >= count; }, 10000);
        QList<Received> messages;
        for (const Tp::ReceivedMessage& message : chat->messageQueue())
            messages << Received{uint(message.messageType()), message.sender() ? message.sender()->id() : QString(),
                                 message.text()};
        return messages;
    }

    // A member change as Telepathy-Qt reports it: "+added -removed by
    // actor (reason): message", ids sorted.
    void memberChanged(const Tp::Contacts& added, const Tp::Contacts&, const Tp::Contacts&, const Tp::Contacts& removed,
                       const Tp::Channel::GroupMemberChangeDetails& details)
    {
        const auto ids = [](const Tp::Contacts& contacts) {
            QStringList found;
            for (const Tp::ContactPtr& contact : contacts)
                found << contact->id();
            found.sort();
            return found.join(QLatin1Char(','));
        };
        m_changes << QStringLiteral("+%1 -%2 by %3 (%4): %5")
                         .arg(ids(added), ids(removed), details.actor() ? details.actor()->id() : QString())
                         .arg(details.reason())
                         .arg(details.message());
    }

    static QStringList ids(const Tp::Contacts& contacts)
    {
        QStringList found;
        for (const Tp::ContactPtr& contact : contacts)
            found << contact->id();
        found.sort();
        return found;
    }

private Q_SLOTS:
    void initTestCase()
    {
        Tp::registerTypes();
        Tp::enableWarnings(false);
        for (const QString& missing : {MissionControlAccount::missingTool(), IrcServer::missingServer()})
            QVERIFY2(missing.isEmpty(), qPrintable(missing));
        QString error;
        QVERIFY2(m_server.enableTls(&error), qPrintable(error));
        QVERIFY2(m_server.start(&error), qPrintable(error));
        QVERIFY2(m_peer.connectTo(m_server, &error), qPrintable(error));
        // The peer opens #test, so it is its operator, and sets its topic.
        m_peer.send(QStringLiteral("JOIN #test"));
        m_peer.send(QStringLiteral("TOPIC #test :the topic of the day"));
        QVERIFY(m_peer.waitForLine(QStringLiteral(" TOPIC #test :the topic of the day$")).hasMatch());
        m_handler = EchoChatHandler::registerAs(handlerName, m_registrar,
                                                Tp::ChannelClassSpecList() << Tp::ChannelClassSpec::textChat()
                                                                           << Tp::ChannelClassSpec::textChatroom());
        QVERIFY(m_handler);
    }

    // Mission Control connects the account, with the port in the type the
    // manager declares.
    void connects()
    {
        QString error;
        QVERIFY2(m_account.add(manager + QLatin1String("/irc"), QStringLiteral("IRC"), nick, &error,
                               {QStringLiteral("string:server=") + m_server.host(),
                                QStringLiteral("uint:port=%1").arg(m_server.port())}),
                 qPrintable(error));
        QVERIFY2(m_account.request(QStringLiteral("available"), &error), qPrintable(error));
        QVERIFY2(waitFor([this]() { return m_account.connectionStatus() == Tp::ConnectionStatusConnected; }, 20000),
                 qPrintable(QStringLiteral("status %1").arg(m_account.connectionStatus())));

        const QDBusConnection bus = QDBusConnection::sessionBus();
        Tp::ConnectionFactoryPtr connections = Tp::ConnectionFactory::create(bus);
        connections->addFeatures(Tp::Connection::FeatureConnected | Tp::Connection::FeatureSelfContact);
        m_client = Tp::Account::create(accountManager, m_account.path(), connections, Tp::ChannelFactory::create(bus),
                                       Tp::ContactFactory::create(Tp::Contact::FeatureAlias));
        QVERIFY2(finishes(m_client->becomeReady(), &error), qPrintable(error));
        QVERIFY(waitFor([this]() {
            return connection() && connection()->isReady(Tp::Connection::FeatureConnected | Tp::Connection::FeatureSelfContact);
        }, 20000));
        QCOMPARE(connection()->selfContact()->id(), nick);
        QCOMPARE(connection()->selfContact()->alias(), nick);
    }

    // Away with a message, and back: the server tells others (RPL_AWAY in
    // WHOIS).
    void away()
    {
        QVERIFY(m_client && connection());
        if (manager == QLatin1String("idle"))
            QSKIP("telepathy-idle 0.2 has no SimplePresence: Mission Control cannot set the account away");
        QString error;
        QVERIFY2(m_account.request(QStringLiteral("away"), &error, QStringLiteral("out for lunch")), qPrintable(error));
        QVERIFY2(waitFor([this]() { return m_account.currentPresence().status == QLatin1String("away"); }, 10000),
                 qPrintable(m_account.currentPresence().status + QLatin1Char(' ') + m_account.currentPresence().statusMessage));
        QVERIFY(waitFor([this]() {
            m_peer.send(QStringLiteral("WHOIS tester"));
            return m_peer.waitForLine(QStringLiteral(" 301 peer tester :out for lunch$"), 500).hasMatch();
        }, 10000));
        QVERIFY2(m_account.request(QStringLiteral("available"), &error), qPrintable(error));
        QVERIFY(waitFor([this]() { return m_account.currentPresence().status == QLatin1String("available"); }, 10000));
        m_peer.send(QStringLiteral("WHOIS tester"));
        const QRegularExpressionMatch end = m_peer.waitForLine(QStringLiteral(" (301|318) peer tester "));
        QVERIFY(end.hasMatch() && end.captured(1) == QLatin1String("318"));
    }

    // A chat with the peer, both ways, in every message type: /me is a
    // CTCP ACTION, a notice a NOTICE; each message names its sender.
    void privateChat()
    {
        QVERIFY(m_client && connection());
        const int before = m_handler->handled.size();
        QString error;
        QVERIFY2(finishes(m_client->ensureTextChat(QStringLiteral("peer"), QDateTime::currentDateTime(),
                                                   TP_QT_IFACE_CLIENT + QLatin1Char('.') + handlerName),
                          &error),
                 qPrintable(error));
        const Tp::TextChannelPtr chat = readyChat(before, &error);
        QVERIFY2(chat, qPrintable(error));
        QCOMPARE(chat->targetId(), QStringLiteral("peer"));

        const struct {
            Tp::ChannelTextMessageType type;
            const char* text;
        } sent[] = {{Tp::ChannelTextMessageTypeNormal, "hello, peer"},
                    {Tp::ChannelTextMessageTypeAction, "waves"},
                    {Tp::ChannelTextMessageTypeNotice, "a notice"}};
        for (const auto& message : sent)
            QVERIFY2(finishes(chat->send(QLatin1String(message.text), message.type), &error), qPrintable(error));
        QVERIFY(m_peer.waitForLine(QStringLiteral("^:tester!\\S+ PRIVMSG peer :hello, peer$")).hasMatch());
        QVERIFY(m_peer.waitForLine(QStringLiteral("^:tester!\\S+ PRIVMSG peer :\001ACTION waves\001$")).hasMatch());
        QVERIFY(m_peer.waitForLine(QStringLiteral("^:tester!\\S+ NOTICE peer :a notice$")).hasMatch());

        m_peer.send(QStringLiteral("PRIVMSG tester :hello, tester"));
        m_peer.send(QStringLiteral("PRIVMSG tester :\001ACTION waves back\001"));
        m_peer.send(QStringLiteral("NOTICE tester :a notice back"));
        const QList<Received> expected{{Tp::ChannelTextMessageTypeNormal, QStringLiteral("peer"), QStringLiteral("hello, tester")},
                                       {Tp::ChannelTextMessageTypeAction, QStringLiteral("peer"), QStringLiteral("waves back")},
                                       {Tp::ChannelTextMessageTypeNotice, QStringLiteral("peer"), QStringLiteral("a notice back")}};
        const QList<Received> got = received(chat, 3);
        QVERIFY2(got == expected, qPrintable(describe(got)));
        chat->acknowledge(chat->messageQueue());
    }

    // A nick that writes first opens the chat: a channel the user did not
    // request, started by that nick.
    void chatOpenedByTheNetwork()
    {
        QVERIFY(m_client && connection());
        IrcPeer carol(QStringLiteral("Carol"));
        QString error;
        QVERIFY2(carol.connectTo(m_server, &error), qPrintable(error));
        BusSignalSpy opened(connection()->objectPath(), TP_QT_IFACE_CONNECTION_INTERFACE_REQUESTS,
                            QStringLiteral("NewChannels"));
        carol.send(QStringLiteral("PRIVMSG tester :are you there?"));
        QVERIFY(opened.wait());
        const Tp::ChannelDetailsList channels = qdbus_cast<Tp::ChannelDetailsList>(opened.messages().first().arguments().at(0));
        QCOMPARE(channels.size(), 1);
        const QVariantMap properties = channels.first().properties;
        QCOMPARE(properties.value(TP_QT_IFACE_CHANNEL + QLatin1String(".TargetID")).toString(), QStringLiteral("carol"));
        QCOMPARE(properties.value(TP_QT_IFACE_CHANNEL + QLatin1String(".InitiatorID")).toString(), QStringLiteral("carol"));
        QCOMPARE(properties.value(TP_QT_IFACE_CHANNEL + QLatin1String(".Requested")).toBool(), false);

        const Tp::TextChannelPtr chat = Tp::TextChannel::create(connection(), channels.first().channel.path(), properties);
        QVERIFY2(finishes(chat->becomeReady(Tp::TextChannel::FeatureMessageQueue), &error), qPrintable(error));
        const QList<Received> got = received(chat, 1);
        const QList<Received> expected{{Tp::ChannelTextMessageTypeNormal, QStringLiteral("carol"), QStringLiteral("are you there?")}};
        QVERIFY2(got == expected, qPrintable(describe(got)));
        // The contact's alias is the nick as the server spells it.
        QCOMPARE(chat->targetContact()->alias(), QStringLiteral("Carol"));
    }

    // Joining #test: the channel opens once the user is in, with the members
    // the server names and the topic the peer set.
    void joinsRoom()
    {
        QVERIFY(m_client && connection());
        const int before = m_handler->handled.size();
        QString error;
        QVERIFY2(finishes(m_client->ensureTextChatroom(QStringLiteral("#test"), QDateTime::currentDateTime(),
                                                       TP_QT_IFACE_CLIENT + QLatin1Char('.') + handlerName),
                          &error),
                 qPrintable(error));
        m_room = readyChat(before, &error);
        QVERIFY2(m_room, qPrintable(error));
        QCOMPARE(m_room->targetHandleType(), Tp::HandleTypeRoom);
        QCOMPARE(m_room->targetId(), QStringLiteral("#test"));
        QVERIFY(m_room->interfaces().contains(TP_QT_IFACE_CHANNEL_INTERFACE_GROUP));
        QCOMPARE(ids(m_room->groupContacts()), (QStringList{QStringLiteral("peer"), nick}));
        QCOMPARE(m_room->groupSelfContact()->id(), nick);
        connect(m_room.data(), &Tp::Channel::groupMembersChanged, this, &TestIrcClients::memberChanged);

        const QDBusMessage room = getProperty(connection()->busName(), m_room->objectPath(),
                                              TP_QT_IFACE_CHANNEL_INTERFACE_ROOM, QStringLiteral("RoomName"));
        QCOMPARE(room.arguments().value(0).value<QDBusVariant>().variant().toString(), QStringLiteral("#test"));
        const QDBusMessage subject = getAllProperties(connection()->busName(), m_room->objectPath(),
                                                      TP_QT_IFACE_CHANNEL_INTERFACE_SUBJECT);
        const QVariantMap topic = qdbus_cast<QVariantMap>(subject.arguments().value(0));
        QCOMPARE(topic.value(QStringLiteral("Subject")).toString(), QStringLiteral("the topic of the day"));
        QCOMPARE(topic.value(QStringLiteral("Actor")).toString(), QStringLiteral("peer"));
    }

    // The others come and go: JOIN, NICK (a rename), KICK with its actor and
    // reason, PART with its message, QUIT.
    void membersComeAndGo()
    {
        QVERIFY(m_room);
        IrcPeer dave(QStringLiteral("dave"));
        QString error;
        QVERIFY2(dave.connectTo(m_server, &error), qPrintable(error));
        dave.send(QStringLiteral("JOIN #test"));
        dave.send(QStringLiteral("NICK david"));
        QVERIFY(dave.waitForLine(QStringLiteral(" NICK :?david$")).hasMatch());
        m_peer.send(QStringLiteral("KICK #test david :not today"));
        IrcPeer erin(QStringLiteral("erin"));
        QVERIFY2(erin.connectTo(m_server, &error), qPrintable(error));
        erin.send(QStringLiteral("JOIN #test"));
        erin.send(QStringLiteral("PART #test :bye all"));
        IrcPeer fred(QStringLiteral("fred"));
        QVERIFY2(fred.connectTo(m_server, &error), qPrintable(error));
        fred.send(QStringLiteral("JOIN #test"));
        QVERIFY(fred.waitForLine(QStringLiteral(" 366 fred #test ")).hasMatch());
        fred.quit(QStringLiteral("off to bed"));

        const uint none = Tp::ChannelGroupChangeReasonNone;
        const QStringList expected{
            QStringLiteral("+dave - by dave (%1): ").arg(none),
            QStringLiteral("+david -dave by david (%1): ").arg(Tp::ChannelGroupChangeReasonRenamed),
            QStringLiteral("+ -david by peer (%1): not today").arg(Tp::ChannelGroupChangeReasonKicked),
            QStringLiteral("+erin - by erin (%1): ").arg(none),
            QStringLiteral("+ -erin by erin (%1): bye all").arg(none),
            QStringLiteral("+fred - by fred (%1): ").arg(none),
            // ngircd quotes the message of a QUIT.
            QStringLiteral("+ -fred by fred (%1): \"off to bed\"").arg(Tp::ChannelGroupChangeReasonOffline),
        };
        waitFor([&]() { return m_changes.size() >= expected.size(); }, 10000);
        QVERIFY2(m_changes == expected, qPrintable(m_changes.join(QLatin1Char('\n'))));
        QCOMPARE(ids(m_room->groupContacts()), (QStringList{QStringLiteral("peer"), nick}));
    }

    // A message each way, with its sender, and /me; the topic set by the
    // peer and by the client.
    void talksInRoom()
    {
        QVERIFY(m_room);
        m_room->acknowledge(m_room->messageQueue());
        m_peer.send(QStringLiteral("PRIVMSG #test :hello, room"));
        m_peer.send(QStringLiteral("PRIVMSG #test :\001ACTION dances\001"));
        const QList<Received> expected{{Tp::ChannelTextMessageTypeNormal, QStringLiteral("peer"), QStringLiteral("hello, room")},
                                       {Tp::ChannelTextMessageTypeAction, QStringLiteral("peer"), QStringLiteral("dances")}};
        const QList<Received> got = received(m_room, 2);
        QVERIFY2(got == expected, qPrintable(describe(got)));
        m_room->acknowledge(m_room->messageQueue());

        QString error;
        QVERIFY2(finishes(m_room->send(QStringLiteral("hello, peer")), &error), qPrintable(error));
        QVERIFY2(finishes(m_room->send(QStringLiteral("bows"), Tp::ChannelTextMessageTypeAction), &error), qPrintable(error));
        QVERIFY(m_peer.waitForLine(QStringLiteral("^:tester!\\S+ PRIVMSG #test :hello, peer$")).hasMatch());
        QVERIFY(m_peer.waitForLine(QStringLiteral("^:tester!\\S+ PRIVMSG #test :\001ACTION bows\001$")).hasMatch());

        const auto subject = [this]() {
            return qdbus_cast<QVariantMap>(getAllProperties(connection()->busName(), m_room->objectPath(),
                                                            TP_QT_IFACE_CHANNEL_INTERFACE_SUBJECT)
                                               .arguments()
                                               .value(0));
        };
        m_peer.send(QStringLiteral("TOPIC #test :a new topic"));
        QVERIFY(waitFor([&]() { return subject().value(QStringLiteral("Subject")) == QLatin1String("a new topic"); }));
        QCOMPARE(subject().value(QStringLiteral("Actor")).toString(), QStringLiteral("peer"));
        const QDBusMessage set = call(connection()->busName(), m_room->objectPath(), TP_QT_IFACE_CHANNEL_INTERFACE_SUBJECT,
                                      QStringLiteral("SetSubject"), {QStringLiteral("the client's topic")});
        QCOMPARE(set.type(), QDBusMessage::ReplyMessage);
        QVERIFY(m_peer.waitForLine(QStringLiteral("^:tester!\\S+ TOPIC #test :the client's topic$")).hasMatch());
        QVERIFY(waitFor([&]() { return subject().value(QStringLiteral("Actor")) == nick; }));
        QCOMPARE(subject().value(QStringLiteral("Subject")).toString(), QStringLiteral("the client's topic"));
    }

    // telepathy-logger, the Observer Mission Control gives the room to,
    // logs its messages with their senders.
    void roomIsLogged()
    {
        QVERIFY(m_room);
        QStringList logged;
        const QStringList expected{QStringLiteral("in peer: dances"), QStringLiteral("in peer: hello, room"),
                                   QStringLiteral("out tester: bows"), QStringLiteral("out tester: hello, peer")};
        waitFor([&]() {
            logged = loggedRoomEvents(QStringLiteral(VESKO_LOGGED_EVENTS_SCRIPT), m_account.path(), QStringLiteral("#test"));
            return logged == expected;
        }, 20000);
        QVERIFY2(logged == expected, qPrintable(logged.join(QLatin1Char('\n'))));
    }

    // The room list is what LIST gives.
    void listsRooms()
    {
        QVERIFY(m_client && connection());
        if (manager == QLatin1String("idle"))
            QSKIP("telepathy-idle 0.2's room list does not work here: ListRooms is unknown on the channel it gives, "
                  "or the listing never ends");
        const QVariantMap request{{TP_QT_IFACE_CHANNEL + QLatin1String(".ChannelType"), TP_QT_IFACE_CHANNEL_TYPE_ROOM_LIST},
                                  {TP_QT_IFACE_CHANNEL + QLatin1String(".TargetHandleType"), uint(Tp::HandleTypeNone)}};
        const QDBusMessage created = call(connection()->busName(), connection()->objectPath(),
                                          TP_QT_IFACE_CONNECTION_INTERFACE_REQUESTS, QStringLiteral("CreateChannel"),
                                          {QVariant::fromValue(request)});
        QCOMPARE(created.type(), QDBusMessage::ReplyMessage);
        const QString list = created.arguments().value(0).value<QDBusObjectPath>().path();
        BusSignalSpy rooms(list, TP_QT_IFACE_CHANNEL_TYPE_ROOM_LIST, QStringLiteral("GotRooms"));
        BusSignalSpy listing(list, TP_QT_IFACE_CHANNEL_TYPE_ROOM_LIST, QStringLiteral("ListingRooms"));
        const QDBusMessage started = call(connection()->busName(), list, TP_QT_IFACE_CHANNEL_TYPE_ROOM_LIST,
                                          QStringLiteral("ListRooms"));
        QVERIFY2(started.type() == QDBusMessage::ReplyMessage, qPrintable(started.errorName() + QLatin1Char(' ') + started.errorMessage()));
        QVERIFY(waitFor([&]() {
            return !listing.messages().isEmpty() && !listing.messages().last().arguments().value(0).toBool();
        }));
        QMap<QString, QVariantMap> found;
        for (const QDBusMessage& got : rooms.messages()) {
            for (const Tp::RoomInfo& room : qdbus_cast<Tp::RoomInfoList>(got.arguments().value(0)))
                found.insert(room.info.value(QStringLiteral("handle-name")).toString(), room.info);
        }
        QVERIFY2(found.contains(QStringLiteral("#test")), qPrintable(QStringList(found.keys()).join(QLatin1Char(' '))));
        QCOMPARE(found.value(QStringLiteral("#test")).value(QStringLiteral("members")).toUInt(), 2u);
        QCOMPARE(found.value(QStringLiteral("#test")).value(QStringLiteral("subject")).toString(),
                 QStringLiteral("the client's topic"));
        call(connection()->busName(), list, TP_QT_IFACE_CHANNEL, QStringLiteral("Close"));
    }

    // telepathy-glib's TpTextChannel with its Group feature, and Polari's
    // room object, in a room of their own: the members with their
    // identifiers, the topic read and set, a member the user kicks (once the
    // peer made the user an operator), the room list, and leaving.
    void telepathyGlibRoom()
    {
        QVERIFY(m_client && connection());
        if (manager == QLatin1String("idle"))
            QSKIP("telepathy-idle 0.2's room list does not work here (see listsRooms)");
        m_peer.send(QStringLiteral("JOIN #glib"));
        m_peer.send(QStringLiteral("TOPIC #glib :glib's topic"));
        QVERIFY(m_peer.waitForLine(QStringLiteral(" TOPIC #glib :glib's topic$")).hasMatch());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Polari's introspection data and library live in a folder of its own.
        const QString polari = QStringLiteral("/usr/lib/x86_64-linux-gnu/polari");
        environment.insert(QStringLiteral("GI_TYPELIB_PATH"), polari + QLatin1String("/girepository-1.0"));
        environment.insert(QStringLiteral("LD_LIBRARY_PATH"), polari);
        QProcess client;
        client.setProcessEnvironment(environment);
        client.start(QStringLiteral("/usr/bin/python3"),
                     {QStringLiteral(VESKO_ROOM_CLIENT_SCRIPT), m_account.path(), QStringLiteral("#glib"),
                      QStringLiteral("peer"), TP_QT_IFACE_CLIENT + QLatin1Char('.') + handlerName});
        // The peer makes the user an operator as soon as the user is in.
        bool opped = false;
        const bool finished = waitFor([&]() {
            if (!opped && m_peer.waitForLine(QStringLiteral("^:tester!\\S+ JOIN :?#glib$"), 0).hasMatch()) {
                m_peer.send(QStringLiteral("MODE #glib +o tester"));
                opped = true;
            }
            return client.state() == QProcess::NotRunning;
        }, 60000);
        const QByteArray output = client.readAllStandardOutput();
        QVERIFY2(finished && client.exitCode() == 0, output + client.readAllStandardError());
        QList<QJsonObject> seen;
        for (const QByteArray& line : output.split('\n')) {
            if (!line.isEmpty())
                seen << QJsonDocument::fromJson(line).object();
        }
        QCOMPARE(seen.size(), 6);
        QCOMPARE(seen.at(0).value(QLatin1String("members")).toVariant().toStringList(), (QStringList{QStringLiteral("peer"), nick}));
        QCOMPARE(seen.at(0).value(QLatin1String("self")).toString(), nick);
        QCOMPARE(seen.at(1).value(QLatin1String("topic")).toString(), QStringLiteral("glib's topic"));
        QCOMPARE(seen.at(2).value(QLatin1String("topic set")).toString(), QStringLiteral("set by polari"));
        QCOMPARE(seen.at(3).value(QLatin1String("left")).toVariant().toStringList(), QStringList{QStringLiteral("peer")});
        QCOMPARE(seen.at(3).value(QLatin1String("actor")).toString(), nick);
        QCOMPARE(seen.at(3).value(QLatin1String("reason")).toInt(), int(Tp::ChannelGroupChangeReasonKicked));
        QCOMPARE(seen.at(4).value(QLatin1String("rooms")).toArray().size(), 2);
        QVERIFY2(seen.at(5).contains(QLatin1String("invalidated")), qPrintable(QJsonDocument(seen.at(5)).toJson()));
    }

    // Leaving: RemoveMembers of the user parts with the message, and the
    // channel closes.
    void leavesRoom()
    {
        QVERIFY(m_room);
        QString error;
        QVERIFY2(finishes(m_room->groupRemoveContacts({m_room->groupSelfContact()}, QStringLiteral("see you")), &error),
                 qPrintable(error));
        QVERIFY(m_peer.waitForLine(QStringLiteral("^:tester!\\S+ PART #test :see you$")).hasMatch());
        QVERIFY(waitFor([this]() { return !m_room->isValid(); }));
        m_room.reset();
    }

    // Connections that cannot log in end Disconnected, with the reason and
    // the error Telepathy gives for each.
    void connectionFails_data()
    {
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("port"); // the server's plain or TLS one, or one where nobody listens
        QTest::addColumn<uint>("reason");
        QTest::addColumn<QString>("error");
        QTest::newRow("connection refused") << "refused" << "127.0.0.1" << "nobody"
                                            << uint(Tp::ConnectionStatusReasonNetworkError) << QString(TP_QT_ERROR_CONNECTION_REFUSED);
        QTest::newRow("unknown server") << "lost" << "no-such-server.invalid" << "plain"
                                        << uint(Tp::ConnectionStatusReasonNetworkError) << QString(TP_QT_ERROR_CONNECTION_FAILED);
        QTest::newRow("nick in use") << "peer" << "127.0.0.1" << "plain" << uint(Tp::ConnectionStatusReasonNameInUse)
                                     << QString(TP_QT_ERROR_ALREADY_CONNECTED);
        QTest::newRow("self-signed certificate") << "secure" << "127.0.0.1" << "tls"
                                                 << uint(Tp::ConnectionStatusReasonCertSelfSigned)
                                                 << QString(TP_QT_ERROR_CERT_SELF_SIGNED);
    }

    void connectionFails()
    {
        QFETCH(QString, account);
        QFETCH(QString, server);
        QFETCH(QString, port);
        QFETCH(uint, reason);
        QFETCH(QString, error);
        if (port == QLatin1String("tls") && manager == QLatin1String("idle"))
            QSKIP("telepathy-idle hands the certificate to a TLS handler (ServerTLSConnection) and waits for it");
        const QString managerBus = QStringLiteral("org.freedesktop.Telepathy.ConnectionManager.") + manager;
        const quint16 number = port == QLatin1String("plain") ? m_server.port()
            : port == QLatin1String("tls")                    ? m_server.tlsPort()
                                                              : IrcServer::freePort();
        const QVariantMap parameters{{QStringLiteral("account"), account},
                                     {QStringLiteral("server"), server},
                                     {QStringLiteral("port"), QVariant::fromValue(number)},
                                     {QStringLiteral("use-ssl"), port == QLatin1String("tls")}};
        const QDBusMessage requested = call(managerBus, QLatin1Char('/') + QString(managerBus).replace(QLatin1Char('.'), QLatin1Char('/')),
                                            QStringLiteral("org.freedesktop.Telepathy.ConnectionManager"),
                                            QStringLiteral("RequestConnection"), {QStringLiteral("irc"), parameters});
        QCOMPARE(requested.type(), QDBusMessage::ReplyMessage);
        const QString bus = requested.arguments().value(0).toString();
        const QString path = requested.arguments().value(1).value<QDBusObjectPath>().path();
        BusSignalSpy status(path, ifaceConnection, QStringLiteral("StatusChanged"));
        BusSignalSpy failed(path, ifaceConnection, QStringLiteral("ConnectionError"));
        QCOMPARE(call(bus, path, ifaceConnection, QStringLiteral("Connect")).type(), QDBusMessage::ReplyMessage);
        QVERIFY(waitFor([&status]() {
            return !status.messages().isEmpty()
                && status.messages().last().arguments().value(0).toUInt() == Tp::ConnectionStatusDisconnected;
        }, 20000));
        QCOMPARE(status.messages().last().arguments().value(1).toUInt(), reason);
        if (manager == QLatin1String("idle"))
            QSKIP("telepathy-idle sends no ConnectionError: the reason is all it tells");
        QVERIFY(failed.wait());
        QCOMPARE(failed.messages().first().arguments().value(0).toString(), error);
    }

    // The server goes: the connection drops with a network error. Once it
    // is back, Mission Control connects the account again.
    void serverGoesAndComesBack()
    {
        QVERIFY(m_client && connection());
        BusSignalSpy status(connection()->objectPath(), ifaceConnection, QStringLiteral("StatusChanged"));
        QVERIFY(m_server.stop());
        QVERIFY(status.wait());
        QCOMPARE(status.messages().last().arguments().value(0).toUInt(), uint(Tp::ConnectionStatusDisconnected));
        QCOMPARE(status.messages().last().arguments().value(1).toUInt(), uint(Tp::ConnectionStatusReasonNetworkError));
        QString error;
        QVERIFY2(m_server.start(&error), qPrintable(error));
        QVERIFY2(waitFor([this]() { return m_account.connectionStatus() == Tp::ConnectionStatusConnected; }, 60000),
                 qPrintable(QStringLiteral("status %1").arg(m_account.connectionStatus())));
    }

    void cleanupTestCase()
    {
        if (m_registrar)
            m_registrar->unregisterClients();
    }
};

int main(int argc, char** argv)
{
    // telepathy-logger reads its settings through GSettings: the defaults,
    // with no settings daemon behind them.
    qputenv("GSETTINGS_BACKEND", "memory");
    EchoTestEnvironment environment(QStringLiteral(VESKO_IRC_DATA_DIR));
    return veskoTestMain(argc, argv, []() -> QObject* { return new TestIrcClients; }, nullptr);
}

#include "tst-irc-clients.moc"
