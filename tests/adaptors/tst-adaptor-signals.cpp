// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

// The library's adaptors send their signals themselves, on the bus
// connection of the service that owns them, as a client sees it on the wire
// (libdbus, every message in the order it arrived): each signal of every
// adaptor once, with its declared signature; an integrator's own adaptor
// beside them relayed by QtDBus as before; signals and replies in the order
// the service sent them; nothing while the service is off the bus.

#include "fake-connection.h"
#include "parent-service.h"
#include "plain-channel.h"

#include <telepathy-vesko/adaptors/channel-adaptor.h>
#include <telepathy-vesko/adaptors/channel-interface-chat-state-adaptor.h>
#include <telepathy-vesko/adaptors/channel-interface-destroyable-adaptor.h>
#include <telepathy-vesko/adaptors/channel-interface-download-adaptor.h>
#include <telepathy-vesko/adaptors/channel-interface-group-adaptor.h>
#include <telepathy-vesko/adaptors/channel-interface-message-adaptor.h>
#include <telepathy-vesko/adaptors/channel-interface-progress-adaptor.h>
#include <telepathy-vesko/adaptors/channel-interface-room-adaptor.h>
#include <telepathy-vesko/adaptors/channel-interface-sasl-authentication-adaptor.h>
#include <telepathy-vesko/adaptors/channel-interface-subject-adaptor.h>
#include <telepathy-vesko/adaptors/channel-type-room-list-adaptor.h>
#include <telepathy-vesko/adaptors/channel-type-server-authentication-adaptor.h>
#include <telepathy-vesko/adaptors/channel-type-text-adaptor.h>
#include <telepathy-vesko/adaptors/connection-adaptor.h>
#include <telepathy-vesko/adaptors/connection-interface-aliasing-adaptor.h>
#include <telepathy-vesko/adaptors/connection-interface-avatars-adaptor.h>
#include <telepathy-vesko/adaptors/connection-interface-contact-groups-adaptor.h>
#include <telepathy-vesko/adaptors/connection-interface-contact-list-adaptor.h>
#include <telepathy-vesko/adaptors/connection-interface-contacts-adaptor.h>
#include <telepathy-vesko/adaptors/connection-interface-requests-adaptor.h>
#include <telepathy-vesko/adaptors/connection-interface-simple-presence-adaptor.h>
#include <telepathy-vesko/adaptors/connection-manager-adaptor.h>
#include <telepathy-vesko/base/base-connection.h>
#include <telepathy-vesko/base/base-text-channel.h>
#include <telepathy-vesko/server/register-types.h>
#include <telepathy-vesko/test/bus-test.h>
#include <telepathy-vesko/test/raw-caller.h>
#include <telepathy-vesko/test/test-main.h>

#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QMetaMethod>
#include <QTimer>

#include <TelepathyQt/Constants>
#include <TelepathyQt/Types>

#include <algorithm>
#include <memory>

using namespace VeskoTest;

namespace {

const QString requestsInterface = QStringLiteral("org.freedesktop.Telepathy.Connection.Interface.Requests");
const QString textType = QStringLiteral("org.freedesktop.Telepathy.Channel.Type.Text");

// An integrator's adaptor on a library service: QtDBus relays its signal.
class OwnAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.example.Own")

public:
    explicit OwnAdaptor(QObject* parent)
        : QDBusAbstractAdaptor(parent)
    {
        setAutoRelaySignals(true);
    }

Q_SIGNALS:
    void Ping(uint count, const QString& note);
};

class OwnChannel : public PlainChannel
{
    Q_OBJECT

public:
    using PlainChannel::PlainChannel;

Q_SIGNALS:
    void Ping(uint count, const QString& note);
};

// A value of @p type that the bus can carry: the default one, except for
// the types whose default is no valid value.
void* sample(int type)
{
    if (type == qMetaTypeId<QDBusObjectPath>())
        return new QDBusObjectPath(QStringLiteral("/sample"));
    if (type == qMetaTypeId<QDBusVariant>())
        return new QDBusVariant(QVariant(7u));
    if (type == QMetaType::Bool)
        return new bool(false);
    return QMetaType::create(type);
}

// Emits signal @p index of @p object with sample arguments; returns the
// signal's D-Bus signature.
QString emitWithSamples(QObject* object, int index)
{
    const QMetaMethod method = object->metaObject()->method(index);
    QVector<void*> arguments{nullptr};
    QString signature;
    for (int i = 0; i < method.parameterCount(); ++i) {
        arguments.append(sample(method.parameterType(i)));
        signature += QLatin1String(QDBusMetaType::typeToSignature(method.parameterType(i)));
    }
    object->qt_metacall(QMetaObject::InvokeMetaMethod, index, arguments.data());
    for (int i = 0; i < method.parameterCount(); ++i)
        QMetaType::destroy(method.parameterType(i), arguments.at(i + 1));
    return signature;
}

// Contacts whose id starts with "later" get their channel when the test
// ends the request; "now" is delayed and ended at once.
class ChatConnection : public Server::BaseConnection
{
public:
    explicit ChatConnection(const QString& name)
        : BaseConnection(QStringLiteral("cm"), QStringLiteral("proto"), name, nullptr)
    {
        handles().addHandleType(Tp::HandleTypeContact, Server::HandleRepository::caseFolded);
        setSelfIdentifier(QStringLiteral("me"));
        addRequestableChannelClass(textType, Tp::HandleTypeContact);
    }

    QList<uint> waiting;
    uint lastTarget = 0;

protected:
    Server::AbstractChannel* createChannel(const ChannelRequest& request, int&) override
    {
        const QString id = handles().identifier(request.targetHandleType, request.targetHandle);
        lastTarget = request.targetHandle;
        if (id.startsWith(QLatin1String("later"))) {
            waiting.append(delayChannelRequest());
            return nullptr;
        }
        if (id.startsWith(QLatin1String("now"))) {
            finishChannelRequest(delayChannelRequest(), channelFor(request.targetHandle));
            return nullptr;
        }
        return channelFor(request.targetHandle);
    }

public:
    Server::AbstractChannel* channelFor(uint target) { return new TextChannel(this, target, true); }

private:
    class TextChannel : public Server::BaseTextChannel
    {
    public:
        using BaseTextChannel::BaseTextChannel;

    protected:
        int sendMessage(const MessagePartList&, uint, QString&) override { return 0; }
    };
};

// The abstract path: CreateChannel announces the channel during the call,
// or answers from the next turn of the event loop and announces it then.
class AnnouncingConnection : public FakeConnection
{
    Q_OBJECT

public:
    AnnouncingConnection(const QString& name, bool later)
        : FakeConnection(QStringLiteral("cm"), QStringLiteral("proto"), name)
        , m_later(later)
    {
        channelPath = QDBusObjectPath(getObjectPath() + QStringLiteral("/chan"));
    }

    int CreateChannel(const Tp::QualifiedPropertyValueMap&, QDBusObjectPath& Channel,
                      Tp::QualifiedPropertyValueMap&) override
    {
        Channel = channelPath;
        if (!m_later) {
            announce();
            return 0;
        }
        QTimer::singleShot(0, this, [this, call = delayCurrentCall()]() mutable {
            call.finish(channelPath, Tp::QualifiedPropertyValueMap());
            announce();
        });
        return 0;
    }

private:
    void announce()
    {
        emit NewChannels(Tp::ChannelDetailsList{Tp::ChannelDetails{channelPath, QVariantMap()}});
        emit NewChannel(channelPath, textType, 1, 2, true);
    }

    bool m_later;
};

} // namespace

class TestAdaptorSignals : public BusTest
{
    Q_OBJECT

    int m_serial = 0;

    // Waits until the service owning @p busName has handled a call made
    // after everything before: what it sent meanwhile has arrived.
    static bool settle(RawCaller& caller, const QString& busName)
    {
        const RawReply pong = caller.call(busName, QStringLiteral("/"), QStringLiteral("org.freedesktop.DBus.Peer"),
                                          QStringLiteral("Ping"));
        return pong.replySerial != 0 && !pong.isError;
    }

    static QStringList members(const QList<RawSignal>& received)
    {
        QStringList names;
        for (const RawSignal& signal : received)
            names << signal.member;
        return names;
    }

private Q_SLOTS:
    void initTestCase()
    {
        Tp::registerTypes();
        Server::registerTypes();
    }

    // A service that carries one adaptor of each of the library's classes
    // (they need nothing of their parent to send), and one of its own.
    // Each signal goes on the bus once, in the order emitted, from the
    // service's path, under its adaptor's interface and with the
    // signature it declares.
    void everySignalOnceWithItsSignature()
    {
        ParentService parent(QStringLiteral("every"));
        parent.startService();
        auto* channel = new OwnChannel(&parent);
        QList<QDBusAbstractAdaptor*> adaptors{new Server::ConnectionManagerAdaptor(channel),
                                              new Server::ConnectionAdaptor(channel),
                                              new Server::ConnectionInterfaceRequestsAdaptor(channel),
                                              new Server::ConnectionInterfaceContactsAdaptor(channel),
                                              new Server::ConnectionInterfaceSimplePresenceAdaptor(channel),
                                              new Server::ConnectionInterfaceAliasingAdaptor(channel),
                                              new Server::ConnectionInterfaceAvatarsAdaptor(channel),
                                              new Server::ConnectionInterfaceContactListAdaptor(channel),
                                              new Server::ConnectionInterfaceContactGroupsAdaptor(channel),
                                              new Server::ChannelTypeTextAdaptor(channel),
                                              new Server::ChannelInterfaceMessageAdaptor(channel),
                                              new Server::ChannelInterfaceDownloadAdaptor(channel),
                                              new Server::ChannelInterfaceProgressAdaptor(channel),
                                              new Server::ChannelInterfaceSASLAuthenticationAdaptor(channel),
                                              new Server::ChannelTypeServerAuthenticationAdaptor(channel),
                                              new Server::ChannelInterfaceGroupAdaptor(channel),
                                              new Server::ChannelInterfaceRoomAdaptor(channel),
                                              new Server::ChannelInterfaceSubjectAdaptor(channel),
                                              new Server::ChannelInterfaceChatStateAdaptor(channel),
                                              new Server::ChannelInterfaceDestroyableAdaptor(channel),
                                              new Server::ChannelTypeRoomListAdaptor(channel),
                                              new OwnAdaptor(channel)};
        channel->startService();
        adaptors << channel->findChild<Server::ChannelAdaptor*>(QString(), Qt::FindDirectChildrenOnly);

        RawCaller caller;
        QVERIFY(caller.addMatch(QStringLiteral("type='signal',path='%1'").arg(channel->getObjectPath())));
        QStringList expected;
        for (QDBusAbstractAdaptor* adaptor : qAsConst(adaptors)) {
            const QMetaObject* meta = adaptor->metaObject();
            const QString interface = QLatin1String(meta->classInfo(meta->indexOfClassInfo("D-Bus Interface")).value());
            for (int i = QDBusAbstractAdaptor::staticMetaObject.methodCount(); i < meta->methodCount(); ++i) {
                if (meta->method(i).methodType() != QMetaMethod::Signal)
                    continue;
                const QString signature = emitWithSamples(adaptor, i);
                expected << interface + QLatin1Char('.') + QLatin1String(meta->method(i).name()) + QLatin1Char('(')
                        + signature + QLatin1Char(')');
            }
        }
        // The integrator's adaptor relays its parent's signal as well.
        emit channel->Ping(3, QStringLiteral("from the channel"));
        expected << QStringLiteral("org.example.Own.Ping(us)");
        QVERIFY(expected.size() > 25);

        QVERIFY(settle(caller, parent.getBusName()));
        QStringList seen;
        for (const RawSignal& signal : caller.receivedSignals()) {
            QCOMPARE(signal.path, channel->getObjectPath());
            seen << signal.interface + QLatin1Char('.') + signal.member + QLatin1Char('(') + signal.signature
                    + QLatin1Char(')');
        }
        QCOMPARE(seen, expected);
    }

    // Replies and signals reach the client in the order the service sent
    // them: the base connection answers a channel request and announces the
    // channel afterwards, made at once or after a round trip; signals that
    // the abstract path emits during the call come before its reply, those
    // after a later answer after it.
    void repliesAndSignalsInOrder_data()
    {
        QTest::addColumn<QString>("member");
        QTest::addColumn<QString>("target"); // a contact of the base connection; "during"/"after": abstract
        QTest::addColumn<QStringList>("order");
        const QStringList replyFirst{QStringLiteral("reply"), QStringLiteral("NewChannels"),
                                     QStringLiteral("NewChannel")};
        QTest::newRow("create, at once") << "CreateChannel" << "bob" << replyFirst;
        QTest::newRow("ensure, at once") << "EnsureChannel" << "bob" << replyFirst;
        QTest::newRow("create, later") << "CreateChannel" << "later" << replyFirst;
        QTest::newRow("ensure, later") << "EnsureChannel" << "later" << replyFirst;
        QTest::newRow("ensure, delayed and ended at once") << "EnsureChannel" << "now" << replyFirst;
        QTest::newRow("abstract, announced during the call")
            << "CreateChannel" << "during"
            << QStringList{QStringLiteral("NewChannels"), QStringLiteral("NewChannel"), QStringLiteral("reply")};
        QTest::newRow("abstract, answered later") << "CreateChannel" << "after" << replyFirst;
    }

    void repliesAndSignalsInOrder()
    {
        QFETCH(QString, member);
        QFETCH(QString, target);
        QFETCH(QStringList, order);
        const QString name = QStringLiteral("order%1").arg(++m_serial);
        const bool abstract = target == QLatin1String("during") || target == QLatin1String("after");
        std::unique_ptr<ChatConnection> base;
        std::unique_ptr<AnnouncingConnection> announcing;
        Server::AbstractConnection* connection;
        if (abstract) {
            announcing.reset(new AnnouncingConnection(name, target == QLatin1String("after")));
            connection = announcing.get();
        } else {
            base.reset(new ChatConnection(name));
            connection = base.get();
        }
        connection->startService();
        if (base) {
            base->Connect();
            QVERIFY(waitFor([&] { return base->status() == Tp::ConnectionStatusConnected; }));
        }

        RawCaller caller;
        QVERIFY(caller.addMatch(QStringLiteral("type='signal',path='%1'").arg(connection->getObjectPath())));
        const QString key = QStringLiteral("org.freedesktop.Telepathy.Channel.");
        const QVariantMap request{{key + QStringLiteral("ChannelType"), textType},
                                  {key + QStringLiteral("TargetHandleType"), 1u},
                                  {key + QStringLiteral("TargetID"), target}};
        const quint32 serial =
            caller.send(connection->getBusName(), connection->getObjectPath(), requestsInterface, member, {request});
        QVERIFY(serial != 0);
        if (target == QLatin1String("later")) {
            QVERIFY(waitFor([&] { return !base->waiting.isEmpty(); }));
            QVERIFY(base->finishChannelRequest(base->waiting.first(), base->channelFor(base->lastTarget)));
        }
        const QList<RawReply> replies = caller.waitForReply(serial);
        QCOMPARE(replies.size(), 1);
        QVERIFY2(!replies.first().isError, qPrintable(replies.first().errorName));
        QVERIFY(caller.waitForSignal([](const RawSignal& signal) { return signal.member == QLatin1String("NewChannel"); })
                >= 0);
        QVERIFY(settle(caller, connection->getBusName()));

        QList<std::pair<quint64, QString>> arrived{{replies.first().arrival, QStringLiteral("reply")}};
        for (const RawSignal& signal : caller.receivedSignals()) {
            if (signal.member.startsWith(QLatin1String("NewChannel")))
                arrived.append({signal.arrival, signal.member});
        }
        std::sort(arrived.begin(), arrived.end());
        QStringList seen;
        for (const auto& message : qAsConst(arrived))
            seen << message.second;
        QCOMPARE(seen, order);
    }

    // Nothing goes out while the service is off the bus, though its
    // parent's connection stays: before startService(), after leaveBus()
    // and stopService(); published again, it sends again.
    void nothingWhileOffTheBus()
    {
        ParentService parent(QStringLiteral("offbus"));
        parent.startService();
        auto* channel = new PlainChannel(&parent);
        auto* text = new Server::ChannelTypeTextAdaptor(channel);
        RawCaller caller;
        QVERIFY(caller.addMatch(QStringLiteral("type='signal',path='%1'").arg(channel->getObjectPath())));
        const auto sendOne = [&](const QString& step) {
            emit text->Sent(1, 0, step);
            return settle(caller, parent.getBusName());
        };
        QVERIFY(sendOne(QStringLiteral("before start")));
        channel->startService();
        QVERIFY(channel->isPublished());
        QVERIFY(sendOne(QStringLiteral("published")));
        channel->leaveBus();
        QVERIFY(sendOne(QStringLiteral("left")));
        channel->startService();
        QVERIFY(sendOne(QStringLiteral("published again")));
        channel->stopService();
        QVERIFY(sendOne(QStringLiteral("stopped")));
        QStringList seen;
        for (const RawSignal& signal : caller.receivedSignals())
            seen << signal.arguments.value(2).toString();
        QCOMPARE(seen, (QStringList{QStringLiteral("published"), QStringLiteral("published again")}));
    }

    // An adaptor's QObject signals are not its interface's: renaming an
    // adaptor sends nothing.
    void objectSignalsStayOff()
    {
        ParentService parent(QStringLiteral("objectsignals"));
        parent.startService();
        auto* channel = new PlainChannel(&parent);
        auto* text = new Server::ChannelTypeTextAdaptor(channel);
        channel->startService();
        RawCaller caller;
        QVERIFY(caller.addMatch(QStringLiteral("type='signal',path='%1'").arg(channel->getObjectPath())));
        text->setObjectName(QStringLiteral("renamed"));
        emit text->LostMessage();
        QVERIFY(settle(caller, parent.getBusName()));
        QCOMPARE(members(caller.receivedSignals()), QStringList{QStringLiteral("LostMessage")});
    }
};

VESKO_TEST_MAIN(TestAdaptorSignals)

#include "tst-adaptor-signals.moc"
