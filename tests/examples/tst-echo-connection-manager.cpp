// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

// The example connection manager veskoecho seen from the bus: started by
// D-Bus activation from its build-tree .service file, called over the bus
// like any Telepathy client would call it.

#include "echo-test-environment.h"
#include "loopback-http-server.h"

#include <telepathy-vesko/server/name-escaping.h>
#include <telepathy-vesko/server/register-types.h>
#include <telepathy-vesko/test/bus-signal-spy.h>
#include <telepathy-vesko/test/bus-test.h>
#include <telepathy-vesko/test/raw-caller.h>
#include <telepathy-vesko/types/channel-details.h>
#include <telepathy-vesko/types/message-part.h>
#include <telepathy-vesko/types/requestable-channel-class.h>

#include <QDBusArgument>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryFile>
#include <QUrl>

#include <TelepathyQt/Constants>
#include <TelepathyQt/Types>

using namespace VeskoTest;

namespace {

const QString managerBus = QStringLiteral("org.freedesktop.Telepathy.ConnectionManager.veskoecho");
const QString managerPath = QStringLiteral("/org/freedesktop/Telepathy/ConnectionManager/veskoecho");
const QString ifaceManager = QStringLiteral("org.freedesktop.Telepathy.ConnectionManager");
const QString ifaceConnection = QStringLiteral("org.freedesktop.Telepathy.Connection");
const QString ifaceRequests = QStringLiteral("org.freedesktop.Telepathy.Connection.Interface.Requests");
const QString ifaceContacts = QStringLiteral("org.freedesktop.Telepathy.Connection.Interface.Contacts");
const QString ifacePresence = QStringLiteral("org.freedesktop.Telepathy.Connection.Interface.SimplePresence");
const QString ifaceChannel = QStringLiteral("org.freedesktop.Telepathy.Channel");
const QString ifaceText = QStringLiteral("org.freedesktop.Telepathy.Channel.Type.Text");
const QString ifaceMessages = QStringLiteral("org.freedesktop.Telepathy.Channel.Interface.Messages");
const QString ifaceDownload = QStringLiteral("org.freedesktop.Telepathy.Channel.Interface.Download");
const QString ifaceProgress = QStringLiteral("org.freedesktop.Telepathy.Channel.Interface.Progress");
const QString ifaceRoomList = QStringLiteral("org.freedesktop.Telepathy.Channel.Type.RoomList");

// The tables below hold only the last part of an error name, and the trailing dot here joins the
// two: "NotAvailable" becomes "org.freedesktop.Telepathy.Error.NotAvailable". Errors raised by the
// bus daemon itself, such as ServiceUnknown, do not have this prefix and are written out in full.
const QString errorPrefix = QStringLiteral("org.freedesktop.Telepathy.Error.");

// Gives the fully qualified key used in requests and in property maps: channelKey("TargetID") is
// "org.freedesktop.Telepathy.Channel.TargetID".
QString channelKey(const char* property)
{
    return ifaceChannel + QLatin1Char('.') + QLatin1String(property);
}

// Builds the map for CreateChannel and EnsureChannel: a text channel to a contact, plus the
// entries of @p target. An entry of @p target replaces a default with the same key, and an empty
// @p target gives a request that names nobody, which the "no target" row depends on.
QVariantMap textRequest(const QVariantMap& target)
{
    // Handle type 1 is a contact. The suffix matters: QtDBus sends an unsigned int as D-Bus type
    // "u", but a plain 1 would go out as the signed type "i".
    QVariantMap request{{channelKey("ChannelType"), ifaceText}, {channelKey("TargetHandleType"), 1u}};
    for (auto it = target.constBegin(); it != target.constEnd(); ++it)
        request.insert(it.key(), it.value());
    return request;
}

// Packs a list of handles or message ids into one variant, so that inside a braced argument list
// it stays a single array argument.
QVariant uints(const Tp::UIntList& list)
{
    return QVariant::fromValue(list);
}

// Decodes argument @p index of a reply into T. A method returns its value directly, but a property
// read returns it inside a QDBusVariant, so one such layer is removed first. qdbus_cast then
// demarshals containers and structs, which QtDBus delivers as a QDBusArgument. If the argument is
// missing, the result is a default-constructed T, such as an empty list.
template <typename T>
T argumentAs(const QDBusMessage& reply, int index = 0)
{
    const QVariant value = reply.arguments().value(index);
    if (value.userType() == qMetaTypeId<QDBusVariant>())
        return qdbus_cast<T>(value.value<QDBusVariant>().variant());
    return qdbus_cast<T>(value);
}

// Gives a success reply a text that cannot be a D-Bus error name, so comparing it with an expected
// error fails and prints both. download() uses it the other way round: comparing with "(no error)"
// makes a failure show the error that came back.
QString errorName(const QDBusMessage& reply)
{
    return reply.type() == QDBusMessage::ErrorMessage ? reply.errorName() : QStringLiteral("(no error)");
}

// Converts plain values into a message part, whose values must each be a QDBusVariant to travel as
// a{sv}. part({}) gives an empty part, which is accepted as a header with nothing to say.
MessagePart part(const QVariantMap& values)
{
    MessagePart result;
    for (auto it = values.constBegin(); it != values.constEnd(); ++it)
        result.insert(it.key(), QDBusVariant(it.value()));
    return result;
}

} // namespace

class TestEchoConnectionManager : public BusTest
{
    Q_OBJECT

    struct Connection
    {
        // Where a connection is reached. Both strings are empty in a default-constructed value,
        // which is what open() returns when the manager refuses.
        QString bus;
        QString path;
    };
    struct Chat
    {
        // A channel object is served under the bus name of its connection, so a chat carries a
        // copy of the connection and adds only the channel's path. An empty path means the channel
        // was not created.
        Connection connection;
        QString path;
    };

    // Connections that open() obtained since the last cleanup(). An entry may already be
    // disconnected, and a bus name may occur twice, as after statusMachine(), which opens the same
    // account again.
    QList<Connection> m_opened;

    QDBusMessage callConnection(const Connection& connection, const QString& interface, const QString& member,
                                const QVariantList& arguments = QVariantList())
    {
        return call(connection.bus, connection.path, interface, member, arguments);
    }
    QDBusMessage callChat(const Chat& chat, const QString& interface, const QString& member,
                          const QVariantList& arguments = QVariantList())
    {
        return call(chat.connection.bus, chat.path, interface, member, arguments);
    }

    // A connection for @p account, connected unless told otherwise; the
    // test's cleanup() disconnects it.
    Connection open(const QString& account, bool connect = true)
    {
        const QDBusMessage reply = call(managerBus, managerPath, ifaceManager, QStringLiteral("RequestConnection"),
                                        {QStringLiteral("echo"), QVariantMap{{QStringLiteral("account"), account}}});
        // An error reply does not carry the bus name and object path, so the at() calls below are
        // reached only for a real reply; at() does not tolerate an index out of range.
        if (reply.type() != QDBusMessage::ReplyMessage)
            return Connection();
        const Connection connection{reply.arguments().at(0).toString(),
                                    reply.arguments().at(1).value<QDBusObjectPath>().path()};
        // Recorded before connecting, so the connection is taken down even when the test stops at
        // a failed check later on.
        m_opened << connection;
        if (connect) {
            // Connecting produces two signals, Connecting and then Connected, hence the wait for
            // two. The spy has to exist before Connect is called or the first of them could be
            // missed.
            BusSignalSpy status(connection.path, ifaceConnection, QStringLiteral("StatusChanged"));
            callConnection(connection, ifaceConnection, QStringLiteral("Connect"));
            status.wait(2);
        }
        return connection;
    }

    // Uses CreateChannel rather than EnsureChannel, so each successful call makes a new channel
    // even when a chat with @p contact is already open.
    Chat openChat(const Connection& connection, const QString& contact)
    {
        const QDBusMessage reply = callConnection(connection, ifaceRequests, QStringLiteral("CreateChannel"),
                                                  {textRequest({{channelKey("TargetID"), contact}})});
        if (reply.type() != QDBusMessage::ReplyMessage)
            return Chat();
        return Chat{connection, reply.arguments().at(0).value<QDBusObjectPath>().path()};
    }

    // Returns the contact handle for @p identifier, or 0 if the list that comes back is empty. 0
    // can stand for failure because it is not a valid handle: the "inspect handle 0" row expects
    // it to be refused.
    uint handleOf(const Connection& connection, const QString& identifier)
    {
        const QDBusMessage reply = callConnection(connection, ifaceConnection, QStringLiteral("RequestHandles"),
                                                  {1u, QStringList{identifier}});
        return argumentAs<Tp::UIntList>(reply).value(0);
    }

    // Reads the Channels property, which lists the channels open on the connection. The tests use
    // it to show that a refused request or a closed chat leaves no entry, and that EnsureChannel
    // does not add a second one.
    ChannelDetailsList channelsOf(const Connection& connection)
    {
        return argumentAs<ChannelDetailsList>(
            getProperty(connection.bus, connection.path, ifaceRequests, QStringLiteral("Channels")));
    }

    // Sends @p text through the Text interface and returns the echo's
    // pending message id (0 if none came back).
    uint sendAndGetEcho(const Chat& chat, const QString& text)
    {
        BusSignalSpy received(chat.path, ifaceText, QStringLiteral("Received"));
        callChat(chat, ifaceText, QStringLiteral("Send"), {0u, text});
        if (!received.wait())
            return 0;
        return received.messages().first().arguments().at(0).toUInt();
    }

private Q_SLOTS:
    // Runs once before the tests. If a check fails here, QtTest does not run the test functions,
    // so a broken environment shows up as one failure and not as many.
    void initTestCase()
    {
        // QtDBus can only marshal and demarshal custom structs and containers whose types are
        // registered, so both sets have to be in place before the first call that uses one.
        Tp::registerTypes();
        Server::registerTypes();
        QVERIFY(EchoTestEnvironment::instance());
    }

    // Runs after each test function and after each row of a table. Disconnect is sent to all
    // connections before the first wait, so they can go down side by side. The replies are ignored
    // because a test may have disconnected its connection already, in which case the call just
    // returns an error.
    void cleanup()
    {
        for (const Connection& connection : qAsConst(m_opened))
            callConnection(connection, ifaceConnection, QStringLiteral("Disconnect"));
        // Waiting for the name to lose its owner matters more than the reply to Disconnect: only
        // then can the next row or test request the same account. The check leaves the function at
        // the first name that stays, so m_opened is then kept and the next cleanup() goes through
        // it again.
        for (const Connection& connection : qAsConst(m_opened))
            QVERIFY2(waitFor([&connection]() { return !hasOwner(connection.bus); }), qPrintable(connection.bus));
        m_opened.clear();
    }

    void protocolsAndParameters()
    {
        // The first call starts the example through its activation file.
        const QDBusMessage protocols = call(managerBus, managerPath, ifaceManager, QStringLiteral("ListProtocols"));
        // value(0) is used instead of at(0) so that a reply without arguments fails the comparison
        // and does not abort the whole test program.
        QCOMPARE(protocols.arguments().value(0).toStringList(), QStringList{QStringLiteral("echo")});

        const Tp::ParamSpecList parameters = argumentAs<Tp::ParamSpecList>(
            call(managerBus, managerPath, ifaceManager, QStringLiteral("GetParameters"), {QStringLiteral("echo")}));
        // The size is checked before first(), which must not be called on an empty list. The flags
        // are compared as a whole, so "account" has to be required and nothing more; a default
        // value, for instance, would set a further flag.
        QCOMPARE(parameters.size(), 1);
        QCOMPARE(parameters.first().name, QStringLiteral("account"));
        QCOMPARE(parameters.first().flags, uint(Tp::ConnMgrParamFlagRequired));
        QCOMPARE(parameters.first().signature, QStringLiteral("s"));

        QCOMPARE(errorName(call(managerBus, managerPath, ifaceManager, QStringLiteral("GetParameters"),
                                {QStringLiteral("xmpp")})),
                 errorPrefix + QLatin1String("NotImplemented"));
    }

    // Rows of bad requests. InvalidArgument is for parameters the protocol does not accept,
    // NotImplemented for a protocol the manager does not have, and NotAvailable for a connection
    // that cannot be put on the bus. In the last row the prefix
    // "org.freedesktop.Telepathy.Connection.veskoecho.echo." has 52 characters; with 210 letters
    // behind it the name reaches 262, while D-Bus allows 255.
    void requestConnectionRejects_data()
    {
        QTest::addColumn<QString>("protocol");
        QTest::addColumn<QVariantMap>("parameters");
        QTest::addColumn<QString>("error");
        const QString account = QStringLiteral("account");
        QTest::newRow("no account") << "echo" << QVariantMap() << "InvalidArgument";
        // The number is sent as a D-Bus integer, so this row expects the type to be checked and
        // not the value to be turned into the string "42".
        QTest::newRow("account not a string") << "echo" << QVariantMap{{account, 42}} << "InvalidArgument";
        QTest::newRow("empty account") << "echo" << QVariantMap{{account, QString()}} << "InvalidArgument";
        // The account itself is valid here, which leaves the extra key as the only reason to
        // refuse.
        QTest::newRow("unknown parameter")
            << "echo" << QVariantMap{{account, QStringLiteral("a@b")}, {QStringLiteral("server"), QStringLiteral("x")}}
            << "InvalidArgument";
        QTest::newRow("unknown protocol") << "jabber" << QVariantMap{{account, QStringLiteral("a@b")}}
                                          << "NotImplemented";
        // Its bus name would be longer than the bus allows: the connection
        // cannot be published, and the client must not be told otherwise.
        QTest::newRow("account too long for a bus name") << "echo" << QVariantMap{{account, QString(210, QLatin1Char('a'))}}
                                                         << "NotAvailable";
    }

    void requestConnectionRejects()
    {
        QFETCH(QString, protocol);
        QFETCH(QVariantMap, parameters);
        QFETCH(QString, error);
        // Refused twice: a refusal locks nothing.
        for (int attempt = 0; attempt < 2; ++attempt) {
            // Had the first attempt kept the account reserved, the second one would be answered
            // with NotAvailable, the error for an account in use, and the rows expecting another
            // error would fail.
            const QDBusMessage reply = call(managerBus, managerPath, ifaceManager, QStringLiteral("RequestConnection"),
                                            {protocol, parameters});
            QCOMPARE(errorName(reply), errorPrefix + error);
        }
    }

    void statusMachine()
    {
        BusSignalSpy created(managerPath, ifaceManager, QStringLiteral("NewConnection"));
        const Connection connection = open(QStringLiteral("Alice@Example.com"), false);
        const QString name = Server::escapeName(QStringLiteral("alice@example.com"));
        QCOMPARE(connection.bus, QStringLiteral("org.freedesktop.Telepathy.Connection.veskoecho.echo.") + name);
        QCOMPARE(connection.path, QStringLiteral("/org/freedesktop/Telepathy/Connection/veskoecho/echo/") + name);
        QVERIFY(created.wait());
        QCOMPARE(created.messages().first().arguments().at(0).toString(), connection.bus);
        QCOMPARE(created.messages().first().arguments().at(2).toString(), QStringLiteral("echo"));

        // One connection per account.
        QCOMPARE(errorName(call(managerBus, managerPath, ifaceManager, QStringLiteral("RequestConnection"),
                                {QStringLiteral("echo"), QVariantMap{{QStringLiteral("account"),
                                                                      QStringLiteral("alice@example.com")}}})),
                 errorPrefix + QLatin1String("NotAvailable"));

        QCOMPARE(callConnection(connection, ifaceConnection, QStringLiteral("GetStatus")).arguments().value(0).toUInt(),
                 uint(Tp::ConnectionStatusDisconnected));
        QCOMPARE(callConnection(connection, ifaceConnection, QStringLiteral("GetProtocol")).arguments().value(0).toString(),
                 QStringLiteral("echo"));
        const QStringList interfaces =
            callConnection(connection, ifaceConnection, QStringLiteral("GetInterfaces")).arguments().value(0).toStringList();
        QVERIFY(interfaces.contains(ifaceRequests));
        QVERIFY(interfaces.contains(ifaceContacts));
        QVERIFY(interfaces.contains(ifacePresence));
        // What clients read in one GetAll before connecting: handles live as
        // long as the connection, the self contact is known already.
        const QVariantMap properties =
            qdbus_cast<QVariantMap>(getAllProperties(connection.bus, connection.path, ifaceConnection).arguments().value(0));
        QCOMPARE(properties.value(QStringLiteral("Interfaces")).toStringList(), interfaces);
        QCOMPARE(properties.value(QStringLiteral("Status")), QVariant(uint(Tp::ConnectionStatusDisconnected)));
        QCOMPARE(properties.value(QStringLiteral("HasImmortalHandles")), QVariant(true));
        QCOMPARE(properties.value(QStringLiteral("SelfID")), QVariant(QStringLiteral("alice@example.com")));

        BusSignalSpy status(connection.path, ifaceConnection, QStringLiteral("StatusChanged"));
        callConnection(connection, ifaceConnection, QStringLiteral("Connect"));
        QVERIFY(status.wait(2));
        QCOMPARE(status.messages().at(0).arguments().at(0).toUInt(), uint(Tp::ConnectionStatusConnecting));
        QCOMPARE(status.messages().at(1).arguments().at(0).toUInt(), uint(Tp::ConnectionStatusConnected));
        QCOMPARE(status.messages().at(1).arguments().at(1).toUInt(), uint(Tp::ConnectionStatusReasonRequested));
        QCOMPARE(callConnection(connection, ifaceConnection, QStringLiteral("GetStatus")).arguments().value(0).toUInt(),
                 uint(Tp::ConnectionStatusConnected));

        // Disconnecting closes the channels, then the connection leaves the
        // bus for good; the account can connect again.
        const Chat chat = openChat(connection, QStringLiteral("bob@example.com"));
        QVERIFY(!chat.path.isEmpty());
        BusSignalSpy closed(chat.path, ifaceChannel, QStringLiteral("Closed"));
        BusSignalSpy channelClosed(connection.path, ifaceRequests, QStringLiteral("ChannelClosed"));
        callConnection(connection, ifaceConnection, QStringLiteral("Disconnect"));
        QVERIFY(status.wait(3));
        QCOMPARE(status.messages().at(2).arguments().at(0).toUInt(), uint(Tp::ConnectionStatusDisconnected));
        QVERIFY(closed.wait());
        QVERIFY(channelClosed.wait());
        QVERIFY(waitFor([&connection]() { return !hasOwner(connection.bus); }));
        QCOMPARE(errorName(callConnection(connection, ifaceConnection, QStringLiteral("GetStatus"))),
                 QStringLiteral("org.freedesktop.DBus.Error.ServiceUnknown"));

        const Connection again = open(QStringLiteral("alice@example.com"));
        QCOMPARE(again.bus, connection.bus);
        QVERIFY(hasOwner(again.bus));
    }

    void handles_data()
    {
        QTest::addColumn<QString>("member");
        QTest::addColumn<uint>("handleType");
        QTest::addColumn<QVariant>("argument");
        QTest::addColumn<QString>("error");
        const QVariant unknown = uints({999});
        QTest::newRow("request group handles") << "RequestHandles" << 4u << QVariant(QStringList{QStringLiteral("g")})
                                               << "NotImplemented";
        QTest::newRow("request an invalid room") << "RequestHandles" << 2u << QVariant(QStringList{QStringLiteral("a b")})
                                                 << "InvalidHandle";
        QTest::newRow("request handle type 0") << "RequestHandles" << 0u << QVariant(QStringList{QStringLiteral("x")})
                                               << "InvalidArgument";
        QTest::newRow("request handle type 9") << "RequestHandles" << 9u << QVariant(QStringList{QStringLiteral("x")})
                                               << "InvalidArgument";
        QTest::newRow("request an empty id") << "RequestHandles" << 1u << QVariant(QStringList{QString()})
                                             << "InvalidHandle";
        QTest::newRow("inspect an unknown handle") << "InspectHandles" << 1u << unknown << "InvalidHandle";
        QTest::newRow("inspect handle 0") << "InspectHandles" << 1u << uints({0}) << "InvalidHandle";
        QTest::newRow("inspect list handles") << "InspectHandles" << 3u << uints({1}) << "NotImplemented";
        QTest::newRow("hold an unknown handle") << "HoldHandles" << 1u << unknown << "InvalidHandle";
        QTest::newRow("release an unknown handle") << "ReleaseHandles" << 1u << unknown << "InvalidHandle";
    }

    void handles()
    {
        QFETCH(QString, member);
        QFETCH(uint, handleType);
        QFETCH(QVariant, argument);
        QFETCH(QString, error);
        // A fresh connection per row keeps handles from one row out of the next. Opening the same
        // account each time works because cleanup() runs between rows.
        const Connection connection = open(QStringLiteral("handles@example.com"));
        QCOMPARE(errorName(callConnection(connection, ifaceConnection, member, {handleType, argument})),
                 errorPrefix + error);
    }

    void contactHandlesAndAttributes()
    {
        const Connection connection = open(QStringLiteral("carol@example.com"));
        // The connection's own contact has a handle like any other contact; 0 would mean that
        // there is none.
        const uint self = callConnection(connection, ifaceConnection, QStringLiteral("GetSelfHandle")).arguments().value(0).toUInt();
        QVERIFY(self != 0);

        // Any identifier names a contact; ids are compared without case.
        const Tp::UIntList handles = argumentAs<Tp::UIntList>(
            callConnection(connection, ifaceConnection, QStringLiteral("RequestHandles"),
                           {1u, QStringList{QStringLiteral("Bob@Example.com"), QStringLiteral("dave@example.com"),
                                            QStringLiteral("bob@example.com")}}));
        QCOMPARE(handles.size(), 3);
        QCOMPARE(handles.at(0), handles.at(2));
        QVERIFY(handles.at(0) != handles.at(1) && handles.at(0) != self);
        // Names come back in the order of the handles passed in, so self is expected first and
        // dave second.
        QCOMPARE(callConnection(connection, ifaceConnection, QStringLiteral("InspectHandles"),
                                {1u, uints({self, handles.at(1)})})
                     .arguments().value(0).toStringList(),
                 (QStringList{QStringLiteral("carol@example.com"), QStringLiteral("dave@example.com")}));
        QCOMPARE(callConnection(connection, ifaceConnection, QStringLiteral("HoldHandles"), {1u, uints(handles)}).type(),
                 QDBusMessage::ReplyMessage);

        // A property read wraps its value in a variant, which is unwrapped by hand here since a
        // string list needs no further demarshalling.
        const QStringList attributeInterfaces = getProperty(connection.bus, connection.path, ifaceContacts,
                                                            QStringLiteral("ContactAttributeInterfaces"))
                                                    .arguments().value(0).value<QDBusVariant>().variant().toStringList();
        QVERIFY(attributeInterfaces.contains(ifacePresence));

        // Unknown handles are left out.
        const Tp::ContactAttributesMap attributes = argumentAs<Tp::ContactAttributesMap>(
            callConnection(connection, ifaceContacts, QStringLiteral("GetContactAttributes"),
                           {uints({self, handles.at(0), 999}), QStringList{ifacePresence}, true}));
        // keys() of a map is sorted, so the expected order also relies on self having a smaller
        // handle than bob. That holds when handles are given out in rising order, as the
        // connection's own handle exists before bob is asked for. Handle 999 must be absent, not
        // present with empty attributes.
        QCOMPARE(attributes.keys(), (QList<uint>{self, handles.at(0)}));
        QCOMPARE(attributes.value(handles.at(0)).value(ifaceConnection + QLatin1String("/contact-id")).toString(),
                 QStringLiteral("bob@example.com"));
        // A presence is a D-Bus struct nested in the attribute map, so it is still a QDBusArgument
        // at this point and has to be demarshalled by qdbus_cast.
        const Tp::SimplePresence presence = qdbus_cast<Tp::SimplePresence>(
            attributes.value(self).value(ifacePresence + QLatin1String("/presence")));
        QCOMPARE(presence.status, QStringLiteral("available"));
        QCOMPARE(presence.type, uint(Tp::ConnectionPresenceTypeAvailable));

        // With no interfaces requested, the contact id is still included and nothing else is.
        // Comparing the full key list catches a presence that was added without being asked for.
        const Tp::ContactAttributesMap idsOnly = argumentAs<Tp::ContactAttributesMap>(callConnection(
            connection, ifaceContacts, QStringLiteral("GetContactAttributes"), {uints({self}), QStringList(), false}));
        QCOMPARE(idsOnly.value(self).keys(), QStringList{ifaceConnection + QLatin1String("/contact-id")});
    }

    void presence()
    {
        const Connection connection = open(QStringLiteral("erin@example.com"));
        const uint self = callConnection(connection, ifaceConnection, QStringLiteral("GetSelfHandle")).arguments().value(0).toUInt();
        const Tp::SimpleStatusSpecMap statuses = qdbus_cast<Tp::SimpleStatusSpecMap>(
            getProperty(connection.bus, connection.path, ifacePresence, QStringLiteral("Statuses"))
                .arguments().value(0).value<QDBusVariant>().variant());
        QVERIFY(statuses.value(QStringLiteral("available")).maySetOnSelf);
        QVERIFY(statuses.contains(QStringLiteral("away")));
        QVERIFY(!statuses.value(QStringLiteral("offline")).maySetOnSelf);

        BusSignalSpy changed(connection.path, ifacePresence, QStringLiteral("PresencesChanged"));
        QCOMPARE(callConnection(connection, ifacePresence, QStringLiteral("SetPresence"),
                                {QStringLiteral("away"), QStringLiteral("lunch")}).type(),
                 QDBusMessage::ReplyMessage);
        QVERIFY(changed.wait());
        const Tp::SimpleContactPresences announced =
            qdbus_cast<Tp::SimpleContactPresences>(changed.messages().first().arguments().at(0));
        QCOMPARE(announced.value(self).status, QStringLiteral("away"));
        QCOMPARE(announced.value(self).statusMessage, QStringLiteral("lunch"));

        const Tp::SimpleContactPresences presences = argumentAs<Tp::SimpleContactPresences>(
            callConnection(connection, ifacePresence, QStringLiteral("GetPresences"), {uints({self})}));
        QCOMPARE(presences.value(self).type, uint(Tp::ConnectionPresenceTypeAway));

        for (const QString& status : {QStringLiteral("offline"), QStringLiteral("dancing")}) {
            QCOMPARE(errorName(callConnection(connection, ifacePresence, QStringLiteral("SetPresence"),
                                              {status, QString()})),
                     errorPrefix + QLatin1String("InvalidArgument"));
        }
        QCOMPARE(errorName(callConnection(connection, ifacePresence, QStringLiteral("GetPresences"), {uints({999})})),
                 errorPrefix + QLatin1String("InvalidHandle"));
    }

    void channelRequestRejects_data()
    {
        QTest::addColumn<QVariantMap>("request");
        QTest::addColumn<QString>("error");
        const QString contact = QStringLiteral("bob@example.com");
        QTest::newRow("call channel") << QVariantMap{{channelKey("ChannelType"),
                                                      QStringLiteral("org.freedesktop.Telepathy.Channel.Type.Call1")},
                                                     {channelKey("TargetHandleType"), 1u},
                                                     {channelKey("TargetID"), contact}}
                                      << "NotImplemented";
        QTest::newRow("no handle type") << QVariantMap{{channelKey("ChannelType"), ifaceText},
                                                       {channelKey("TargetID"), contact}}
                                        << "NotImplemented";
        QTest::newRow("room list with a target") << QVariantMap{{channelKey("ChannelType"), ifaceRoomList},
                                                                {channelKey("TargetHandleType"), 0u},
                                                                {channelKey("TargetID"), contact}}
                                                 << "InvalidArgument";
        QTest::newRow("room list to a contact") << QVariantMap{{channelKey("ChannelType"), ifaceRoomList},
                                                               {channelKey("TargetHandleType"), 1u},
                                                               {channelKey("TargetID"), contact}}
                                                << "NotImplemented";
        QTest::newRow("unknown property") << textRequest({{channelKey("TargetID"), contact},
                                                          {QStringLiteral("com.example.Colour"), QStringLiteral("red")}})
                                          << "NotImplemented";
        QTest::newRow("no target") << textRequest({}) << "InvalidArgument";
        QTest::newRow("handle and id") << textRequest({{channelKey("TargetID"), contact}, {channelKey("TargetHandle"), 1u}})
                                       << "InvalidArgument";
        QTest::newRow("unknown handle") << textRequest({{channelKey("TargetHandle"), 999u}}) << "InvalidHandle";
        QTest::newRow("invalid id") << textRequest({{channelKey("TargetID"), QStringLiteral("bob smith")}})
                                    << "InvalidHandle";
    }

    void channelRequestRejects()
    {
        QFETCH(QVariantMap, request);
        QFETCH(QString, error);
        const Connection connection = open(QStringLiteral("frank@example.com"));
        // Both methods must apply the same checks, so each row is sent through each of them on one
        // connection.
        for (const char* member : {"CreateChannel", "EnsureChannel"}) {
            QCOMPARE(errorName(callConnection(connection, ifaceRequests, QLatin1String(member), {request})),
                     errorPrefix + error);
        }
        // A failed request leaves nothing behind.
        QVERIFY(channelsOf(connection).isEmpty());
    }

    void createAndEnsureChannels()
    {
        const Connection idle = open(QStringLiteral("grace@example.com"), false);
        QCOMPARE(errorName(callConnection(idle, ifaceRequests, QStringLiteral("CreateChannel"),
                                          {textRequest({{channelKey("TargetID"), QStringLiteral("bob@example.com")}})})),
                 errorPrefix + QLatin1String("Disconnected"));

        const Connection connection = open(QStringLiteral("heidi@example.com"));
        const uint self = callConnection(connection, ifaceConnection, QStringLiteral("GetSelfHandle")).arguments().value(0).toUInt();
        const uint bob = handleOf(connection, QStringLiteral("bob@example.com"));

        const RequestableChannelClassList classes = argumentAs<RequestableChannelClassList>(
            getProperty(connection.bus, connection.path, ifaceRequests, QStringLiteral("RequestableChannelClasses")));
        QCOMPARE(classes.size(), 3); // chats, rooms, room lists; the rooms' own test has the other two
        QCOMPARE(classes.first().fixedProperties.value(channelKey("ChannelType")).toString(), ifaceText);
        QCOMPARE(classes.first().fixedProperties.value(channelKey("TargetHandleType")).toUInt(), 1u);
        QVERIFY(classes.first().allowedProperties.contains(channelKey("TargetID")));

        BusSignalSpy newChannels(connection.path, ifaceRequests, QStringLiteral("NewChannels"));
        BusSignalSpy newChannel(connection.path, ifaceConnection, QStringLiteral("NewChannel"));
        const QDBusMessage created = callConnection(connection, ifaceRequests, QStringLiteral("CreateChannel"),
                                                    {textRequest({{channelKey("TargetHandle"), bob}})});
        QCOMPARE(created.type(), QDBusMessage::ReplyMessage);
        const QString path = created.arguments().at(0).value<QDBusObjectPath>().path();
        QVERIFY(path.startsWith(connection.path + QLatin1Char('/')));
        const QVariantMap properties = argumentAs<QVariantMap>(created, 1);
        QCOMPARE(properties.value(channelKey("ChannelType")).toString(), ifaceText);
        QCOMPARE(properties.value(channelKey("TargetHandleType")).toUInt(), 1u);
        QCOMPARE(properties.value(channelKey("TargetHandle")).toUInt(), bob);
        QCOMPARE(properties.value(channelKey("TargetID")).toString(), QStringLiteral("bob@example.com"));
        QCOMPARE(properties.value(channelKey("InitiatorHandle")).toUInt(), self);
        QCOMPARE(properties.value(channelKey("InitiatorID")).toString(), QStringLiteral("heidi@example.com"));
        QCOMPARE(properties.value(channelKey("Requested")).toBool(), true);
        QCOMPARE(qdbus_cast<QStringList>(properties.value(channelKey("Interfaces"))),
                 (QStringList{ifaceMessages, ifaceDownload, ifaceProgress,
                              QStringLiteral("org.freedesktop.Telepathy.Channel.Interface.ChatState")}));
        QCOMPARE(qdbus_cast<Tp::UIntList>(properties.value(ifaceMessages + QLatin1String(".MessageTypes"))),
                 (Tp::UIntList{0, 1, 2}));
        QCOMPARE(qdbus_cast<QStringList>(properties.value(ifaceMessages + QLatin1String(".SupportedContentTypes"))),
                 QStringList{QStringLiteral("text/plain")});

        // The channel is announced after the reply, with the same properties.
        QVERIFY(newChannels.wait());
        const Tp::ChannelDetailsList announced =
            qdbus_cast<Tp::ChannelDetailsList>(newChannels.messages().first().arguments().at(0));
        QCOMPARE(announced.size(), 1);
        QCOMPARE(announced.first().channel.path(), path);
        QCOMPARE(announced.first().properties.value(channelKey("TargetID")).toString(), QStringLiteral("bob@example.com"));
        QVERIFY(newChannel.wait());
        QCOMPARE(newChannel.messages().first().arguments().at(1).toString(), ifaceText);
        QCOMPARE(newChannel.messages().first().arguments().at(3).toUInt(), bob);

        const ChannelDetailsList channels = channelsOf(connection);
        QCOMPARE(channels.size(), 1);
        QCOMPARE(channels.first().channel.path(), path);
        QCOMPARE(channels.first().properties.value(channelKey("TargetHandle")).toUInt(), bob);

        // The channel answers with what the request said.
        QCOMPARE(getProperty(connection.bus, path, ifaceChannel, QStringLiteral("TargetID"))
                     .arguments().value(0).value<QDBusVariant>().variant().toString(),
                 QStringLiteral("bob@example.com"));
        const QDBusMessage handle = call(connection.bus, path, ifaceChannel, QStringLiteral("GetHandle"));
        QCOMPARE(handle.arguments().value(0).toUInt(), 1u);
        QCOMPARE(handle.arguments().value(1).toUInt(), bob);

        // Ensure finds the open chat; Create always makes another.
        const QDBusMessage ensured = callConnection(connection, ifaceRequests, QStringLiteral("EnsureChannel"),
                                                    {textRequest({{channelKey("TargetID"), QStringLiteral("BOB@example.com")}})});
        QCOMPARE(ensured.arguments().value(0).toBool(), false);
        QCOMPARE(ensured.arguments().value(1).value<QDBusObjectPath>().path(), path);
        const QDBusMessage other = callConnection(connection, ifaceRequests, QStringLiteral("EnsureChannel"),
                                                  {textRequest({{channelKey("TargetID"), QStringLiteral("ivan@example.com")}})});
        QCOMPARE(other.arguments().value(0).toBool(), true);
        QVERIFY(other.arguments().value(1).value<QDBusObjectPath>().path() != path);
        const Chat second = openChat(connection, QStringLiteral("bob@example.com"));
        QVERIFY(!second.path.isEmpty() && second.path != path);
        QCOMPARE(channelsOf(connection).size(), 3);
    }

    // EnsureChannel for a ".slow" contact is answered later, once the
    // example's server has opened the chat: two such requests at once get
    // the same channel, and only one of them is told that it is theirs.
    void slowContactAnsweredLater()
    {
        const Connection connection = open(QStringLiteral("judy@example.com"));
        // The message is built by hand because both requests have to be under way together, and
        // asyncCall() returns without waiting for the answer.
        QDBusMessage ensure = QDBusMessage::createMethodCall(connection.bus, connection.path, ifaceRequests,
                                                             QStringLiteral("EnsureChannel"));
        ensure << textRequest({{channelKey("TargetID"), QStringLiteral("kim.slow")}});
        QDBusPendingCall first = client().asyncCall(ensure);
        QDBusPendingCall second = client().asyncCall(ensure);
        // The checks below make no assumption about which request is answered first, so they start
        // only once both replies are in.
        QVERIFY(waitFor([&] { return first.isFinished() && second.isFinished(); }));
        const QDBusMessage one = first.reply();
        const QDBusMessage other = second.reply();
        // The reply that is sent later must have the same shape as an immediate one: a boolean, an
        // object path and a property map. An error reply would be caught here too, as its
        // signature differs.
        QCOMPARE(one.signature(), QStringLiteral("boa{sv}"));
        QCOMPARE(other.signature(), QStringLiteral("boa{sv}"));
        // The two flags are added as integers, so the sum is 1 only if exactly one caller is told
        // that the channel is its own; 0 would mean neither and 2 both.
        QCOMPARE(one.arguments().value(0).toBool() + other.arguments().value(0).toBool(), 1);
        const QString path = one.arguments().value(1).value<QDBusObjectPath>().path();
        QVERIFY(path.startsWith(connection.path + QLatin1Char('/')));
        QCOMPARE(other.arguments().value(1).value<QDBusObjectPath>().path(), path);
        QCOMPARE(argumentAs<QVariantMap>(one, 2).value(channelKey("TargetID")).toString(), QStringLiteral("kim.slow"));
        QCOMPARE(channelsOf(connection).size(), 1);
    }

    void textAndMessagesShareTheQueue()
    {
        const Connection connection = open(QStringLiteral("judy@example.com"));
        const Chat chat = openChat(connection, QStringLiteral("bob@example.com"));
        const uint bob = handleOf(connection, QStringLiteral("bob@example.com"));

        BusSignalSpy sent(chat.path, ifaceText, QStringLiteral("Sent"));
        BusSignalSpy messageReceived(chat.path, ifaceMessages, QStringLiteral("MessageReceived"));
        const uint id = sendAndGetEcho(chat, QStringLiteral("ping"));
        QVERIFY(id != 0);
        QVERIFY(sent.wait());
        QCOMPARE(sent.messages().first().arguments().at(2).toString(), QStringLiteral("ping"));
        QVERIFY(messageReceived.wait());

        const Tp::PendingTextMessageList listed = argumentAs<Tp::PendingTextMessageList>(
            callChat(chat, ifaceText, QStringLiteral("ListPendingMessages"), {false}));
        QCOMPARE(listed.size(), 1);
        QCOMPARE(listed.first().identifier, id);
        QCOMPARE(listed.first().sender, bob);
        QCOMPARE(listed.first().text, QStringLiteral("ping"));

        const MessagePartListList pending = argumentAs<MessagePartListList>(
            getProperty(connection.bus, chat.path, ifaceMessages, QStringLiteral("PendingMessages")));
        QCOMPARE(pending.size(), 1);
        QCOMPARE(pending.first().size(), 2);
        const MessagePart header = pending.first().at(0);
        QCOMPARE(header.value(QStringLiteral("pending-message-id")).variant().toUInt(), id);
        QCOMPARE(header.value(QStringLiteral("message-sender")).variant().toUInt(), bob);
        QCOMPARE(header.value(QStringLiteral("message-sender-id")).variant().toString(), QStringLiteral("bob@example.com"));
        QCOMPARE(pending.first().at(1).value(QStringLiteral("content")).variant().toString(), QStringLiteral("ping"));

        const Tp::MessagePartContentMap content = argumentAs<Tp::MessagePartContentMap>(
            callChat(chat, ifaceMessages, QStringLiteral("GetPendingMessageContent"), {id, uints({1})}));
        QCOMPARE(content.value(1).variant().toString(), QStringLiteral("ping"));
        QCOMPARE(errorName(callChat(chat, ifaceMessages, QStringLiteral("GetPendingMessageContent"), {id, uints({0})})),
                 errorPrefix + QLatin1String("InvalidArgument"));

        // Acknowledging is all or nothing.
        QCOMPARE(errorName(callChat(chat, ifaceText, QStringLiteral("AcknowledgePendingMessages"), {uints({id, 999})})),
                 errorPrefix + QLatin1String("InvalidArgument"));
        QCOMPARE(argumentAs<Tp::PendingTextMessageList>(
                     callChat(chat, ifaceText, QStringLiteral("ListPendingMessages"), {false})).size(),
                 1);
        BusSignalSpy removed(chat.path, ifaceMessages, QStringLiteral("PendingMessagesRemoved"));
        QCOMPARE(callChat(chat, ifaceText, QStringLiteral("AcknowledgePendingMessages"), {uints({id})}).type(),
                 QDBusMessage::ReplyMessage);
        QVERIFY(removed.wait());
        QCOMPARE(qdbus_cast<Tp::UIntList>(removed.messages().first().arguments().at(0)), Tp::UIntList{id});
        QVERIFY(argumentAs<MessagePartListList>(
                    getProperty(connection.bus, chat.path, ifaceMessages, QStringLiteral("PendingMessages"))).isEmpty());
        QVERIFY(argumentAs<Tp::PendingTextMessageList>(
                    callChat(chat, ifaceText, QStringLiteral("ListPendingMessages"), {false})).isEmpty());

        // The deprecated Clear acknowledges what it lists.
        const uint next = sendAndGetEcho(chat, QStringLiteral("again"));
        QVERIFY(next > id);
        QCOMPARE(argumentAs<Tp::PendingTextMessageList>(
                     callChat(chat, ifaceText, QStringLiteral("ListPendingMessages"), {true})).size(),
                 1);
        QVERIFY(argumentAs<Tp::PendingTextMessageList>(
                    callChat(chat, ifaceText, QStringLiteral("ListPendingMessages"), {false})).isEmpty());

        QCOMPARE(errorName(callChat(chat, ifaceText, QStringLiteral("Send"), {7u, QStringLiteral("x")})),
                 errorPrefix + QLatin1String("InvalidArgument"));
        QCOMPARE(callChat(chat, ifaceText, QStringLiteral("GetMessageTypes")).type(), QDBusMessage::ReplyMessage);
        QCOMPARE(argumentAs<Tp::UIntList>(callChat(chat, ifaceText, QStringLiteral("GetMessageTypes"))),
                 (Tp::UIntList{0, 1, 2}));
    }

    void sendMessage()
    {
        const Connection connection = open(QStringLiteral("ken@example.com"));
        const Chat chat = openChat(connection, QStringLiteral("bob@example.com"));
        BusSignalSpy messageSent(chat.path, ifaceMessages, QStringLiteral("MessageSent"));
        BusSignalSpy messageReceived(chat.path, ifaceMessages, QStringLiteral("MessageReceived"));

        const MessagePartList message{part({{QStringLiteral("message-type"), 1u}}),
                                      part({{QStringLiteral("content-type"), QStringLiteral("text/plain")},
                                            {QStringLiteral("content"), QStringLiteral("waves")}})};
        const QDBusMessage reply = callChat(chat, ifaceMessages, QStringLiteral("SendMessage"),
                                            {QVariant::fromValue(message), 0u});
        QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
        const QString token = reply.arguments().value(0).toString();
        QVERIFY(!token.isEmpty());

        QVERIFY(messageSent.wait());
        QCOMPARE(messageSent.messages().first().arguments().at(2).toString(), token);
        // A logger that did not send the message learns who did and when.
        const MessagePart sentHeader =
            qdbus_cast<MessagePartList>(messageSent.messages().first().arguments().at(0)).value(0);
        QCOMPARE(sentHeader.value(QStringLiteral("message-sender")).variant().toUInt(),
                 handleOf(connection, QStringLiteral("ken@example.com")));
        QCOMPARE(sentHeader.value(QStringLiteral("message-sender-id")).variant().toString(),
                 QStringLiteral("ken@example.com"));
        const QVariant sentAt = sentHeader.value(QStringLiteral("message-sent")).variant();
        QCOMPARE(sentAt.userType(), int(QMetaType::LongLong));
        QVERIFY(qAbs(sentAt.toLongLong() - QDateTime::currentSecsSinceEpoch()) < 60);
        QCOMPARE(argumentAs<Tp::UIntList>(getProperty(connection.bus, chat.path, ifaceMessages,
                                                      QStringLiteral("MessageTypes"))),
                 (Tp::UIntList{0, 1, 2}));
        QVERIFY(messageReceived.wait());
        const MessagePartList echo = qdbus_cast<MessagePartList>(messageReceived.messages().first().arguments().at(0));
        QCOMPARE(echo.value(0).value(QStringLiteral("message-type")).variant().toUInt(), 1u);
        QCOMPARE(echo.value(1).value(QStringLiteral("content")).variant().toString(), QStringLiteral("waves"));

        const MessagePartList html{part({}), part({{QStringLiteral("content-type"), QStringLiteral("text/html")},
                                                   {QStringLiteral("content"), QStringLiteral("<b>x</b>")}})};
        QCOMPARE(errorName(callChat(chat, ifaceMessages, QStringLiteral("SendMessage"), {QVariant::fromValue(html), 0u})),
                 errorPrefix + QLatin1String("NotImplemented"));
        QCOMPARE(errorName(callChat(chat, ifaceMessages, QStringLiteral("SendMessage"),
                                    {QVariant::fromValue(MessagePartList{part({})}), 0u})),
                 errorPrefix + QLatin1String("InvalidArgument"));
    }

    // The scheme selects how the test offers the content, and the message id decides the name of
    // the saved file. The last two rows use ids that look like paths, since an id taken as it is
    // would lead out of the download folder.
    void download_data()
    {
        QTest::addColumn<QString>("scheme");
        QTest::addColumn<QString>("messageId");
        QTest::newRow("file") << "file" << "echo-1";
        QTest::newRow("data") << "data" << "echo-2";
        QTest::newRow("http") << "http" << "echo-3";
        QTest::newRow("id with a path") << "file" << "../../etc/passwd";
        QTest::newRow("absolute id") << "data" << "/tmp/escaped";
    }

    void download()
    {
        QFETCH(QString, scheme);
        QFETCH(QString, messageId);
        const Connection connection = open(QStringLiteral("leo@example.com"));
        const Chat chat = openChat(connection, QStringLiteral("bob@example.com"));

        QByteArray body;
        for (int i = 0; i < 20000; ++i)
            body += "attachment line " + QByteArray::number(i) + '\n';
        QTemporaryFile source;
        QVERIFY(source.open());
        source.write(body);
        source.flush();
        LoopbackHttpServer server(body);
        QVERIFY(server.isListening());
        QString url;
        if (scheme == QLatin1String("file"))
            url = QUrl::fromLocalFile(source.fileName()).toString();
        else if (scheme == QLatin1String("data"))
            url = QStringLiteral("data:application/octet-stream;base64,") + QString::fromLatin1(body.toBase64());
        else
            url = server.url();

        BusSignalSpy started(chat.path, ifaceDownload, QStringLiteral("Started"));
        BusSignalSpy completed(chat.path, ifaceDownload, QStringLiteral("Completed"));
        BusSignalSpy progress(chat.path, ifaceProgress, QStringLiteral("ActualProgressState"));
        const QDBusMessage reply = callChat(chat, ifaceDownload, QStringLiteral("Download"), {messageId, url});
        QCOMPARE(errorName(reply), QStringLiteral("(no error)"));
        QCOMPARE(reply.arguments().value(0).toUInt(), 0u);
        QVERIFY(completed.wait(1, 10000));
        QCOMPARE(completed.messages().first().arguments().at(0).toString(), messageId);
        QCOMPARE(completed.messages().first().arguments().at(1).toUInt(), 0u);
        QCOMPARE(started.messages().size(), 1);
        QCOMPARE(started.messages().first().arguments().at(0).toString(), messageId);
        QVERIFY(!progress.messages().isEmpty());
        QCOMPARE(progress.messages().last().arguments().at(1).toUInt(), 100u);
        QCOMPARE(progress.messages().last().arguments().at(2).toString(), messageId);

        // One file per message id, always inside the download folder.
        const QDir folder(EchoTestEnvironment::instance()->downloadFolder());
        QFile saved(folder.filePath(Server::escapeName(messageId)));
        QVERIFY2(saved.open(QIODevice::ReadOnly), qPrintable(saved.fileName()));
        QCOMPARE(saved.readAll(), body);
        QVERIFY(QFileInfo(saved).canonicalFilePath().startsWith(folder.canonicalPath() + QLatin1Char('/')));
    }

    // These refusals arrive as the reply to Download itself and not through Completed. Each row
    // has a single fault: the first four share a plain message id, and the last pairs an empty id
    // with a URL that would be acceptable. Plain http works in download() from a loopback server,
    // while another host is refused with PermissionDenied.
    void downloadRejects_data()
    {
        QTest::addColumn<QString>("messageId");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("error");
        QTest::newRow("ftp") << "m1" << "ftp://127.0.0.1/file" << "NotImplemented";
        QTest::newRow("remote http") << "m1" << "http://example.com/file" << "PermissionDenied";
        QTest::newRow("missing file") << "m1" << "file:///nonexistent/veskoecho" << "DoesNotExist";
        QTest::newRow("not a url") << "m1" << "::not a url::" << "InvalidArgument";
        QTest::newRow("no message id") << "" << "data:,x" << "InvalidArgument";
    }

    void downloadRejects()
    {
        QFETCH(QString, messageId);
        QFETCH(QString, url);
        QFETCH(QString, error);
        const Connection connection = open(QStringLiteral("mallory@example.com"));
        const Chat chat = openChat(connection, QStringLiteral("bob@example.com"));
        QCOMPARE(errorName(callChat(chat, ifaceDownload, QStringLiteral("Download"), {messageId, url})),
                 errorPrefix + error);
    }

    void cancelDownloads()
    {
        const Connection connection = open(QStringLiteral("nia@example.com"));
        const Chat chat = openChat(connection, QStringLiteral("bob@example.com"));
        LoopbackHttpServer stalled(QByteArray(100000, 'x'), true);
        BusSignalSpy started(chat.path, ifaceDownload, QStringLiteral("Started"));
        BusSignalSpy completed(chat.path, ifaceDownload, QStringLiteral("Completed"));

        for (const QString& id : {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}) {
            QCOMPARE(callChat(chat, ifaceDownload, QStringLiteral("Download"), {id, stalled.url()})
                         .arguments().value(0).toUInt(),
                     0u);
        }
        QVERIFY(started.wait(3));
        QCOMPARE(errorName(callChat(chat, ifaceDownload, QStringLiteral("Download"), {QStringLiteral("a"), stalled.url()})),
                 errorPrefix + QLatin1String("Busy"));

        QCOMPARE(callChat(chat, ifaceDownload, QStringLiteral("Cancel"), {QStringLiteral("a")}).arguments().value(0).toUInt(),
                 0u);
        QVERIFY(completed.wait(1));
        QCOMPARE(completed.messages().first().arguments().at(0).toString(), QStringLiteral("a"));
        QCOMPARE(completed.messages().first().arguments().at(1).toUInt(), 432u); // Cancelled
        QCOMPARE(errorName(callChat(chat, ifaceDownload, QStringLiteral("Cancel"), {QStringLiteral("a")})),
                 errorPrefix + QLatin1String("InvalidArgument"));

        const QDBusMessage all = callChat(chat, ifaceDownload, QStringLiteral("CancelAll"));
        QCOMPARE(all.type(), QDBusMessage::ReplyMessage);
        QVERIFY(all.arguments().isEmpty());
        QVERIFY(completed.wait(3));
        for (const QDBusMessage& signal : qAsConst(completed.messages()))
            QCOMPARE(signal.arguments().at(1).toUInt(), 432u);

        // Nothing half-downloaded stays behind.
        const QDir folder(EchoTestEnvironment::instance()->downloadFolder());
        for (const char* id : {"a", "b", "c"})
            QVERIFY(!folder.exists(Server::escapeName(QLatin1String(id))));
    }

    void readReports()
    {
        const Connection connection = open(QStringLiteral("olivia@example.com"));
        const Chat chat = openChat(connection, QStringLiteral("bob@example.com"));
        const uint id = sendAndGetEcho(chat, QStringLiteral("read me"));
        QVERIFY(id != 0);
        // Download methods take message ids as strings, so the numeric pending id is passed in
        // decimal form.
        const QString messageId = QString::number(id);

        // The report must name both a pending message and the contact who sent it. Here the id is
        // right but the sender is wrong, and in the next call it is the other way round.
        QCOMPARE(errorName(callChat(chat, ifaceDownload, QStringLiteral("SendReadReport"),
                                    {messageId, QStringLiteral("eve@example.com"), true})),
                 errorPrefix + QLatin1String("InvalidArgument"));
        QCOMPARE(errorName(callChat(chat, ifaceDownload, QStringLiteral("SendReadReport"),
                                    {QStringLiteral("no-such-message"), QStringLiteral("bob@example.com"), true})),
                 errorPrefix + QLatin1String("InvalidArgument"));

        // Unread keeps the message waiting; read acknowledges it.
        QCOMPARE(callChat(chat, ifaceDownload, QStringLiteral("SendReadReport"),
                          {messageId, QStringLiteral("bob@example.com"), false}).arguments().value(0).toUInt(),
                 0u);
        // The unread report was accepted with 0, yet the message must still be listed, so success
        // alone does not mean that it was acknowledged.
        QCOMPARE(argumentAs<Tp::PendingTextMessageList>(
                     callChat(chat, ifaceText, QStringLiteral("ListPendingMessages"), {false})).size(),
                 1);
        BusSignalSpy removed(chat.path, ifaceMessages, QStringLiteral("PendingMessagesRemoved"));
        QCOMPARE(callChat(chat, ifaceDownload, QStringLiteral("SendReadReport"),
                          {messageId, QStringLiteral("Bob@Example.com"), true}).arguments().value(0).toUInt(),
                 0u);
        QVERIFY(removed.wait());
        QVERIFY(argumentAs<Tp::PendingTextMessageList>(
                    callChat(chat, ifaceText, QStringLiteral("ListPendingMessages"), {false})).isEmpty());
    }

    void closeChannel()
    {
        const Connection connection = open(QStringLiteral("peggy@example.com"));
        const Chat chat = openChat(connection, QStringLiteral("bob@example.com"));
        BusSignalSpy closed(chat.path, ifaceChannel, QStringLiteral("Closed"));
        BusSignalSpy channelClosed(connection.path, ifaceRequests, QStringLiteral("ChannelClosed"));
        QCOMPARE(callChat(chat, ifaceChannel, QStringLiteral("Close")).type(), QDBusMessage::ReplyMessage);
        QVERIFY(closed.wait());
        QVERIFY(channelClosed.wait());
        QCOMPARE(channelClosed.messages().first().arguments().at(0).value<QDBusObjectPath>().path(), chat.path);
        QVERIFY(waitFor([&]() { return callChat(chat, ifaceChannel, QStringLiteral("GetChannelType")).type()
                                       == QDBusMessage::ErrorMessage; }));
        QVERIFY(channelsOf(connection).isEmpty());
        QCOMPARE(closed.messages().size(), 1);
    }

    // Calls that were on their way when the channel closed get an error,
    // each exactly one: Cancelled from the closed channel, or UnknownObject
    // once it has left the bus.
    void callsAfterCloseAnswered()
    {
        const Connection connection = open(QStringLiteral("quentin@example.com"));
        const Chat chat = openChat(connection, QStringLiteral("bob@example.com"));
        RawCaller raw;
        QVERIFY(raw.isConnected());
        const QVariantMap text{{QStringLiteral("content-type"), QStringLiteral("text/plain")},
                               {QStringLiteral("content"), QStringLiteral("too late")}};
        const quint32 close = raw.send(connection.bus, chat.path, ifaceChannel, QStringLiteral("Close"));
        const QList<quint32> late{
            raw.send(connection.bus, chat.path, ifaceMessages, QStringLiteral("SendMessage"),
                     {QVariantList{QVariantMap(), text}, 0u}),
            raw.send(connection.bus, chat.path, ifaceText, QStringLiteral("Send"), {0u, QStringLiteral("too late")}),
            raw.send(connection.bus, chat.path, ifaceText, QStringLiteral("ListPendingMessages"), {false})};
        QCOMPARE(raw.waitForReply(close).value(0).isError, false);
        for (const quint32 serial : late) {
            const QList<RawReply> replies = raw.waitForReply(serial, 3000);
            QCOMPARE(replies.size(), 1);
            QVERIFY2(replies.first().errorName == errorPrefix + QLatin1String("Cancelled")
                         || replies.first().errorName == QLatin1String("org.freedesktop.DBus.Error.UnknownObject"),
                     qPrintable(replies.first().errorName));
        }
        // Nothing more comes for them: the connection answers in order.
        callConnection(connection, ifaceConnection, QStringLiteral("GetStatus"));
        raw.pump(50);
        for (const quint32 serial : late)
            QCOMPARE(raw.replyCount(serial), 1);
    }

    // A client that never acknowledges does not grow the queue without end:
    // past its bound, messages are lost and LostMessage says so.
    void pendingQueueBounded()
    {
        const Connection connection = open(QStringLiteral("rita@example.com"));
        const Chat chat = openChat(connection, QStringLiteral("bob@example.com"));
        RawCaller raw;
        QVERIFY(raw.isConnected());
        QVERIFY(raw.addMatch(QStringLiteral("type='signal',interface='%1',member='LostMessage'").arg(ifaceText)));
        const int bound = 1000;
        quint32 last = 0;
        for (int i = 0; i <= bound; ++i)
            last = raw.send(connection.bus, chat.path, ifaceText, QStringLiteral("Send"), {0u, QString::number(i)});
        QVERIFY(!raw.waitForReply(last).value(0).isError);
        QVERIFY(raw.waitForSignal([](const RawSignal& signal) { return signal.member == QLatin1String("LostMessage"); })
                >= 0);
        const Tp::PendingTextMessageList pending = argumentAs<Tp::PendingTextMessageList>(
            callChat(chat, ifaceText, QStringLiteral("ListPendingMessages"), {false}));
        QCOMPARE(pending.size(), bound);
        QCOMPARE(pending.last().text, QString::number(bound - 1));
        QCOMPARE(raw.receivedSignals().size(), 1);
    }
};

// Q_OBJECT is used in a source file here, so the generated moc code has to be included after the
// class definition, where it can see the full class.
ECHO_TEST_MAIN(TestEchoConnectionManager)

#include "tst-echo-connection-manager.moc"
