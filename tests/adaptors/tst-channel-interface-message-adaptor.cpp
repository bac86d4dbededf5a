// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "declarations.h"
#include "plain-channel.h"
#include "published.h"

#include <telepathy-vesko/adaptors/channel-interface-message-adaptor.h>
#include <telepathy-vesko/server/abstract-channel-interface-message.h>
#include <telepathy-vesko/server/abstract-channel-type-text.h>
#include <telepathy-vesko/server/register-types.h>
#include <telepathy-vesko/test/bus-signal-spy.h>
#include <telepathy-vesko/test/bus-test.h>
#include <telepathy-vesko/test/reply-monitor.h>
#include <telepathy-vesko/test/test-main.h>

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusPendingCall>
#include <QEventLoop>
#include <QTimer>

#include <TelepathyQt/Types>

#include <cstdio>
#include <functional>

using namespace VeskoTest;

namespace {

const QString messagesInterface = QStringLiteral("org.freedesktop.Telepathy.Channel.Interface.Messages");
const QString sendMessageText = QStringLiteral(
    "QString Server::ChannelInterfaceMessageAdaptor::SendMessage(const MessagePartList&, uint, const QDBusMessage&)");
const QString contentText = QStringLiteral("Tp::MessagePartContentMap Server::ChannelInterfaceMessageAdaptor::"
                                           "GetPendingMessageContent(uint, const Tp::UIntList&, const QDBusMessage&)");
const QString delayText =
    QStringLiteral("bool Server::ChannelInterfaceMessageAdaptor::delayRequest(QDBusMessage&, QDBusMessage&, int)");
const QString sendMessage = QStringLiteral("SendMessage");
const QString getContent = QStringLiteral("GetPendingMessageContent");

// Implements the Messages operations with switches for the tests and keeps
// what each call brought; declares no Messages signals.
class MessageChannelBase : public PlainChannel, public Server::AbstractChannelInterfaceMessage
{
    Q_OBJECT

public:
    using PlainChannel::PlainChannel;

    Server::ChannelInterfaceMessageAdaptor* adaptor = nullptr;

    // How SendMessage and GetPendingMessageContent behave.
    int code = 0;
    bool delay = false;
    int delayCode = 432;
    QString token = QStringLiteral("token-1");
    Tp::MessagePartContentMap content{{1, QDBusVariant(QStringLiteral("hello"))}, {3, QDBusVariant(uint(7))}};
    std::function<void()> during; // runs inside the operation, before it delays

    // What they saw.
    int calls = 0;
    bool outArrivedEmpty = false;
    QList<bool> possibleDuring;
    MessagePartList lastMessage;
    uint lastFlags = 0;
    uint lastId = 0;
    Tp::UIntList lastParts;
    QList<QDBusMessage> replies;
    QList<QDBusMessage> errorReplies;

    // The properties.
    uint deliveryReporting = 3;
    uint partSupport = 7;
    QStringList contentTypes{QStringLiteral("text/plain"), QStringLiteral("text/html")};
    MessagePartListList pending;
    std::function<void()> duringGetter;

    uint deliveryReportingSupport() override
    {
        if (duringGetter)
            duringGetter();
        return deliveryReporting;
    }
    uint messagePartSupportFlags() override { return partSupport; }
    MessagePartListList pendingMessages() override { return pending; }
    QStringList supportedContentTypes() override { return contentTypes; }

    int GetPendingMessageContent(uint Message_ID, const Tp::UIntList& Parts,
                                 Tp::MessagePartContentMap& result) override
    {
        outArrivedEmpty = result.isEmpty();
        lastId = Message_ID;
        lastParts = Parts;
        result = content;
        return operate();
    }

    int SendMessage(const MessagePartList& Message, uint Flags, QString& result) override
    {
        outArrivedEmpty = result.isEmpty();
        lastMessage = Message;
        lastFlags = Flags;
        result = token;
        return operate();
    }

private:
    int operate()
    {
        ++calls;
        possibleDuring << adaptor->isPossibleToDelay();
        if (during)
            during();
        if (delay) {
            QDBusMessage reply;
            QDBusMessage errorReply;
            if (adaptor->delayRequest(reply, errorReply, delayCode)) {
                replies << reply;
                errorReplies << errorReply;
            }
        }
        return code;
    }
};

class MessageChannel : public MessageChannelBase
{
    Q_OBJECT

public:
    explicit MessageChannel(QObject* parent)
        : MessageChannelBase(parent)
    {
        adaptor = new Server::ChannelInterfaceMessageAdaptor(this);
        addInterface(messagesInterface);
    }
    void emitAll(const MessagePartList& message, uint flags, const QString& token, const Tp::UIntList& ids)
    {
        emit MessageReceived(message);
        emit MessageSent(message, flags, token);
        emit PendingMessagesRemoved(ids);
    }

Q_SIGNALS:
    void MessageReceived(const MessagePartList& Message);
    void MessageSent(const MessagePartList& Content, uint Flags, const QString& Message_Token);
    void PendingMessagesRemoved(const Tp::UIntList& Message_IDs);
};

// Also a text channel, whose GetMessageTypes is what MessageTypes gives
// unless the test overrides sendableMessageTypes().
class TextMessageChannel : public MessageChannel, public Server::AbstractChannelTypeText
{
    Q_OBJECT

public:
    using MessageChannel::MessageChannel;

    int typesCode = 0;
    Tp::UIntList textTypes{0, 1, 2};
    bool overridden = false;
    Tp::UIntList ownTypes{0, 3};

    Tp::UIntList sendableMessageTypes() const override
    {
        return overridden ? ownTypes : AbstractChannelInterfaceMessage::sendableMessageTypes();
    }
    int GetMessageTypes(Tp::UIntList& types) override
    {
        types = textTypes;
        return typesCode;
    }
    int AcknowledgePendingMessages(const Tp::UIntList&) override { return 0; }
    int ListPendingMessages(bool, Tp::PendingTextMessageList&) override { return 0; }
    int Send(uint, const QString&) override { return 0; }
};

// The same signals, written with other names for the types.
class MisspeltChannel : public MessageChannelBase
{
    Q_OBJECT

public:
    explicit MisspeltChannel(QObject* parent)
        : MessageChannelBase(parent)
    {
        adaptor = new Server::ChannelInterfaceMessageAdaptor(this);
    }
    void emitAll(const MessagePartList& message, uint flags, const QString& token, const Tp::UIntList& ids)
    {
        emit MessageReceived(message);
        emit MessageSent(message, flags, token);
        emit PendingMessagesRemoved(ids);
    }

Q_SIGNALS:
    void MessageReceived(const QList<MessagePart>& Message);
    void MessageSent(const QList<MessagePart>& Content, uint Flags, const QString& Message_Token);
    void PendingMessagesRemoved(const QList<uint>& Message_IDs);
};

MessagePart part(const QString& key, const QVariant& value)
{
    MessagePart p;
    p.insert(key, QDBusVariant(value));
    return p;
}

const MessagePartList outgoing{part(QStringLiteral("message-type"), uint(0)),
                               part(QStringLiteral("content"), QStringLiteral("hi there"))};
const Tp::UIntList wantedParts{1, 3};

// The call of @p member with the arguments the tests send.
template <typename Channel>
QDBusMessage callOf(const Published<Channel>& published, const QString& member)
{
    QDBusMessage message = published.methodCall(messagesInterface, member);
    if (member == sendMessage)
        message << QVariant::fromValue(outgoing) << uint(5);
    else
        message << uint(42) << QVariant::fromValue(wantedParts);
    return message;
}

// The result of a reply to either call, written out so that rows can compare it.
QString resultOf(const QDBusMessage& reply, const QString& member)
{
    if (reply.type() != QDBusMessage::ReplyMessage)
        return QStringLiteral("error ") + reply.errorName() + QStringLiteral(": ") + reply.errorMessage();
    if (reply.arguments().isEmpty())
        return QStringLiteral("empty");
    if (member == sendMessage)
        return reply.signature() + QLatin1Char(' ') + reply.arguments().constFirst().toString();
    const auto map = qdbus_cast<Tp::MessagePartContentMap>(reply.arguments().constFirst());
    QStringList entries;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        entries << QStringLiteral("%1=%2").arg(it.key()).arg(it.value().variant().toString());
    return reply.signature() + QLatin1Char(' ') + entries.join(QLatin1Char(','));
}

const QString tokenResult = QStringLiteral("s token-1");
const QString contentResult = QStringLiteral("a{uv} 1=hello,3=7");

// The reply to controlCall() as the monitor sees it.
const QString controlEntry = QStringLiteral("return string \"control\"");

QString errorEntry(const QString& name)
{
    return QStringLiteral("error ") + name;
}

// A plain SendMessage answered at once with the token "control".
template <typename Channel>
bool controlCall(Published<Channel>& published)
{
    Channel& channel = *published.channel;
    const bool delay = channel.delay;
    const int code = channel.code;
    const QString token = channel.token;
    channel.delay = false;
    channel.code = 0;
    channel.token = QStringLiteral("control");
    const QDBusMessage reply = BusTest::call(callOf(published, sendMessage));
    channel.delay = delay;
    channel.code = code;
    channel.token = token;
    return resultOf(reply, sendMessage) == QLatin1String("s control");
}

int childMain(const QString& mode)
{
    Tp::registerTypes();
    Server::registerTypes();
    ParentService parent(QStringLiteral("child"));
    if (mode == QLatin1String("destroyed")) {
        // The adaptor has found the interface once; while the channel is
        // destroyed its interface part is gone before the adaptor is.
        auto* channel = new MessageChannel(&parent);
        Server::ChannelInterfaceMessageAdaptor* adaptor = channel->adaptor;
        if (adaptor->getInterfaceOrFail() != static_cast<Server::AbstractChannelInterfaceMessage*>(channel))
            return 2;
        QObject::connect(channel, &QObject::destroyed, [adaptor] {
            adaptor->getInterfaceOrFail();
            std::printf("answered\n");
        });
        std::printf("published\n");
        std::fflush(stdout);
        delete channel;
        return 0;
    }
    PlainChannel* channel = new PlainChannel(&parent);
    new Server::ChannelInterfaceMessageAdaptor(channel);
    channel->startService();
    std::printf("published\n");
    std::fflush(stdout);
    QDBusMessage message =
        QDBusMessage::createMethodCall(channel->getBusName(), channel->getObjectPath(), messagesInterface, mode);
    if (mode == sendMessage)
        message << QVariant::fromValue(outgoing) << uint(0);
    const QDBusMessage reply = mode == sendMessage ? BusTest::call(message)
        : BusTest::getProperty(channel->getBusName(), channel->getObjectPath(), messagesInterface, mode);
    std::printf("answered: %s\n", qPrintable(reply.errorName()));
    return 0;
}

} // namespace

class TestChannelInterfaceMessageAdaptor : public BusTest
{
    Q_OBJECT

private:
    int m_serial = 0;
    QString nextName() { return QStringLiteral("c%1").arg(++m_serial); }

private Q_SLOTS:
    void initTestCase()
    {
        Tp::registerTypes();
        Server::registerTypes();
    }

    void declarations()
    {
        QCOMPARE(declarationsOf(Server::ChannelInterfaceMessageAdaptor::staticMetaObject),
                 (QStringList{
                     QStringLiteral("D-Bus Interface: ") + messagesInterface,
                     QStringLiteral("uint DeliveryReportingSupport"),
                     QStringLiteral("uint MessagePartSupportFlags"),
                     QStringLiteral("QStringList SupportedContentTypes"),
                     QStringLiteral("MessagePartListList PendingMessages"),
                     QStringLiteral("Tp::UIntList MessageTypes"),
                     QStringLiteral("signal void MessageReceived(MessagePartList Message)"),
                     QStringLiteral("signal void MessageSent(MessagePartList Content,uint Flags,QString Message_Token)"),
                     QStringLiteral("signal void PendingMessagesRemoved(Tp::UIntList Message_IDs)"),
                     QStringLiteral("slot Tp::MessagePartContentMap GetPendingMessageContent(uint Message_ID,"
                                    "Tp::UIntList Parts,QDBusMessage message)"),
                     QStringLiteral("slot QString SendMessage(MessagePartList Message,uint Flags,QDBusMessage message)"),
                 }));
    }

    void answers_data()
    {
        QTest::addColumn<QString>("member");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("seen"); // the reply as the monitor sees it
        const auto error = [](const QString& name, const QString& text) {
            return QStringLiteral("error %1: %2").arg(name, text);
        };
        const QString invalidArgument = QStringLiteral("org.freedesktop.Telepathy.Error.InvalidArgument");
        const QString failed = QStringLiteral("org.freedesktop.DBus.Error.Failed");
        const QString doesNotExist = QStringLiteral("org.freedesktop.Telepathy.Error.DoesNotExist");
        QTest::newRow("SendMessage 0") << sendMessage << 0 << tokenResult << "return string \"token-1\"";
        QTest::newRow("SendMessage 428") << sendMessage << 428 << error(invalidArgument, sendMessageText)
                                         << errorEntry(invalidArgument);
        QTest::newRow("SendMessage 1") << sendMessage << 1 << error(failed, sendMessageText) << errorEntry(failed);
        QTest::newRow("GetPendingMessageContent 0") << getContent << 0 << contentResult << "return array [";
        QTest::newRow("GetPendingMessageContent 410") << getContent << 410 << error(doesNotExist, contentText)
                                                      << errorEntry(doesNotExist);
    }

    void answers()
    {
        QFETCH(QString, member);
        QFETCH(int, code);
        QFETCH(QString, result);
        QFETCH(QString, seen);
        Published<MessageChannel> published(nextName());
        MessageChannel& channel = *published.channel;
        channel.code = code;

        ReplyMonitor monitor(controlEntry);
        QVERIFY(monitor.isReady());
        QCOMPARE(resultOf(call(callOf(published, member)), member), result);
        QVERIFY(controlCall(published));
        QCOMPARE(monitor.untilControl(), (QStringList{seen, controlEntry}));

        QVERIFY(channel.outArrivedEmpty);
        if (member == sendMessage) {
            QCOMPARE(channel.lastMessage, outgoing);
            QCOMPARE(channel.lastFlags, 5u);
        } else {
            QCOMPARE(channel.lastId, 42u);
            QCOMPARE(channel.lastParts, wantedParts);
        }
    }

    void delayedReply_data()
    {
        QTest::addColumn<QString>("member");
        QTest::addColumn<QString>("answer"); // what the channel sends later
        QTest::addColumn<int>("delayCode");
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("seen"); // the reply as the monitor sees it
        const QString cancelled = QStringLiteral("org.freedesktop.Telepathy.Error.Cancelled");
        const QString invalidArgs = QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs");
        const QString networkError = QStringLiteral("org.freedesktop.Telepathy.Error.NetworkError");
        const auto error = [](const QString& name) { return QStringLiteral("error %1: ").arg(name) + delayText; };
        QTest::newRow("SendMessage result")
            << sendMessage << "result" << 432 << "s late-token" << "return string \"late-token\"";
        QTest::newRow("SendMessage empty") << sendMessage << "empty" << 432 << "empty" << "return";
        QTest::newRow("SendMessage error 432")
            << sendMessage << "error" << 432 << error(cancelled) << errorEntry(cancelled);
        QTest::newRow("SendMessage error 15")
            << sendMessage << "error" << 15 << error(invalidArgs) << errorEntry(invalidArgs);
        QTest::newRow("GetPendingMessageContent result")
            << getContent << "result" << 432 << contentResult << "return array [";
        QTest::newRow("GetPendingMessageContent empty") << getContent << "empty" << 432 << "empty" << "return";
        QTest::newRow("GetPendingMessageContent error 404")
            << getContent << "error" << 404 << error(networkError) << errorEntry(networkError);
    }

    void delayedReply()
    {
        QFETCH(QString, member);
        QFETCH(QString, answer);
        QFETCH(int, delayCode);
        QFETCH(QString, result);
        QFETCH(QString, seen);
        Published<MessageChannel> published(nextName());
        MessageChannel& channel = *published.channel;
        channel.delay = true;
        channel.delayCode = delayCode;

        ReplyMonitor monitor(controlEntry);
        QVERIFY(monitor.isReady());
        QDBusPendingCall pending = client().asyncCall(callOf(published, member));
        QVERIFY(waitFor([&] { return channel.calls == 1; }));
        QCOMPARE(channel.possibleDuring, QList<bool>{true});
        QCOMPARE(channel.replies.size(), 1);
        spin(300);
        QVERIFY(!pending.isFinished());

        QDBusMessage& reply = channel.replies.first();
        QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
        QVERIFY(reply.arguments().isEmpty());
        QCOMPARE(channel.errorReplies.first().type(), QDBusMessage::ErrorMessage);
        if (answer == QLatin1String("result")) {
            QList<QVariant> arguments{member == sendMessage ? QVariant(QStringLiteral("late-token"))
                                                            : QVariant::fromValue(channel.content)};
            channel.adaptor->sendReply(reply, arguments);
            QCOMPARE(reply.arguments().size(), 1);
        } else if (answer == QLatin1String("empty")) {
            channel.adaptor->sendReply(reply);
        } else {
            channel.adaptor->sendReply(channel.errorReplies.first());
        }
        QVERIFY(waitFor([&] { return pending.isFinished(); }));
        QCOMPARE(resultOf(pending.reply(), member), result);

        QVERIFY(controlCall(published));
        QCOMPARE(monitor.untilControl(), (QStringList{seen, controlEntry}));
    }

    // A delayed call whose operation still fails is answered by the
    // forwarding at once, with the method's own text.
    void delayedButFailed_data()
    {
        QTest::addColumn<QString>("member");
        QTest::addColumn<QString>("text");
        QTest::newRow("SendMessage") << sendMessage << sendMessageText;
        QTest::newRow("GetPendingMessageContent") << getContent << contentText;
    }

    void delayedButFailed()
    {
        QFETCH(QString, member);
        QFETCH(QString, text);
        Published<MessageChannel> published(nextName());
        MessageChannel& channel = *published.channel;
        channel.delay = true;
        channel.code = 433;
        channel.delayCode = 432;

        ReplyMonitor monitor(controlEntry);
        QVERIFY(monitor.isReady());
        const QDBusMessage reply = call(callOf(published, member));
        QCOMPARE(channel.replies.size(), 1);
        QCOMPARE(reply.type(), QDBusMessage::ErrorMessage);
        QCOMPARE(reply.errorName(), QStringLiteral("org.freedesktop.Telepathy.Error.ResourceUnavailable"));
        QCOMPARE(reply.errorMessage(), text);
        QVERIFY(controlCall(published));
        QCOMPARE(monitor.untilControl(),
                 (QStringList{errorEntry(QStringLiteral("org.freedesktop.Telepathy.Error.ResourceUnavailable")),
                              controlEntry}));
    }

    void noDelayOutsideTheCalls_data()
    {
        QTest::addColumn<QString>("where");
        QTest::newRow("property getter") << "getter";
        QTest::newRow("timer") << "timer";
        QTest::newRow("after a call") << "after";
    }

    void noDelayOutsideTheCalls()
    {
        QFETCH(QString, where);
        Published<MessageChannel> published(nextName());
        MessageChannel& channel = *published.channel;

        bool probed = false;
        bool possible = true;
        bool delayed = true;
        QDBusMessage reply = QDBusMessage::createSignal(QStringLiteral("/untouched"), QStringLiteral("a.b"),
                                                        QStringLiteral("Reply"));
        QDBusMessage errorReply = QDBusMessage::createError(QStringLiteral("a.b.Untouched"), QStringLiteral("kept"));
        const auto probe = [&] {
            probed = true;
            possible = channel.adaptor->isPossibleToDelay();
            delayed = channel.adaptor->delayRequest(reply, errorReply, 432);
        };

        if (where == QLatin1String("getter")) {
            channel.duringGetter = probe;
            const QDBusMessage answer = getProperty(published.busName(), published.path(), messagesInterface,
                                                    QStringLiteral("DeliveryReportingSupport"));
            QCOMPARE(answer.arguments().value(0).value<QDBusVariant>().variant(), QVariant(channel.deliveryReporting));
        } else if (where == QLatin1String("timer")) {
            QTimer::singleShot(0, probe);
            QVERIFY(waitFor([&] { return probed; }));
        } else {
            QCOMPARE(resultOf(call(callOf(published, sendMessage)), sendMessage), tokenResult);
            QCOMPARE(channel.possibleDuring, QList<bool>{true});
            probe();
        }
        QVERIFY(probed);
        QVERIFY(!possible);
        QVERIFY(!delayed);
        QCOMPARE(reply.type(), QDBusMessage::SignalMessage);
        QCOMPARE(reply.path(), QStringLiteral("/untouched"));
        QCOMPARE(errorReply.errorName(), QStringLiteral("a.b.Untouched"));
        QCOMPARE(errorReply.errorMessage(), QStringLiteral("kept"));
    }

    // The operation of the first call runs a nested event loop that receives
    // a second call; once that one has ended the first is current again and
    // can still delay its reply, which then answers it alone.
    // The second call is made from inside the first: one that was already
    // queued when the first was delivered waits until the first returns.
    void nestedEventLoop()
    {
        Published<MessageChannel> published(nextName());
        MessageChannel& channel = *published.channel;
        channel.delay = true;
        bool possibleAfterInner = false;
        bool outerDelayed = false;
        QDBusMessage outerReply;
        QDBusPendingCall inner = QDBusPendingCall::fromError(QDBusError());
        channel.during = [&] {
            if (channel.calls != 1)
                return;
            channel.token = QStringLiteral("inner-token");
            channel.delay = false;
            inner = client().asyncCall(callOf(published, sendMessage));
            QEventLoop loop;
            QTimer poll;
            connect(&poll, &QTimer::timeout, &loop, [&] {
                if (channel.calls == 2)
                    loop.quit();
            });
            poll.start(5);
            QTimer::singleShot(10000, &loop, &QEventLoop::quit);
            loop.exec();
            possibleAfterInner = channel.adaptor->isPossibleToDelay();
            QDBusMessage errorReply;
            outerDelayed = channel.adaptor->delayRequest(outerReply, errorReply, 432);
        };

        ReplyMonitor monitor(controlEntry);
        QVERIFY(monitor.isReady());
        QDBusPendingCall outer = client().asyncCall(callOf(published, sendMessage));
        QVERIFY(waitFor([&] { return inner.isFinished() && channel.calls == 2; }));
        QCOMPARE(channel.possibleDuring, (QList<bool>{true, true}));
        QVERIFY(possibleAfterInner);
        QVERIFY(outerDelayed);
        QCOMPARE(resultOf(inner.reply(), sendMessage), QStringLiteral("s inner-token"));
        spin(200);
        QVERIFY(!outer.isFinished());

        QList<QVariant> arguments{QStringLiteral("outer-token")};
        channel.adaptor->sendReply(outerReply, arguments);
        QVERIFY(waitFor([&] { return outer.isFinished(); }));
        QCOMPARE(resultOf(outer.reply(), sendMessage), QStringLiteral("s outer-token"));
        QVERIFY(controlCall(published));
        QCOMPARE(monitor.untilControl(), (QStringList{QStringLiteral("return string \"inner-token\""),
                                                      QStringLiteral("return string \"outer-token\""), controlEntry}));
    }

    void callerLeftBeforeDelayedReply()
    {
        Published<MessageChannel> published(nextName());
        MessageChannel& channel = *published.channel;
        channel.delay = true;

        // The caller's connection and its pending call go out of scope, so
        // that disconnecting really closes the connection.
        const QString leavingConnection = QStringLiteral("msg-leaving-caller");
        QString leavingName;
        {
            QDBusConnection leaving = QDBusConnection::connectToBus(QDBusConnection::SessionBus, leavingConnection);
            leavingName = leaving.baseService();
            leaving.asyncCall(callOf(published, sendMessage));
            QVERIFY(waitFor([&] { return channel.calls == 1; }));
        }
        QDBusPendingCall kept = client().asyncCall(callOf(published, getContent));
        QVERIFY(waitFor([&] { return channel.calls == 2; }));
        QCOMPARE(channel.replies.size(), 2);

        QDBusConnection::disconnectFromBus(leavingConnection);
        QVERIFY(waitFor([&] { return !hasOwner(leavingName); }));

        ReplyMonitor monitor(controlEntry);
        QVERIFY(monitor.isReady());
        QList<QVariant> late{QStringLiteral("late-token")};
        channel.adaptor->sendReply(channel.replies[0], late);
        QList<QVariant> content{QVariant::fromValue(channel.content)};
        channel.adaptor->sendReply(channel.replies[1], content);
        QVERIFY(waitFor([&] { return kept.isFinished(); }));
        QCOMPARE(resultOf(kept.reply(), getContent), contentResult);

        QVERIFY(controlCall(published));
        QCOMPARE(monitor.untilControl(), (QStringList{QStringLiteral("return array ["), controlEntry}));
    }

    void properties()
    {
        Published<MessageChannel> published(nextName());
        MessageChannel& channel = *published.channel;
        channel.pending = {{part(QStringLiteral("pending-message-id"), uint(1))},
                           {part(QStringLiteral("pending-message-id"), uint(2))}};

        const auto getValue = [&](const QString& name) {
            return getProperty(published.busName(), published.path(), messagesInterface, name)
                .arguments()
                .value(0)
                .value<QDBusVariant>()
                .variant();
        };
        QCOMPARE(getValue(QStringLiteral("DeliveryReportingSupport")), QVariant(3u));
        QCOMPARE(getValue(QStringLiteral("MessagePartSupportFlags")), QVariant(7u));
        QCOMPARE(getValue(QStringLiteral("SupportedContentTypes")).toStringList(), channel.contentTypes);
        const QDBusArgument pending = getValue(QStringLiteral("PendingMessages")).value<QDBusArgument>();
        QCOMPARE(pending.currentSignature(), QStringLiteral("aaa{sv}"));
        QCOMPARE(qdbus_cast<MessagePartListList>(pending), channel.pending);

        const QDBusMessage all = getAllProperties(published.busName(), published.path(), messagesInterface);
        const QVariantMap map = qdbus_cast<QVariantMap>(all.arguments().value(0));
        QCOMPARE(map.keys(), (QStringList{QStringLiteral("DeliveryReportingSupport"),
                                          QStringLiteral("MessagePartSupportFlags"), QStringLiteral("MessageTypes"),
                                          QStringLiteral("PendingMessages"), QStringLiteral("SupportedContentTypes")}));
        QCOMPARE(map.value(QStringLiteral("DeliveryReportingSupport")), QVariant(3u));
        QCOMPARE(map.value(QStringLiteral("MessagePartSupportFlags")), QVariant(7u));
        QCOMPARE(map.value(QStringLiteral("SupportedContentTypes")).toStringList(), channel.contentTypes);
        const QDBusArgument allPending = map.value(QStringLiteral("PendingMessages")).value<QDBusArgument>();
        QCOMPARE(allPending.currentSignature(), QStringLiteral("aaa{sv}"));
        QCOMPARE(qdbus_cast<MessagePartListList>(allPending), channel.pending);
    }

    // The interface is the adaptor's parent of the moment, also when the
    // adaptor has found another one before.
    void interfaceFollowsTheParent()
    {
        ParentService parent(QStringLiteral("follows"));
        auto* first = new MessageChannel(&parent);
        auto* second = new TextMessageChannel(&parent);
        Server::ChannelInterfaceMessageAdaptor* adaptor = first->adaptor;
        QCOMPARE(adaptor->getInterfaceOrFail(), static_cast<Server::AbstractChannelInterfaceMessage*>(first));
        adaptor->setParent(second);
        QCOMPARE(adaptor->getInterfaceOrFail(), static_cast<Server::AbstractChannelInterfaceMessage*>(second));
        first->deliveryReporting = 1;
        second->deliveryReporting = 2;
        QCOMPARE(adaptor->deliveryReportingSupport(), 2u);
        adaptor->setParent(first);
        QCOMPARE(adaptor->getInterfaceOrFail(), static_cast<Server::AbstractChannelInterfaceMessage*>(first));
        QCOMPARE(adaptor->deliveryReportingSupport(), 1u);
    }

    // MessageTypes, read alone and with GetAll, is an au, also when empty;
    // by default it is the Text type's answer where the channel has one.
    void messageTypes_data()
    {
        QTest::addColumn<bool>("text");
        QTest::addColumn<int>("typesCode");
        QTest::addColumn<bool>("overridden");
        QTest::addColumn<Tp::UIntList>("expected");
        QTest::newRow("no Text type") << false << 0 << false << Tp::UIntList();
        QTest::newRow("from GetMessageTypes") << true << 0 << false << Tp::UIntList{0, 1, 2};
        QTest::newRow("GetMessageTypes fails") << true << 411 << false << Tp::UIntList();
        QTest::newRow("overridden") << true << 411 << true << Tp::UIntList{0, 3};
    }

    void messageTypes()
    {
        QFETCH(bool, text);
        QFETCH(int, typesCode);
        QFETCH(bool, overridden);
        QFETCH(Tp::UIntList, expected);
        Published<TextMessageChannel> withText(nextName());
        Published<MessageChannel> withoutText(nextName());
        withText.channel->typesCode = typesCode;
        withText.channel->overridden = overridden;
        const QString busName = text ? withText.busName() : withoutText.busName();
        const QString path = text ? withText.path() : withoutText.path();

        const QDBusMessage single = getProperty(busName, path, messagesInterface, QStringLiteral("MessageTypes"));
        QCOMPARE(single.type(), QDBusMessage::ReplyMessage);
        const QDBusArgument value = single.arguments().value(0).value<QDBusVariant>().variant().value<QDBusArgument>();
        QCOMPARE(value.currentSignature(), QStringLiteral("au"));
        QCOMPARE(qdbus_cast<Tp::UIntList>(value), expected);

        const QDBusMessage all = getAllProperties(busName, path, messagesInterface);
        const QDBusArgument fromAll =
            qdbus_cast<QVariantMap>(all.arguments().value(0)).value(QStringLiteral("MessageTypes")).value<QDBusArgument>();
        QCOMPARE(fromAll.currentSignature(), QStringLiteral("au"));
        QCOMPARE(qdbus_cast<Tp::UIntList>(fromAll), expected);
    }

    void signalRelay_data()
    {
        QTest::addColumn<bool>("spelledAsTheAdaptor");
        QTest::newRow("MessagePartList, Tp::UIntList") << true;
        QTest::newRow("QList<MessagePart>, QList<uint>") << false;
    }

    void signalRelay()
    {
        QFETCH(bool, spelledAsTheAdaptor);
        const QString name = nextName();
        Published<MessageChannel> good(name + QStringLiteral("good"));
        Published<MisspeltChannel> misspelt(name + QStringLiteral("misspelt"));
        const QString path = spelledAsTheAdaptor ? good.path() : misspelt.path();

        BusSignalSpy received(path, messagesInterface, QStringLiteral("MessageReceived"));
        BusSignalSpy sent(path, messagesInterface, QStringLiteral("MessageSent"));
        BusSignalSpy removed(path, messagesInterface, QStringLiteral("PendingMessagesRemoved"));
        BusSignalSpy closed(path, QStringLiteral("org.freedesktop.Telepathy.Channel"), QStringLiteral("Closed"));
        QVERIFY(received.isValid() && sent.isValid() && removed.isValid() && closed.isValid());

        const Tp::UIntList ids{4, 9};
        if (spelledAsTheAdaptor) {
            good.channel->emitAll(outgoing, 2, QStringLiteral("sent-token"), ids);
            good.channel->close();
        } else {
            misspelt.channel->emitAll(outgoing, 2, QStringLiteral("sent-token"), ids);
            misspelt.channel->close();
        }
        // Closed comes last from the same connection: once it is here, the
        // others would be too.
        QVERIFY(closed.wait());
        if (!spelledAsTheAdaptor) {
            QVERIFY(received.messages().isEmpty());
            QVERIFY(sent.messages().isEmpty());
            QVERIFY(removed.messages().isEmpty());
            return;
        }
        QCOMPARE(received.messages().size(), 1);
        QCOMPARE(sent.messages().size(), 1);
        QCOMPARE(removed.messages().size(), 1);
        QCOMPARE(received.messages()[0].signature(), QStringLiteral("aa{sv}"));
        QCOMPARE(qdbus_cast<MessagePartList>(received.messages()[0].arguments().value(0)), outgoing);
        const QList<QVariant> sentArguments = sent.messages()[0].arguments();
        QCOMPARE(sent.messages()[0].signature(), QStringLiteral("aa{sv}us"));
        QCOMPARE(qdbus_cast<MessagePartList>(sentArguments.value(0)), outgoing);
        QCOMPARE(sentArguments.value(1), QVariant(2u));
        QCOMPARE(sentArguments.value(2), QVariant(QStringLiteral("sent-token")));
        QCOMPARE(removed.messages()[0].signature(), QStringLiteral("au"));
        QCOMPARE(qdbus_cast<Tp::UIntList>(removed.messages()[0].arguments().value(0)), ids);
    }

    void missingInterfaceEndsTheProcess_data()
    {
        QTest::addColumn<QString>("member");
        QTest::newRow("SendMessage") << sendMessage;
        QTest::newRow("property read") << QStringLiteral("PendingMessages");
        QTest::newRow("use while the channel is destroyed") << QStringLiteral("destroyed");
    }

    void missingInterfaceEndsTheProcess()
    {
        QFETCH(QString, member);
        const ChildResult child = runChild(member);
        QVERIFY(child.finished);
        QVERIFY2(child.output.contains("published\n"), child.output.constData());
        QVERIFY2(child.output.contains("Error in Server::AbstractChannelInterfaceMessage* "
                                       "Server::ChannelInterfaceMessageAdaptor::getInterfaceOrFail() const: "
                                       "unable to get AbstractChannelInterfaceMessage"),
                 child.output.constData());
        QVERIFY(!child.output.contains("answered"));
        QVERIFY(child.crashed || child.exitCode != 0);
    }
};

VESKO_TEST_MAIN_WITH_CHILD(TestChannelInterfaceMessageAdaptor, childMain)

#include "tst-channel-interface-message-adaptor.moc"
