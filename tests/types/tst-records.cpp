// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include <telepathy-vesko/server/register-types.h>
#include <telepathy-vesko/test/bus-test.h>
#include <telepathy-vesko/test/test-main.h>
#include <telepathy-vesko/types/channel-details.h>
#include <telepathy-vesko/types/message-part.h>
#include <telepathy-vesko/types/requestable-channel-class.h>

#include <QDBusArgument>
#include <QDBusMetaType>
#include <QDBusVirtualObject>

using namespace VeskoTest;

namespace {

// Used both as the bus name and as the local name of the QDBusConnection that owns it.
const QString echoName = QStringLiteral("com.example.Echo");
const QString echoPath = QStringLiteral("/echo");

// Answers every call with the arguments it received, copied as they came
// off the wire: what the caller gets back is exactly what it wrote.
class Echo : public QDBusVirtualObject
{
    Q_OBJECT

public:
    // The calls name path, interface and method themselves, so no introspection data is needed.
    QString introspect(const QString&) const override { return QString(); }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        // False tells QtDBus that the message was not handled here.
        if (message.type() != QDBusMessage::MethodCallMessage)
            return false;
        // Complex arguments arrive as QDBusArgument, still undecoded, and are copied into the
        // reply in that form. The echo therefore does not run the records' own stream operators,
        // and an error in them cannot cancel itself out here.
        connection.send(message.createReply(message.arguments()));
        return true;
    }
};

// A plain nested form of each record, for comparing what came back.
QVariant plain(const MessagePart& part)
{
    // The values are taken out of their QDBusVariant so that the comparison goes by content.
    // Inserting into a QVariantMap replaces a repeated key, so this form cannot show duplicates;
    // duplicateKeysKept() looks at the maps directly.
    QVariantMap map;
    for (auto it = part.cbegin(); it != part.cend(); ++it)
        map.insert(it.key(), it.value().variant());
    return map;
}

QVariant plain(const ChannelDetails& details)
{
    return QVariantList{details.channel.path(), details.properties};
}

QVariant plain(const RequestableChannelClass& channelClass)
{
    return QVariantList{channelClass.fixedProperties, channelClass.allowedProperties};
}

// Handles nested lists by calling itself: a MessagePartListList goes down through MessagePartList
// to MessagePart. The overloads for single records must stay above this template, because ordinary
// lookup sees only what is declared before it and argument-dependent lookup does not search this
// unnamed namespace for them.
template<typename T>
QVariant plain(const QList<T>& list)
{
    QVariantList result;
    // Each result is a QVariant and is appended as one element, so inner lists stay nested, and an
    // empty one still counts.
    for (const T& element : list)
        result << plain(element);
    return result;
}

// Qt 5.15 keeps repeated keys in a QMap but looks them up through QMultiMap.
template<typename T>
const QMultiMap<QString, T>& multi(const QMap<QString, T>& map)
{
    // Makes no copy: the result refers to the map passed in and must not outlive it.
    return static_cast<const QMultiMap<QString, T>&>(map);
}

// Targets that already hold data: reading must replace all of it.
void fill(ChannelDetails& details)
{
    details.channel = QDBusObjectPath(QStringLiteral("/stale"));
    details.properties.insert(QStringLiteral("stale"), 1);
}

void fill(RequestableChannelClass& channelClass)
{
    channelClass.fixedProperties.insert(QStringLiteral("stale"), 1);
    channelClass.allowedProperties << QStringLiteral("stale");
}

void fill(MessagePart& part)
{
    part.insert(QStringLiteral("stale"), QDBusVariant(1));
}

// As with plain(), the overloads for single records have to be declared above.
template<typename T>
void fill(QList<T>& list)
{
    T element;
    fill(element);
    // Two stale elements make even the empty-list rows meaningful: reading must bring the target
    // from two elements down to none, and a reader that only appends would fail.
    list << element << element;
}

const QString channelType = QStringLiteral("org.freedesktop.Telepathy.Channel.ChannelType");
const QString targetId = QStringLiteral("org.freedesktop.Telepathy.Channel.TargetID");

ChannelDetails textChannel()
{
    // The C++ type of each value decides its D-Bus type: the strings go out as s, 7u as u and true
    // as b. Dropping the u suffix would send a signed integer instead.
    return {QDBusObjectPath(QStringLiteral("/org/freedesktop/Telepathy/Connection/cm/proto/acc/text1")),
            {{channelType, QStringLiteral("org.freedesktop.Telepathy.Channel.Type.Text")},
             {targetId, QStringLiteral("friend@example.com")},
             {QStringLiteral("org.freedesktop.Telepathy.Channel.TargetHandle"), 7u},
             {QStringLiteral("org.freedesktop.Telepathy.Channel.Requested"), true}}};
}

RequestableChannelClass textClass()
{
    // The first braces hold the fixed properties with their values, the second only the names of
    // the allowed ones, in the order of the signature (a{sv}as).
    return {{{channelType, QStringLiteral("org.freedesktop.Telepathy.Channel.Type.Text")},
             {QStringLiteral("org.freedesktop.Telepathy.Channel.TargetHandleType"), 1u}},
            {targetId, QStringLiteral("org.freedesktop.Telepathy.Channel.TargetHandle")}};
}

MessagePart part(const QString& key, const QVariant& value)
{
    MessagePart result;
    result.insert(key, QDBusVariant(value));
    return result;
}

MessagePartList message()
{
    MessagePart header = part(QStringLiteral("message-token"), QStringLiteral("t1"));
    // The explicit qint64 makes this a 64-bit integer on the wire, a further value type beside the
    // strings.
    header.insert(QStringLiteral("message-sent"), QDBusVariant(qint64(1700000000)));
    return {header, part(QStringLiteral("content"), QStringLiteral("hello"))};
}

} // namespace

class TestRecords : public BusTest
{
    Q_OBJECT

private:
    // Registration does not hand over ownership, so the echo is a member and lasts through all
    // test functions, not just initTestCase().
    Echo m_echo;

    static QDBusMessage echo(const QVariant& value)
    {
        return call(echoName, echoPath, QStringLiteral("com.example.Echo"), QStringLiteral("Echo"), {value});
    }

    template<typename T>
    static void compareReadBack(const QDBusMessage& reply, const QVariant& sent)
    {
        T target;
        // Without stale data an operator that merges into its target would pass unnoticed.
        fill(target);
        reply.arguments().value(0).value<QDBusArgument>() >> target;
        // On failure QCOMPARE records it and returns from this helper only, not from the test
        // function; roundTrip() does nothing after the call, so that is enough there.
        QCOMPARE(plain(target), plain(sent.value<T>()));
    }

    // The map of entries as they appear on the wire, in wire order.
    static QList<QPair<QString, QDBusVariant>> wireEntries(const QDBusArgument& argument)
    {
        // A list of pairs and not a map, since a QMap would sort the keys and so hide the order in
        // which they were sent.
        QList<QPair<QString, QDBusVariant>> entries;
        argument.beginMap();
        while (!argument.atEnd()) {
            QString key;
            QDBusVariant value;
            argument.beginMapEntry();
            // Reading into a QDBusVariant removes exactly one variant layer, the v of a{sv}; any
            // further layer stays visible in the value.
            argument >> key >> value;
            argument.endMapEntry();
            entries << qMakePair(key, value);
        }
        argument.endMap();
        return entries;
    }

    // The dictionary of a ChannelDetails, a RequestableChannelClass (its
    // fixed properties) or a MessagePart as it came back from the echo.
    static QList<QPair<QString, QDBusVariant>> echoedEntries(const QVariant& value)
    {
        const QDBusMessage reply = echo(value);
        // The const matters: QDBusArgument overloads beginStructure() and endStructure(), and the
        // const versions read while the others write.
        const QDBusArgument argument = reply.arguments().value(0).value<QDBusArgument>();
        if (reply.signature() == QLatin1String("a{sv}"))
            return wireEntries(argument);
        argument.beginStructure();
        // The object path comes before the dictionary and must be read first. In (a{sv}as) the
        // dictionary is the first member, and the list behind it is left unread.
        if (reply.signature() == QLatin1String("(oa{sv})")) {
            QDBusObjectPath path;
            argument >> path;
        }
        // Reading into a structure opens a demarshaller that only
        // endStructure() frees.
        const QList<QPair<QString, QDBusVariant>> entries = wireEntries(argument);
        argument.endStructure();
        return entries;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Must precede every use of the records on the bus: until they are registered, QtDBus has
        // no signature for them and cannot marshal them.
        Server::registerTypes();
        // Opens a connection separate from the shared sessionBus(). The local variable is only a
        // handle; QtDBus keeps the named connection open after this function returns.
        QDBusConnection connection = QDBusConnection::connectToBus(QDBusConnection::SessionBus, echoName);
        // The object is registered before the name is claimed, so whoever sees the name on the bus
        // also finds the object.
        QVERIFY(connection.registerVirtualObject(echoPath, &m_echo));
        QVERIFY(connection.registerService(echoName));
    }

    void roundTrip_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("signature");

        QTest::newRow("ChannelDetails") << QVariant::fromValue(textChannel()) << QStringLiteral("(oa{sv})");
        // An empty string is not a valid object path, so the root path serves as the smallest one.
        QTest::newRow("ChannelDetails, no properties")
            << QVariant::fromValue(ChannelDetails{QDBusObjectPath(QStringLiteral("/")), {}}) << QStringLiteral("(oa{sv})");
        ChannelDetails other = textChannel();
        // Differs from the first channel in the path alone, which is enough to reveal swapped list
        // elements.
        other.channel = QDBusObjectPath(QStringLiteral("/org/freedesktop/Telepathy/Connection/cm/proto/acc/text2"));
        QTest::newRow("ChannelDetailsList")
            << QVariant::fromValue(ChannelDetailsList{textChannel(), other}) << QStringLiteral("a(oa{sv})");
        // An array carries its element type even without elements, so the full signature is
        // expected here too.
        QTest::newRow("ChannelDetailsList, empty") << QVariant::fromValue(ChannelDetailsList())
                                                   << QStringLiteral("a(oa{sv})");

        QTest::newRow("RequestableChannelClass") << QVariant::fromValue(textClass()) << QStringLiteral("(a{sv}as)");
        QTest::newRow("RequestableChannelClass, empty")
            << QVariant::fromValue(RequestableChannelClass()) << QStringLiteral("(a{sv}as)");
        // An empty class after a full one would reveal values carried over from one element to the
        // next.
        QTest::newRow("RequestableChannelClassList")
            << QVariant::fromValue(RequestableChannelClassList{textClass(), RequestableChannelClass()})
            << QStringLiteral("a(a{sv}as)");
        QTest::newRow("RequestableChannelClassList, empty")
            << QVariant::fromValue(RequestableChannelClassList()) << QStringLiteral("a(a{sv}as)");

        QTest::newRow("MessagePart") << QVariant::fromValue(message().at(0)) << QStringLiteral("a{sv}");
        QTest::newRow("MessagePart, empty") << QVariant::fromValue(MessagePart()) << QStringLiteral("a{sv}");
        QTest::newRow("MessagePartList") << QVariant::fromValue(message()) << QStringLiteral("aa{sv}");
        QTest::newRow("MessagePartList, empty") << QVariant::fromValue(MessagePartList()) << QStringLiteral("aa{sv}");
        // The empty message in the middle must survive as an element of its own: three go out and
        // three must come back.
        QTest::newRow("MessagePartListList")
            << QVariant::fromValue(MessagePartListList{message(), MessagePartList(), message()})
            << QStringLiteral("aaa{sv}");
        QTest::newRow("MessagePartListList, empty")
            << QVariant::fromValue(MessagePartListList()) << QStringLiteral("aaa{sv}");
    }

    void roundTrip()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, signature);

        // Checks the registered signature before the bus is involved. An unregistered type yields
        // a null signature, which simply compares unequal.
        QCOMPARE(QString::fromLatin1(QDBusMetaType::typeToSignature(value.userType())), signature);
        const QDBusMessage reply = echo(value);
        QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
        QCOMPARE(reply.signature(), signature);

        // The type is known only at run time, while compareReadBack() needs it as a template
        // argument, hence the chain. A row with a new type needs a branch here as well, or it ends
        // in QFAIL.
        const int type = value.userType();
        if (type == qMetaTypeId<ChannelDetails>())
            compareReadBack<ChannelDetails>(reply, value);
        else if (type == qMetaTypeId<ChannelDetailsList>())
            compareReadBack<ChannelDetailsList>(reply, value);
        else if (type == qMetaTypeId<RequestableChannelClass>())
            compareReadBack<RequestableChannelClass>(reply, value);
        else if (type == qMetaTypeId<RequestableChannelClassList>())
            compareReadBack<RequestableChannelClassList>(reply, value);
        else if (type == qMetaTypeId<MessagePart>())
            compareReadBack<MessagePart>(reply, value);
        else if (type == qMetaTypeId<MessagePartList>())
            compareReadBack<MessagePartList>(reply, value);
        else if (type == qMetaTypeId<MessagePartListList>())
            compareReadBack<MessagePartListList>(reply, value);
        else
            QFAIL("no reading for this type");
    }

    void keysGoOutAscending_data()
    {
        QTest::addColumn<QVariant>("value");
        // Neither ascending nor descending, so sending in insertion order or in its reverse would
        // both fail.
        const QStringList inserted{QStringLiteral("zeta"), QStringLiteral("alpha"), QStringLiteral("mid")};
        ChannelDetails details{QDBusObjectPath(QStringLiteral("/c")), {}};
        RequestableChannelClass channelClass;
        MessagePart messagePart;
        for (const QString& key : inserted) {
            details.properties.insert(key, key);
            channelClass.fixedProperties.insert(key, key);
            messagePart.insert(key, QDBusVariant(key));
        }
        QTest::newRow("ChannelDetails") << QVariant::fromValue(details);
        QTest::newRow("RequestableChannelClass") << QVariant::fromValue(channelClass);
        QTest::newRow("MessagePart") << QVariant::fromValue(messagePart);
    }

    void keysGoOutAscending()
    {
        QFETCH(QVariant, value);
        QStringList keys;
        // The raw entries are read because decoding into a record would sort the keys and make the
        // test pass for any order.
        for (const auto& entry : echoedEntries(value))
            keys << entry.first;
        QCOMPARE(keys, QStringList({QStringLiteral("alpha"), QStringLiteral("mid"), QStringLiteral("zeta")}));
    }

    // A property value that is itself a variant goes out as a variant in a
    // variant; a message part's value is the variant itself.
    void variantsOnTheWire()
    {
        ChannelDetails details{QDBusObjectPath(QStringLiteral("/c")),
                               {{QStringLiteral("nested"), QVariant::fromValue(QDBusVariant(5))}}};
        auto entries = echoedEntries(QVariant::fromValue(details));
        QCOMPARE(entries.size(), 1);
        // One layer is already gone after wireEntries(), so what is left must still be a
        // QDBusVariant, with the 5 inside it.
        const QVariant outer = entries.at(0).second.variant();
        QCOMPARE(outer.userType(), qMetaTypeId<QDBusVariant>());
        QCOMPARE(outer.value<QDBusVariant>().variant(), QVariant(5));

        // Read back, the property holds the inner variant.
        ChannelDetails read;
        echo(QVariant::fromValue(details)).arguments().value(0).value<QDBusArgument>() >> read;
        QCOMPARE(read.properties.value(QStringLiteral("nested")).value<QDBusVariant>().variant(), QVariant(5));

        // part() wraps the 5 once, and that wrapper is itself the v of a{sv}. Hence a single
        // unwrapping yields the number below, where the nested property needed two.
        const MessagePart sent = part(QStringLiteral("content"), 5);
        entries = echoedEntries(QVariant::fromValue(sent));
        QCOMPARE(entries.size(), 1);
        QCOMPARE(entries.at(0).second.variant(), QVariant(5));

        // A part read from the bus keeps its values wrapped and sends them
        // back unchanged, not wrapped once more.
        MessagePart received;
        echo(QVariant::fromValue(sent)).arguments().value(0).value<QDBusArgument>() >> received;
        QCOMPARE(received.value(QStringLiteral("content")).variant(), QVariant(5));
        // The second trip starts from a part that was itself read from the bus. An extra wrapping
        // would leave a QDBusVariant here in place of the 5.
        entries = echoedEntries(QVariant::fromValue(received));
        QCOMPARE(entries.size(), 1);
        QCOMPARE(entries.at(0).second.variant(), QVariant(5));
    }

    void duplicateKeysKept_data()
    {
        // The rows carry only a signature, which selects the layout to write and the record to
        // read it into.
        QTest::addColumn<QString>("record");
        QTest::newRow("ChannelDetails") << QStringLiteral("(oa{sv})");
        QTest::newRow("RequestableChannelClass") << QStringLiteral("(a{sv}as)");
        QTest::newRow("MessagePart") << QStringLiteral("a{sv}");
    }

    void duplicateKeysKept()
    {
        QFETCH(QString, record);
        // Only a hand-written dictionary can repeat a key.
        QDBusArgument argument;
        const bool structure = record.startsWith(QLatin1Char('('));
        if (structure)
            argument.beginStructure();
        if (record == QLatin1String("(oa{sv})"))
            argument << QDBusObjectPath(QStringLiteral("/c"));
        // The key and value types are given up front and produce the a{sv} part of the signature.
        argument.beginMap(QVariant::String, qMetaTypeId<QDBusVariant>());
        for (int value : {1, 2}) {
            argument.beginMapEntry();
            argument << QStringLiteral("key") << QDBusVariant(value);
            argument.endMapEntry();
        }
        argument.endMap();
        // The list of allowed properties is empty but must be written, or the structure would be
        // (a{sv}) and not match the record.
        if (record == QLatin1String("(a{sv}as)"))
            argument << QStringList();
        if (structure)
            argument.endStructure();

        const QDBusMessage reply = echo(QVariant::fromValue(argument));
        // Confirms that the hand-written argument has the exact layout of the record before it is
        // read as one.
        QCOMPARE(reply.signature(), record);
        const QDBusArgument echoed = reply.arguments().value(0).value<QDBusArgument>();
        QVariantList values;
        if (record == QLatin1String("(oa{sv})")) {
            ChannelDetails details;
            fill(details);
            echoed >> details;
            values = multi(details.properties).values(QStringLiteral("key"));
        } else if (record == QLatin1String("(a{sv}as)")) {
            RequestableChannelClass channelClass;
            fill(channelClass);
            echoed >> channelClass;
            values = multi(channelClass.fixedProperties).values(QStringLiteral("key"));
        } else {
            MessagePart messagePart;
            fill(messagePart);
            echoed >> messagePart;
            // Two entries under the one key and nothing else: a surviving stale entry would make
            // it three, a collapsed duplicate one.
            QCOMPARE(messagePart.size(), 2);
            for (const QDBusVariant& value : multi(messagePart).values(QStringLiteral("key")))
                values << value.variant();
        }
        // Sorting leaves open in which order values() returns entries with equal keys; the test
        // asks only that both 1 and 2 survive.
        std::sort(values.begin(), values.end(), [](const QVariant& a, const QVariant& b) { return a.toInt() < b.toInt(); });
        QCOMPARE(values, QVariantList({1, 2}));
    }
};

VESKO_TEST_MAIN(TestRecords)

#include "tst-records.moc"
