// The base connection as a client sees it: status in order, handles from
// its repository, channels requested, ensured, opened by the network,
// announced after the reply and closed, and the way it leaves the bus.

#include <telepathy-vesko/server/base-connection.h>
#include <telepathy-vesko/server/base-text-channel.h>
#include <telepathy-vesko/server/register-types.h>
#include <telepathy-vesko/test/bus-signal-spy.h>
#include <telepathy-vesko/test/bus-test.h>
#include <telepathy-vesko/test/test-main.h>

#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QPointer>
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
const QString errorPrefix = QStringLiteral("org.freedesktop.Telepathy.Error.");

// Builds a fully qualified property name, the form used as key in requests and in channel
// properties: "TargetID" gives "org.freedesktop.Telepathy.Channel.TargetID".
QString channelKey(const char* name)
{
    return ifaceChannel + QLatin1Char('.') + QLatin1String(name);
}

class TextChannel : public Server::BaseTextChannel
{
public:
    using BaseTextChannel::BaseTextChannel;

protected:
    int sendMessage(const MessagePartList&, uint, QString&) override { return 0; }
};

// Contacts are folded to lower case; a contact called "offline" cannot be
// chatted with.
class ChatConnection : public Server::BaseConnection
{
public:
    // No parent is given because the unique_ptr made in open() owns the connection.
    explicit ChatConnection(const QString& name)
        : BaseConnection(QStringLiteral("cm"), QStringLiteral("proto"), name, nullptr)
    {
        // Contacts are given their folding before the self identifier is set, and clients then see
        // "Me" as "me". No other handle type is added, which is what the rows about rooms rely on.
        handles().addHandleType(Tp::HandleTypeContact, Server::HandleRepository::caseFolded);
        setSelfIdentifier(QStringLiteral("Me"));
        // Text chats with contacts are the one class a client may request; requestRejected() tries
        // a different channel type, a missing one and a room.
        addRequestableChannelClass(ifaceText, Tp::HandleTypeContact);
    }

    QString service() const { return getBusName(); }
    QString path() const { return getObjectPath(); }
    // Finds or creates the handle, so tests can learn the number for an id before or after a
    // client has used it. "Bob" and "bob" give the same handle.
    uint contact(const QString& id) { return handles().ensureHandle(Tp::HandleTypeContact, id); }

protected:
    Server::AbstractChannel* createChannel(const ChannelRequest& request, int& error) override
    {
        if (handles().identifier(request.targetHandleType, request.targetHandle) == QLatin1String("offline")) {
            error = 435; // Offline
            return nullptr;
        }
        return new TextChannel(this, request.targetHandle, request.requested);
    }
};

// A property read wraps its value in a QDBusVariant while a method reply carries it directly, so
// one layer is removed where present. qdbus_cast then unpacks structures and maps still in their
// wire form. An index past the last argument gives a default-constructed T.
template <typename T>
T argumentAs(const QDBusMessage& reply, int index = 0)
{
    const QVariant value = reply.arguments().value(index);
    if (value.userType() == qMetaTypeId<QDBusVariant>())
        return qdbus_cast<T>(value.value<QDBusVariant>().variant());
    return qdbus_cast<T>(value);
}

// Gives success a text of its own, so that a failed comparison shows which error arrived, or that
// none did.
QString errorName(const QDBusMessage& reply)
{
    return reply.type() == QDBusMessage::ErrorMessage ? reply.errorName() : QStringLiteral("(no error)");
}

// Handle type 1 is a contact. No target is filled in: textRequest({}) is the request without a
// target that requestRejected() sends.
QVariantMap textRequest(const QVariantMap& target)
{
    QVariantMap request{{channelKey("ChannelType"), ifaceText}, {channelKey("TargetHandleType"), 1u}};
    // insert() replaces an existing key, so an entry of target wins over the defaults above.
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
        // The serial gives c1, c2 and so on. A new name avoids a clash with one that an earlier
        // test has not yet released, and the object path that follows from it keeps that test's
        // late signals out of this test's spies.
        std::unique_ptr<ChatConnection> connection(new ChatConnection(QStringLiteral("c%1").arg(++m_serial)));
        connection->startService();
        if (connect) {
            connection->Connect();
            // Connecting passes through an intermediate status, and requests made before Connected
            // are answered with the Disconnected error, so the wait comes before the connection is
            // handed to the test.
            waitFor([&connection]() { return connection->status() == Tp::ConnectionStatusConnected; });
        }
        return connection;
    }

    QDBusMessage callOn(const ChatConnection& connection, const QString& interface, const QString& member,
                        const QVariantList& arguments = QVariantList())
    {
        return call(connection.service(), connection.path(), interface, member, arguments);
    }

    // Reads the list over the bus and not from channelObjects(), so it shows what a client is
    // told.
    ChannelDetailsList channelsOf(const ChatConnection& connection)
    {
        return argumentAs<ChannelDetailsList>(
            getProperty(connection.service(), connection.path(), ifaceRequests, QStringLiteral("Channels")));
    }

private Q_SLOTS:
    // The Telepathy structures must be known to the D-Bus type system before the first call or
    // signal carries one, so they are registered once ahead of all tests.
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
        // Handles cannot be had before the connection is up, not even for a valid id.
        QCOMPARE(errorName(callOn(*connection, ifaceConnection, QStringLiteral("RequestHandles"),
                                  {1u, QStringList{QStringLiteral("bob")}})),
                 errorPrefix + QLatin1String("Disconnected"));

        // The spy has to exist before Connect is called, or the first of the two signals could be
        // missed.
        BusSignalSpy status(connection->path(), ifaceConnection, QStringLiteral("StatusChanged"));
        QCOMPARE(callOn(*connection, ifaceConnection, QStringLiteral("Connect")).type(), QDBusMessage::ReplyMessage);
        QVERIFY(status.wait(2));
        // Connecting comes first, then Connected. The second argument is the reason, where 1 means
        // requested.
        QCOMPARE(status.messages.at(0).arguments(), (QVariantList{uint(Tp::ConnectionStatusConnecting), 1u}));
        QCOMPARE(status.messages.at(1).arguments(), (QVariantList{uint(Tp::ConnectionStatusConnected), 1u}));
        // Connecting again changes nothing.
        callOn(*connection, ifaceConnection, QStringLiteral("Connect"));
        // The absence of a signal cannot be waited for, so the loop runs for a moment to give an
        // unwanted third one the chance to arrive.
        spin(50);
        QCOMPARE(status.messages.size(), 2);

        const uint self = callOn(*connection, ifaceConnection, QStringLiteral("GetSelfHandle")).arguments().value(0).toUInt();
        // The handle sent over the bus has to be the one the connection's own repository holds for
        // "me", the folded form of "Me".
        QCOMPARE(self, connection->contact(QStringLiteral("me")));
        QCOMPARE(argumentAs<QStringList>(callOn(*connection, ifaceConnection, QStringLiteral("InspectHandles"),
                                                {1u, QVariant::fromValue(Tp::UIntList{self})})),
                 QStringList{QStringLiteral("me")});
        // What clients read with GetAll once connected.
        const QVariantMap properties = qdbus_cast<QVariantMap>(
            getAllProperties(connection->service(), connection->path(), ifaceConnection).arguments().value(0));
        // These are the values a client can take from a single GetAll, so they must match what the
        // separate calls above returned.
        QCOMPARE(properties.value(QStringLiteral("Status")), QVariant(uint(Tp::ConnectionStatusConnected)));
        QCOMPARE(properties.value(QStringLiteral("HasImmortalHandles")), QVariant(true));
        QCOMPARE(properties.value(QStringLiteral("SelfID")), QVariant(QStringLiteral("me")));
    }

    // Handle type 0 is none, 1 a contact and 2 a room. Type 0 is an invalid argument because it
    // can never have handles, while rooms are a real type that this connection does not offer,
    // hence NotImplemented.
    void handleErrors_data()
    {
        QTest::addColumn<QString>("member");
        QTest::addColumn<QVariantList>("arguments");
        QTest::addColumn<QString>("error");
        // No test is given handle 4242, so a list containing it has to be refused as a whole.
        const QVariant unknown = QVariant::fromValue(Tp::UIntList{1, 4242});
        // A space inside the id makes it invalid; compare " BOB" in ensureFindsTheOpenChannel(),
        // where the space at the edge is accepted.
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
        // Opened and connected, since otherwise each row could fail with Disconnected before its
        // own error is reached.
        auto connection = open();
        QCOMPARE(errorName(callOn(*connection, ifaceConnection, member, arguments)), errorPrefix + error);
    }

    // A client must learn of its channel from the reply before it hears the general announcement;
    // otherwise it could not tell that the announced channel is the one it asked for.
    void replyBeforeNewChannels()
    {
        auto connection = open();
        BusSignalSpy newChannels(connection->path(), ifaceRequests, QStringLiteral("NewChannels"));
        BusSignalSpy newChannel(connection->path(), ifaceConnection, QStringLiteral("NewChannel"));
        QDBusMessage message = QDBusMessage::createMethodCall(connection->service(), connection->path(),
                                                              ifaceRequests, QStringLiteral("CreateChannel"));
        message.setArguments({textRequest({{channelKey("TargetID"), QStringLiteral("Bob")}})});
        // The call is asynchronous so that the moment of the reply can be caught and compared with
        // the arrival of the signals.
        QDBusPendingCallWatcher watcher(client().asyncCall(message));
        // -1 means that no reply has come yet, which keeps it apart from 0, a reply with no
        // announcement before it.
        int announcedAtReply = -1;
        connect(&watcher, &QDBusPendingCallWatcher::finished, this,
                [&]() { announcedAtReply = newChannels.messages.size(); });
        QVERIFY(waitFor([&]() { return announcedAtReply >= 0; }));
        // The count was taken inside the finished handler, so 0 proves that the reply overtook
        // NewChannels; the waits below then check that the signals do follow.
        QCOMPARE(announcedAtReply, 0);
        QVERIFY(newChannels.wait());
        QVERIFY(newChannel.wait());

        const QDBusMessage reply = watcher.reply();
        const QString path = reply.arguments().value(0).value<QDBusObjectPath>().path();
        const QVariantMap properties = argumentAs<QVariantMap>(reply, 1);
        // Asked for as "Bob", answered as "bob": the reply carries the folded id, not the client's
        // spelling.
        QCOMPARE(properties.value(channelKey("TargetID")).toString(), QStringLiteral("bob"));
        QCOMPARE(properties.value(channelKey("InitiatorID")).toString(), QStringLiteral("me"));
        QCOMPARE(properties.value(channelKey("Requested")).toBool(), true);
        const Tp::ChannelDetailsList announced =
            qdbus_cast<Tp::ChannelDetailsList>(newChannels.messages.first().arguments().at(0));
        // The reply, the NewChannels signal, the Channels property and the channel object itself
        // all describe this channel, and the checks from here on require them to agree.
        QCOMPARE(announced.size(), 1);
        QCOMPARE(announced.first().channel.path(), path);
        QCOMPARE(announced.first().properties.value(channelKey("TargetHandle")).toUInt(),
                 connection->contact(QStringLiteral("bob")));
        QCOMPARE(newChannel.messages.first().arguments().value(1).toString(), ifaceText);
        const ChannelDetailsList channels = channelsOf(*connection);
        QCOMPARE(channels.size(), 1);
        QCOMPARE(channels.first().channel.path(), path);
        // Comparing the keys makes sure that a client reading the list later gets the same set of
        // properties as the one that made the request.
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
        // Capitals and a leading space still lead to the handle of "bob", so the second call,
        // which names the target by handle, must find this same channel.
        const QDBusMessage first = callOn(*connection, ifaceRequests, QStringLiteral("EnsureChannel"),
                                          {textRequest({{channelKey("TargetID"), QStringLiteral(" BOB")}})});
        // The first value of an EnsureChannel reply tells whether the channel was made for this
        // caller: true here, false for the second call, which finds it open.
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
        // With two chats to bob now open, the answer has to stay the same, so the older one is
        // expected and not the newest.
        QCOMPARE(callOn(*connection, ifaceRequests, QStringLiteral("EnsureChannel"),
                        {textRequest({{channelKey("TargetID"), QStringLiteral("bob")}})})
                     .arguments().value(1).value<QDBusObjectPath>(),
                 path);
        QCOMPARE(channelsOf(*connection).size(), 2);
        // The connection's own list must have grown as well: the two calls that found a channel
        // left no extra object behind.
        QCOMPARE(connection->channelObjects().size(), 2);
    }

    void requestRejected_data()
    {
        QTest::addColumn<QVariantMap>("request");
        QTest::addColumn<QString>("error");
        const QString target = channelKey("TargetID");
        // A property the connection does not know has to fail the request; ignoring it would give
        // the client a channel other than the one it described.
        QTest::newRow("unknown property")
            << textRequest({{target, "bob"}, {QStringLiteral("com.example.Colour"), "blue"}}) << "NotImplemented";
        QTest::newRow("other channel type")
            << QVariantMap{{channelKey("ChannelType"), QStringLiteral("org.freedesktop.Telepathy.Channel.Type.Call1")},
                           {channelKey("TargetHandleType"), 1u},
                           {target, "bob"}}
            << "NotImplemented";
        // Without a type the request matches no class that was registered, so it counts as not
        // implemented and not as a malformed argument.
        QTest::newRow("no channel type") << QVariantMap{{channelKey("TargetHandleType"), 1u}, {target, "bob"}}
                                         << "NotImplemented";
        QTest::newRow("room target") << QVariantMap{{channelKey("ChannelType"), ifaceText},
                                                    {channelKey("TargetHandleType"), 2u},
                                                    {target, "lobby"}}
                                     << "NotImplemented";
        // Exactly one of TargetID and TargetHandle is wanted, so naming neither and naming both
        // are each an invalid argument.
        QTest::newRow("no target") << textRequest({}) << "InvalidArgument";
        QTest::newRow("target named twice") << textRequest({{target, "bob"}, {channelKey("TargetHandle"), 1u}})
                                            << "InvalidArgument";
        QTest::newRow("invalid id") << textRequest({{target, "b o b"}}) << "InvalidHandle";
        QTest::newRow("unknown handle") << textRequest({{channelKey("TargetHandle"), 4242u}}) << "InvalidHandle";
        // The one row that gets as far as createChannel(); its error has to reach the client
        // unchanged.
        QTest::newRow("refused by the connection") << textRequest({{target, "offline"}}) << "Offline";
    }

    void requestRejected()
    {
        QFETCH(QVariantMap, request);
        QFETCH(QString, error);
        auto connection = open();
        // Both methods must refuse a bad request in the same way, and the check after the loop
        // makes sure that neither left a channel behind.
        for (const char* member : {"CreateChannel", "EnsureChannel"})
            QCOMPARE(errorName(callOn(*connection, ifaceRequests, QLatin1String(member), {request})), errorPrefix + error);
        QVERIFY(channelsOf(*connection).isEmpty());
    }

    // The request itself is valid, so the missing connection is the sole reason for the refusal.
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
        QVERIFY(newChannels.wait());
        spin(50);
        QCOMPARE(newChannels.messages.size(), 1);
        const QVariantMap properties =
            qdbus_cast<Tp::ChannelDetailsList>(newChannels.messages.first().arguments().at(0)).first().properties;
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
        // Watches the object so that the test can tell a channel that was deleted from one that
        // merely left the list.
        QPointer<Server::AbstractChannel> channel = connection->channelObjects().value(0);
        QVERIFY(channel);
        BusSignalSpy closed(path, ifaceChannel, QStringLiteral("Closed"));
        BusSignalSpy channelClosed(connection->path(), ifaceRequests, QStringLiteral("ChannelClosed"));
        QCOMPARE(call(connection->service(), path, ifaceChannel, QStringLiteral("Close")).type(),
                 QDBusMessage::ReplyMessage);
        // Closing is told twice, on the channel's own path and on the connection's, because a
        // client may follow just one of them.
        QVERIFY(closed.wait());
        QVERIFY(channelClosed.wait());
        QCOMPARE(channelClosed.messages.first().arguments().value(0).value<QDBusObjectPath>().path(), path);
        QVERIFY(channelsOf(*connection).isEmpty());
        // Waited for before the next call, which expects the path to be gone: the bus library
        // itself answers UnknownObject when no object is registered there.
        QVERIFY(waitFor([&channel]() { return channel.isNull(); }));
        QCOMPARE(errorName(call(connection->service(), path, ifaceChannel, QStringLiteral("GetChannelType"))),
                 QStringLiteral("org.freedesktop.DBus.Error.UnknownObject"));
    }

    void disconnectLeavesTheBus()
    {
        auto connection = open();
        // Gives the disconnection an open channel to close, which the ChannelClosed spy below must
        // notice.
        callOn(*connection, ifaceRequests, QStringLiteral("CreateChannel"),
               {textRequest({{channelKey("TargetID"), QStringLiteral("erin")}})});
        // Counts the signal inside this process, while the other two spies see what goes out on
        // the bus.
        QSignalSpy finished(connection.get(), &Server::BaseConnection::finished);
        BusSignalSpy status(connection->path(), ifaceConnection, QStringLiteral("StatusChanged"));
        BusSignalSpy channelClosed(connection->path(), ifaceRequests, QStringLiteral("ChannelClosed"));
        QCOMPARE(callOn(*connection, ifaceConnection, QStringLiteral("Disconnect")).type(),
                 QDBusMessage::ReplyMessage);
        QVERIFY(channelClosed.wait());
        QVERIFY(status.wait());
        QCOMPARE(status.messages.first().arguments(),
                 (QVariantList{uint(Tp::ConnectionStatusDisconnected), uint(Tp::ConnectionStatusReasonRequested)}));
        // The owner must hear of the end exactly once; the count is checked again after the later
        // calls.
        QCOMPARE(finished.size(), 1);
        QVERIFY(waitFor([&connection]() { return !hasOwner(connection->service()); }));
        // Gone for good: no reconnection, no second farewell.
        connection->Connect();
        connection->Disconnect();
        // A finished connection cannot be used again. Connect() must not bring it back, and the
        // second Disconnect() must not emit finished again.
        QCOMPARE(connection->status(), uint(Tp::ConnectionStatusDisconnected));
        QCOMPARE(finished.size(), 1);
    }

    void connectionErrorBeforeDisconnection()
    {
        auto connection = open();
        // Both spies start before the disconnection, because the connection leaves the bus
        // afterwards and the signals are not repeated.
        BusSignalSpy error(connection->path(), ifaceConnection, QStringLiteral("ConnectionError"));
        BusSignalSpy status(connection->path(), ifaceConnection, QStringLiteral("StatusChanged"));
        // One call feeds two signals: the error name goes out with ConnectionError and the reason
        // code as second argument of StatusChanged.
        connection->disconnectWithError(QStringLiteral("org.freedesktop.Telepathy.Error.NetworkError"),
                                        Tp::ConnectionStatusReasonNetworkError);
        QVERIFY(error.wait());
        QVERIFY(status.wait());
        QCOMPARE(error.messages.first().arguments().value(0).toString(),
                 QStringLiteral("org.freedesktop.Telepathy.Error.NetworkError"));
        QCOMPARE(status.messages.first().arguments().value(1).toUInt(), uint(Tp::ConnectionStatusReasonNetworkError));
    }

    void contactIds()
    {
        auto connection = open();
        const uint me = connection->selfHandle();
        const uint bob = connection->contact(QStringLiteral("Bob"));
        // Unlike InspectHandles, this call does not fail for the unknown 4242 but leaves it out.
        // No interfaces are asked for, yet the contact id has to be there.
        const QDBusMessage reply =
            callOn(*connection, ifaceContacts, QStringLiteral("GetContactAttributes"),
                   {QVariant::fromValue(Tp::UIntList{me, bob, 4242}), QStringList{}, false});
        const Tp::ContactAttributesMap attributes = argumentAs<Tp::ContactAttributesMap>(reply);
        // The map sorts by handle, so this order holds because the self handle was made in the
        // constructor, before the one for bob.
        QCOMPARE(attributes.keys(), (QList<uint>{me, bob}));
        QCOMPARE(attributes.value(bob).value(QStringLiteral("org.freedesktop.Telepathy.Connection/contact-id")).toString(),
                 QStringLiteral("bob"));
    }
};

VESKO_TEST_MAIN(TestBaseConnection)
#include "tst-base-connection.moc"
