// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

// The base text channel's queue of pending messages, seen through both of
// its views (Text and Messages): unique ids, acknowledgement, the bound, and
// sending through the integrator's one operation.

#include <telepathy-vesko/server/error-code.h>
#include <telepathy-vesko/base/base-connection.h>
#include <telepathy-vesko/base/base-text-channel.h>
#include <telepathy-vesko/base/base-text-channel-p.h>
#include <telepathy-vesko/server/register-types.h>

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <TelepathyQt/Constants>

namespace {

const int NotImplemented = Server::ErrorCode::NotImplemented; // an int, for the data tables
const int InvalidArgument = Server::ErrorCode::InvalidArgument; // an int, for the data tables

class Connection : public Server::BaseConnection
{
public:
    Connection()
        : BaseConnection(QStringLiteral("cm"), QStringLiteral("proto"), QStringLiteral("queue"), nullptr)
    {
        handles().addHandleType(Tp::HandleTypeContact, Server::HandleRepository::caseFolded);
        setSelfIdentifier(QStringLiteral("me"));
    }
};

// Sends by remembering; fails with sendError when it is set. A message whose
// header has "x-confirm" is delayed and ended before sendMessage() returns:
// sent, or failed with sendError.
class Channel : public Server::BaseTextChannel
{
public:
    Channel(Server::BaseConnection* connection, uint target)
        : BaseTextChannel(connection, target, true)
    {
    }

    int sendError = 0;
    QList<MessagePartList> sent;

protected:
    int sendMessage(const MessagePartList& message, uint, QString& token) override
    {
        if (message.first().contains(QStringLiteral("x-confirm"))) {
            const uint sending = delaySending();
            if (sendError)
                return failSending(sending, sendError) ? 0 : -1;
            sent << message;
            return finishSending(sending, QStringLiteral("tok%1").arg(sent.size())) ? 0 : -1;
        }
        if (sendError)
            return sendError;
        sent << message;
        token = QStringLiteral("tok%1").arg(sent.size());
        return 0;
    }
};

MessagePart part(std::initializer_list<std::pair<const char*, QVariant>> values)
{
    MessagePart result;
    for (const auto& value : values)
        result.insert(QLatin1String(value.first), QDBusVariant(value.second));
    return result;
}

MessagePart textPart(const QString& text)
{
    return part({{"content-type", QStringLiteral("text/plain")}, {"content", text}});
}

Tp::UIntList pendingIds(Channel& channel)
{
    Tp::PendingTextMessageList messages;
    channel.ListPendingMessages(false, messages);
    Tp::UIntList ids;
    for (const Tp::PendingTextMessage& message : messages)
        ids << message.identifier;
    // The Messages view holds the same queue, in the same order.
    Tp::UIntList headerIds;
    for (const MessagePartList& message : channel.pendingMessages())
        headerIds << message.first().value(QStringLiteral("pending-message-id")).variant().toUInt();
    return ids == headerIds ? ids : Tp::UIntList{0xdead};
}

Tp::UIntList removedIds(const QSignalSpy& spy)
{
    Tp::UIntList ids;
    for (const QList<QVariant>& emission : spy)
        ids << emission.at(0).value<Tp::UIntList>();
    return ids;
}

} // namespace

class TestBaseTextChannel : public QObject
{
    Q_OBJECT

    Connection connection;
    uint alice = 0;

private Q_SLOTS:
    void initTestCase()
    {
        Server::registerTypes();
        alice = connection.handles().ensureHandle(Tp::HandleTypeContact, QStringLiteral("Alice"));
    }

    void receivedMessagesInBothViews()
    {
        Channel channel(&connection, alice);
        QSignalSpy received(&channel, &Channel::Received);
        QSignalSpy messageReceived(&channel, &Channel::MessageReceived);
        const uint first = channel.messageReceived(QStringLiteral("hello"));
        const uint second = channel.messageReceived(
            MessagePartList{part({{"message-type", 1u}}), textPart(QStringLiteral("waves")),
                            part({{"content-type", QStringLiteral("image/png")}})});
        QVERIFY(first != 0 && second != 0 && first != second);
        QCOMPARE(pendingIds(channel), (Tp::UIntList{first, second}));

        QCOMPARE(received.size(), 2);
        QCOMPARE(received.at(0).at(0).toUInt(), first);
        QCOMPARE(received.at(0).at(2).toUInt(), alice);
        QCOMPARE(received.at(0).at(3).toUInt(), 0u);
        QCOMPARE(received.at(0).at(5).toString(), QStringLiteral("hello"));
        QCOMPARE(received.at(1).at(3).toUInt(), 1u);
        QCOMPARE(received.at(1).at(4).toUInt(), uint(Tp::ChannelTextMessageFlagNonTextContent));
        QCOMPARE(received.at(1).at(5).toString(), QStringLiteral("waves"));

        QCOMPARE(messageReceived.size(), 2);
        const MessagePart header = messageReceived.at(1).at(0).value<MessagePartList>().first();
        QCOMPARE(header.value(QStringLiteral("pending-message-id")).variant().toUInt(), second);
        QCOMPARE(header.value(QStringLiteral("message-sender")).variant().toUInt(), alice);
        QCOMPARE(header.value(QStringLiteral("message-sender-id")).variant().toString(), QStringLiteral("alice"));
        QVERIFY(header.value(QStringLiteral("message-received")).variant().toLongLong() > 0);

        Tp::MessagePartContentMap content;
        QCOMPARE(channel.GetPendingMessageContent(second, {1}, content), 0);
        QCOMPARE(content.value(1).variant().toString(), QStringLiteral("waves"));
    }

    void acknowledge_data()
    {
        QTest::addColumn<Tp::UIntList>("ids"); // 1 to 3 stand for the three messages queued
        QTest::addColumn<int>("error");
        QTest::addColumn<Tp::UIntList>("left");

        QTest::newRow("one") << Tp::UIntList{2} << 0 << Tp::UIntList{1, 3};
        QTest::newRow("all, out of order") << Tp::UIntList{3, 1, 2} << 0 << Tp::UIntList{};
        QTest::newRow("none") << Tp::UIntList{} << 0 << Tp::UIntList{1, 2, 3};
        QTest::newRow("the same twice in one call") << Tp::UIntList{1, 1} << 0 << Tp::UIntList{2, 3};
        QTest::newRow("unknown") << Tp::UIntList{99} << InvalidArgument << Tp::UIntList{1, 2, 3};
        QTest::newRow("unknown among known: none removed") << Tp::UIntList{1, 99, 3} << InvalidArgument
                                                           << Tp::UIntList{1, 2, 3};
    }

    void acknowledge()
    {
        QFETCH(Tp::UIntList, ids);
        QFETCH(int, error);
        QFETCH(Tp::UIntList, left);

        Channel channel(&connection, alice);
        Tp::UIntList queued;
        for (int i = 0; i < 3; ++i)
            queued << channel.messageReceived(QStringLiteral("m%1").arg(i));
        auto actual = [&queued](const Tp::UIntList& numbers) {
            Tp::UIntList result;
            for (uint number : numbers)
                result << (number >= 1 && number <= 3 ? queued.at(int(number - 1)) : number);
            return result;
        };
        QSignalSpy removed(&channel, &Channel::PendingMessagesRemoved);
        QCOMPARE(channel.AcknowledgePendingMessages(actual(ids)), error);
        QCOMPARE(pendingIds(channel), actual(left));
        // Each message acknowledged is announced once, nothing else is.
        Tp::UIntList gone = queued;
        for (uint id : actual(left))
            gone.removeOne(id);
        std::sort(gone.begin(), gone.end());
        Tp::UIntList announced = removedIds(removed);
        std::sort(announced.begin(), announced.end());
        QCOMPARE(announced, gone);
        QCOMPARE(removed.size(), gone.isEmpty() ? 0 : 1);
    }

    void acknowledgeTwice()
    {
        Channel channel(&connection, alice);
        const uint id = channel.messageReceived(QStringLiteral("once"));
        QSignalSpy removed(&channel, &Channel::PendingMessagesRemoved);
        QCOMPARE(channel.AcknowledgePendingMessages({id}), 0);
        QCOMPARE(channel.AcknowledgePendingMessages({id}), InvalidArgument);
        QCOMPARE(removedIds(removed), Tp::UIntList{id});
        Tp::MessagePartContentMap content;
        QCOMPARE(channel.GetPendingMessageContent(id, {1}, content), InvalidArgument);
    }

    void listAndClear()
    {
        Channel channel(&connection, alice);
        const uint a = channel.messageReceived(QStringLiteral("a"));
        const uint b = channel.messageReceived(QStringLiteral("b"));
        QSignalSpy removed(&channel, &Channel::PendingMessagesRemoved);
        Tp::PendingTextMessageList listed;
        QCOMPARE(channel.ListPendingMessages(true, listed), 0);
        QCOMPARE(listed.size(), 2);
        QCOMPARE(listed.at(1).text, QStringLiteral("b"));
        QCOMPARE(removedIds(removed), (Tp::UIntList{a, b}));
        QCOMPARE(channel.pendingMessageCount(), 0);
        listed.clear();
        QCOMPARE(channel.ListPendingMessages(true, listed), 0);
        QVERIFY(listed.isEmpty());
        QCOMPARE(removed.size(), 1);
    }

    void boundReached()
    {
        Channel channel(&connection, alice);
        QCOMPARE(channel.maximumPendingMessages(), 1000);
        channel.setMaximumPendingMessages(3);
        QSignalSpy lost(&channel, &Channel::LostMessage);
        QSignalSpy received(&channel, &Channel::Received);
        Tp::UIntList ids;
        for (int i = 0; i < 3; ++i)
            ids << channel.messageReceived(QStringLiteral("m%1").arg(i));
        QCOMPARE(channel.messageReceived(QStringLiteral("one too many")), 0u);
        QCOMPARE(lost.size(), 1);
        QCOMPARE(received.size(), 3);
        QCOMPARE(pendingIds(channel), ids);

        // Room again once a message is acknowledged; ids are never those of
        // messages still queued.
        QCOMPARE(channel.AcknowledgePendingMessages({ids.at(1)}), 0);
        const uint next = channel.messageReceived(QStringLiteral("fits"));
        QVERIFY(next != 0);
        QVERIFY(next != ids.at(0) && next != ids.at(2));
        QCOMPARE(lost.size(), 1);
        QCOMPARE(channel.pendingMessageCount(), 3);
    }

    // Pending ids start again at 1 once the counter wraps around; both
    // views keep the messages in the order they arrived all the same.
    void arrivalOrderOnceIdsWrap()
    {
        Channel channel(&connection, alice);
        Server::setLastPendingMessageId(&channel, 0xfffffffeu);
        const auto texts = [&channel]() {
            QStringList result;
            for (const MessagePartList& message : channel.pendingMessages())
                result << Server::BaseTextChannel::textOf(message);
            return result;
        };
        Tp::UIntList ids;
        for (const char* text : {"a", "b", "c", "d"})
            ids << channel.messageReceived(QLatin1String(text));
        QCOMPARE(ids, (Tp::UIntList{0xffffffffu, 1, 2, 3}));
        QCOMPARE(pendingIds(channel), ids);
        QCOMPARE(texts(), (QStringList{"a", "b", "c", "d"}));

        QCOMPARE(channel.AcknowledgePendingMessages({1}), 0);
        const uint e = channel.messageReceived(QStringLiteral("e"));
        QCOMPARE(pendingIds(channel), (Tp::UIntList{0xffffffffu, 2, 3, e}));
        QCOMPARE(texts(), (QStringList{"a", "c", "d", "e"}));
        Tp::PendingTextMessageList listed;
        QCOMPARE(channel.ListPendingMessages(false, listed), 0);
        QCOMPARE(listed.first().text, QStringLiteral("a"));
        QCOMPARE(listed.last().text, QStringLiteral("e"));
        Tp::MessagePartContentMap content;
        QCOMPARE(channel.GetPendingMessageContent(0xffffffffu, {1}, content), 0);
        QCOMPARE(content.value(1).variant().toString(), QStringLiteral("a"));
    }

    void pendingContentErrors_data()
    {
        QTest::addColumn<bool>("knownId");
        QTest::addColumn<Tp::UIntList>("parts");
        QTest::addColumn<int>("error");
        QTest::newRow("content part") << true << Tp::UIntList{1} << 0;
        QTest::newRow("header") << true << Tp::UIntList{0} << InvalidArgument;
        QTest::newRow("past the last part") << true << Tp::UIntList{1, 2} << InvalidArgument;
        QTest::newRow("unknown id") << false << Tp::UIntList{1} << InvalidArgument;
    }

    void pendingContentErrors()
    {
        QFETCH(bool, knownId);
        QFETCH(Tp::UIntList, parts);
        QFETCH(int, error);
        Channel channel(&connection, alice);
        const uint id = channel.messageReceived(QStringLiteral("x"));
        Tp::MessagePartContentMap content;
        QCOMPARE(channel.GetPendingMessageContent(knownId ? id : id + 1, parts, content), error);
        QCOMPARE(content.isEmpty(), error != 0);
    }

    void sendMessage_data()
    {
        QTest::addColumn<MessagePartList>("message");
        QTest::addColumn<int>("sendError");
        QTest::addColumn<int>("error");

        const MessagePart header;
        QTest::newRow("plain text") << MessagePartList{header, textPart(QStringLiteral("hi"))} << 0 << 0;
        QTest::newRow("action") << MessagePartList{part({{"message-type", 1u}}), textPart(QStringLiteral("hi"))}
                                << 0 << 0;
        QTest::newRow("header only") << MessagePartList{header} << 0 << InvalidArgument;
        QTest::newRow("no parts at all") << MessagePartList{} << 0 << InvalidArgument;
        QTest::newRow("unknown type") << MessagePartList{part({{"message-type", 7u}}), textPart(QStringLiteral("hi"))}
                                      << 0 << InvalidArgument;
        QTest::newRow("no text/plain") << MessagePartList{header, part({{"content-type", QStringLiteral("image/png")}})}
                                       << 0 << NotImplemented;
        QTest::newRow("the network fails") << MessagePartList{header, textPart(QStringLiteral("hi"))} << 404 << 404;
        const MessagePart confirmed = part({{"x-confirm", true}});
        QTest::newRow("delayed, sent at once") << MessagePartList{confirmed, textPart(QStringLiteral("hi"))} << 0 << 0;
        QTest::newRow("delayed, fails at once") << MessagePartList{confirmed, textPart(QStringLiteral("hi"))} << 404
                                                << 404;
    }

    void sendMessage()
    {
        QFETCH(MessagePartList, message);
        QFETCH(int, sendError);
        QFETCH(int, error);

        Channel channel(&connection, alice);
        channel.sendError = sendError;
        QSignalSpy sent(&channel, &Channel::Sent);
        QSignalSpy messageSent(&channel, &Channel::MessageSent);
        QString token;
        QCOMPARE(channel.SendMessage(message, 0, token), error);
        if (error) {
            QVERIFY(token.isEmpty());
            QCOMPARE(sent.size(), 0);
            QCOMPARE(messageSent.size(), 0);
            return;
        }
        QCOMPARE(channel.sent.size(), 1);
        QCOMPARE(token, QStringLiteral("tok1"));
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.at(0).at(1).toUInt(), message.first().value(QStringLiteral("message-type")).variant().toUInt());
        QCOMPARE(sent.at(0).at(2).toString(), QStringLiteral("hi"));
        QCOMPARE(messageSent.size(), 1);
        QCOMPARE(messageSent.at(0).at(2).toString(), token);
        const MessagePartList content = messageSent.at(0).at(0).value<MessagePartList>();
        QCOMPARE(content.first().value(QStringLiteral("message-token")).variant().toString(), token);
        // Loggers learn who sent it and when.
        QCOMPARE(content.first().value(QStringLiteral("message-sender")).variant().toUInt(), connection.selfHandle());
        QCOMPARE(content.first().value(QStringLiteral("message-sender-id")).variant().toString(), QStringLiteral("me"));
        QCOMPARE(content.first().value(QStringLiteral("message-sent")).variant().toLongLong(),
                 qint64(sent.at(0).at(0).toUInt()));
    }

    void sendPlainText()
    {
        Channel channel(&connection, alice);
        QCOMPARE(channel.Send(2, QStringLiteral("notice")), 0);
        QCOMPARE(channel.sent.size(), 1);
        QCOMPARE(Server::BaseTextChannel::textOf(channel.sent.first()), QStringLiteral("notice"));
        QCOMPARE(channel.Send(9, QStringLiteral("bad type")), InvalidArgument);
        channel.setMessageTypes({0});
        QCOMPARE(channel.Send(2, QStringLiteral("no notices now")), InvalidArgument);
        Tp::UIntList types;
        QCOMPARE(channel.GetMessageTypes(types), 0);
        QCOMPARE(types, Tp::UIntList{0});
        QCOMPARE(channel.sent.size(), 1);

        // Outside sendMessage() nothing is delayed, and nothing unknown ends.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("delaySending\\(\\) .* outside")));
        QCOMPARE(channel.delaySending(), 0u);
        QVERIFY(!channel.finishSending(0));
        QVERIFY(!channel.finishSending(1));
        QVERIFY(!channel.failSending(1, 404));
    }

    void channelProperties()
    {
        Channel channel(&connection, alice);
        const QVariantMap properties = channel.immutableProperties();
        const QString prefix = QStringLiteral("org.freedesktop.Telepathy.Channel.");
        QCOMPARE(properties.value(prefix + "ChannelType").toString(), TP_QT_IFACE_CHANNEL_TYPE_TEXT);
        QCOMPARE(properties.value(prefix + "TargetHandle").toUInt(), alice);
        QCOMPARE(properties.value(prefix + "TargetID").toString(), QStringLiteral("alice"));
        QCOMPARE(properties.value(prefix + "InitiatorID").toString(), QStringLiteral("me"));
        QCOMPARE(properties.value(prefix + "Requested").toBool(), true);
        QCOMPARE(properties.value(prefix + "Interfaces").toStringList(), QStringList{TP_QT_IFACE_CHANNEL_INTERFACE_MESSAGES});
        QCOMPARE(properties.value(TP_QT_IFACE_CHANNEL_INTERFACE_MESSAGES + ".MessageTypes").value<Tp::UIntList>(),
                 (Tp::UIntList{0, 1, 2}));
    }

    // Once closed, the channel drops its queue and refuses every call, as
    // the Telepathy errors say for an object the user asked to close: with
    // Cancelled, or Disconnected once its connection has gone.
    void closedChannelRefusesEveryCall_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<bool>("connectionGone");
        for (const char* operation : {"SendMessage", "Send", "AcknowledgePendingMessages", "ListPendingMessages",
                                      "GetMessageTypes", "GetPendingMessageContent"}) {
            QTest::addRow("%s", operation) << QString::fromLatin1(operation) << false;
            QTest::addRow("%s, connection gone", operation) << QString::fromLatin1(operation) << true;
        }
    }

    void closedChannelRefusesEveryCall()
    {
        QFETCH(QString, operation);
        QFETCH(bool, connectionGone);
        Connection gone;
        Channel channel(connectionGone ? &gone : &connection, alice);
        const uint unread = channel.messageReceived(QStringLiteral("unread"));
        QSignalSpy closed(&channel, &Server::AbstractChannel::Closed);
        if (connectionGone)
            gone.setStatus(Tp::ConnectionStatusDisconnected, Tp::ConnectionStatusReasonNetworkError);
        QCOMPARE(channel.Close(), 0);
        QCOMPARE(channel.Close(), 0);
        QCOMPARE(closed.size(), 1);
        QCOMPARE(channel.pendingMessageCount(), 0);
        QCOMPARE(channel.messageReceived(QStringLiteral("too late")), 0u);

        QString token;
        Tp::UIntList types;
        Tp::PendingTextMessageList messages;
        Tp::MessagePartContentMap content;
        int error = 0;
        if (operation == QLatin1String("SendMessage"))
            error = channel.SendMessage(MessagePartList{MessagePart(), textPart(QStringLiteral("hi"))}, 0, token);
        else if (operation == QLatin1String("Send"))
            error = channel.Send(0, QStringLiteral("hi"));
        else if (operation == QLatin1String("AcknowledgePendingMessages"))
            error = channel.AcknowledgePendingMessages({unread});
        else if (operation == QLatin1String("ListPendingMessages"))
            error = channel.ListPendingMessages(true, messages);
        else if (operation == QLatin1String("GetMessageTypes"))
            error = channel.GetMessageTypes(types);
        else
            error = channel.GetPendingMessageContent(unread, {1}, content);
        QCOMPARE(error, int(connectionGone ? Server::ErrorCode::Disconnected : Server::ErrorCode::Cancelled));
        QVERIFY(channel.sent.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestBaseTextChannel)
#include "tst-base-text-channel.moc"
