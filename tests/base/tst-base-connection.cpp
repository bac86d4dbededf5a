// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

// The base connection as a client sees it: status in order, handles from
// its repository, channels requested, ensured, made after a network round
// trip, opened by the network, announced after the reply and closed, the way
// it leaves the bus, and text channels that send after a round trip; what
// callers get when the connection or a channel goes while they wait.

#include "network-wait.h"

#include <telepathy-vesko/base/base-connection.h>
#include <telepathy-vesko/base/base-text-channel.h>
#include <telepathy-vesko/server/register-types.h>
#include <telepathy-vesko/test/bus-signal-spy.h>
#include <telepathy-vesko/test/bus-test.h>
#include <telepathy-vesko/test/raw-caller.h>
#include <telepathy-vesko/test/test-main.h>

#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QPointer>
#include <QRegularExpression>
#include <QSignalSpy>

#include <TelepathyQt/Constants>
#include <TelepathyQt/Types>

using namespace VeskoTest;

namespace {

const QString ifaceConnection = QStringLiteral("org.freedesktop.Telepathy.Connection");
const QString ifaceRequests = QStringLiteral("org.freedesktop.Telepathy.Connection.Interface.Requests");
const QString ifaceContacts = QStringLiteral("org.freedesktop.Telepathy.Connection.Interface.Contacts");
const QString ifaceChannel = QStringLiteral("org.freedesktop.Telepathy.Channel");
const QString ifaceText = QStringLiteral("org.freedesktop.Telepathy.Channel.Type.Text");
const QString ifaceMessages = QStringLiteral("org.freedesktop.Telepathy.Channel.Interface.Messages");
const QString errorPrefix = QStringLiteral("org.freedesktop.Telepathy.Error.");

QString channelKey(const char* name)
{
    return ifaceChannel + QLatin1Char('.') + QLatin1String(name);
}

// Calls the fixtures took and keep, as a program waiting on its network does.
QList<Server::PendingCall> heldCalls;

// Sends at once; a text starting with "later" waits for the test to end
// its sending, one starting with "now" is delayed and confirmed at once.
class TextChannel : public Server::BaseTextChannel
{
public:
    using BaseTextChannel::BaseTextChannel;

    QList<uint> sendings;

    // Content of the message 4242 waits on the network: the call is kept.
    int GetPendingMessageContent(uint Message_ID, const Tp::UIntList& Parts,
                                 Tp::MessagePartContentMap& content) override
    {
        if (Message_ID != 4242)
            return BaseTextChannel::GetPendingMessageContent(Message_ID, Parts, content);
        heldCalls << delayCurrentCall();
        return 0;
    }

protected:
    int sendMessage(const MessagePartList& message, uint, QString&) override
    {
        if (textOf(message).startsWith(QLatin1String("later")))
            sendings << delaySending();
        else if (textOf(message).startsWith(QLatin1String("now")))
            finishSending(delaySending(), QStringLiteral("tok-now"));
        return 0;
    }
};

// Contacts are folded to lower case; a contact called "offline" cannot be
// chatted with. A chat with a contact whose id starts with "later" waits
// for the test to end its request; one with "now" is delayed and made at
// once; one with "race" is made after the connection disconnected while it
// waited on the network. Requesting the handle of "drop" drops the
// connection and fails; the call for "hold" is kept.
class ChatConnection : public Server::BaseConnection
{
public:
    explicit ChatConnection(const QString& name)
        : BaseConnection(QStringLiteral("cm"), QStringLiteral("proto"), name, nullptr)
    {
        handles().addHandleType(Tp::HandleTypeContact, Server::HandleRepository::caseFolded);
        setSelfIdentifier(QStringLiteral("Me"));
        addRequestableChannelClass(ifaceText, Tp::HandleTypeContact);
    }

    QString service() const { return getBusName(); }
    QString path() const { return getObjectPath(); }
    uint contact(const QString& id) { return handles().ensureHandle(Tp::HandleTypeContact, id); }

    // Requests left open, with their targets.
    QList<QPair<uint, uint>> waiting;
    // The channel made for "race".
    QPointer<Server::AbstractChannel> raced;

    int RequestHandles(uint Handle_Type, const QStringList& Identifiers, Tp::UIntList& list) override
    {
        if (Identifiers == QStringList{QStringLiteral("drop")}) {
            disconnectWithError(errorPrefix + QLatin1String("NetworkError"), Tp::ConnectionStatusReasonNetworkError);
            return 404; // NetworkError
        }
        if (Identifiers == QStringList{QStringLiteral("hold")}) {
            heldCalls << delayCurrentCall();
            return 0;
        }
        return BaseConnection::RequestHandles(Handle_Type, Identifiers, list);
    }

protected:
    Server::AbstractChannel* createChannel(const ChannelRequest& request, int& error) override
    {
        const QString id = handles().identifier(request.targetHandleType, request.targetHandle);
        if (id == QLatin1String("race")) {
            waitOnTheNetwork([this]() { Disconnect(); });
            raced = new TextChannel(this, request.targetHandle, request.requested);
            return raced;
        }
        if (id == QLatin1String("offline")) {
            error = 435; // Offline
            return nullptr;
        }
        if (id.startsWith(QLatin1String("later"))) {
            waiting.append({delayChannelRequest(), request.targetHandle});
            return nullptr;
        }
        if (id.startsWith(QLatin1String("now")))
            finishChannelRequest(delayChannelRequest(), new TextChannel(this, request.targetHandle, true));
        return id.startsWith(QLatin1String("now")) ? nullptr
                                                   : new TextChannel(this, request.targetHandle, request.requested);
    }
};

template <typename T>
T argumentAs(const QDBusMessage& reply, int index = 0)
{
    const QVariant value = reply.arguments().value(index);
    if (value.userType() == qMetaTypeId<QDBusVariant>())
        return qdbus_cast<T>(value.value<QDBusVariant>().variant());
    return qdbus_cast<T>(value);
}

QString errorName(const QDBusMessage& reply)
{
    return reply.type() == QDBusMessage::ErrorMessage ? reply.errorName() : QStringLiteral("(no error)");
}

QVariantMap textRequest(const QVariantMap& target)
{
    QVariantMap request{{channelKey("ChannelType"), ifaceText}, {channelKey("TargetHandleType"), 1u}};
    for (auto it = target.constBegin(); it != target.constEnd(); ++it)
        request.insert(it.key(), it.value());
    return request;
}

} // namespace

class TestBaseConnection : public BusTest
{
    Q_OBJECT

    int m_serial = 0;

    // A started connection of a fresh name, connected unless told otherwise.
    std::unique_ptr<ChatConnection> open(bool connect = true)
    {
        std::unique_ptr<ChatConnection> connection(new ChatConnection(QStringLiteral("c%1").arg(++m_serial)));
        connection->startService();
        if (connect) {
            connection->Connect();
            waitFor([&connection]() { return connection->status() == Tp::ConnectionStatusConnected; });
        }
        return connection;
    }

    QDBusMessage callOn(const ChatConnection& connection, const QString& interface, const QString& member,
                        const QVariantList& arguments = QVariantList())
    {
        return call(connection.service(), connection.path(), interface, member, arguments);
    }

    ChannelDetailsList channelsOf(const ChatConnection& connection)
    {
        return argumentAs<ChannelDetailsList>(
            getProperty(connection.service(), connection.path(), ifaceRequests, QStringLiteral("Channels")));
    }

private Q_SLOTS:
    void initTestCase()
    {
        Tp::registerTypes();
        Server::registerTypes();
    }

    void statusInOrder()
    {
        auto connection = open(false);
        QCOMPARE(callOn(*connection, ifaceConnection, QStringLiteral("GetStatus")).arguments().value(0).toUInt(),
                 uint(Tp::ConnectionStatusDisconnected));
        QCOMPARE(errorName(callOn(*connection, ifaceConnection, QStringLiteral("RequestHandles"),
                                  {1u, QStringList{QStringLiteral("bob")}})),
                 errorPrefix + QLatin1String("Disconnected"));

        BusSignalSpy status(connection->path(), ifaceConnection, QStringLiteral("StatusChanged"));
        QCOMPARE(callOn(*connection, ifaceConnection, QStringLiteral("Connect")).type(), QDBusMessage::ReplyMessage);
        QVERIFY(status.wait(2));
        QCOMPARE(status.messages().at(0).arguments(), (QVariantList{uint(Tp::ConnectionStatusConnecting), 1u}));
        QCOMPARE(status.messages().at(1).arguments(), (QVariantList{uint(Tp::ConnectionStatusConnected), 1u}));
        // Connecting again changes nothing.
        callOn(*connection, ifaceConnection, QStringLiteral("Connect"));
        spin(50);
        QCOMPARE(status.messages().size(), 2);

        const uint self = callOn(*connection, ifaceConnection, QStringLiteral("GetSelfHandle")).arguments().value(0).toUInt();
        QCOMPARE(self, connection->contact(QStringLiteral("me")));
        QCOMPARE(argumentAs<QStringList>(callOn(*connection, ifaceConnection, QStringLiteral("InspectHandles"),
                                                {1u, QVariant::fromValue(Tp::UIntList{self})})),
                 QStringList{QStringLiteral("me")});
        // What clients read with GetAll once connected.
        const QVariantMap properties = qdbus_cast<QVariantMap>(
            getAllProperties(connection->service(), connection->path(), ifaceConnection).arguments().value(0));
        QCOMPARE(properties.value(QStringLiteral("Status")), QVariant(uint(Tp::ConnectionStatusConnected)));
        QCOMPARE(properties.value(QStringLiteral("HasImmortalHandles")), QVariant(true));
        QCOMPARE(properties.value(QStringLiteral("SelfID")), QVariant(QStringLiteral("me")));
    }

    void handleErrors_data()
    {
        QTest::addColumn<QString>("member");
        QTest::addColumn<QVariantList>("arguments");
        QTest::addColumn<QString>("error");
        const QVariant unknown = QVariant::fromValue(Tp::UIntList{1, 4242});
        QTest::newRow("request: invalid id") << "RequestHandles" << QVariantList{1u, QStringList{"a b"}}
                                             << "InvalidHandle";
        QTest::newRow("request: rooms not offered") << "RequestHandles" << QVariantList{2u, QStringList{"lobby"}}
                                                    << "NotImplemented";
        QTest::newRow("inspect: unknown handle") << "InspectHandles" << QVariantList{1u, unknown} << "InvalidHandle";
        QTest::newRow("inspect: handle type none") << "InspectHandles"
                                                   << QVariantList{0u, QVariant::fromValue(Tp::UIntList{1})}
                                                   << "InvalidArgument";
        QTest::newRow("hold: unknown handle") << "HoldHandles" << QVariantList{1u, unknown} << "InvalidHandle";
        QTest::newRow("release: rooms not offered") << "ReleaseHandles"
                                                    << QVariantList{2u, QVariant::fromValue(Tp::UIntList{1})}
                                                    << "NotImplemented";
    }

    void handleErrors()
    {
        QFETCH(QString, member);
        QFETCH(QVariantList, arguments);
        QFETCH(QString, error);
        auto connection = open();
        QCOMPARE(errorName(callOn(*connection, ifaceConnection, member, arguments)), errorPrefix + error);
    }

    void replyBeforeNewChannels()
    {
        auto connection = open();
        BusSignalSpy newChannels(connection->path(), ifaceRequests, QStringLiteral("NewChannels"));
        BusSignalSpy newChannel(connection->path(), ifaceConnection, QStringLiteral("NewChannel"));
        QDBusMessage message = QDBusMessage::createMethodCall(connection->service(), connection->path(),
                                                              ifaceRequests, QStringLiteral("CreateChannel"));
        message.setArguments({textRequest({{channelKey("TargetID"), QStringLiteral("Bob")}})});
        QDBusPendingCallWatcher watcher(client().asyncCall(message));
        int announcedAtReply = -1;
        connect(&watcher, &QDBusPendingCallWatcher::finished, this,
                [&]() { announcedAtReply = newChannels.messages().size(); });
        QVERIFY(waitFor([&]() { return announcedAtReply >= 0; }));
        QCOMPARE(announcedAtReply, 0);
        QVERIFY(newChannels.wait());
        QVERIFY(newChannel.wait());

        const QDBusMessage reply = watcher.reply();
        const QString path = reply.arguments().value(0).value<QDBusObjectPath>().path();
        const QVariantMap properties = argumentAs<QVariantMap>(reply, 1);
        QCOMPARE(properties.value(channelKey("TargetID")).toString(), QStringLiteral("bob"));
        QCOMPARE(properties.value(channelKey("InitiatorID")).toString(), QStringLiteral("me"));
        QCOMPARE(properties.value(channelKey("Requested")).toBool(), true);
        const Tp::ChannelDetailsList announced =
            qdbus_cast<Tp::ChannelDetailsList>(newChannels.messages().first().arguments().at(0));
        QCOMPARE(announced.size(), 1);
        QCOMPARE(announced.first().channel.path(), path);
        QCOMPARE(announced.first().properties.value(channelKey("TargetHandle")).toUInt(),
                 connection->contact(QStringLiteral("bob")));
        QCOMPARE(newChannel.messages().first().arguments().value(1).toString(), ifaceText);
        const ChannelDetailsList channels = channelsOf(*connection);
        QCOMPARE(channels.size(), 1);
        QCOMPARE(channels.first().channel.path(), path);
        QCOMPARE(channels.first().properties.keys(), properties.keys());
        QCOMPARE(channels.first().properties.value(channelKey("TargetID")), properties.value(channelKey("TargetID")));
        QCOMPARE(getProperty(connection->service(), path, ifaceChannel, QStringLiteral("TargetID"))
                     .arguments().value(0).value<QDBusVariant>().variant().toString(),
                 QStringLiteral("bob"));
    }

    void ensureFindsTheOpenChannel()
    {
        auto connection = open();
        const uint bob = connection->contact(QStringLiteral("bob"));
        const QDBusMessage first = callOn(*connection, ifaceRequests, QStringLiteral("EnsureChannel"),
                                          {textRequest({{channelKey("TargetID"), QStringLiteral(" BOB")}})});
        QCOMPARE(first.arguments().value(0).toBool(), true);
        const QDBusObjectPath path = first.arguments().value(1).value<QDBusObjectPath>();
        const QDBusMessage second = callOn(*connection, ifaceRequests, QStringLiteral("EnsureChannel"),
                                           {textRequest({{channelKey("TargetHandle"), bob}})});
        QCOMPARE(second.arguments().value(0).toBool(), false);
        QCOMPARE(second.arguments().value(1).value<QDBusObjectPath>(), path);
        QCOMPARE(argumentAs<QVariantMap>(second, 2).value(channelKey("TargetHandle")).toUInt(), bob);
        QCOMPARE(argumentAs<QVariantMap>(second, 2).keys(), argumentAs<QVariantMap>(first, 2).keys());

        // Create always makes another; Ensure keeps finding the first.
        const QDBusMessage created = callOn(*connection, ifaceRequests, QStringLiteral("CreateChannel"),
                                            {textRequest({{channelKey("TargetHandle"), bob}})});
        QVERIFY(created.arguments().value(0).value<QDBusObjectPath>() != path);
        QCOMPARE(callOn(*connection, ifaceRequests, QStringLiteral("EnsureChannel"),
                        {textRequest({{channelKey("TargetID"), QStringLiteral("bob")}})})
                     .arguments().value(1).value<QDBusObjectPath>(),
                 path);
        QCOMPARE(channelsOf(*connection).size(), 2);
        QCOMPARE(connection->channelObjects().size(), 2);
    }

    // A channel made after a network round trip: the caller waits, gets one
    // answer, and a channel only after its reply is announced.
    void delayedRequest_data()
    {
        QTest::addColumn<QString>("member");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("outcome"); // what ends the request
        QTest::addColumn<QString>("error"); // empty for a channel
        QTest::newRow("create: channel later") << "CreateChannel" << "later1" << "channel" << "";
        QTest::newRow("ensure: channel later") << "EnsureChannel" << "later1" << "channel" << "";
        QTest::newRow("create: fails later") << "CreateChannel" << "later1" << "fail" << "Offline";
        QTest::newRow("ensure: fails later, no code") << "EnsureChannel" << "later1" << "fail 0" << "NotImplemented";
        QTest::newRow("ensure: disconnected meanwhile") << "EnsureChannel" << "later1" << "disconnect"
                                                        << "Disconnected";
        QTest::newRow("create: made at once") << "CreateChannel" << "now1" << "" << "";
        QTest::newRow("ensure: made at once") << "EnsureChannel" << "now1" << "" << "";
    }

    void delayedRequest()
    {
        QFETCH(QString, member);
        QFETCH(QString, target);
        QFETCH(QString, outcome);
        QFETCH(QString, error);
        auto connection = open();
        const uint handle = connection->contact(target);
        BusSignalSpy newChannels(connection->path(), ifaceRequests, QStringLiteral("NewChannels"));
        BusSignalSpy newChannel(connection->path(), ifaceConnection, QStringLiteral("NewChannel"));
        QDBusMessage message =
            QDBusMessage::createMethodCall(connection->service(), connection->path(), ifaceRequests, member);
        message.setArguments({textRequest({{channelKey("TargetID"), target}})});
        QDBusPendingCallWatcher watcher(client().asyncCall(message));
        int announcedAtReply = -1;
        connect(&watcher, &QDBusPendingCallWatcher::finished, this,
                [&]() { announcedAtReply = newChannels.messages().size(); });
        if (!outcome.isEmpty()) {
            QVERIFY(waitFor([&]() { return !connection->waiting.isEmpty(); }));
            spin(50);
            QVERIFY(!watcher.isFinished());
            QVERIFY(connection->channelObjects().isEmpty());
            const uint request = connection->waiting.first().first;
            QVERIFY(request != 0);
            if (outcome == QLatin1String("channel"))
                QVERIFY(connection->finishChannelRequest(request, new TextChannel(connection.get(), handle, true)));
            else if (outcome == QLatin1String("fail"))
                QVERIFY(connection->failChannelRequest(request, 435));
            else if (outcome == QLatin1String("fail 0"))
                QVERIFY(connection->failChannelRequest(request, 0));
            else
                connection->Disconnect();
            // One answer: the request has ended.
            QVERIFY(!connection->failChannelRequest(request, 435));
            QVERIFY(!connection->finishChannelRequest(request, new TextChannel(connection.get(), handle, true)));
        }
        QVERIFY(waitFor([&]() { return announcedAtReply >= 0; }));
        const QDBusMessage reply = watcher.reply();
        if (!error.isEmpty()) {
            QCOMPARE(errorName(reply), errorPrefix + error);
            spin(50);
            QCOMPARE(newChannels.messages().size(), 0);
            QVERIFY(connection->channelObjects().isEmpty());
            return;
        }
        QCOMPARE(errorName(reply), QStringLiteral("(no error)"));
        QCOMPARE(announcedAtReply, 0);
        QVERIFY(newChannels.wait());
        QVERIFY(newChannel.wait());
        const int first = member == QLatin1String("EnsureChannel") ? 1 : 0;
        if (first)
            QCOMPARE(reply.arguments().value(0).toBool(), true);
        const QString path = reply.arguments().value(first).value<QDBusObjectPath>().path();
        QCOMPARE(argumentAs<QVariantMap>(reply, first + 1).value(channelKey("TargetHandle")).toUInt(), handle);
        const Tp::ChannelDetailsList announced =
            qdbus_cast<Tp::ChannelDetailsList>(newChannels.messages().first().arguments().at(0));
        QCOMPARE(announced.size(), 1);
        QCOMPARE(announced.first().channel.path(), path);
        QCOMPARE(channelsOf(*connection).size(), 1);
        QCOMPARE(channelsOf(*connection).first().channel.path(), path);
    }

    // EnsureChannel while the channel to that target is on its way waits for
    // the same channel (not its own); CreateChannel makes another.
    void ensureWaitsForTheChannelOnItsWay()
    {
        auto connection = open();
        const uint handle = connection->contact(QStringLiteral("later2"));
        BusSignalSpy newChannels(connection->path(), ifaceRequests, QStringLiteral("NewChannels"));
        QList<std::shared_ptr<QDBusPendingCallWatcher>> watchers;
        for (const char* member : {"EnsureChannel", "EnsureChannel", "CreateChannel"}) {
            QDBusMessage message = QDBusMessage::createMethodCall(connection->service(), connection->path(),
                                                                  ifaceRequests, QLatin1String(member));
            message.setArguments({textRequest({{channelKey("TargetHandle"), handle}})});
            watchers << std::make_shared<QDBusPendingCallWatcher>(client().asyncCall(message));
        }
        QVERIFY(waitFor([&]() { return connection->waiting.size() == 2; }));
        spin(50);
        QCOMPARE(connection->waiting.size(), 2); // the second Ensure made no request
        for (const auto& watcher : qAsConst(watchers))
            QVERIFY(!watcher->isFinished());
        QVERIFY(connection->finishChannelRequest(connection->waiting.at(0).first,
                                                 new TextChannel(connection.get(), handle, true)));
        QVERIFY(waitFor([&]() { return watchers.at(0)->isFinished() && watchers.at(1)->isFinished(); }));
        QVERIFY(!watchers.at(2)->isFinished());
        const QDBusMessage mine = watchers.at(0)->reply();
        const QDBusMessage theirs = watchers.at(1)->reply();
        QCOMPARE(mine.arguments().value(0).toBool(), true);
        QCOMPARE(theirs.arguments().value(0).toBool(), false);
        QCOMPARE(theirs.arguments().value(1).value<QDBusObjectPath>(), mine.arguments().value(1).value<QDBusObjectPath>());
        QVERIFY(newChannels.wait());

        QVERIFY(connection->finishChannelRequest(connection->waiting.at(1).first,
                                                 new TextChannel(connection.get(), handle, true)));
        QVERIFY(waitFor([&]() { return watchers.at(2)->isFinished(); }));
        QVERIFY(watchers.at(2)->reply().arguments().value(0).value<QDBusObjectPath>()
                != mine.arguments().value(1).value<QDBusObjectPath>());
        QVERIFY(waitFor([&]() { return newChannels.messages().size() == 2; }));
        QCOMPARE(channelsOf(*connection).size(), 2);
    }

    // A message the network confirms later: the caller's reply, Sent and
    // MessageSent wait for the confirmation, and there is one answer.
    void delayedSending_data()
    {
        QTest::addColumn<QString>("member");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("outcome"); // what ends the sending
        QTest::addColumn<QString>("error"); // empty when sent
        QTest::newRow("SendMessage: sent later") << "SendMessage" << "later hi" << "sent" << "";
        QTest::newRow("Send: sent later") << "Send" << "later hi" << "sent" << "";
        QTest::newRow("SendMessage: fails later") << "SendMessage" << "later hi" << "fail" << "NetworkError";
        QTest::newRow("Send: fails later, no code") << "Send" << "later hi" << "fail 0" << "NetworkError";
        QTest::newRow("SendMessage: channel closed meanwhile") << "SendMessage" << "later hi" << "close"
                                                               << "Cancelled";
        QTest::newRow("Send: connection disconnected meanwhile") << "Send" << "later hi" << "disconnect"
                                                                 << "Disconnected";
        QTest::newRow("SendMessage: sent at once") << "SendMessage" << "now hi" << "" << "";
        QTest::newRow("Send: sent at once") << "Send" << "now hi" << "" << "";
    }

    void delayedSending()
    {
        QFETCH(QString, member);
        QFETCH(QString, text);
        QFETCH(QString, outcome);
        QFETCH(QString, error);
        auto connection = open();
        const QDBusMessage created = callOn(*connection, ifaceRequests, QStringLiteral("CreateChannel"),
                                            {textRequest({{channelKey("TargetID"), QStringLiteral("bob")}})});
        const QString path = created.arguments().value(0).value<QDBusObjectPath>().path();
        auto* channel = dynamic_cast<TextChannel*>(connection->channelObjects().value(0));
        QVERIFY(channel);
        BusSignalSpy sent(path, ifaceText, QStringLiteral("Sent"));
        BusSignalSpy messageSent(path, ifaceMessages, QStringLiteral("MessageSent"));

        const bool messages = member == QLatin1String("SendMessage");
        QDBusMessage message = QDBusMessage::createMethodCall(connection->service(), path,
                                                              messages ? ifaceMessages : ifaceText, member);
        MessagePart content;
        content.insert(QStringLiteral("content-type"), QDBusVariant(QStringLiteral("text/plain")));
        content.insert(QStringLiteral("content"), QDBusVariant(text));
        if (messages)
            message.setArguments({QVariant::fromValue(MessagePartList{MessagePart(), content}), 0u});
        else
            message.setArguments({0u, text});
        QDBusPendingCallWatcher watcher(client().asyncCall(message));
        QString token = QStringLiteral("tok-now");
        if (!outcome.isEmpty()) {
            QVERIFY(waitFor([&]() { return !channel->sendings.isEmpty(); }));
            spin(50);
            QVERIFY(!watcher.isFinished());
            QCOMPARE(messageSent.messages().size(), 0);
            const uint sending = channel->sendings.first();
            QVERIFY(sending != 0);
            token = QStringLiteral("tok-later");
            if (outcome == QLatin1String("sent"))
                QVERIFY(channel->finishSending(sending, token));
            else if (outcome == QLatin1String("fail"))
                QVERIFY(channel->failSending(sending, 404));
            else if (outcome == QLatin1String("fail 0"))
                QVERIFY(channel->failSending(sending, 0));
            else if (outcome == QLatin1String("disconnect"))
                connection->Disconnect();
            else
                channel->Close();
            // One answer: the sending has ended.
            QVERIFY(!channel->finishSending(sending, token));
            QVERIFY(!channel->failSending(sending, 404));
        }
        QVERIFY(waitFor([&]() { return watcher.isFinished(); }));
        const QDBusMessage reply = watcher.reply();
        if (!error.isEmpty()) {
            QCOMPARE(errorName(reply), errorPrefix + error);
            spin(50);
            QCOMPARE(messageSent.messages().size(), 0);
            QCOMPARE(sent.messages().size(), 0);
            return;
        }
        QCOMPARE(errorName(reply), QStringLiteral("(no error)"));
        QCOMPARE(reply.arguments(), messages ? QVariantList{token} : QVariantList());
        QVERIFY(messageSent.wait());
        QVERIFY(sent.wait());
        QCOMPARE(messageSent.messages().first().arguments().value(2).toString(), token);
        QCOMPARE(sent.messages().first().arguments().value(2).toString(), text);
    }

    void requestRejected_data()
    {
        QTest::addColumn<QVariantMap>("request");
        QTest::addColumn<QString>("error");
        // What the error text says: the connection's own refusals say what
        // was wrong, a refusal of createChannel() names the method.
        QTest::addColumn<QString>("text");
        const QString target = channelKey("TargetID");
        const QString noClass = QStringLiteral("no requestable channel class admits");
        QTest::newRow("unknown property")
            << textRequest({{target, "bob"}, {QStringLiteral("com.example.Colour"), "blue"}}) << "NotImplemented"
            << "com.example.Colour";
        QTest::newRow("other channel type")
            << QVariantMap{{channelKey("ChannelType"), QStringLiteral("org.freedesktop.Telepathy.Channel.Type.Call1")},
                           {channelKey("TargetHandleType"), 1u},
                           {target, "bob"}}
            << "NotImplemented" << "of type \"org.freedesktop.Telepathy.Channel.Type.Call1\" with target handle type 1";
        QTest::newRow("no channel type") << QVariantMap{{channelKey("TargetHandleType"), 1u}, {target, "bob"}}
                                         << "NotImplemented" << "no ChannelType";
        QTest::newRow("room target") << QVariantMap{{channelKey("ChannelType"), ifaceText},
                                                    {channelKey("TargetHandleType"), 2u},
                                                    {target, "lobby"}}
                                     << "NotImplemented" << noClass;
        QTest::newRow("no target") << textRequest({}) << "InvalidArgument" << "either TargetHandle or TargetID";
        QTest::newRow("target named twice") << textRequest({{target, "bob"}, {channelKey("TargetHandle"), 1u}})
                                            << "InvalidArgument" << "either TargetHandle or TargetID";
        QTest::newRow("invalid id") << textRequest({{target, "b o b"}}) << "InvalidHandle"
                                    << "\"b o b\" is no valid identifier of handle type 1";
        QTest::newRow("unknown handle") << textRequest({{channelKey("TargetHandle"), 4242u}}) << "InvalidHandle"
                                        << "4242 is no valid handle of type 1";
        QTest::newRow("refused by the connection") << textRequest({{target, "offline"}}) << "Offline"
                                                   << "Server::ConnectionInterfaceRequestsAdaptor::";
    }

    void requestRejected()
    {
        QFETCH(QVariantMap, request);
        QFETCH(QString, error);
        QFETCH(QString, text);
        auto connection = open();
        for (const char* member : {"CreateChannel", "EnsureChannel"}) {
            const QDBusMessage reply = callOn(*connection, ifaceRequests, QLatin1String(member), {request});
            QCOMPARE(errorName(reply), errorPrefix + error);
            QVERIFY2(reply.errorMessage().contains(text), qPrintable(reply.errorMessage()));
        }
        QVERIFY(channelsOf(*connection).isEmpty());
    }

    void requestWhileDisconnected()
    {
        auto connection = open(false);
        QCOMPARE(errorName(callOn(*connection, ifaceRequests, QStringLiteral("CreateChannel"),
                                  {textRequest({{channelKey("TargetID"), QStringLiteral("bob")}})})),
                 errorPrefix + QLatin1String("Disconnected"));
    }

    void channelOpenedByTheNetwork()
    {
        auto connection = open();
        const uint carol = connection->contact(QStringLiteral("carol"));
        BusSignalSpy newChannels(connection->path(), ifaceRequests, QStringLiteral("NewChannels"));
        Server::AbstractChannel* channel = connection->ensureChannel(ifaceText, Tp::HandleTypeContact, carol);
        QVERIFY(channel);
        QCOMPARE(connection->ensureChannel(ifaceText, Tp::HandleTypeContact, carol), channel);
        QCOMPARE(connection->ensureChannel(ifaceText, Tp::HandleTypeContact, 4242), nullptr);
        // The network's channels are made at once: none can wait.
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("delayChannelRequest\\(\\) .* outside")));
        QCOMPARE(connection->ensureChannel(ifaceText, Tp::HandleTypeContact, connection->contact(QStringLiteral("later3"))),
                 nullptr);
        QCOMPARE(connection->waiting.value(0).first, 0u);
        // A channel for a request that is not open is not kept.
        QPointer<Server::AbstractChannel> stray = new TextChannel(connection.get(), carol, true);
        QVERIFY(!connection->finishChannelRequest(4242, stray));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(stray.isNull());
        QVERIFY(newChannels.wait());
        spin(50);
        QCOMPARE(newChannels.messages().size(), 1);
        const QVariantMap properties =
            qdbus_cast<Tp::ChannelDetailsList>(newChannels.messages().first().arguments().at(0)).first().properties;
        QCOMPARE(properties.value(channelKey("Requested")).toBool(), false);
        QCOMPARE(properties.value(channelKey("InitiatorHandle")).toUInt(), carol);
        // A client asking for the same chat gets this one.
        const QDBusMessage ensured = callOn(*connection, ifaceRequests, QStringLiteral("EnsureChannel"),
                                            {textRequest({{channelKey("TargetHandle"), carol}})});
        QCOMPARE(ensured.arguments().value(0).toBool(), false);
        QCOMPARE(ensured.arguments().value(1).value<QDBusObjectPath>().path(), channel->getObjectPath());
    }

    void closedChannelLeaves()
    {
        auto connection = open();
        const QDBusMessage created = callOn(*connection, ifaceRequests, QStringLiteral("CreateChannel"),
                                            {textRequest({{channelKey("TargetID"), QStringLiteral("dave")}})});
        const QString path = created.arguments().value(0).value<QDBusObjectPath>().path();
        QPointer<Server::AbstractChannel> channel = connection->channelObjects().value(0);
        QVERIFY(channel);
        BusSignalSpy closed(path, ifaceChannel, QStringLiteral("Closed"));
        BusSignalSpy channelClosed(connection->path(), ifaceRequests, QStringLiteral("ChannelClosed"));
        QCOMPARE(call(connection->service(), path, ifaceChannel, QStringLiteral("Close")).type(),
                 QDBusMessage::ReplyMessage);
        QVERIFY(closed.wait());
        QVERIFY(channelClosed.wait());
        QCOMPARE(channelClosed.messages().first().arguments().value(0).value<QDBusObjectPath>().path(), path);
        QVERIFY(channelsOf(*connection).isEmpty());
        QVERIFY(waitFor([&channel]() { return channel.isNull(); }));
        QCOMPARE(errorName(call(connection->service(), path, ifaceChannel, QStringLiteral("GetChannelType"))),
                 QStringLiteral("org.freedesktop.DBus.Error.UnknownObject"));
    }

    // A channel its program deletes without closing it is gone for the
    // connection too: not listed, not found, announced closed, not touched
    // when the connection disconnects.
    void deletedChannelLeavesTheList()
    {
        auto connection = open();
        const QDBusMessage created = callOn(*connection, ifaceRequests, QStringLiteral("CreateChannel"),
                                            {textRequest({{channelKey("TargetID"), QStringLiteral("dave")}})});
        const QString path = created.arguments().value(0).value<QDBusObjectPath>().path();
        const uint dave = connection->contact(QStringLiteral("dave"));
        BusSignalSpy channelClosed(connection->path(), ifaceRequests, QStringLiteral("ChannelClosed"));
        delete connection->findChannel(ifaceText, Tp::HandleTypeContact, dave);
        QVERIFY(connection->channelObjects().isEmpty());
        QCOMPARE(connection->findChannel(ifaceText, Tp::HandleTypeContact, dave), nullptr);
        QVERIFY(channelsOf(*connection).isEmpty());
        QVERIFY(channelClosed.wait());
        QCOMPARE(channelClosed.messages().first().arguments().value(0).value<QDBusObjectPath>().path(), path);
        QCOMPARE(callOn(*connection, ifaceConnection, QStringLiteral("Disconnect")).type(), QDBusMessage::ReplyMessage);
        QCOMPARE(connection->status(), uint(Tp::ConnectionStatusDisconnected));
        spin(50);
        QCOMPARE(channelClosed.messages().size(), 1);
    }

    void disconnectLeavesTheBus()
    {
        auto connection = open();
        callOn(*connection, ifaceRequests, QStringLiteral("CreateChannel"),
               {textRequest({{channelKey("TargetID"), QStringLiteral("erin")}})});
        QSignalSpy finished(connection.get(), &Server::BaseConnection::finished);
        BusSignalSpy status(connection->path(), ifaceConnection, QStringLiteral("StatusChanged"));
        BusSignalSpy channelClosed(connection->path(), ifaceRequests, QStringLiteral("ChannelClosed"));
        QCOMPARE(callOn(*connection, ifaceConnection, QStringLiteral("Disconnect")).type(),
                 QDBusMessage::ReplyMessage);
        QVERIFY(channelClosed.wait());
        QVERIFY(status.wait());
        QCOMPARE(status.messages().first().arguments(),
                 (QVariantList{uint(Tp::ConnectionStatusDisconnected), uint(Tp::ConnectionStatusReasonRequested)}));
        QCOMPARE(finished.size(), 1);
        QVERIFY(waitFor([&connection]() { return !hasOwner(connection->service()); }));
        // Gone for good: no reconnection, no second farewell.
        connection->Connect();
        connection->Disconnect();
        QCOMPARE(connection->status(), uint(Tp::ConnectionStatusDisconnected));
        QCOMPARE(finished.size(), 1);
    }

    // A request whose channel is made once the connection has gone meanwhile
    // fails as any request would then; the channel is closed, deleted and
    // never announced.
    void requestRacingDisconnect()
    {
        auto connection = open();
        BusSignalSpy newChannels(connection->path(), ifaceRequests, QStringLiteral("NewChannels"));
        BusSignalSpy status(connection->path(), ifaceConnection, QStringLiteral("StatusChanged"));
        QCOMPARE(errorName(callOn(*connection, ifaceRequests, QStringLiteral("CreateChannel"),
                                  {textRequest({{channelKey("TargetID"), QStringLiteral("race")}})})),
                 errorPrefix + QLatin1String("Disconnected"));
        QVERIFY(status.wait());
        QVERIFY(connection->channelObjects().isEmpty());
        QVERIFY(connection->raced.isNull() || !connection->raced->isPublished());
        QVERIFY(waitFor([&connection]() { return connection->raced.isNull(); }));
        spin(50);
        QCOMPARE(newChannels.messages().size(), 0);
    }

    // The answer to a call goes out on the bus connection it came in on,
    // also when the connection leaves the bus while the call runs, or left
    // just before the call was delivered.
    void answeredWhereItCameIn_data()
    {
        QTest::addColumn<bool>("queuedBehindDisconnect");
        QTest::newRow("the operation disconnects, then fails") << false;
        QTest::newRow("a call queued behind Disconnect") << true;
    }

    void answeredWhereItCameIn()
    {
        QFETCH(bool, queuedBehindDisconnect);
        auto connection = open();
        RawCaller raw;
        QVERIFY(raw.isConnected());
        QStringList errors;
        if (queuedBehindDisconnect) {
            raw.send(connection->service(), connection->path(), ifaceConnection, QStringLiteral("Disconnect"));
            const quint32 serial = raw.send(connection->service(), connection->path(), ifaceConnection,
                                            QStringLiteral("RequestHandles"), {1u, QStringList{QStringLiteral("bob")}});
            const QList<RawReply> replies = raw.waitForReply(serial, 2000);
            QCOMPARE(replies.size(), 1);
            // Disconnected from the connection, or UnknownObject from QtDBus
            // when the call came in after the connection had left.
            QVERIFY2(replies.first().errorName == errorPrefix + QLatin1String("Disconnected")
                         || replies.first().errorName == QLatin1String("org.freedesktop.DBus.Error.UnknownObject"),
                     qPrintable(replies.first().errorName));
            return;
        }
        const RawReply reply = raw.call(connection->service(), connection->path(), ifaceConnection,
                                        QStringLiteral("RequestHandles"), {1u, QStringList{QStringLiteral("drop")}},
                                        2000);
        QCOMPARE(reply.errorName, errorPrefix + QLatin1String("NetworkError"));
        QCOMPARE(connection->status(), uint(Tp::ConnectionStatusDisconnected));
    }

    // A call its program still holds when the connection disconnects, or
    // when its channel closes, is answered at once; one whose handle is
    // dropped while its service lives fails. A later answer sends nothing.
    void callsOwedWhenTheServiceGoes_data()
    {
        QTest::addColumn<bool>("onChannel");
        QTest::addColumn<QString>("event");
        QTest::addColumn<QString>("error");
        const QString failed = QStringLiteral("org.freedesktop.DBus.Error.Failed");
        QTest::newRow("connection: disconnects") << false << "disconnect" << errorPrefix + "Disconnected";
        QTest::newRow("connection: handle dropped") << false << "drop" << failed;
        QTest::newRow("channel: closes") << true << "close" << errorPrefix + "Cancelled";
        QTest::newRow("channel: deleted") << true << "delete" << errorPrefix + "Cancelled";
        QTest::newRow("channel: its connection disconnects") << true << "disconnect" << errorPrefix + "Disconnected";
        QTest::newRow("channel: handle dropped") << true << "drop" << failed;
    }

    void callsOwedWhenTheServiceGoes()
    {
        QFETCH(bool, onChannel);
        QFETCH(QString, event);
        heldCalls.clear();
        auto connection = open();
        RawCaller raw;
        QVERIFY(raw.isConnected());
        QPointer<Server::AbstractChannel> channel;
        quint32 serial = 0;
        if (onChannel) {
            callOn(*connection, ifaceRequests, QStringLiteral("CreateChannel"),
                   {textRequest({{channelKey("TargetID"), QStringLiteral("bob")}})});
            channel = connection->channelObjects().value(0);
            QVERIFY(channel);
            serial = raw.send(connection->service(), channel->getObjectPath(), ifaceMessages,
                              QStringLiteral("GetPendingMessageContent"), {4242u, QVariantList{1u}});
        } else {
            serial = raw.send(connection->service(), connection->path(), ifaceConnection,
                              QStringLiteral("RequestHandles"), {1u, QStringList{QStringLiteral("hold")}});
        }
        QVERIFY(waitFor([]() { return !heldCalls.isEmpty(); }));
        raw.pump(20);
        QCOMPARE(raw.replyCount(serial), 0);

        if (event == QLatin1String("disconnect"))
            connection->Disconnect();
        else if (event == QLatin1String("close"))
            QCOMPARE(channel->Close(), 0);
        else if (event == QLatin1String("delete"))
            delete channel;
        else
            heldCalls.clear();
        const QList<RawReply> replies = raw.waitForReply(serial, 2000);
        QCOMPARE(replies.size(), 1);
        QTEST(replies.first().errorName, "error");
        // The program answers later, as its network does: nothing more goes out.
        if (!heldCalls.isEmpty()) {
            QVERIFY(heldCalls.first().isAnswered());
            QVERIFY(!heldCalls.first().fail(404));
        }
        heldCalls.clear();
        raw.pump(50);
        QCOMPARE(raw.replyCount(serial), 1);
    }

    void connectionErrorBeforeDisconnection()
    {
        auto connection = open();
        BusSignalSpy error(connection->path(), ifaceConnection, QStringLiteral("ConnectionError"));
        BusSignalSpy status(connection->path(), ifaceConnection, QStringLiteral("StatusChanged"));
        connection->disconnectWithError(QStringLiteral("org.freedesktop.Telepathy.Error.NetworkError"),
                                        Tp::ConnectionStatusReasonNetworkError);
        QVERIFY(error.wait());
        QVERIFY(status.wait());
        QCOMPARE(error.messages().first().arguments().value(0).toString(),
                 QStringLiteral("org.freedesktop.Telepathy.Error.NetworkError"));
        QCOMPARE(status.messages().first().arguments().value(1).toUInt(), uint(Tp::ConnectionStatusReasonNetworkError));
    }

    void contactIds()
    {
        auto connection = open();
        const uint me = connection->selfHandle();
        const uint bob = connection->contact(QStringLiteral("Bob"));
        const QDBusMessage reply =
            callOn(*connection, ifaceContacts, QStringLiteral("GetContactAttributes"),
                   {QVariant::fromValue(Tp::UIntList{me, bob, 4242}), QStringList{}, false});
        const Tp::ContactAttributesMap attributes = argumentAs<Tp::ContactAttributesMap>(reply);
        QCOMPARE(attributes.keys(), (QList<uint>{me, bob}));
        QCOMPARE(attributes.value(bob).value(QStringLiteral("org.freedesktop.Telepathy.Connection/contact-id")).toString(),
                 QStringLiteral("bob"));
    }
};

VESKO_TEST_MAIN(TestBaseConnection)
#include "tst-base-connection.moc"
