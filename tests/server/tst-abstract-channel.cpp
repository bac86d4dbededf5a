// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "declarations.h"
#include "fake-connection.h"
#include "log-collector.h"

#include <telepathy-vesko/adaptors/channel-adaptor.h>
#include <telepathy-vesko/adaptors/channel-interface-progress-adaptor.h>
#include <telepathy-vesko/adaptors/channel-type-text-adaptor.h>
#include <telepathy-vesko/server/abstract-channel-type-text.h>
#include <telepathy-vesko/server/abstract-channel.h>
#include <telepathy-vesko/server/register-types.h>
#include <telepathy-vesko/test/bus-signal-spy.h>
#include <telepathy-vesko/test/bus-test.h>
#include <telepathy-vesko/test/raw-caller.h>
#include <telepathy-vesko/test/test-main.h>

#include <QDBusArgument>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QMetaMethod>
#include <QPointer>
#include <QScopedPointer>
#include <QTimer>

#include <TelepathyQt/Types>

using namespace VeskoTest;

namespace {

const QString channelInterface = QStringLiteral("org.freedesktop.Telepathy.Channel");
const QString textInterface = QStringLiteral("org.freedesktop.Telepathy.Channel.Type.Text");
const QString progressInterface = QStringLiteral("org.freedesktop.Telepathy.Channel.Interface.Progress");
const QString messagesInterface = QStringLiteral("org.freedesktop.Telepathy.Channel.Interface.Messages");
// The mode that the fatal test hands to runChild and that childMain compares with; both sides use
// this constant so that they cannot drift apart.
const char childWithoutText[] = "channel-without-text-interface";

// A channel that answers with what the test set and counts the reads the
// test needs to tell apart.
class Channel : public Server::AbstractChannel
{
    Q_OBJECT

public:
    using AbstractChannel::AbstractChannel;

    // The two type strings differ on purpose: a reply shows by its text whether it came from the
    // ChannelType property or from the GetChannelType method.
    QString propertyType = QStringLiteral("org.example.Type.FromProperty");
    QString methodType = QStringLiteral("org.example.Type.FromMethod");
    uint initiator = 5;
    QString initiatorName = QStringLiteral("alice@example.org");
    bool wasRequested = true;
    uint target = 42;
    uint targetType = 1;
    QString targetName = QStringLiteral("bob@example.org");
    // Returned by Close as it stands. The close test sets it to 0 for success or to an error code
    // that must come back as a D-Bus error.
    int closeCode = 0;
    // Separate counters for the two ways to ask for the type, so that a test can prove that one
    // never goes through the other.
    int channelTypeReads = 0;
    int getChannelTypeCalls = 0;
    int closeCalls = 0;

    QString channelType() override
    {
        ++channelTypeReads;
        return propertyType;
    }
    uint initiatorHandle() override { return initiator; }
    QString initiatorID() override { return initiatorName; }
    bool requested() override { return wasRequested; }
    uint targetHandle() override { return target; }
    uint targetHandleType() override { return targetType; }
    QString targetID() override { return targetName; }

    int Close() override
    {
        ++closeCalls;
        return closeCode;
    }
    QString GetChannelType() override
    {
        ++getChannelTypeCalls;
        return methodType;
    }
    // The type comes first and the handle second, the order in which the two values also appear in
    // the D-Bus reply: 1, 42 with the defaults above.
    void GetHandle(uint& Target_Handle_Type, uint& Target_Handle) override
    {
        Target_Handle_Type = targetType;
        Target_Handle = target;
    }
};

// A text channel with progress reports, as an integrator writes one.
class TextChannel : public Channel, public Server::AbstractChannelTypeText
{
    Q_OBJECT

public:
    // The adaptors are children of the channel and are deleted with it. Creating them in the
    // constructor has both interfaces in place before startChannel calls startService.
    TextChannel(const QString& name, QObject* parent)
        : Channel(name, parent)
    {
        new Server::ChannelTypeTextAdaptor(this);
        new Server::ChannelInterfaceProgressAdaptor(this);
    }

    // One result code and one call counter serve all four text methods. A test can thus make
    // whichever method it calls fail, and can see that a request was forwarded exactly once.
    int code = 0;
    int calls = 0;
    Tp::UIntList acknowledged;
    bool cleared = false;
    uint sentType = 0;
    QString sentText;
    Tp::UIntList messageTypes;
    Tp::PendingTextMessageList pending;

    int AcknowledgePendingMessages(const Tp::UIntList& IDs) override
    {
        ++calls;
        acknowledged = IDs;
        return code;
    }
    int GetMessageTypes(Tp::UIntList& types) override
    {
        ++calls;
        types = messageTypes;
        return code;
    }
    // The list is filled even if code is an error. An error test therefore has data at hand that
    // must not reach the caller as a second, successful reply.
    int ListPendingMessages(bool Clear, Tp::PendingTextMessageList& messages) override
    {
        ++calls;
        cleared = Clear;
        messages = pending;
        return code;
    }
    int Send(uint Type, const QString& Text) override
    {
        ++calls;
        sentType = Type;
        sentText = Text;
        return code;
    }

Q_SIGNALS:
    // The names and argument types equal those of the adaptors' signals, as listed in the
    // declarations test. That match is what signalsRelayed relies on to see these signals on the
    // bus.
    void Received(uint ID, uint Timestamp, uint Sender, uint Type, uint Flags, const QString& Text);
    void Sent(uint Timestamp, uint Type, const QString& Text);
    void SendError(uint Error, uint Timestamp, uint Type, const QString& Text);
    void LostMessage();
    void ActualProgressState(uint progressStage, uint progressValue, const QString& progressToken);
};

// Declares the signals by the adaptors' names but with other signatures:
// none of them may reach the bus.
class MismatchedChannel : public Channel
{
    Q_OBJECT

public:
    // The same two adaptors as in TextChannel, so that the signal signatures are what differs
    // between the two classes when signalsRelayed compares them.
    MismatchedChannel(const QString& name, QObject* parent)
        : Channel(name, parent)
    {
        new Server::ChannelTypeTextAdaptor(this);
        new Server::ChannelInterfaceProgressAdaptor(this);
    }

Q_SIGNALS:
    void Received(int ID, int Timestamp, int Sender, int Type, int Flags, const QString& Text);
    void Sent(int Timestamp, int Type, const QString& Text);
    void SendError(int Error, int Timestamp, int Type, const QString& Text);
    void LostMessage(int count);
    void ActualProgressState(int progressStage, int progressValue, const QString& progressToken);
};

// Emits the signal @p name of @p object's own class with @p values, each
// converted to the type the signal declares.
void emitSignal(QObject* object, const QByteArray& name, QVariantList values)
{
    // metaObject is virtual, so a TextChannel passed as a plain QObject is still searched as a
    // TextChannel. Starting at methodOffset skips inherited methods; Closed, declared in a base
    // class, would not be found.
    const QMetaObject* meta = object->metaObject();
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        if (method.methodType() != QMetaMethod::Signal || method.name() != name)
            continue;
        // A failed QVERIFY returns from this helper, not from the calling test, but the test is
        // still recorded as failed.
        QVERIFY(method.parameterCount() == values.size());
        // Six is the argument count of Received, the longest signal here. Entries that stay unset
        // end the argument list for invoke, so LostMessage is called with none.
        QGenericArgument arguments[6];
        for (int a = 0; a < values.size(); ++a) {
            // Converts in place in this function's own copy of the list. For MismatchedChannel the
            // value 7u becomes the int 7, while the caller keeps the original for its comparison.
            // The pointers stored below point into this copy, which lives until invoke has
            // returned.
            QVERIFY(values[a].convert(method.parameterType(a)));
            arguments[a] = QGenericArgument(values[a].typeName(), values[a].constData());
        }
        // A direct connection delivers the signal to its receivers before invoke returns, so a
        // Closed emitted afterwards by settle is sent later than whatever this signal put on the
        // bus.
        QVERIFY(method.invoke(object, Qt::DirectConnection, arguments[0], arguments[1], arguments[2], arguments[3],
                              arguments[4], arguments[5]));
        return;
    }
    QFAIL(qPrintable(QStringLiteral("no signal %1").arg(QString::fromLatin1(name))));
}

QStringList busNames()
{
    return BusTest::call(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                         QStringLiteral("org.freedesktop.DBus"), QStringLiteral("ListNames"))
        .arguments()
        .value(0)
        .toStringList();
}

// A channel with a text adaptor but without the text interface class: a
// wiring error that must end the process at the first call on the text
// type, and not before.
int childMain(const QString& mode)
{
    // An unknown mode exits with 2 instead of crashing, so the fatal test cannot mistake it for
    // the expected end.
    if (mode != QLatin1String(childWithoutText))
        return 2;
    Tp::registerTypes();
    Server::registerTypes();
    // These three names make up the bus name and the object path that the fatal test writes out in
    // full; change both places together.
    FakeConnection connection(QStringLiteral("cm"), QStringLiteral("proto"), QStringLiteral("child"));
    Channel channel(QStringLiteral("text1"), &connection);
    // The plain Channel does not derive from AbstractChannelTypeText, which is the wiring error.
    // GetChannelType must still be answered, since it belongs to the Channel interface.
    new Server::ChannelTypeTextAdaptor(&channel);
    // Started before its connection, so that the bus name, which the test
    // waits for, appears with the channel already in place.
    channel.startService();
    connection.startService();
    // If nothing ends the child within 15 seconds it exits normally with 3. The parent then sees
    // no crash and fails, instead of leaving a process behind.
    QTimer::singleShot(15000, qApp, [] { QCoreApplication::exit(3); });
    return QCoreApplication::exec();
}

} // namespace

class TestAbstractChannel : public BusTest
{
    Q_OBJECT

private:
    // Shared by most tests and parent of the channels that startChannel creates. Tests that need
    // to destroy a connection make their own, because deleting this one would delete the control
    // channel too.
    QScopedPointer<FakeConnection> m_connection;
    // Owned by the connection, hence a plain pointer. It stays published throughout and serves
    // settle as the source of the marker signal.
    Channel* m_control = nullptr;
    QScopedPointer<BusSignalSpy> m_controlSpy;
    int m_channels = 0;

    QString busName() const { return m_connection->getBusName(); }

    // Gives chan1, chan2 and so on. A path is not used twice, so a late message from an earlier
    // test's channel cannot be counted for the current one.
    QString nextName() { return QStringLiteral("chan%1").arg(++m_channels); }

    template <typename ChannelClass>
    ChannelClass* startChannel()
    {
        // The connection is the parent, but callers usually delete the channel earlier through a
        // QScopedPointer. A deleted QObject leaves its parent's list of children, so it is not
        // deleted twice.
        auto* channel = new ChannelClass(nextName(), m_connection.data());
        channel->startService();
        return channel;
    }

    // Sends Closed from the control channel and waits for it, then a moment
    // longer: whatever the connection's bus connection sent before has
    // arrived by then.
    bool settle()
    {
        const int before = m_controlSpy->messages().size();
        emit m_control->Closed();
        const bool arrived = m_controlSpy->wait(before + 1);
        spin(100);
        return arrived;
    }

    QDBusMessage callChannel(const Server::AbstractService* channel, const QString& interface, const QString& member,
                             const QVariantList& arguments = QVariantList())
    {
        // The bus name is that of the shared connection, so this works for channels below it and
        // not for those of a connection that a test made itself.
        return call(busName(), channel->getObjectPath(), interface, member, arguments);
    }

    // Every answer to one call, seen by a caller that does not drop a second
    // one; a later GetInterfaces on the channel, answered after anything the
    // call produced, marks the end.
    QList<RawReply> answersTo(const Server::AbstractService* channel, const QString& interface, const QString& member,
                              const QVariantList& arguments = QVariantList())
    {
        RawCaller caller;
        const quint32 serial = caller.send(busName(), channel->getObjectPath(), interface, member, arguments);
        // A call that could not be sent yields an empty list. Callers compare the size with 1
        // before they use first(), so this ends as a test failure and not as an access to an empty
        // list.
        if (serial == 0)
            return {};
        return caller.repliesTo(serial, busName(), channel->getObjectPath(), channelInterface,
                                QStringLiteral("GetInterfaces"));
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The types must be known to QtDBus before lists and structures such as pending messages
        // can be sent or read, so this comes before objects are published.
        Tp::registerTypes();
        Server::registerTypes();
        m_connection.reset(new FakeConnection(QStringLiteral("cm"), QStringLiteral("proto"), QStringLiteral("acc")));
        // The number that stoppingLeavesTheConnection expects back from GetStatus.
        m_connection->status = 2;
        m_connection->startService();
        m_control = new Channel(QStringLiteral("control"), m_connection.data());
        m_control->startService();
        // The spy is bound to the control channel's path, so a Closed from a channel under test
        // does not end the wait in settle early.
        m_controlSpy.reset(new BusSignalSpy(m_control->getObjectPath(), channelInterface, QStringLiteral("Closed")));
        QVERIFY(m_controlSpy->isValid());
    }

    // What the bus and integrators see of the classes: names, types,
    // argument names and order.
    void declarations_data()
    {
        // Both columns are lists of declaration lines. They are compared as lists, so a missing,
        // additional or reordered entry fails just like a changed type or argument name.
        QTest::addColumn<QStringList>("actual");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("AbstractChannel")
            << declarationsOf(Server::AbstractChannel::staticMetaObject)
            << QStringList{QStringLiteral("signal void Closed()"), QStringLiteral("slot int Close()"),
                           QStringLiteral("slot QString GetChannelType()"),
                           QStringLiteral("slot void GetHandle(uint& Target_Handle_Type,uint& Target_Handle)")};
        // A trailing QDBusMessage parameter is filled in by QtDBus and is not part of the D-Bus
        // signature. GetHandle returns the handle type as its result and the handle through the
        // reference, which together give the two output values "uu".
        QTest::newRow("ChannelAdaptor")
            << declarationsOf(Server::ChannelAdaptor::staticMetaObject)
            << QStringList{QStringLiteral("D-Bus Interface: ") + channelInterface,
                           QStringLiteral("QString ChannelType"),
                           QStringLiteral("uint InitiatorHandle"),
                           QStringLiteral("QString InitiatorID"),
                           QStringLiteral("QStringList Interfaces"),
                           QStringLiteral("bool Requested"),
                           QStringLiteral("uint TargetHandle"),
                           QStringLiteral("uint TargetHandleType"),
                           QStringLiteral("QString TargetID"),
                           QStringLiteral("signal void Closed()"),
                           QStringLiteral("slot void Close(QDBusMessage message)"),
                           QStringLiteral("slot QString GetChannelType()"),
                           QStringLiteral("slot uint GetHandle(uint& Target_Handle)"),
                           QStringLiteral("slot QStringList GetInterfaces()")};
        // All four slots take the message, since each of them can fail and has to answer that very
        // call with an error.
        QTest::newRow("ChannelTypeTextAdaptor")
            << declarationsOf(Server::ChannelTypeTextAdaptor::staticMetaObject)
            << QStringList{QStringLiteral("D-Bus Interface: ") + textInterface,
                           QStringLiteral("signal void LostMessage()"),
                           QStringLiteral("signal void Received(uint ID,uint Timestamp,uint Sender,uint Type,uint "
                                          "Flags,QString Text)"),
                           QStringLiteral("signal void SendError(uint Error,uint Timestamp,uint Type,QString Text)"),
                           QStringLiteral("signal void Sent(uint Timestamp,uint Type,QString Text)"),
                           QStringLiteral("slot void AcknowledgePendingMessages(Tp::UIntList IDs,QDBusMessage message)"),
                           QStringLiteral("slot Tp::UIntList GetMessageTypes(QDBusMessage message)"),
                           QStringLiteral("slot Tp::PendingTextMessageList ListPendingMessages(bool Clear,QDBusMessage "
                                          "message)"),
                           QStringLiteral("slot void Send(uint Type,QString Text,QDBusMessage message)")};
        // This interface has one signal and no slots or properties, so relaying is all that the
        // later tests check of it.
        QTest::newRow("ChannelInterfaceProgressAdaptor")
            << declarationsOf(Server::ChannelInterfaceProgressAdaptor::staticMetaObject)
            << QStringList{QStringLiteral("D-Bus Interface: ") + progressInterface,
                           QStringLiteral("signal void ActualProgressState(uint progressStage,uint "
                                          "progressValue,QString progressToken)")};
    }

    void declarations()
    {
        QFETCH(QStringList, actual);
        QFETCH(QStringList, expected);
        QCOMPARE(actual, expected);
    }

    void publishedBelowItsConnection()
    {
        // The channel lives on the stack although it has a parent. It goes out of scope before the
        // connection is deleted and removes itself from the parent's children by then.
        Channel channel(QStringLiteral("text1"), m_connection.data());
        // Path and bus name are already valid before startService, as they are derived from the
        // parent and the given name.
        QCOMPARE(channel.getObjectPath(), m_connection->getObjectPath() + QStringLiteral("/text1"));
        QCOMPARE(channel.getBusName(), busName());
        channel.startService();

        const QDBusMessage reply = callChannel(&channel, channelInterface, QStringLiteral("GetChannelType"));
        QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
        QCOMPARE(reply.arguments(), QVariantList{channel.methodType});
        // Served by the bus connection the connection opened and owns its name with.
        QCOMPARE(reply.service(), QDBusConnection(busName()).baseService());
        // The sender of a reply is a unique name. That it equals the owner of the well-known name
        // shows that channel and connection share one bus connection.
        QCOMPARE(ownerOf(busName()), reply.service());
    }

    void stoppingLeavesTheConnection()
    {
        // Taken before the stop, so that the comparison further down can show that the name was
        // not released and claimed anew in between.
        const QString owner = ownerOf(busName());
        Channel channel(QStringLiteral("stopped"), m_connection.data());
        channel.startService();
        QCOMPARE(callChannel(&channel, channelInterface, QStringLiteral("GetInterfaces")).type(),
                 QDBusMessage::ReplyMessage);

        channel.stopService();
        const QDBusMessage gone = callChannel(&channel, channelInterface, QStringLiteral("GetInterfaces"));
        QCOMPARE(gone.type(), QDBusMessage::ErrorMessage);
        // UnknownObject means that the bus name still has an owner and just the path is gone. Had
        // the whole service vanished, the error would be ServiceUnknown, as in
        // destroyedWithItsConnection.
        QCOMPARE(gone.errorName(), QStringLiteral("org.freedesktop.DBus.Error.UnknownObject"));

        const QDBusMessage status = call(busName(), m_connection->getObjectPath(),
                                         QStringLiteral("org.freedesktop.Telepathy.Connection"),
                                         QStringLiteral("GetStatus"));
        QCOMPARE(status.type(), QDBusMessage::ReplyMessage);
        QCOMPARE(status.arguments(), QVariantList{2u});
        QCOMPARE(ownerOf(busName()), owner);
        // The control channel, a sibling, is still there too.
        QCOMPARE(callChannel(m_control, channelInterface, QStringLiteral("GetInterfaces")).type(),
                 QDBusMessage::ReplyMessage);
    }

    void destroyedWithItsConnection()
    {
        // A connection of its own, because the shared one has to survive this test.
        QScopedPointer<FakeConnection> connection(
            new FakeConnection(QStringLiteral("cm"), QStringLiteral("proto"), QStringLiteral("shortlived")));
        connection->startService();
        // QPointers, as the test does not own these objects: they turn null when the connection
        // deletes them, which is what is checked below.
        QPointer<TextChannel> channel = new TextChannel(QStringLiteral("text1"), connection.data());
        channel->startService();
        const QString path = channel->getObjectPath();
        // TextChannel creates the text and progress adaptors but not this one. Finding it shows
        // that the channel's base class brings its own ChannelAdaptor.
        QPointer<Server::ChannelAdaptor> channelAdaptor = channel->findChild<Server::ChannelAdaptor*>();
        QPointer<Server::ChannelTypeTextAdaptor> textAdaptor = channel->findChild<Server::ChannelTypeTextAdaptor*>();
        QPointer<Server::ChannelInterfaceProgressAdaptor> progressAdaptor =
            channel->findChild<Server::ChannelInterfaceProgressAdaptor*>();
        QVERIFY(channelAdaptor && textAdaptor && progressAdaptor);

        // Copied now, like the path above, because neither object can be asked any more after the
        // reset.
        const QString connectionBusName = connection->getBusName();
        connection.reset();
        QVERIFY(!channel);
        QVERIFY(!channelAdaptor);
        QVERIFY(!textAdaptor);
        QVERIFY(!progressAdaptor);
        // The two were the last users of their bus connection, which
        // closes; the bus drops the name with it.
        QVERIFY(waitFor([&connectionBusName] { return !hasOwner(connectionBusName); }));
        const QDBusMessage gone = call(connectionBusName, path, channelInterface, QStringLiteral("GetInterfaces"));
        // With the name dropped the bus itself answers, and it reports an unknown service rather
        // than an unknown object.
        QCOMPARE(gone.errorName(), QStringLiteral("org.freedesktop.DBus.Error.ServiceUnknown"));
    }

    void destroyingEmitsNoClosed()
    {
        QPointer<Channel> channel = startChannel<Channel>();
        BusSignalSpy closed(channel->getObjectPath(), channelInterface, QStringLiteral("Closed"));
        delete channel;
        QVERIFY(settle());
        QCOMPARE(closed.messages().size(), 0);
    }

    void closedReachesTheBusOnce()
    {
        QScopedPointer<Channel> channel(startChannel<Channel>());
        BusSignalSpy closed(channel->getObjectPath(), channelInterface, QStringLiteral("Closed"));
        emit channel->Closed();
        QVERIFY(settle());
        QCOMPARE(closed.messages().size(), 1);
        QCOMPARE(closed.messages().first().path(), channel->getObjectPath());
        QCOMPARE(closed.messages().first().arguments(), QVariantList());
    }

    void methods()
    {
        QScopedPointer<Channel> channel(startChannel<Channel>());
        // Equal to the defaults, but written out so that the expected reply 1, 42 can be read
        // here. Two different numbers reveal a swapped order, which the signature "uu" would not.
        channel->targetType = 1;
        channel->target = 42;

        QDBusMessage reply = callChannel(channel.data(), channelInterface, QStringLiteral("GetHandle"));
        QCOMPARE(reply.signature(), QStringLiteral("uu"));
        QCOMPARE(reply.arguments(), (QVariantList{1u, 42u}));

        reply = callChannel(channel.data(), channelInterface, QStringLiteral("GetChannelType"));
        QCOMPARE(reply.arguments(), QVariantList{channel->methodType});
        // The method reached GetChannelType once and left the property getter alone. The
        // properties test checks the opposite direction.
        QCOMPARE(channel->getChannelTypeCalls, 1);
        QCOMPARE(channel->channelTypeReads, 0);
    }

    void properties()
    {
        QScopedPointer<Channel> channel(startChannel<Channel>());
        // Added after the channel was published, so the Interfaces property must reflect the list
        // at the time of the read.
        channel->addInterface(messagesInterface);
        const QVariantMap expected{
            {QStringLiteral("ChannelType"), channel->propertyType},
            {QStringLiteral("InitiatorHandle"), 5u},
            {QStringLiteral("InitiatorID"), QStringLiteral("alice@example.org")},
            {QStringLiteral("Interfaces"), QStringList{messagesInterface}},
            {QStringLiteral("Requested"), true},
            {QStringLiteral("TargetHandle"), 42u},
            {QStringLiteral("TargetHandleType"), 1u},
            {QStringLiteral("TargetID"), QStringLiteral("bob@example.org")},
        };
        // Reads the eight properties one by one, which calls channelType once, and names the
        // property in the message if a read fails.
        for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
            const QDBusMessage reply = getProperty(busName(), channel->getObjectPath(), channelInterface, it.key());
            QVERIFY2(reply.type() == QDBusMessage::ReplyMessage, qPrintable(it.key() + reply.errorMessage()));
            // A property arrives wrapped in a D-Bus variant, so the value has to be taken out
            // before it can be compared.
            QCOMPARE(reply.arguments().value(0).value<QDBusVariant>().variant(), it.value());
        }

        // Reading all properties at once asks channelType a second time, which explains the count
        // of 2 below: one read from the loop and one from here.
        const QDBusMessage all = getAllProperties(busName(), channel->getObjectPath(), channelInterface);
        // The nested map arrives as an undecoded QDBusArgument, so qdbus_cast is needed. Comparing
        // whole maps also fails on a property that is not in the expected list.
        QCOMPARE(qdbus_cast<QVariantMap>(all.arguments().value(0)), expected);

        // ChannelType comes from channelType(), read anew each time; never from GetChannelType().
        QCOMPARE(channel->channelTypeReads, 2);
        // A value cached by the adaptor would still give the old text here and would leave the
        // counter at 2.
        channel->propertyType = QStringLiteral("org.example.Type.Changed");
        const QDBusMessage changed =
            getProperty(busName(), channel->getObjectPath(), channelInterface, QStringLiteral("ChannelType"));
        QCOMPARE(changed.arguments().value(0).value<QDBusVariant>().variant(), QVariant(channel->propertyType));
        QCOMPARE(channel->channelTypeReads, 3);
        QCOMPARE(channel->getChannelTypeCalls, 0);
    }

    void interfacesAreTheAddedOnes()
    {
        // Its text and progress adaptors add nothing by themselves.
        QScopedPointer<TextChannel> channel(startChannel<TextChannel>());
        // Asks for the same list in both ways, by method and by property, and returns the two
        // answers in that order so that one comparison covers both.
        const auto both = [&]() -> QList<QStringList> {
            const QDBusMessage method = callChannel(channel.data(), channelInterface, QStringLiteral("GetInterfaces"));
            const QDBusMessage property =
                getProperty(busName(), channel->getObjectPath(), channelInterface, QStringLiteral("Interfaces"));
            return {method.arguments().value(0).toStringList(),
                    property.arguments().value(0).value<QDBusVariant>().variant().toStringList()};
        };
        QCOMPARE(both(), (QList<QStringList>{{}, {}}));

        channel->addInterface(messagesInterface);
        channel->addInterface(progressInterface);
        // The expected order is that of the addInterface calls.
        const QStringList added{messagesInterface, progressInterface};
        QCOMPARE(both(), (QList<QStringList>{added, added}));
    }

    void close_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("errorName");
        // Zero stands for success and has no error name. The other rows show that two different
        // codes lead to two different D-Bus errors, so a fixed error name would not pass.
        QTest::newRow("success") << 0 << QString();
        QTest::newRow("428") << 428 << QStringLiteral("org.freedesktop.Telepathy.Error.InvalidArgument");
        QTest::newRow("411") << 411 << QStringLiteral("org.freedesktop.Telepathy.Error.NotImplemented");
    }

    void close()
    {
        QFETCH(int, code);
        QFETCH(QString, errorName);
        QScopedPointer<Channel> channel(startChannel<Channel>());
        channel->closeCode = code;

        // Uses answersTo and not callChannel, because an ordinary caller would not notice if the
        // error were followed by an empty success reply.
        const QList<RawReply> replies = answersTo(channel.data(), channelInterface, QStringLiteral("Close"));
        QCOMPARE(channel->closeCalls, 1);
        QCOMPARE(replies.size(), 1);
        QCOMPARE(replies.first().isError, code != 0);
        if (code == 0) {
            // Close returns nothing, so a successful reply has an empty signature.
            QCOMPARE(replies.first().signature, QString());
        } else {
            QCOMPARE(replies.first().errorName, errorName);
            // The error text is the signature of the adaptor's function that reported it; renaming
            // the function or changing its parameters changes this string.
            QCOMPARE(replies.first().strings,
                     QStringList{QStringLiteral("void Server::ChannelAdaptor::Close(const QDBusMessage&)")});
        }
    }

    void textForwards()
    {
        QScopedPointer<TextChannel> channel(startChannel<TextChannel>());
        Tp::PendingTextMessage first{7, 1700000000, 3, 0, 0, QStringLiteral("hello")};
        Tp::PendingTextMessage second{9, 1700000100, 4, 2, 1, QStringLiteral("second")};
        // Neither sorted by ID nor by time: 9 comes before 7. The list must reach the caller in
        // the order the channel gave it. The fields of the two messages differ as well, so that
        // values in the wrong place are noticed.
        channel->pending = {second, first};
        channel->messageTypes = Tp::UIntList{0, 1};

        QDBusMessage reply = callChannel(channel.data(), textInterface, QStringLiteral("GetMessageTypes"));
        QCOMPARE(reply.signature(), QStringLiteral("au"));
        QCOMPARE(qdbus_cast<Tp::UIntList>(reply.arguments().value(0)), (Tp::UIntList{0, 1}));
        // An empty list is a valid answer and must arrive as one, not as an error.
        channel->messageTypes.clear();
        reply = callChannel(channel.data(), textInterface, QStringLiteral("GetMessageTypes"));
        QCOMPARE(qdbus_cast<Tp::UIntList>(reply.arguments().value(0)), Tp::UIntList());

        // cleared starts as false, so the pass with true comes first and would catch a flag that
        // is not handed on; the pass with false then catches one that is stuck at true.
        for (const bool clear : {true, false}) {
            reply = callChannel(channel.data(), textInterface, QStringLiteral("ListPendingMessages"), {clear});
            QCOMPARE(reply.signature(), QStringLiteral("a(uuuuus)"));
            QCOMPARE(qdbus_cast<Tp::PendingTextMessageList>(reply.arguments().value(0)), channel->pending);
            QCOMPARE(channel->cleared, clear);
        }

        // The list 5, 3, 5 must arrive unsorted and with its duplicate, as it is up to the channel
        // what to make of the IDs. The empty list must be forwarded too.
        for (const Tp::UIntList& ids : {Tp::UIntList{5, 3, 5}, Tp::UIntList()}) {
            reply = callChannel(channel.data(), textInterface, QStringLiteral("AcknowledgePendingMessages"),
                                {QVariant::fromValue(ids)});
            QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
            QCOMPARE(channel->acknowledged, ids);
        }

        reply = callChannel(channel.data(), textInterface, QStringLiteral("Send"), {2u, QStringLiteral("hi there")});
        QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
        QCOMPARE(reply.arguments(), QVariantList());
        QCOMPARE(channel->sentType, 2u);
        QCOMPARE(channel->sentText, QStringLiteral("hi there"));
        // Two calls of GetMessageTypes, two of ListPendingMessages, two of
        // AcknowledgePendingMessages and one of Send make 7, so no request was forwarded twice or
        // answered without asking the channel.
        QCOMPARE(channel->calls, 7);
    }

    void textErrors_data()
    {
        // The rows hold the member, arguments that fit its signature, and the function signature
        // expected as error text. The arguments must fit, or the call would fail in QtDBus before
        // it reached the adaptor.
        QTest::addColumn<QString>("member");
        QTest::addColumn<QVariantList>("arguments");
        QTest::addColumn<QString>("text");
        QTest::newRow("AcknowledgePendingMessages")
            << QStringLiteral("AcknowledgePendingMessages") << QVariantList{QVariant::fromValue(QList<uint>{1})}
            << QStringLiteral("void Server::ChannelTypeTextAdaptor::AcknowledgePendingMessages(const Tp::UIntList&, "
                              "const QDBusMessage&)");
        QTest::newRow("GetMessageTypes")
            << QStringLiteral("GetMessageTypes") << QVariantList()
            << QStringLiteral("Tp::UIntList Server::ChannelTypeTextAdaptor::GetMessageTypes(const QDBusMessage&)");
        QTest::newRow("ListPendingMessages")
            << QStringLiteral("ListPendingMessages") << QVariantList{true}
            << QStringLiteral("Tp::PendingTextMessageList Server::ChannelTypeTextAdaptor::ListPendingMessages(bool, "
                              "const QDBusMessage&)");
        QTest::newRow("Send") << QStringLiteral("Send") << QVariantList{0u, QStringLiteral("x")}
                              << QStringLiteral("void Server::ChannelTypeTextAdaptor::Send(uint, const QString&, "
                                                "const QDBusMessage&)");
    }

    void textErrors()
    {
        QFETCH(QString, member);
        QFETCH(QVariantList, arguments);
        QFETCH(QString, text);
        QScopedPointer<TextChannel> channel(startChannel<TextChannel>());
        // The code makes whichever method is called fail, while the two lists are filled, so there
        // is data that could wrongly be sent along with the error.
        channel->code = 428;
        channel->messageTypes = Tp::UIntList{0};
        channel->pending = {Tp::PendingTextMessage{1, 2, 3, 0, 0, QStringLiteral("kept")}};

        const QList<RawReply> replies = answersTo(channel.data(), textInterface, member, arguments);
        QCOMPARE(channel->calls, 1);
        // A slot with a return value could answer twice, once with the error and once with the
        // list. Exactly one answer is allowed.
        QCOMPARE(replies.size(), 1);
        QVERIFY(replies.first().isError);
        QCOMPARE(replies.first().errorName, QStringLiteral("org.freedesktop.Telepathy.Error.InvalidArgument"));
        QCOMPARE(replies.first().strings, QStringList{text});
    }

    void signalsRelayed_data()
    {
        QTest::addColumn<bool>("sameSignature");
        QTest::addColumn<QString>("interface");
        QTest::addColumn<QByteArray>("member");
        QTest::addColumn<QVariantList>("values");
        // Numbers are unsigned, as in the adaptors' signals, since the same values are compared
        // with what arrives on the bus. Neighbouring arguments mostly differ, which makes a swap
        // visible.
        const QList<std::tuple<QString, QByteArray, QVariantList>> signalRows{
            {textInterface, "Received", {7u, 1700000000u, 3u, 0u, 2u, QStringLiteral("hello")}},
            {textInterface, "Sent", {1700000000u, 1u, QStringLiteral("sent text")}},
            {textInterface, "SendError", {4u, 1700000000u, 0u, QStringLiteral("failed text")}},
            {textInterface, "LostMessage", {}},
            {progressInterface, "ActualProgressState", {2u, 50u, QStringLiteral("token-1")}},
        };
        // Each entry gives two rows, one for TextChannel and one for MismatchedChannel, so the
        // five signals make ten rows.
        for (const auto& [interface, member, values] : signalRows) {
            QTest::addRow("%s", member.constData()) << true << interface << member << values;
            // LostMessage has no arguments to change: its mismatch takes one.
            const QVariantList other = values.isEmpty() ? QVariantList{1} : values;
            // The values stay unsigned in the row as well; emitSignal converts them to the int
            // types that MismatchedChannel declares.
            QTest::addRow("%s with int arguments", member.constData()) << false << interface << member << other;
        }
    }

    void signalsRelayed()
    {
        QFETCH(bool, sameSignature);
        QFETCH(QString, interface);
        QFETCH(QByteArray, member);
        QFETCH(QVariantList, values);
        QScopedPointer<Channel> channel(sameSignature ? static_cast<Channel*>(startChannel<TextChannel>())
                                                      : startChannel<MismatchedChannel>());
        BusSignalSpy spy(channel->getObjectPath(), interface, QString::fromLatin1(member));
        QVERIFY(spy.isValid());

        emitSignal(channel.data(), member, values);
        QVERIFY(settle());
        QCOMPARE(spy.messages().size(), sameSignature ? 1 : 0);
        if (sameSignature)
            QCOMPARE(spy.messages().first().arguments(), values);
    }

    void textCallOnChannelWithoutTextInterfaceIsFatal()
    {
        const QString childBusName = QStringLiteral("org.freedesktop.Telepathy.Connection.cm.proto.child");
        const QString path = QStringLiteral("/org/freedesktop/Telepathy/Connection/cm/proto/child/text1");
        QDBusServiceWatcher watcher(childBusName, client(), QDBusServiceWatcher::WatchForRegistration);
        // The calls are asynchronous because they are made from signal handlers while this test
        // sits in runChild, waiting for the child to end. Each pending call belongs to the watcher
        // and is deleted with it at the latest.
        const auto callChild = [&](const QString& interface, const QString& member, const QVariantList& arguments,
                                   const std::function<void(const QDBusMessage&)>& done) {
            QDBusMessage message = QDBusMessage::createMethodCall(childBusName, path, interface, member);
            message.setArguments(arguments);
            auto* pending = new QDBusPendingCallWatcher(client().asyncCall(message), &watcher);
            // done is captured by copy, since the reply arrives after callChild has returned and
            // its parameters are gone.
            connect(pending, &QDBusPendingCallWatcher::finished, &watcher,
                    [done](QDBusPendingCallWatcher* finished) { done(finished->reply()); });
        };
        // The child must answer on its Channel interface first; only then is the text type called.
        QDBusMessage channelTypeReply;
        // A default-constructed message has the type InvalidMessage, which the wait further down
        // uses to tell that no reply has come yet.
        QDBusMessage textReply;
        // Runs while the child is up: the first reply triggers the second call, so the text type
        // is not called unless the Channel interface has replied.
        connect(&watcher, &QDBusServiceWatcher::serviceRegistered, this, [&] {
            callChild(channelInterface, QStringLiteral("GetChannelType"), {}, [&](const QDBusMessage& reply) {
                channelTypeReply = reply;
                callChild(textInterface, QStringLiteral("Send"), {0u, QStringLiteral("hi")},
                          [&](const QDBusMessage& reply) { textReply = reply; });
            });
        });
        // A round trip puts the watcher's match rule in place before the child starts.
        QCOMPARE(ownerOf(childBusName), QString());

        // Returns once the child has ended or the wait for it was given up, so the handlers above
        // do their work during this call.
        const ChildResult child = runChild(QLatin1String(childWithoutText));
        QVERIFY2(child.finished, child.output.constData());
        QCOMPARE(channelTypeReply.type(), QDBusMessage::ReplyMessage);
        // The temporary channel is never published. It is there to supply the default type string,
        // which the child's channel uses unchanged.
        QCOMPARE(channelTypeReply.arguments(), QVariantList{Channel(QString(), nullptr).methodType});
        QVERIFY2(child.crashed, child.output.constData());
        // The diagnostic names the function and, beside it, the missing class.
        QByteArray output = child.output;
        const QByteArray function =
            "Server::AbstractChannelTypeText* Server::ChannelTypeTextAdaptor::getInterfaceOrFail() const";
        // The failure message uses child.output, not the local copy, because the next check alters
        // that copy.
        QVERIFY2(output.contains(function), child.output.constData());
        // The function's own signature contains the class name too. It is cut out first, so that
        // the search succeeds only if the diagnostic mentions the missing class a second time.
        QVERIFY2(output.replace(function, "").contains("AbstractChannelTypeText"), child.output.constData());
        // The child can be gone before the answer to its last call has been processed here, so the
        // reply is waited for separately.
        QVERIFY(waitFor([&] { return textReply.type() != QDBusMessage::InvalidMessage; }));
        // The child died without replying, so the bus answers in its place with an error.
        QCOMPARE(textReply.type(), QDBusMessage::ErrorMessage);
    }

    void withoutServiceParent_data()
    {
        QTest::addColumn<bool>("plainParent");
        // The two rows cover both ways to lack a service above the channel: no parent at all, and
        // a parent that is an ordinary QObject.
        QTest::newRow("null parent") << false;
        QTest::newRow("QObject parent") << true;
    }

    void withoutServiceParent()
    {
        QFETCH(bool, plainParent);
        QObject owner;
        // With the plain parent, owner deletes the channel at the end of the test; with a null
        // parent the scoped pointer below does. One of the two owns it in either case, never both.
        QPointer<Channel> channel = new Channel(QStringLiteral("orphan"), plainParent ? &owner : nullptr);
        QScopedPointer<Channel> unowned(plainParent ? nullptr : channel.data());
        QCOMPARE(channel->getBusName(), QString());
        QCOMPARE(channel->getObjectPath(), QString());

        // Taken after the channel was constructed, so the comparison at the end covers
        // startService and stopService.
        const QStringList namesBefore = busNames();
        {
            LogCollector log;
            channel->startService();
            // Starting is refused with one warning instead of a crash. The count stays at 1 after
            // stopService, so stopping a channel that was never published is silent.
            QCOMPARE(log.messages(QtWarningMsg).size(), 1);
            // Nothing to withdraw either.
            channel->stopService();
            QCOMPARE(log.messages(QtWarningMsg).size(), 1);
        }
        // The bus lists unique names too: a channel that had opened a
        // connection of its own, even one that claimed no name, would show.
        QCOMPARE(busNames(), namesBefore);
    }
};

// One executable holds both the tests and the child's code, so childMain is passed along with the
// test class for the processes that runChild starts.
VESKO_TEST_MAIN_WITH_CHILD(TestAbstractChannel, childMain)

#include "tst-abstract-channel.moc"
