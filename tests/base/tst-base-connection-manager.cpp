// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

// The base connection manager: the parameters it checks, the connections it
// refuses, and the connections it keeps until they finish.

#include "network-wait.h"

#include <telepathy-vesko/base/base-connection-manager.h>
#include <telepathy-vesko/base/base-connection.h>
#include <telepathy-vesko/base/base-text-channel.h>
#include <telepathy-vesko/server/register-types.h>
#include <telepathy-vesko/test/bus-test.h>
#include <telepathy-vesko/test/raw-caller.h>
#include <telepathy-vesko/test/test-main.h>

#include <QDBusArgument>
#include <QDBusMetaType>
#include <QPointer>
#include <QRegularExpression>
#include <QSignalSpy>

#include <limits>

#include <TelepathyQt/Constants>
#include <TelepathyQt/Types>

using namespace VeskoTest;

namespace {

const int NotImplemented = 411;
const int InvalidArgument = 428;
const int NotAvailable = 429;

class Connection : public Server::BaseConnection
{
public:
    Connection(const QString& name, QObject* parent)
        : BaseConnection(QStringLiteral("basecm"), QStringLiteral("proto"), name, parent)
    {
    }
};

// Connections are named after the account; "nobody" is refused, and the
// name of "bad-name" cannot stand in an object path.
class Manager : public Server::BaseConnectionManager
{
public:
    Manager()
        : BaseConnectionManager(QStringLiteral("basecm"), QStringLiteral("proto"),
                                {{QStringLiteral("account"), Tp::ConnMgrParamFlagRequired, QStringLiteral("s"),
                                  QDBusVariant(QString())},
                                 {QStringLiteral("port"), 0, QStringLiteral("u"), QDBusVariant(5222u)}})
    {
    }

protected:
    Server::BaseConnection* createConnection(const QVariantMap& parameters, int&) override
    {
        const QString account = parameters.value(QStringLiteral("account")).toString();
        return account == QLatin1String("nobody") ? nullptr : new Connection(account, this);
    }
};

// The D-Bus integer types, with the range of each.
struct Integer
{
    const char* signature;
    const char* parameter; // the manager's parameter of this type
    qint64 minimum;
    quint64 maximum;
};
const Integer integers[] = {
    {"y", "byte", 0, 255},
    {"n", "int16", -32768, 32767},
    {"q", "uint16", 0, 65535},
    {"i", "int32", std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()},
    {"u", "uint32", 0, std::numeric_limits<quint32>::max()},
    {"x", "int64", std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max()},
    {"t", "uint64", 0, std::numeric_limits<quint64>::max()},
};

// @p value (which the type can hold) as a variant that QtDBus sends with
// @p signature.
QVariant integerValue(const char* signature, qint64 negative, quint64 positive, bool isNegative)
{
    switch (signature[0]) {
    case 'y':
        return QVariant::fromValue(uchar(positive));
    case 'n':
        return QVariant::fromValue(short(isNegative ? negative : qint64(positive)));
    case 'q':
        return QVariant::fromValue(ushort(positive));
    case 'i':
        return QVariant::fromValue(qint32(isNegative ? negative : qint64(positive)));
    case 'u':
        return QVariant::fromValue(quint32(positive));
    case 'x':
        return QVariant::fromValue(qint64(isNegative ? negative : qint64(positive)));
    default:
        return QVariant::fromValue(quint64(positive));
    }
}

// A manager whose parameters are of every kind that clients send, keeping
// what createConnection() was given. Each account makes its own connection.
class TypedManager : public Server::BaseConnectionManager
{
public:
    TypedManager()
        : BaseConnectionManager(QStringLiteral("typedcm"), QStringLiteral("typed"), specs())
    {
    }

    static Tp::ParamSpecList specs()
    {
        Tp::ParamSpecList specs{
            {QStringLiteral("account"), Tp::ConnMgrParamFlagRequired, QStringLiteral("s"), QDBusVariant(QString())},
            {QStringLiteral("port"), Tp::ConnMgrParamFlagHasDefault, QStringLiteral("q"),
             QDBusVariant(QVariant::fromValue(ushort(5222)))},
            {QStringLiteral("pin"), Tp::ConnMgrParamFlagSecret, QStringLiteral("q"),
             QDBusVariant(QVariant::fromValue(ushort(0)))},
            {QStringLiteral("ids"), 0, QStringLiteral("au"), QDBusVariant(QVariant::fromValue(QList<uint>()))},
            {QStringLiteral("options"), 0, QStringLiteral("a{sv}"), QDBusVariant(QVariantMap())},
        };
        for (const Integer& integer : integers) {
            specs << Tp::ParamSpec{QLatin1String(integer.parameter), 0, QLatin1String(integer.signature),
                                   QDBusVariant(integerValue(integer.signature, 0, 0, false))};
        }
        return specs;
    }

    QVariantMap taken;

protected:
    Server::BaseConnection* createConnection(const QVariantMap& parameters, int&) override
    {
        taken = parameters;
        return new Connection(parameters.value(QStringLiteral("account")).toString(), this);
    }
};

// Two protocols from their definitions; each connection is named after the
// protocol and the account.
class TwoProtocolManager : public Server::BaseConnectionManager
{
public:
    explicit TwoProtocolManager(const QList<Server::ProtocolDefinition>& protocols = {talk(), relay()})
        : BaseConnectionManager(QStringLiteral("twocm"), protocols)
    {
    }

    static Server::ProtocolDefinition talk()
    {
        Server::ProtocolDefinition talk(QStringLiteral("talk"));
        talk.addParameter(QStringLiteral("account"), QStringLiteral("s"), Tp::ConnMgrParamFlagRequired);
        talk.addParameter(QStringLiteral("password"), QStringLiteral("s"), Tp::ConnMgrParamFlagSecret);
        return talk;
    }

    static Server::ProtocolDefinition relay()
    {
        Server::ProtocolDefinition relay(QStringLiteral("local-relay"));
        relay.addParameter(QStringLiteral("account"), QStringLiteral("s"), Tp::ConnMgrParamFlagRequired);
        relay.addParameter(QStringLiteral("port"), QStringLiteral("q"), 0, 6667); // an int, taken as a q
        relay.addParameter(QStringLiteral("use-ssl"), QStringLiteral("b"), Tp::ConnMgrParamFlagHasDefault);
        return relay;
    }

protected:
    Server::BaseConnection* createConnectionFor(const QString& protocol, const QVariantMap& parameters,
                                                int&) override
    {
        return new Connection(protocol.left(1) + parameters.value(QStringLiteral("account")).toString(), this);
    }
};

// Whether the channel and the connection were still there when the
// operation's event loop returned.
struct Survivors
{
    bool channel = false;
    bool connection = false;
};
Survivors survivors;

void dropConnection(Server::BaseConnection* connection)
{
    connection->disconnectWithError(QStringLiteral("org.freedesktop.Telepathy.Error.NetworkError"),
                                    Tp::ConnectionStatusReasonNetworkError);
}

// Sending "close" closes the channel while the network is waited for;
// anything else drops the connection.
class WaitingChannel : public Server::BaseTextChannel
{
public:
    using BaseTextChannel::BaseTextChannel;

protected:
    int sendMessage(const MessagePartList& message, uint, QString&) override
    {
        QPointer<WaitingChannel> channel(this);
        QPointer<Server::BaseConnection> owner(connection());
        const bool close = textOf(message) == QLatin1String("close");
        waitOnTheNetwork([&]() {
            if (close)
                channel->Close();
            else
                dropConnection(owner);
        });
        survivors = {!channel.isNull(), !owner.isNull()};
        return 0;
    }
};

// A chat with "wait" drops the connection while the network is waited for.
class WaitingConnection : public Server::BaseConnection
{
public:
    WaitingConnection(const QString& name, QObject* parent)
        : BaseConnection(QStringLiteral("waitcm"), QStringLiteral("proto"), name, parent)
    {
        handles().addHandleType(Tp::HandleTypeContact, Server::HandleRepository::caseFolded);
        setSelfIdentifier(QStringLiteral("me"));
        addRequestableChannelClass(QStringLiteral("org.freedesktop.Telepathy.Channel.Type.Text"),
                                   Tp::HandleTypeContact);
    }

protected:
    Server::AbstractChannel* createChannel(const ChannelRequest& request, int&) override
    {
        if (handles().identifier(request.targetHandleType, request.targetHandle) == QLatin1String("wait")) {
            QPointer<WaitingConnection> self(this);
            waitOnTheNetwork([this]() { dropConnection(this); });
            survivors = {false, !self.isNull()};
            if (!self)
                return nullptr;
        }
        return new WaitingChannel(this, request.targetHandle, request.requested);
    }
};

class WaitingManager : public Server::BaseConnectionManager
{
public:
    WaitingManager()
        : BaseConnectionManager(QStringLiteral("waitcm"), QStringLiteral("proto"),
                                {{QStringLiteral("account"), Tp::ConnMgrParamFlagRequired, QStringLiteral("s"),
                                  QDBusVariant(QString())}})
    {
    }

protected:
    Server::BaseConnection* createConnection(const QVariantMap& parameters, int&) override
    {
        return new WaitingConnection(parameters.value(QStringLiteral("account")).toString(), this);
    }
};

} // namespace

class TestBaseConnectionManager : public BusTest
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        Tp::registerTypes();
        Server::registerTypes();
    }

    void requestConnection_data()
    {
        QTest::addColumn<QString>("protocol");
        QTest::addColumn<QVariantMap>("parameters");
        QTest::addColumn<int>("error");
        QTest::newRow("account") << "proto" << QVariantMap{{"account", "alice"}} << 0;
        QTest::newRow("account and port") << "proto" << QVariantMap{{"account", "alice"}, {"port", 5223u}} << 0;
        QTest::newRow("other protocol") << "other" << QVariantMap{{"account", "alice"}} << NotImplemented;
        QTest::newRow("no account") << "proto" << QVariantMap{{"port", 5223u}} << InvalidArgument;
        QTest::newRow("unknown parameter") << "proto" << QVariantMap{{"account", "alice"}, {"colour", "blue"}}
                                           << InvalidArgument;
        QTest::newRow("port of the wrong type") << "proto" << QVariantMap{{"account", "alice"}, {"port", "5223"}}
                                                << InvalidArgument;
        QTest::newRow("refused by createConnection") << "proto" << QVariantMap{{"account", "nobody"}}
                                                     << InvalidArgument;
        QTest::newRow("cannot be published") << "proto" << QVariantMap{{"account", "bad-name"}} << NotAvailable;
    }

    void requestConnection()
    {
        QFETCH(QString, protocol);
        QFETCH(QVariantMap, parameters);
        QFETCH(int, error);
        Manager manager;
        QSignalSpy announced(&manager, &Manager::NewConnection);
        QString busName;
        QDBusObjectPath path(QStringLiteral("/"));
        QCOMPARE(manager.RequestConnection(protocol, parameters, busName, path), error);
        QCOMPARE(manager.connections().size(), error ? 0 : 1);
        QCOMPARE(announced.size(), error ? 0 : 1);
        if (error)
            return;
        QCOMPARE(busName, QStringLiteral("org.freedesktop.Telepathy.Connection.basecm.proto.alice"));
        QCOMPARE(path.path(), QStringLiteral("/org/freedesktop/Telepathy/Connection/basecm/proto/alice"));
        QVERIFY(hasOwner(busName));
    }

    // Parameters as clients send them over the bus: integers of any width
    // whose value fits, containers as QDBusArgument, defaults for what was
    // left out; the refusals name the parameter.
    void parametersOverTheBus_data()
    {
        QTest::addColumn<QVariantMap>("parameters"); // besides the account
        QTest::addColumn<QString>("error");          // empty: the connection is made
        QTest::addColumn<QString>("message");        // the error text, or what createConnection() sees
        QTest::addColumn<QVariant>("seen");          // the value createConnection() gets for it

        const QString invalid = QStringLiteral("org.freedesktop.Telepathy.Error.InvalidArgument");
        for (const Integer& declared : integers) {
            for (const Integer& sent : integers) {
                const QString name = QLatin1String(declared.parameter);
                const QString row = QStringLiteral("%1 for %2").arg(QLatin1String(sent.signature),
                                                                    QLatin1String(declared.signature));
                // The largest value both types hold, and the smallest.
                const quint64 top = qMin(declared.maximum, sent.maximum);
                const qint64 bottom = qMax(declared.minimum, sent.minimum);
                QTest::newRow(qPrintable(row + QStringLiteral(", largest")))
                    << QVariantMap{{name, integerValue(sent.signature, 0, top, false)}} << QString() << name
                    << integerValue(declared.signature, 0, top, false);
                QTest::newRow(qPrintable(row + QStringLiteral(", smallest")))
                    << QVariantMap{{name, integerValue(sent.signature, bottom, 0, bottom < 0)}} << QString() << name
                    << integerValue(declared.signature, bottom, 0, bottom < 0);
                const QString outOfRange = QStringLiteral("parameter \"%1\" must be %2 (%1), got %3 ")
                                               .arg(name, QLatin1String(declared.signature),
                                                    QLatin1String(sent.signature));
                if (sent.maximum > declared.maximum) {
                    QTest::newRow(qPrintable(row + QStringLiteral(", too large")))
                        << QVariantMap{{name, integerValue(sent.signature, 0, declared.maximum + 1, false)}}
                        << invalid << outOfRange + QString::number(declared.maximum + 1) + QStringLiteral(", out of range")
                        << QVariant();
                }
                if (sent.minimum < declared.minimum) {
                    QTest::newRow(qPrintable(row + QStringLiteral(", too small")))
                        << QVariantMap{{name, integerValue(sent.signature, declared.minimum - 1, 0, true)}}
                        << invalid << outOfRange + QString::number(declared.minimum - 1) + QStringLiteral(", out of range")
                        << QVariant();
                }
            }
        }
        const QList<uint> ids{7, 8};
        QTest::newRow("au") << QVariantMap{{"ids", QVariant::fromValue(ids)}} << QString() << "ids"
                            << QVariant::fromValue(ids);
        const QVariantMap options{{"colour", "blue"}, {"size", 3}};
        QTest::newRow("a{sv}") << QVariantMap{{"options", options}} << QString() << "options" << QVariant(options);
        QTest::newRow("as for au") << QVariantMap{{"ids", QStringList{"7"}}} << invalid
                                   << "parameter \"ids\" must be au, got as" << QVariant();
        QTest::newRow("a{ss} for a{sv}") << QVariantMap{{"options", QVariant::fromValue(Tp::StringStringMap())}}
                                         << invalid << "parameter \"options\" must be a{sv}, got a{ss}" << QVariant();
        QTest::newRow("default filled in") << QVariantMap() << QString() << "port" << QVariant::fromValue(ushort(5222));
        QTest::newRow("default overridden") << QVariantMap{{"port", 6667u}} << QString() << "port"
                                            << QVariant::fromValue(ushort(6667));
        QTest::newRow("string for q") << QVariantMap{{"port", "6667"}} << invalid
                                      << "parameter \"port\" must be q (uint16), got s" << QVariant();
        QTest::newRow("boolean for q") << QVariantMap{{"port", true}} << invalid
                                       << "parameter \"port\" must be q (uint16), got b" << QVariant();
        QTest::newRow("secret out of range, without its value")
            << QVariantMap{{"pin", 123456u}} << invalid << "parameter \"pin\" must be q (uint16), got u, out of range"
            << QVariant();
        QTest::newRow("unknown name") << QVariantMap{{"colour", "blue"}} << invalid
                                      << "protocol \"typed\" has no parameter \"colour\"" << QVariant();
        QTest::newRow("unknown long name")
            << QVariantMap{{QString(100, QLatin1Char('z')), 1}} << invalid
            << QStringLiteral("protocol \"typed\" has no parameter \"%1... (cut, 100 characters)\"")
                   .arg(QString(64, QLatin1Char('z')))
            << QVariant();
        QTest::newRow("required one missing") << QVariantMap{{"account", QVariant()}} << invalid
                                              << "parameter \"account\" is required" << QVariant();
    }

    void parametersOverTheBus()
    {
        QFETCH(QVariantMap, parameters);
        QFETCH(QString, error);
        QFETCH(QString, message);
        QFETCH(QVariant, seen);
        static TypedManager* manager = nullptr;
        static int accounts = 0;
        if (!manager) {
            manager = new TypedManager;
            manager->setParent(this);
            manager->startService();
            QVERIFY(manager->isPublished());
        }
        // An invalid account stands for none at all.
        QVariantMap sent{{QStringLiteral("account"), QStringLiteral("a%1").arg(++accounts)}};
        for (auto it = parameters.cbegin(); it != parameters.cend(); ++it) {
            if (it.value().isValid())
                sent.insert(it.key(), it.value());
            else
                sent.remove(it.key());
        }
        manager->taken.clear();
        const QDBusMessage reply = call(manager->getBusName(), manager->getObjectPath(),
                                        QStringLiteral("org.freedesktop.Telepathy.ConnectionManager"),
                                        QStringLiteral("RequestConnection"), {QStringLiteral("typed"), sent});
        if (!error.isEmpty()) {
            QCOMPARE(reply.errorName(), error);
            QCOMPARE(reply.errorMessage(), message);
            QVERIFY(manager->taken.isEmpty());
            return;
        }
        QVERIFY2(reply.type() == QDBusMessage::ReplyMessage, qPrintable(reply.errorMessage()));
        const QVariant value = manager->taken.value(message);
        if (value.userType() == qMetaTypeId<QDBusArgument>()) {
            // Containers are handed on as QtDBus delivers them, for qdbus_cast.
            const QDBusArgument argument = value.value<QDBusArgument>();
            QCOMPARE(argument.currentSignature(), QLatin1String(QDBusMetaType::typeToSignature(seen.userType())));
            if (seen.userType() == QMetaType::QVariantMap)
                QCOMPARE(qdbus_cast<QVariantMap>(value), seen.toMap());
            else
                QCOMPARE(qdbus_cast<QList<uint>>(value), seen.value<QList<uint>>());
            return;
        }
        QCOMPARE(value.userType(), seen.userType());
        QCOMPARE(value, seen);
    }

    // Several protocols, each from its definition: invalid and repeated
    // definitions are left out, defaults are taken in the declared type.
    void protocolsFromDefinitions()
    {
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("without a name")));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("\"talk\" given twice")));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(
                                               "parameter \"server\" must be s, got i - its default is dropped")));
        Server::ProtocolDefinition relay = TwoProtocolManager::relay();
        relay.addParameter(QStringLiteral("server"), QStringLiteral("s"), 0, 6667); // no string: no default
        TwoProtocolManager manager({TwoProtocolManager::talk(), relay, Server::ProtocolDefinition(),
                                    TwoProtocolManager::talk()});
        QCOMPARE(manager.ListProtocols(), (QStringList{QStringLiteral("talk"), QStringLiteral("local-relay")}));
        QCOMPARE(manager.MyProtocol(), QStringLiteral("talk"));
        Tp::ParamSpecList parameters;
        QCOMPARE(manager.GetParameters(QStringLiteral("local-relay"), parameters), 0);
        QCOMPARE(parameters.size(), 4);
        QCOMPARE(parameters.at(1).flags, uint(Tp::ConnMgrParamFlagHasDefault));
        QCOMPARE(parameters.at(1).defaultValue.variant(), QVariant::fromValue(ushort(6667)));
        QCOMPARE(parameters.at(2).defaultValue.variant(), QVariant(false));
        QCOMPARE(parameters.at(3).flags, 0u);
        QCOMPARE(parameters.at(3).defaultValue.variant(), QVariant(QString()));
        QCOMPARE(manager.GetParameters(QStringLiteral("talk"), parameters), 0);
        QCOMPARE(parameters.at(1).flags, uint(Tp::ConnMgrParamFlagSecret));
        QVERIFY(!manager.protocolDefinition(QStringLiteral("other")).isValid());

        QString busName;
        QDBusObjectPath path;
        const QVariantMap alice{{QStringLiteral("account"), QStringLiteral("alice")}};
        QCOMPARE(manager.RequestConnection(QStringLiteral("local-relay"), alice, busName, path), 0);
        QCOMPARE(manager.RequestConnection(QStringLiteral("talk"), alice, busName, path), 0);
        QCOMPARE(manager.connections().size(), 2);
        QCOMPARE(manager.RequestConnection(QStringLiteral("talk"), {{QStringLiteral("port"), 1u}}, busName, path),
                 InvalidArgument);
    }

    // The manager's own refusals say what was wrong.
    void refusalsNameTheCause()
    {
        TwoProtocolManager manager;
        manager.startService();
        QVERIFY(manager.isPublished());
        const QString interface = QStringLiteral("org.freedesktop.Telepathy.ConnectionManager");
        QDBusMessage reply = call(manager.getBusName(), manager.getObjectPath(), interface,
                                  QStringLiteral("GetParameters"), {QStringLiteral("other")});
        QCOMPARE(reply.errorName(), QStringLiteral("org.freedesktop.Telepathy.Error.NotImplemented"));
        QCOMPARE(reply.errorMessage(), QStringLiteral("protocol \"other\" is not offered"));
        const QVariantMap bob{{QStringLiteral("account"), QStringLiteral("bob")}};
        reply = call(manager.getBusName(), manager.getObjectPath(), interface, QStringLiteral("RequestConnection"),
                     {QStringLiteral("talk"), bob});
        QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
        reply = call(manager.getBusName(), manager.getObjectPath(), interface, QStringLiteral("RequestConnection"),
                     {QStringLiteral("talk"), bob});
        QCOMPARE(reply.errorName(), QStringLiteral("org.freedesktop.Telepathy.Error.NotAvailable"));
        QCOMPARE(reply.errorMessage(), QStringLiteral("the connection \"tbob\" exists already"));
    }

    void oneConnectionPerNameUntilItFinishes()
    {
        Manager manager;
        QString busName;
        QDBusObjectPath path;
        const QVariantMap carol{{QStringLiteral("account"), QStringLiteral("carol")}};
        QCOMPARE(manager.RequestConnection(QStringLiteral("proto"), carol, busName, path), 0);
        QCOMPARE(manager.RequestConnection(QStringLiteral("proto"), carol, busName, path), NotAvailable);
        QPointer<Server::BaseConnection> connection = manager.connections().value(0);
        QVERIFY(connection);
        // Never connected, and told to go.
        QCOMPARE(call(busName, path.path(), QStringLiteral("org.freedesktop.Telepathy.Connection"),
                      QStringLiteral("Disconnect"))
                     .type(),
                 QDBusMessage::ReplyMessage);
        QVERIFY(manager.connections().isEmpty());
        QVERIFY(waitFor([&connection]() { return connection.isNull(); }));
        QVERIFY(waitFor([&busName]() { return !hasOwner(busName); }));
        // The account may connect again.
        QCOMPARE(manager.RequestConnection(QStringLiteral("proto"), carol, busName, path), 0);
    }

    // An operation that runs an event loop while its channel closes or its
    // connection disconnects finds them still there when the loop returns;
    // they go once it has, and the caller gets one answer.
    void deletedOnceTheirCallsReturn_data()
    {
        QTest::addColumn<QString>("member");
        QTest::addColumn<QString>("argument"); // the chat's target, or the text sent on it
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("connectionGoes");
        QTest::newRow("request, the connection drops") << "CreateChannel" << "wait" << "Disconnected" << true;
        QTest::newRow("send, the channel closes") << "SendMessage" << "close" << "Cancelled" << false;
        QTest::newRow("send, the connection drops") << "SendMessage" << "drop" << "Disconnected" << true;
    }

    void deletedOnceTheirCallsReturn()
    {
        QFETCH(QString, member);
        QFETCH(QString, argument);
        QFETCH(QString, error);
        QFETCH(bool, connectionGoes);
        WaitingManager manager;
        QString busName;
        QDBusObjectPath path;
        QCOMPARE(manager.RequestConnection(QStringLiteral("proto"), {{QStringLiteral("account"), QStringLiteral("acct")}},
                                           busName, path),
                 0);
        QPointer<Server::BaseConnection> connection = manager.connections().value(0);
        connection->Connect();
        QVERIFY(waitFor([&]() { return connection->status() == Tp::ConnectionStatusConnected; }));
        const QString requests = QStringLiteral("org.freedesktop.Telepathy.Connection.Interface.Requests");
        const auto request = [&](const QString& target) {
            return QVariantList{QVariantMap{
                {QStringLiteral("org.freedesktop.Telepathy.Channel.ChannelType"),
                 QStringLiteral("org.freedesktop.Telepathy.Channel.Type.Text")},
                {QStringLiteral("org.freedesktop.Telepathy.Channel.TargetHandleType"), 1u},
                {QStringLiteral("org.freedesktop.Telepathy.Channel.TargetID"), target}}};
        };
        RawCaller raw;
        QVERIFY(raw.isConnected());
        QPointer<Server::AbstractChannel> channel;
        quint32 serial = 0;
        survivors = Survivors();
        if (member == QLatin1String("CreateChannel")) {
            serial = raw.send(busName, path.path(), requests, member, request(argument));
        } else {
            const RawReply created = raw.call(busName, path.path(), requests, QStringLiteral("CreateChannel"),
                                              request(QStringLiteral("bob")));
            QVERIFY2(!created.isError, qPrintable(created.errorName));
            channel = connection->channelObjects().value(0);
            const QVariantMap content{{QStringLiteral("content-type"), QStringLiteral("text/plain")},
                                      {QStringLiteral("content"), argument}};
            serial = raw.send(busName, channel->getObjectPath(),
                              QStringLiteral("org.freedesktop.Telepathy.Channel.Interface.Messages"), member,
                              {QVariantList{QVariantMap{}, content}, 0u});
        }
        const QList<RawReply> replies = raw.waitForReply(serial);
        QCOMPARE(replies.size(), 1);
        QCOMPARE(replies.first().errorName, QStringLiteral("org.freedesktop.Telepathy.Error.") + error);
        QVERIFY(survivors.connection);
        QCOMPARE(survivors.channel, member == QLatin1String("SendMessage"));
        QVERIFY(waitFor([&]() { return channel.isNull() && connection.isNull() == connectionGoes; }));
        QCOMPARE(manager.connections().isEmpty(), connectionGoes);
        raw.pump(50);
        QCOMPARE(raw.replyCount(serial), 1);
    }

    void protocolAndParameters()
    {
        Manager manager;
        QCOMPARE(manager.ListProtocols(), QStringList{QStringLiteral("proto")});
        Tp::ParamSpecList parameters;
        QCOMPARE(manager.GetParameters(QStringLiteral("proto"), parameters), 0);
        QCOMPARE(parameters.size(), 2);
        QCOMPARE(parameters.at(0).name, QStringLiteral("account"));
        QCOMPARE(manager.GetParameters(QStringLiteral("other"), parameters), NotImplemented);
    }
};

VESKO_TEST_MAIN(TestBaseConnectionManager)
#include "tst-base-connection-manager.moc"
