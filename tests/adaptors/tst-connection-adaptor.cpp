// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

// The connection's three adaptors (Connection, Requests, Contacts) as a
// client sees them: forwarded calls, error replies, properties, signals.

#include "dbus-values.h"
#include "fake-connection.h"
#include "log-collector.h"

#include <telepathy-vesko/adaptors/connection-adaptor.h>
#include <telepathy-vesko/server/register-types.h>
#include <telepathy-vesko/test/bus-signal-spy.h>
#include <telepathy-vesko/test/bus-test.h>
#include <telepathy-vesko/test/raw-caller.h>
#include <telepathy-vesko/test/test-main.h>

#include <QDBusArgument>
#include <QDBusMetaType>
#include <QScopedPointer>

#include <TelepathyQt/Types>

using namespace VeskoTest;

namespace {

const QString connectionInterface = QStringLiteral("org.freedesktop.Telepathy.Connection");
const QString requestsInterface = QStringLiteral("org.freedesktop.Telepathy.Connection.Interface.Requests");
const QString contactsInterface = QStringLiteral("org.freedesktop.Telepathy.Connection.Interface.Contacts");
const QString channelType = QStringLiteral("org.freedesktop.Telepathy.Channel.ChannelType");
const QString textType = QStringLiteral("org.freedesktop.Telepathy.Channel.Type.Text");
const QString targetId = QStringLiteral("org.freedesktop.Telepathy.Channel.TargetID");
const QString channelPath = QStringLiteral("/org/freedesktop/Telepathy/Connection/cm/proto/adaptors/chan1");

// Spells out Tp::UIntList so that QVariant::fromValue() stores that type. A QList<uint> with the
// same numbers makes a variant of another type, which is what errorReplies_data() builds for the
// raw caller.
Tp::UIntList handles(std::initializer_list<uint> values)
{
    return Tp::UIntList(values);
}

// The values are wrapped in QDBusVariant because that is the value type of
// Tp::QualifiedPropertyValueMap. On the wire the map is a{sv}, the same as a plain QVariantMap
// with the same keys.
Tp::QualifiedPropertyValueMap request()
{
    Tp::QualifiedPropertyValueMap map;
    map.insert(channelType, QDBusVariant(textType));
    map.insert(targetId, QDBusVariant(QStringLiteral("alice@x")));
    return map;
}

// Extends request() by one key, so it has three entries where the request has two. A reply that
// merely echoed the request would therefore not compare equal to the expected channel properties.
Tp::QualifiedPropertyValueMap channelProperties()
{
    Tp::QualifiedPropertyValueMap map = request();
    map.insert(QStringLiteral("org.freedesktop.Telepathy.Channel.Requested"), QDBusVariant(true));
    return map;
}

// Handles 11 and 12 and their identifiers match the requestedHandles and inspectedIdentifiers that
// init() sets. Each inner brace pair builds a property map with a single entry, which gives the
// nested a{ua{sv}} shape on the bus.
Tp::ContactAttributesMap attributes()
{
    Tp::ContactAttributesMap map;
    map.insert(11, {{QStringLiteral("org.freedesktop.Telepathy.Connection/contact-id"), QStringLiteral("alice@x")}});
    map.insert(12, {{QStringLiteral("org.freedesktop.Telepathy.Connection/contact-id"), QStringLiteral("bob@x")}});
    return map;
}

// Promises immortal handles and sends SelfContactChanged itself.
class OwnSelfContactConnection : public FakeConnection
{
    Q_OBJECT

public:
    using FakeConnection::FakeConnection;
    // Differs from what the plain FakeConnection reports: the "HasImmortalHandles, by default" row
    // of properties_data() expects false there, and hasImmortalHandlesOverridden() expects true
    // here.
    bool hasImmortalHandles() const override { return true; }

Q_SIGNALS:
    // A connection with this signal speaks for itself when its own contact changes.
    // selfContactChanged() expects that InspectHandles is then not called to work out an
    // identifier.
    void SelfContactChanged(uint Self_Handle, const QString& Self_ID);
};

} // namespace

class TestConnectionAdaptors : public BusTest
{
    Q_OBJECT

private:
    // Owns the fake connection of the running test. It is empty between cleanup() and the next
    // init(), and the helpers below dereference it without a check, so they may only be used
    // inside a test.
    QScopedPointer<FakeConnection> m_connection;

    // Addresses the connection held in m_connection. Tests that make a second connection of their
    // own, such as selfContactChanged(), have to pass that connection's bus name and path
    // themselves.
    QDBusMessage callConnection(const QString& interface, const QString& method, const QVariantList& arguments)
    {
        return call(m_connection->getBusName(), m_connection->getObjectPath(), interface, method, arguments);
    }

    // Returns the unique bus name of the connection that sends the signals, looked up by the name
    // it was opened under. QDBusConnection(name) does not open anything, so startService() must
    // have run first; otherwise baseService() is empty. Pinging this name puts the reply behind
    // signals sent earlier by the same sender.
    QString serviceName() const { return QDBusConnection(m_connection->getBusName()).baseService(); }

private Q_SLOTS:
    void initTestCase()
    {
        // Both sets of types are registered before init() starts the first service, since QtDBus
        // can only marshal and demarshal custom types that have been registered with it.
        Tp::registerTypes();
        Server::registerTypes();
        // QVariant compares a custom type without a registered comparator by the address of its
        // data and not by value. Without these four lines, QCOMPARE would fail for two variants
        // that hold equal but separately built object paths, attribute maps or lists.
        QMetaType::registerEqualsComparator<QDBusObjectPath>();
        QMetaType::registerEqualsComparator<Tp::ContactAttributesMap>();
        QMetaType::registerEqualsComparator<Tp::ChannelDetailsList>();
        QMetaType::registerEqualsComparator<Tp::RequestableChannelClassList>();
    }

    // Every test gets a new connection under the same names; the old one's
    // object is gone with it, its named bus connection and bus name stay.
    void init()
    {
        m_connection.reset(new FakeConnection(QStringLiteral("cm"), QStringLiteral("proto"), QStringLiteral("adaptors")));
        // These values reappear as expected results in forwardedCalls_data(): GetStatus answers 1,
        // GetSelfHandle 7, RequestHandles 11 and 12, InspectHandles the two identifiers. Status 1
        // is Connecting in the rows of getAllInEveryStatus_data().
        m_connection->status = 1;
        m_connection->self = 7;
        m_connection->requestedHandles = handles({11, 12});
        m_connection->inspectedIdentifiers = QStringList{QStringLiteral("alice@x"), QStringLiteral("bob@x")};
        m_connection->attributes = attributes();
        m_connection->channelPath = QDBusObjectPath(channelPath);
        m_connection->channelProperties = channelProperties();
        // Comes after the fields are filled in, so a client that finds the service sees the
        // complete set of values. Tests may still change fields afterwards, as the values are
        // looked up when a call or property read arrives.
        m_connection->startService();
    }

    // Destroys the connection before init() runs again. In reset(new ...) the new object is built
    // before the old one is deleted, so without this step two connections with the same bus name
    // and object path would exist for a moment.
    void cleanup() { m_connection.reset(); }

    // A non-zero code is answered by one error reply, whatever results the
    // connection filled in.
    void errorReplies_data()
    {
        // The code column is what the operation returns, errorName is the D-Bus error it has to
        // become, and text is the message sent with it. The expected text is the C++ signature of
        // the adaptor method, so renaming that method or changing its parameters means changing
        // the row too.
        QTest::addColumn<QString>("interface");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QVariantList>("arguments");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("errorName");
        QTest::addColumn<QString>("text");

        // Arguments in the types the raw caller sends.
        const QVariant someHandles = QVariant::fromValue(QList<uint>{11, 12});
        // A plain QVariantMap instead of Tp::QualifiedPropertyValueMap. It still goes out as
        // a{sv}, which is the signature CreateChannel and EnsureChannel take.
        const QVariantMap rawRequest{{channelType, textType}, {targetId, QStringLiteral("alice@x")}};
        QTest::newRow("RequestHandles")
            << connectionInterface << "RequestHandles" << QVariantList{1u, QStringList{QStringLiteral("alice@x")}}
            << 422 << "org.freedesktop.Telepathy.Error.InvalidHandle"
            << "Tp::UIntList Server::ConnectionAdaptor::RequestHandles(uint, const QStringList&, const QDBusMessage&)";
        QTest::newRow("HoldHandles")
            << connectionInterface << "HoldHandles" << QVariantList{1u, someHandles} << 410
            << "org.freedesktop.Telepathy.Error.DoesNotExist"
            << "void Server::ConnectionAdaptor::HoldHandles(uint, const Tp::UIntList&, const QDBusMessage&)";
        QTest::newRow("InspectHandles")
            << connectionInterface << "InspectHandles" << QVariantList{1u, someHandles} << 428
            << "org.freedesktop.Telepathy.Error.InvalidArgument"
            << "QStringList Server::ConnectionAdaptor::InspectHandles(uint, const Tp::UIntList&, const QDBusMessage&)";
        QTest::newRow("ReleaseHandles")
            << connectionInterface << "ReleaseHandles" << QVariantList{1u, someHandles} << 427
            << "org.freedesktop.Telepathy.Error.NotYours"
            << "void Server::ConnectionAdaptor::ReleaseHandles(uint, const Tp::UIntList&, const QDBusMessage&)";
        QTest::newRow("GetContactAttributes")
            << contactsInterface << "GetContactAttributes" << QVariantList{someHandles, QStringList(), true} << 411
            << "org.freedesktop.Telepathy.Error.NotImplemented"
            << "Tp::ContactAttributesMap Server::ConnectionInterfaceContactsAdaptor::GetContactAttributes("
               "Tp::UIntList, const QStringList&, bool, const QDBusMessage&)";
        QTest::newRow("CreateChannel")
            << requestsInterface << "CreateChannel" << QVariantList{rawRequest} << 420
            << "org.freedesktop.Telepathy.Error.NotCapable"
            << "QDBusObjectPath Server::ConnectionInterfaceRequestsAdaptor::CreateChannel("
               "const Tp::QualifiedPropertyValueMap&, const QDBusMessage&, Tp::QualifiedPropertyValueMap&)";
        // The other rows use codes from 410 to 428, which become Telepathy error names. Code 15
        // has the value of QDBusError::InvalidArgs and becomes a name under
        // org.freedesktop.DBus.Error, so this row covers the second family of codes.
        QTest::newRow("EnsureChannel")
            << requestsInterface << "EnsureChannel" << QVariantList{rawRequest} << 15
            << "org.freedesktop.DBus.Error.InvalidArgs"
            << "bool Server::ConnectionInterfaceRequestsAdaptor::EnsureChannel(const Tp::QualifiedPropertyValueMap&, "
               "const QDBusMessage&, QDBusObjectPath&, Tp::QualifiedPropertyValueMap&)";
    }

    void errorReplies()
    {
        QFETCH(QString, interface);
        QFETCH(QString, method);
        QFETCH(QVariantList, arguments);
        QFETCH(int, code);
        QFETCH(QString, text);
        // The fake looks up its return code by method name, so only the method under test fails.
        // GetStatus, which is used further down to close the exchange, keeps working.
        m_connection->codes.insert(method, code);
        // Gives EnsureChannel a true result next to its failure, so that row has a result that
        // must not show up in place of the error.
        m_connection->yours = true;

        RawCaller raw;
        QVERIFY(raw.isConnected());
        const QString busName = m_connection->getBusName();
        const QString path = m_connection->getObjectPath();
        // Sent with RawCaller because a normal blocking call hands back one reply and would hide a
        // second. The serial returned here ties later messages to this request; zero means that
        // nothing was sent.
        const quint32 serial = raw.send(busName, path, interface, method, arguments);
        QVERIFY(serial != 0);
        // Collects what answers the given serial. GetStatus is the follow-up call: D-Bus keeps the
        // order of messages between two peers, so its reply comes after the replies already sent
        // for the call under test.
        const QList<RawReply> replies =
            raw.repliesTo(serial, busName, path, connectionInterface, QStringLiteral("GetStatus"));
        // Checked before constFirst() is used, which needs a non-empty list. Zero replies would
        // leave a client waiting for its timeout, and two would mean that an error and a normal
        // result were both sent.
        QCOMPARE(replies.size(), 1);
        QVERIFY(replies.constFirst().isError);
        QTEST(replies.constFirst().errorName, "errorName");
        QCOMPARE(replies.constFirst().strings, QStringList{text});
        // Looks at the first recorded call and not at the whole list, because the GetStatus
        // follow-up reaches the same connection after it.
        QCOMPARE(m_connection->calls.value(0), method);
    }

    // Code 0: the call reaches the connection's operation with its
    // arguments unchanged, and the reply carries the operation's results in
    // the order of the D-Bus signature.
    void forwardedCalls_data()
    {
        // The operation column names what the fake records, which can differ from the D-Bus
        // method: GetSelfHandle is served by selfHandle. An empty signature stands for a reply
        // without results, as for Connect or HoldHandles.
        QTest::addColumn<QString>("interface");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QVariantList>("arguments");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QVariantList>("received");
        QTest::addColumn<bool>("yours");
        QTest::addColumn<QString>("signature");
        QTest::addColumn<QVariantList>("results");

        // The typed list serves as the sent argument, as the expected received argument and as the
        // expected result. All three comparisons go through QVariant, so the stored type has to be
        // Tp::UIntList throughout.
        const QVariant someHandles = QVariant::fromValue(handles({11, 12}));
        const QVariant noHandles = QVariant::fromValue(Tp::UIntList());
        const QStringList ids{QStringLiteral("alice@x"), QStringLiteral("bob@x")};
        const QVariant path = QVariant::fromValue(QDBusObjectPath(channelPath));
        const QVariant properties = QVariant::fromValue(channelProperties());
        const QVariant req = QVariant::fromValue(request());

        QTest::newRow("Connect") << connectionInterface << "Connect" << QVariantList() << "Connect" << QVariantList()
                                 << false << "" << QVariantList();
        QTest::newRow("Disconnect") << connectionInterface << "Disconnect" << QVariantList() << "Disconnect"
                                    << QVariantList() << false << "" << QVariantList();
        QTest::newRow("GetStatus") << connectionInterface << "GetStatus" << QVariantList() << "GetStatus"
                                   << QVariantList() << false << "u" << QVariantList{1u};
        QTest::newRow("GetSelfHandle") << connectionInterface << "GetSelfHandle" << QVariantList() << "selfHandle"
                                       << QVariantList() << false << "u" << QVariantList{7u};
        QTest::newRow("RequestHandles") << connectionInterface << "RequestHandles" << QVariantList{1u, ids}
                                        << "RequestHandles" << QVariantList{1u, ids} << false << "au"
                                        << QVariantList{someHandles};
        // The result still has two handles although no identifier was sent, because the fake
        // answers from requestedHandles and not from its arguments. What the row tests is that an
        // empty string list arrives as an empty list.
        QTest::newRow("RequestHandles, no identifiers")
            << connectionInterface << "RequestHandles" << QVariantList{2u, QStringList()} << "RequestHandles"
            << QVariantList{2u, QStringList()} << false << "au" << QVariantList{someHandles};
        QTest::newRow("HoldHandles") << connectionInterface << "HoldHandles" << QVariantList{1u, someHandles}
                                     << "HoldHandles" << QVariantList{1u, someHandles} << false << ""
                                     << QVariantList();
        QTest::newRow("HoldHandles, no handles") << connectionInterface << "HoldHandles" << QVariantList{3u, noHandles}
                                                 << "HoldHandles" << QVariantList{3u, noHandles} << false << ""
                                                 << QVariantList();
        QTest::newRow("InspectHandles") << connectionInterface << "InspectHandles" << QVariantList{2u, someHandles}
                                        << "InspectHandles" << QVariantList{2u, someHandles} << false << "as"
                                        << QVariantList{ids};
        QTest::newRow("ReleaseHandles") << connectionInterface << "ReleaseHandles" << QVariantList{4u, someHandles}
                                        << "ReleaseHandles" << QVariantList{4u, someHandles} << false << ""
                                        << QVariantList();
        const QStringList contactInterfaces{QStringLiteral("org.freedesktop.Telepathy.Connection"),
                                            QStringLiteral("org.freedesktop.Telepathy.Connection.Interface.Aliasing")};
        QTest::newRow("GetContactAttributes, hold")
            << contactsInterface << "GetContactAttributes" << QVariantList{someHandles, contactInterfaces, true}
            << "GetContactAttributes" << QVariantList{someHandles, contactInterfaces, true} << false << "a{ua{sv}}"
            << QVariantList{QVariant::fromValue(attributes())};
        QTest::newRow("GetContactAttributes, no hold, no handles")
            << contactsInterface << "GetContactAttributes" << QVariantList{noHandles, QStringList(), false}
            << "GetContactAttributes" << QVariantList{noHandles, QStringList(), false} << false << "a{ua{sv}}"
            << QVariantList{QVariant::fromValue(attributes())};
        QTest::newRow("CreateChannel") << requestsInterface << "CreateChannel" << QVariantList{req} << "CreateChannel"
                                       << QVariantList{req} << false << "oa{sv}" << QVariantList{path, properties};
        // The reply starts with the bool, followed by the path and then the properties, hence
        // boa{sv}. The adaptor returns the bool and fills the other two through reference
        // parameters, so their order in its declaration is the order on the bus. The next row
        // repeats this with true, to show that the flag is passed on and not fixed.
        QTest::newRow("EnsureChannel, not yours")
            << requestsInterface << "EnsureChannel" << QVariantList{req} << "EnsureChannel" << QVariantList{req}
            << false << "boa{sv}" << QVariantList{false, path, properties};
        QTest::newRow("EnsureChannel, yours")
            << requestsInterface << "EnsureChannel" << QVariantList{req} << "EnsureChannel" << QVariantList{req}
            << true << "boa{sv}" << QVariantList{true, path, properties};
    }

    void forwardedCalls()
    {
        QFETCH(QString, interface);
        QFETCH(QString, method);
        QFETCH(QVariantList, arguments);
        QFETCH(QString, operation);
        QFETCH(QVariantList, received);
        QFETCH(bool, yours);
        QFETCH(QVariantList, results);
        m_connection->yours = yours;

        const QDBusMessage reply = callConnection(interface, method, arguments);
        // Checked first, since an error reply also has a signature and arguments and would make
        // the later comparisons fail in a misleading way.
        QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
        // Compares the whole list, so the test also fails if the adaptor calls a second operation
        // or calls the same one twice.
        QCOMPARE(m_connection->calls, QStringList{operation});
        QCOMPARE(m_connection->lastArguments.value(operation), received);
        QTEST(reply.signature(), "signature");
        // A failed QCOMPARE leaves the function, so the loop below may use at(i) on the reply
        // without checking the bounds again.
        QCOMPARE(reply.arguments().size(), results.size());
        // Compound values such as a{sv} reach the caller as an undecoded QDBusArgument. They are
        // converted with the expected value as the model before being compared, while the
        // signature check above has already fixed the type on the wire.
        for (int i = 0; i < results.size(); ++i)
            QCOMPARE(decoded(reply.arguments().at(i), results.at(i)), results.at(i));
    }

    // Get and GetAll of org.freedesktop.DBus.Properties agree with each
    // other and carry the connection's value in the property's signature.
    void properties_data()
    {
        QTest::addColumn<QString>("interface");
        QTest::addColumn<QString>("property");
        QTest::addColumn<ChannelDetailsList>("channels");
        QTest::addColumn<QString>("signature");
        QTest::addColumn<QVariant>("value");

        // The same two channels are built twice: once in the type the connection hands over, as
        // input, and once in the Tp type a client would decode, as the expected value. The second
        // channel has no properties, which covers an empty map inside a list.
        ChannelDetails first{QDBusObjectPath(channelPath), {{channelType, textType}}};
        ChannelDetails second{QDBusObjectPath(channelPath + QStringLiteral("2")), {}};
        Tp::ChannelDetails tpFirst{first.channel, first.properties};
        Tp::ChannelDetails tpSecond{second.channel, second.properties};
        Tp::RequestableChannelClass textClass;
        textClass.fixedProperties = {{channelType, textType}, {QStringLiteral("org.freedesktop.Telepathy.Channel.TargetHandleType"), 1u}};
        textClass.allowedProperties = QStringList{targetId};

        // The channels column only matters for the two Channels rows. In the others it is an empty
        // list, because every row has to fill all columns.
        QTest::newRow("SelfHandle") << connectionInterface << "SelfHandle" << ChannelDetailsList() << "u"
                                    << QVariant(7u);
        // Contacts comes before Requests. The comparison is by position, so this order is part of
        // what is tested, and interfacesFixedOnceConnected() relies on it as well.
        QTest::newRow("Interfaces") << connectionInterface << "Interfaces" << ChannelDetailsList() << "as"
                                    << QVariant(QStringList{contactsInterface, requestsInterface});
        QTest::newRow("Status") << connectionInterface << "Status" << ChannelDetailsList() << "u" << QVariant(1u);
        QTest::newRow("HasImmortalHandles, by default")
            << connectionInterface << "HasImmortalHandles" << ChannelDetailsList() << "b" << QVariant(false);
        QTest::newRow("SelfID") << connectionInterface << "SelfID" << ChannelDetailsList() << "s"
                                << QVariant(QStringLiteral("me@x"));
        QTest::newRow("Channels, none") << requestsInterface << "Channels" << ChannelDetailsList() << "a(oa{sv})"
                                        << QVariant::fromValue(Tp::ChannelDetailsList());
        QTest::newRow("Channels, two") << requestsInterface << "Channels" << ChannelDetailsList{first, second}
                                       << "a(oa{sv})"
                                       << QVariant::fromValue(Tp::ChannelDetailsList{tpFirst, tpSecond});
        // The second class is default-constructed, so its fixed properties and allowed properties
        // are both empty. It has to survive as an element of its own and not be dropped from the
        // list.
        QTest::newRow("RequestableChannelClasses")
            << requestsInterface << "RequestableChannelClasses" << ChannelDetailsList() << "a(a{sv}as)"
            << QVariant::fromValue(Tp::RequestableChannelClassList{textClass, Tp::RequestableChannelClass()});
        // The list is unsorted and has org.b twice. Expecting it back as it is shows that the
        // property neither sorts nor removes duplicates.
        QTest::newRow("ContactAttributeInterfaces")
            << contactsInterface << "ContactAttributeInterfaces" << ChannelDetailsList() << "as"
            << QVariant(QStringList{QStringLiteral("org.b"), QStringLiteral("org.a"), QStringLiteral("org.b")});
    }

    void properties()
    {
        QFETCH(QString, interface);
        QFETCH(QString, property);
        QFETCH(ChannelDetailsList, channels);
        QFETCH(QString, signature);
        QFETCH(QVariant, value);
        m_connection->channelList = channels;
        m_connection->attributeInterfaces = QStringList{QStringLiteral("org.b"), QStringLiteral("org.a"),
                                                        QStringLiteral("org.b")};
        const RequestableChannelClass textClass{
            {{channelType, textType}, {QStringLiteral("org.freedesktop.Telepathy.Channel.TargetHandleType"), 1u}},
            QStringList{targetId}};
        m_connection->channelClasses = RequestableChannelClassList{textClass, RequestableChannelClass()};
        // Replaces the two identifiers from init(). SelfID asks about one handle, and an answer
        // with two identifiers gives an empty string, as a row of selfID_data() shows, so the
        // SelfID row would otherwise fail.
        m_connection->inspectedIdentifiers = QStringList{QStringLiteral("me@x")};

        const QDBusMessage got = getProperty(m_connection->getBusName(), m_connection->getObjectPath(), interface,
                                             property);
        QCOMPARE(got.type(), QDBusMessage::ReplyMessage);
        // Get wraps its result in a variant, so the value has to be taken out of the QDBusVariant
        // first. If the reply were empty, value(0) would give an invalid variant and the next
        // comparison would fail without a crash.
        const QVariant single = got.arguments().value(0).value<QDBusVariant>().variant();
        QCOMPARE(signatureOf(single), signature);
        QCOMPARE(decoded(single, value), value);

        // GetAll is asked for the same property through a separate request and checked against the
        // same signature and value. This is how the two ways of reading are shown to agree.
        const QDBusMessage all = getAllProperties(m_connection->getBusName(), m_connection->getObjectPath(),
                                                  interface);
        QCOMPARE(all.type(), QDBusMessage::ReplyMessage);
        const QVariantMap map = qdbus_cast<QVariantMap>(all.arguments().value(0));
        // On failure the message lists the property names that did arrive, which helps to tell a
        // missing property from a misspelt one.
        QVERIFY2(map.contains(property), qPrintable(map.keys().join(QLatin1Char(' '))));
        QCOMPARE(signatureOf(map.value(property)), signature);
        QCOMPARE(decoded(map.value(property), value), value);
    }

    void selfHandleMatchesGetSelfHandle()
    {
        // Set after startService() and different from the 7 in init(), so a value copied when the
        // service started would show up as 7 in one of the two reads.
        m_connection->self = 99;
        const QDBusMessage method = callConnection(connectionInterface, QStringLiteral("GetSelfHandle"), {});
        const QDBusMessage property = getProperty(m_connection->getBusName(), m_connection->getObjectPath(),
                                                  connectionInterface, QStringLiteral("SelfHandle"));
        QCOMPARE(method.arguments().value(0), QVariant(99u));
        QCOMPARE(property.arguments().value(0).value<QDBusVariant>().variant(), QVariant(99u));
    }

    // Clients read the whole Connection interface with GetAll before
    // connecting, while connecting and once connected: every property is
    // there, in the Telepathy type, and the status is the connection's.
    void getAllInEveryStatus_data()
    {
        QTest::addColumn<uint>("status");
        QTest::addColumn<uint>("self");
        QTest::newRow("Disconnected, before Connect") << 2u << 0u;
        QTest::newRow("Connecting") << 1u << 0u;
        QTest::newRow("Connected") << 0u << 7u;
    }

    void getAllInEveryStatus()
    {
        QFETCH(uint, status);
        QFETCH(uint, self);
        m_connection->status = status;
        m_connection->self = self;
        // Set in all three rows, even where the self handle is 0. The empty SelfID expected there
        // must therefore come from the missing handle and not from a missing identifier.
        m_connection->inspectedIdentifiers = QStringList{QStringLiteral("me@x")};

        const QDBusMessage all = getAllProperties(m_connection->getBusName(), m_connection->getObjectPath(),
                                                  connectionInterface);
        QCOMPARE(all.type(), QDBusMessage::ReplyMessage);
        const QVariantMap map = qdbus_cast<QVariantMap>(all.arguments().value(0));
        QMap<QString, QString> signatures;
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            signatures.insert(it.key(), signatureOf(it.value()));
        // The maps are compared as a whole, so an additional property fails the test just as a
        // missing one does. A new property on the Connection interface needs an entry here.
        const QMap<QString, QString> telepathy{{QStringLiteral("HasImmortalHandles"), QStringLiteral("b")},
                                               {QStringLiteral("Interfaces"), QStringLiteral("as")},
                                               {QStringLiteral("SelfHandle"), QStringLiteral("u")},
                                               {QStringLiteral("SelfID"), QStringLiteral("s")},
                                               {QStringLiteral("Status"), QStringLiteral("u")}};
        QCOMPARE(signatures, telepathy);
        QCOMPARE(map.value(QStringLiteral("Status")), QVariant(status));
        QCOMPARE(map.value(QStringLiteral("SelfHandle")), QVariant(self));
        // With self 7 the identifier is me@x; with self 0, in the first two rows, it is an empty
        // string. It is still present in the map with signature s, which the comparison above has
        // checked.
        QCOMPARE(map.value(QStringLiteral("SelfID")), QVariant(self ? QStringLiteral("me@x") : QString()));
    }

    // SelfID is what InspectHandles gives for the self handle, and empty
    // (never an error) where it gives nothing usable.
    void selfID_data()
    {
        QTest::addColumn<uint>("self");
        QTest::addColumn<int>("code");
        QTest::addColumn<QStringList>("identifiers");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("inspected");
        QTest::newRow("identifier") << 7u << 0 << QStringList{QStringLiteral("me@x")} << "me@x" << true;
        // An identifier is filled in although the code is an error. The expected empty string
        // shows that the code decides and the leftover result is ignored.
        QTest::newRow("InspectHandles fails") << 7u << 422 << QStringList{QStringLiteral("me@x")} << "" << true;
        QTest::newRow("two identifiers for one handle")
            << 7u << 0 << QStringList{QStringLiteral("a@x"), QStringLiteral("b@x")} << "" << true;
        // Handle 0 means that there is no self handle yet. The last column is false because
        // InspectHandles must not even be called in that case, although it would have returned
        // me@x.
        QTest::newRow("no self handle yet") << 0u << 0 << QStringList{QStringLiteral("me@x")} << "" << false;
    }

    void selfID()
    {
        QFETCH(uint, self);
        QFETCH(int, code);
        QFETCH(QStringList, identifiers);
        QFETCH(bool, inspected);
        m_connection->self = self;
        // Code 0 is the success value, so inserting it for the other rows has no effect on the
        // outcome. The row with 422 makes the same operation fail.
        m_connection->codes.insert(QStringLiteral("InspectHandles"), code);
        m_connection->inspectedIdentifiers = identifiers;

        const QDBusMessage got = getProperty(m_connection->getBusName(), m_connection->getObjectPath(),
                                             connectionInterface, QStringLiteral("SelfID"));
        // Holds for the failing rows too: a failed lookup gives a normal reply with an empty
        // string. An error here would cost a client the property, and GetAll reads it along with
        // the others.
        QCOMPARE(got.type(), QDBusMessage::ReplyMessage);
        QTEST(got.arguments().value(0).value<QDBusVariant>().variant().toString(), "expected");
        QCOMPARE(m_connection->calls.contains(QStringLiteral("InspectHandles")), inspected);
        // InspectHandles has to be asked with handle type 1 and a list holding just the self
        // handle, for example 1 and {7}. The extra parentheses keep the preprocessor from
        // splitting the braced list at its comma into further macro arguments.
        if (inspected)
            QCOMPARE(m_connection->lastArguments.value(QStringLiteral("InspectHandles")),
                     (QVariantList{1u, QVariant::fromValue(handles({self}))}));
    }

    // Once Connected, the interface list that clients read stays as it was
    // then (they read it again at that point and never after); both ways of
    // reading it agree, and a late addition is reported once.
    void interfacesFixedOnceConnected_data()
    {
        // The two rows are the two ways in which the adaptor can learn of the connected state:
        // from the signal, or from the status found during a read when no signal was sent.
        QTest::addColumn<bool>("signalled");
        QTest::newRow("StatusChanged(Connected)") << true;
        QTest::newRow("GetStatus() Connected, read") << false;
    }

    void interfacesFixedOnceConnected()
    {
        QFETCH(bool, signalled);
        const QString early = QStringLiteral("org.example.Early");
        const QString late = QStringLiteral("org.example.Late");
        const QString path = m_connection->getObjectPath();
        // Reads the list through the method and through the property. If they differ, the result
        // starts with "disagree", which cannot match the expected list, so a single QCOMPARE
        // checks both the agreement and the content.
        const auto readBoth = [&]() {
            const QStringList byMethod =
                callConnection(connectionInterface, QStringLiteral("GetInterfaces"), {}).arguments().value(0).toStringList();
            const QStringList byProperty = getProperty(m_connection->getBusName(), path, connectionInterface,
                                                       QStringLiteral("Interfaces"))
                                               .arguments().value(0).value<QDBusVariant>().variant().toStringList();
            return byMethod == byProperty ? byMethod : QStringList{QStringLiteral("disagree")} + byMethod + byProperty;
        };

        m_connection->status = 1;
        // While connecting, the list still grows, and the new name goes behind the two built-in
        // ones.
        m_connection->addInterface(early);
        const QStringList connecting{contactsInterface, requestsInterface, early};
        QCOMPARE(readBoth(), connecting);

        // Sets the status without emitting anything. In the first row the signal alone must then
        // fix the list, so no read is made before the late addition. In the second row this first
        // read with status 0 is what fixes it.
        m_connection->status = 0;
        if (signalled)
            emit m_connection->StatusChanged(0, 1);
        else
            QCOMPARE(readBoth(), connecting);
        // Created just before the late addition, so warnings from the earlier steps are not
        // counted.
        LogCollector log;
        m_connection->addInterface(late);
        QCOMPARE(readBoth(), connecting);
        m_connection->status = 2; // a later disconnection changes nothing either
        QCOMPARE(readBoth(), connecting);
        const QStringList warnings = log.messages(QtWarningMsg);
        // After the addition the list is read four times, twice by each way. One warning in total
        // shows that the report is not repeated on every read or when the status changes again.
        QCOMPARE(warnings.size(), 1);
        QVERIFY2(warnings.constFirst().contains(late), qPrintable(warnings.constFirst()));
    }

    // Each SelfHandleChanged is followed on the bus by one SelfContactChanged
    // with the new handle's identifier; a connection that sends
    // SelfContactChanged itself is relayed instead, not doubled.
    void selfContactChanged_data()
    {
        QTest::addColumn<bool>("ownSignal");
        QTest::newRow("from SelfHandleChanged") << false;
        QTest::newRow("the connection's own") << true;
    }

    void selfContactChanged()
    {
        QFETCH(bool, ownSignal);
        OwnSelfContactConnection own(QStringLiteral("cm"), QStringLiteral("proto"), QStringLiteral("own"));
        own.startService();
        FakeConnection* connection = ownSignal ? &own : m_connection.data();
        connection->inspectedIdentifiers = QStringList{QStringLiteral("new@x")};

        BusSignalSpy spy(connection->getObjectPath(), connectionInterface, QString());
        QVERIFY(spy.isValid());
        emit connection->SelfHandleChanged(8);
        if (ownSignal)
            emit own.SelfContactChanged(8, QStringLiteral("own@x"));
        QVERIFY(spy.wait(2));
        call(QDBusConnection(connection->getBusName()).baseService(), QStringLiteral("/"),
             QStringLiteral("org.freedesktop.DBus.Peer"), QStringLiteral("Ping"));
        QStringList seen;
        for (const QDBusMessage& message : qAsConst(spy.messages())) {
            QStringList arguments;
            for (const QVariant& argument : message.arguments())
                arguments << argument.toString();
            seen << message.member() + QLatin1Char('(') + arguments.join(QLatin1Char(',')) + QLatin1Char(')');
        }
        QCOMPARE(seen, (QStringList{QStringLiteral("SelfHandleChanged(8)"),
                                    ownSignal ? QStringLiteral("SelfContactChanged(8,own@x)")
                                              : QStringLiteral("SelfContactChanged(8,new@x)")}));
        QCOMPARE(connection->calls.contains(QStringLiteral("InspectHandles")), !ownSignal);
    }

    void hasImmortalHandlesOverridden()
    {
        OwnSelfContactConnection immortal(QStringLiteral("cm"), QStringLiteral("proto"), QStringLiteral("immortal"));
        immortal.startService();
        const QDBusMessage got = getProperty(immortal.getBusName(), immortal.getObjectPath(), connectionInterface,
                                             QStringLiteral("HasImmortalHandles"));
        QCOMPARE(got.arguments().value(0).value<QDBusVariant>().variant(), QVariant(true));
    }

    // A signal the connection emits goes on the bus once, from the
    // connection's path, under the interface whose adaptor declares it.
    void signalsRelayed_data()
    {
        // The interface column is the one expected on the bus. NewChannel belongs to Connection,
        // while NewChannels and ChannelClosed belong to Requests, although one object emits all of
        // them.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("interface");
        QTest::addColumn<QVariantList>("arguments");

        const QVariant path = QVariant::fromValue(QDBusObjectPath(channelPath));
        QTest::newRow("ConnectionError")
            << "ConnectionError" << connectionInterface
            << QVariantList{QStringLiteral("org.freedesktop.Telepathy.Error.NetworkError"),
                            QVariantMap{{QStringLiteral("debug-message"), QStringLiteral("lost")}}};
        QTest::newRow("NewChannel") << "NewChannel" << connectionInterface
                                    << QVariantList{path, textType, 1u, 11u, true};
        QTest::newRow("SelfHandleChanged") << "SelfHandleChanged" << connectionInterface << QVariantList{8u};
        QTest::newRow("StatusChanged") << "StatusChanged" << connectionInterface << QVariantList{0u, 1u};
        QTest::newRow("ChannelClosed") << "ChannelClosed" << requestsInterface << QVariantList{path};
        const Tp::ChannelDetails details{QDBusObjectPath(channelPath), {{channelType, textType}}};
        QTest::newRow("NewChannels") << "NewChannels" << requestsInterface
                                     << QVariantList{QVariant::fromValue(Tp::ChannelDetailsList{details})};
    }

    void signalsRelayed()
    {
        QFETCH(QString, name);
        QFETCH(QString, interface);
        QFETCH(QVariantList, arguments);

        BusSignalSpy spy(m_connection->getObjectPath(), QString(), name);
        QVERIFY(spy.isValid());

        QVERIFY(emitSignal(m_connection.data(), name, arguments));

        QVERIFY(spy.wait());
        // Whatever else the service sent arrives before its reply to a ping.
        call(serviceName(), QStringLiteral("/"), QStringLiteral("org.freedesktop.DBus.Peer"), QStringLiteral("Ping"));
        QCOMPARE(spy.messages().size(), 1);
        const QDBusMessage message = spy.messages().constFirst();
        QCOMPARE(message.interface(), interface);
        QCOMPARE(message.path(), m_connection->getObjectPath());
        QCOMPARE(message.arguments().size(), arguments.size());
        for (int i = 0; i < arguments.size(); ++i)
            QCOMPARE(decoded(message.arguments().at(i), arguments.at(i)), arguments.at(i));
    }

    // Relaying is the library's, but QDBusAbstractAdaptor's switch still
    // works on it: a subclass that turns it off sends nothing on the bus,
    // and turning it on again relays each signal once.
    void relayingFollowsTheAdaptorsSwitch()
    {
        auto* adaptor = m_connection->findChild<Server::ConnectionAdaptor*>(QString(), Qt::FindDirectChildrenOnly);
        QVERIFY(adaptor);
        const QVariantList arguments{0u, 1u};
        const auto statusChangesOnTheBus = [&]() -> int {
            BusSignalSpy spy(m_connection->getObjectPath(), connectionInterface, QStringLiteral("StatusChanged"));
            if (!spy.isValid() || !emitSignal(m_connection.data(), QStringLiteral("StatusChanged"), arguments))
                return -1;
            // Whatever the service sent arrives before its reply to a ping.
            call(serviceName(), QStringLiteral("/"), QStringLiteral("org.freedesktop.DBus.Peer"),
                 QStringLiteral("Ping"));
            return spy.messages().size();
        };
        QCOMPARE(statusChangesOnTheBus(), 1);
        // The switch is protected: a subclass of the adaptor reaches it.
        struct Switch : QDBusAbstractAdaptor
        {
            static void set(QDBusAbstractAdaptor* adaptor, bool on) { (adaptor->*(&Switch::setAutoRelaySignals))(on); }
        };
        Switch::set(adaptor, false);
        QCOMPARE(statusChangesOnTheBus(), 0);
        Switch::set(adaptor, true);
        QCOMPARE(statusChangesOnTheBus(), 1);
    }
};

// The .moc file included after this is needed because classes with Q_OBJECT are defined in this
// .cpp and not in a header; without it their meta-object code would be missing when linking.
VESKO_TEST_MAIN(TestConnectionAdaptors)

#include "tst-connection-adaptor.moc"
