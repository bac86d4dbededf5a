// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

// The five optional connection interfaces (SimplePresence, Aliasing,
// Avatars, ContactList, ContactGroups) as a client sees them on a connection that
// implements their interface classes: forwarded calls, error replies,
// properties, signals, and the contact attributes the library gathers.

#include "dbus-values.h"
#include "roster-connection.h"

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

// These interface names serve two purposes: they are the D-Bus interfaces the tests address, and
// they are the prefixes of the contact attribute keys built below. presenceInterface plus
// "/presence", for instance, gives the key under which a contact's presence is expected in an
// attribute map.
const QString connectionInterface = QStringLiteral("org.freedesktop.Telepathy.Connection");
const QString contactsInterface = QStringLiteral("org.freedesktop.Telepathy.Connection.Interface.Contacts");
const QString presenceInterface = QStringLiteral("org.freedesktop.Telepathy.Connection.Interface.SimplePresence");
const QString aliasingInterface = QStringLiteral("org.freedesktop.Telepathy.Connection.Interface.Aliasing");
const QString avatarsInterface = QStringLiteral("org.freedesktop.Telepathy.Connection.Interface.Avatars");
const QString listInterface = QStringLiteral("org.freedesktop.Telepathy.Connection.Interface.ContactList");
const QString groupsInterface = QStringLiteral("org.freedesktop.Telepathy.Connection.Interface.ContactGroups");
// The attribute keys are concatenated at start-up from the names above. Constants in one source
// file are initialised in the order they are written, so moving a key above the interface name it
// uses would build it from a string that does not exist yet.
const QString contactId = connectionInterface + QStringLiteral("/contact-id");
const QString presenceAttribute = presenceInterface + QStringLiteral("/presence");
const QString aliasAttribute = aliasingInterface + QStringLiteral("/alias");
const QString tokenAttribute = avatarsInterface + QStringLiteral("/token");
const QString subscribeAttribute = listInterface + QStringLiteral("/subscribe");
const QString publishAttribute = listInterface + QStringLiteral("/publish");
const QString requestAttribute = listInterface + QStringLiteral("/publish-request");
const QString groupsAttribute = groupsInterface + QStringLiteral("/groups");
// "Empty" has no member in the memberships that init() sets up. A group list put together from the
// memberships alone would therefore lack it, and the Groups property checks would fail.
const QStringList groupNames{QStringLiteral("Empty"), QStringLiteral("Friends"), QStringLiteral("Work")};

// The first number and the status name agree with the entries for "available" and "away" in the
// status map of init(). Alice has a message and Bob has none, so both forms of the struct cross
// the bus in the tests that return the two presences.
const Tp::SimplePresence alicePresence{2, QStringLiteral("available"), QStringLiteral("hi")};
const Tp::SimplePresence bobPresence{3, QStringLiteral("away"), QString()};

// Gives the list as Tp::UIntList, the type named in the adaptors' method signatures. Variants
// compared with the connection's recorded arguments are built from it, since a comparison of
// custom types needs the same type on both sides.
Tp::UIntList handles(std::initializer_list<uint> values)
{
    return Tp::UIntList(values);
}

// What the raw caller sends as au.
QVariant rawHandles(std::initializer_list<uint> values)
{
    return QVariant::fromValue(QList<uint>(values));
}

// The smallest answer GetContactAttributes can give for the two contacts: handles 11 and 12 with
// only their identifiers. init() hands one copy to the connection, and the data functions extend
// other copies into expected results, so a new contact here changes both sides of those
// comparisons.
Tp::ContactAttributesMap identifiers()
{
    return {{11, {{contactId, QStringLiteral("alice@x")}}}, {12, {{contactId, QStringLiteral("bob@x")}}}};
}

// Attribute values as a client decodes them: structs arrive undecoded.
Tp::ContactAttributesMap normalized(Tp::ContactAttributesMap attributes)
{
    // The parameter is taken by value, so the loops rewrite a private copy and the caller's map
    // stays as it was.
    for (QVariantMap& contact : attributes) {
        for (QVariant& value : contact) {
            // Qt delivers strings, numbers and string lists as native variants and leaves a struct
            // as a QDBusArgument. Presence is the one struct among the attributes these tests
            // expect, which is why its type can be fixed here; another struct attribute would need
            // its own sample, chosen by key.
            if (value.userType() == qMetaTypeId<QDBusArgument>())
                value = decoded(value, QVariant::fromValue(Tp::SimplePresence()));
        }
    }
    // Values that were already native pass through untouched, so the string "filled" that one row
    // expects under the presence key is compared as a string.
    return attributes;
}

} // namespace

class TestConnectionInterfaceAdaptors : public BusTest
{
    Q_OBJECT

private:
    // Holds a connection only between init() and cleanup(). In initTestCase() and in the data
    // functions it is null.
    QScopedPointer<RosterConnection> m_connection;

    // Supplies the bus name and object path of the current connection, so it can be used only
    // while m_connection is set. errorReplies() goes through a raw caller instead, because it has
    // to see how many replies one call produces.
    QDBusMessage callConnection(const QString& interface, const QString& method, const QVariantList& arguments)
    {
        return call(m_connection->getBusName(), m_connection->getObjectPath(), interface, method, arguments);
    }

private Q_SLOTS:
    // Runs once, before the first connection is made. The D-Bus types have to be registered by
    // then, because Qt can marshal a custom type only after its streaming operators are
    // registered.
    void initTestCase()
    {
        Tp::registerTypes();
        Server::registerTypes();
        // Qt 5 compares two variants holding a custom type by content only if an equality
        // comparator is registered; otherwise two separately built, equal maps count as different.
        // A new custom type in an expected value that is compared as a QVariant needs a line here
        // too.
        QMetaType::registerEqualsComparator<Tp::ContactAttributesMap>();
        QMetaType::registerEqualsComparator<Tp::SimpleContactPresences>();
        QMetaType::registerEqualsComparator<Tp::SimplePresence>();
        QMetaType::registerEqualsComparator<Tp::SimpleStatusSpecMap>();
        QMetaType::registerEqualsComparator<Tp::AvatarTokenMap>();
        QMetaType::registerEqualsComparator<Tp::AliasPairList>();
        QMetaType::registerEqualsComparator<Tp::ContactSubscriptionMap>();
        QMetaType::registerEqualsComparator<Tp::HandleIdentifierMap>();
    }

    // Runs before each data row, so changes a test makes to the connection do not carry over to
    // the next row.
    void init()
    {
        m_connection.reset(new RosterConnection(QStringLiteral("ifaces")));
        m_connection->attributes = identifiers();
        // The three values of a status are its type, whether it can be set on oneself and whether
        // it can carry a message. The SetPresence error rows depend on the odd ones out: "offline"
        // has false in the second place, "dnd" has false in the third, and "sleepy" is missing
        // from the map altogether.
        m_connection->statusMap = Tp::SimpleStatusSpecMap{{QStringLiteral("available"), {2, true, true}},
                                   {QStringLiteral("away"), {3, true, true}},
                                   {QStringLiteral("dnd"), {6, true, false}},
                                   {QStringLiteral("offline"), {1, false, true}}};
        m_connection->presences = Tp::SimpleContactPresences{{11, alicePresence}, {12, bobPresence}};
        m_connection->aliasFlags = 1;
        m_connection->aliases = Tp::AliasMap{{11, QStringLiteral("Alice")}, {12, QStringLiteral("Bob")}};
        // The answer of the connection's own RequestAliases. It is kept apart from the alias map
        // so that the tests can tell it from the default, which works the list out from
        // GetAliases.
        m_connection->orderedAliases = QStringList{QStringLiteral("Alice"), QStringLiteral("Bob")};
        // Contact 12 has no token on purpose: the attribute and GetKnownAvatarTokens rows expect
        // it to be left out rather than given an empty token.
        m_connection->tokens = Tp::AvatarTokenMap{{11, QStringLiteral("tok-a")}};
        m_connection->newToken = QStringLiteral("tok-self");
        // Only contact 12 comes with a request message, so only 12 is expected to get the
        // publish-request attribute. The state numbers differ between the contacts, 4 and 3, so
        // that mixing up the two would show.
        m_connection->roster = Tp::ContactSubscriptionMap{{11, {4, 4, QString()}}, {12, {3, 3, QStringLiteral("let me in")}}};
        m_connection->groupNames = groupNames;
        m_connection->memberships = QMap<uint, QStringList>{
            {11, {QStringLiteral("Friends")}}, {12, {QStringLiteral("Friends"), QStringLiteral("Work")}}};
        // Tests go on changing fields such as messageLimit, listState and attributeInterfaces
        // after this point and expect the replies to follow. The adaptors must therefore ask the
        // connection at the time of a call and not keep values from the start of the service.
        m_connection->startService();
    }

    // Ends the old connection before the next init(). Leaving that to the reset() there would
    // construct the new "ifaces" connection while the old one still existed, since the argument is
    // evaluated before the old object is deleted.
    void cleanup() { m_connection.reset(); }

    // The interfaces come with the interface classes: listed after the
    // connection's own, exported, and named among the contact attribute
    // interfaces after the connection's names, without repeating one.
    void interfacesListed()
    {
        // The order matters: both list comparisons below expect the interfaces in this sequence,
        // not merely as a set.
        const QStringList optional{presenceInterface, aliasingInterface, avatarsInterface, listInterface,
                                   groupsInterface};
        const QDBusMessage reply = callConnection(connectionInterface, QStringLiteral("GetInterfaces"), {});
        // Contacts and Requests are the connection's own interfaces and have to stand in front of
        // the five optional ones.
        const QStringList expected = QStringList{contactsInterface,
                                                 QStringLiteral("org.freedesktop.Telepathy.Connection.Interface.Requests")}
            + optional;
        QCOMPARE(reply.arguments().value(0).toStringList(), expected);

        // GetInterfaces only shows what the connection claims. The introspection data shows that
        // an adaptor for each claimed interface is really present on the object.
        const QDBusMessage introspection = callConnection(QStringLiteral("org.freedesktop.DBus.Introspectable"),
                                                          QStringLiteral("Introspect"), {});
        const QString xml = introspection.arguments().value(0).toString();
        for (const QString& name : optional)
            QVERIFY2(xml.contains(QStringLiteral("<interface name=\"%1\">").arg(name)), qPrintable(name));

        // Aliasing is named here by the connection itself. Two names from the connection and five
        // from the interface classes make seven, less the repeated one: six are expected, with
        // Aliasing staying in second place, where the connection put it, and not moving behind
        // SimplePresence.
        m_connection->attributeInterfaces = QStringList{connectionInterface, aliasingInterface};
        const QDBusMessage names = getProperty(m_connection->getBusName(), m_connection->getObjectPath(),
                                               contactsInterface, QStringLiteral("ContactAttributeInterfaces"));
        // Get wraps the value in a D-Bus variant, so it is unpacked once before the comparison.
        // The parentheses around the expected list keep the preprocessor from splitting it into
        // several macro arguments at its commas.
        QCOMPARE(names.arguments().value(0).value<QDBusVariant>().variant().toStringList(),
                 (QStringList{connectionInterface, aliasingInterface, presenceInterface, avatarsInterface,
                              listInterface, groupsInterface}));
    }

    // A non-zero code is answered by one error reply carrying the method's
    // text; so are the calls the adaptor refuses itself, which then never
    // reach the connection.
    void errorReplies_data()
    {
        // "operation" is the name under which the connection records a call and looks up its code.
        // It often equals the D-Bus method, but GetContactListAttributes runs several operations,
        // and its rows pick the one that is to fail. "reached" says whether that operation may
        // appear among the recorded calls.
        QTest::addColumn<QString>("interface");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QVariantList>("arguments");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<int>("code");
        QTest::addColumn<uint>("listState");
        QTest::addColumn<bool>("reached");
        QTest::addColumn<QString>("errorName");
        QTest::addColumn<QString>("text");

        // The raw caller gets its handles through rawHandles(), whereas the rows of
        // forwardedCalls_data() use handles().
        const QVariant some = rawHandles({11, 12});
        // The expected text is the full signature of the adaptor method, compared character by
        // character. It is the same whether the connection returned a code or the adaptor refused
        // the call, so the four SetPresence rows share this string.
        const QString setPresence = QStringLiteral(
            "void Server::ConnectionInterfaceSimplePresenceAdaptor::SetPresence(const QString&, const QString&, "
            "const QDBusMessage&)");
        // Shared by the rows in which different inner steps of GetContactListAttributes fail. The
        // client is told the method it called, not the step that went wrong.
        const QString listAttributes = QStringLiteral(
            "Tp::ContactAttributesMap Server::ConnectionInterfaceContactListAdaptor::GetContactListAttributes("
            "const QStringList&, bool, const QDBusMessage&)");
        const QString requestSubscription = QStringLiteral(
            "void Server::ConnectionInterfaceContactListAdaptor::RequestSubscription(const Tp::UIntList&, "
            "const QString&, const QDBusMessage&)");
        const QString notYet = QStringLiteral("org.freedesktop.Telepathy.Error.NotYet");
        const QString invalidArgument = QStringLiteral("org.freedesktop.Telepathy.Error.InvalidArgument");

        // "away" can be set on oneself and may carry a message, so the call passes the adaptor's
        // own checks and it is the connection's code 436 that turns into Disconnected.
        QTest::newRow("SetPresence") << presenceInterface << "SetPresence"
                                     << QVariantList{QStringLiteral("away"), QStringLiteral("brb")} << "SetPresence"
                                     << 436 << 3u << true << "org.freedesktop.Telepathy.Error.Disconnected"
                                     << setPresence;
        // Code 0 means the operation would have succeeded. An error in such a row can only come
        // from the adaptor, which here finds no "sleepy" in the status map.
        QTest::newRow("SetPresence, unknown status")
            << presenceInterface << "SetPresence" << QVariantList{QStringLiteral("sleepy"), QString()} << "SetPresence"
            << 0 << 3u << false << invalidArgument << setPresence;
        // The status exists but has false in its second place. The message is empty, so the
        // message rule cannot be what causes the refusal.
        QTest::newRow("SetPresence, not on self")
            << presenceInterface << "SetPresence" << QVariantList{QStringLiteral("offline"), QString()}
            << "SetPresence" << 0 << 3u << false << invalidArgument << setPresence;
        // "dnd" can be set on oneself, so only the non-empty message is at fault. The row
        // "SetPresence, no message" of forwardedCalls_data() shows the same status going through
        // without one.
        QTest::newRow("SetPresence, message not allowed")
            << presenceInterface << "SetPresence" << QVariantList{QStringLiteral("dnd"), QStringLiteral("go away")}
            << "SetPresence" << 0 << 3u << false << invalidArgument << setPresence;
        QTest::newRow("GetPresences")
            << presenceInterface << "GetPresences" << QVariantList{some} << "GetPresences" << 422 << 3u << true
            << "org.freedesktop.Telepathy.Error.InvalidHandle"
            << "Tp::SimpleContactPresences Server::ConnectionInterfaceSimplePresenceAdaptor::GetPresences("
               "const Tp::UIntList&, const QDBusMessage&)";
        QTest::newRow("GetAliasFlags")
            << aliasingInterface << "GetAliasFlags" << QVariantList() << "GetAliasFlags" << 436 << 3u << true
            << "org.freedesktop.Telepathy.Error.Disconnected"
            << "uint Server::ConnectionInterfaceAliasingAdaptor::GetAliasFlags(const QDBusMessage&)";
        QTest::newRow("RequestAliases")
            << aliasingInterface << "RequestAliases" << QVariantList{some} << "RequestAliases" << 404 << 3u << true
            << "org.freedesktop.Telepathy.Error.NetworkError"
            << "QStringList Server::ConnectionInterfaceAliasingAdaptor::RequestAliases(const Tp::UIntList&, "
               "const QDBusMessage&)";
        QTest::newRow("GetAliases")
            << aliasingInterface << "GetAliases" << QVariantList{some} << "GetAliases" << 422 << 3u << true
            << "org.freedesktop.Telepathy.Error.InvalidHandle"
            << "Tp::AliasMap Server::ConnectionInterfaceAliasingAdaptor::GetAliases(const Tp::UIntList&, "
               "const QDBusMessage&)";
        // The raw caller gets the aliases as a plain map from uint to string, as it gets plain
        // lists of handles in the other rows.
        QTest::newRow("SetAliases")
            << aliasingInterface << "SetAliases"
            << QVariantList{QVariant::fromValue(QMap<uint, QString>{{7, QStringLiteral("Me")}})} << "SetAliases"
            << 414 << 3u << true << "org.freedesktop.Telepathy.Error.PermissionDenied"
            << "void Server::ConnectionInterfaceAliasingAdaptor::SetAliases(const Tp::AliasMap&, const QDBusMessage&)";
        QTest::newRow("GetKnownAvatarTokens")
            << avatarsInterface << "GetKnownAvatarTokens" << QVariantList{some} << "GetKnownAvatarTokens" << 429
            << 3u << true << "org.freedesktop.Telepathy.Error.NotAvailable"
            << "Tp::AvatarTokenMap Server::ConnectionInterfaceAvatarsAdaptor::GetKnownAvatarTokens("
               "const Tp::UIntList&, const QDBusMessage&)";
        QTest::newRow("RequestAvatars")
            << avatarsInterface << "RequestAvatars" << QVariantList{some} << "RequestAvatars" << 422 << 3u << true
            << "org.freedesktop.Telepathy.Error.InvalidHandle"
            << "void Server::ConnectionInterfaceAvatarsAdaptor::RequestAvatars(const Tp::UIntList&, "
               "const QDBusMessage&)";
        // For the raw caller the picture is a list of single-byte variants; forwardedCalls_data()
        // passes a QByteArray for the same argument.
        QTest::newRow("SetAvatar")
            << avatarsInterface << "SetAvatar" << QVariantList{QVariantList{QVariant::fromValue(uchar(0x89)), QVariant::fromValue(uchar('P'))},
                            QStringLiteral("image/png")}
            << "SetAvatar" << 428 << 3u << true << invalidArgument
            << "QString Server::ConnectionInterfaceAvatarsAdaptor::SetAvatar(const QByteArray&, const QString&, "
               "const QDBusMessage&)";
        QTest::newRow("ClearAvatar")
            << avatarsInterface << "ClearAvatar" << QVariantList() << "ClearAvatar" << 404 << 3u << true
            << "org.freedesktop.Telepathy.Error.NetworkError"
            << "void Server::ConnectionInterfaceAvatarsAdaptor::ClearAvatar(const QDBusMessage&)";
        // GetContactListAttributes works in steps: it fetches the list with contactList, passes
        // the handles to GetContactAttributes, and the interface classes then add their
        // attributes. This row fails the first step. List state 2 is not answered with NotYet; the
        // call goes on to contactList and reports its code, 404 as NetworkError.
        QTest::newRow("GetContactListAttributes, list fails")
            << listInterface << "GetContactListAttributes" << QVariantList{QStringList(), false} << "contactList"
            << 404 << 2u << true << "org.freedesktop.Telepathy.Error.NetworkError" << listAttributes;
        // The second step fails: contactList has no code set and succeeds, then
        // GetContactAttributes returns 436.
        QTest::newRow("GetContactListAttributes, attributes fail")
            << listInterface << "GetContactListAttributes" << QVariantList{QStringList(), false}
            << "GetContactAttributes" << 436 << 3u << true << "org.freedesktop.Telepathy.Error.Disconnected"
            << listAttributes;
        // The third step fails. GetPresences runs only because presenceInterface is asked for, and
        // its code ends the whole call.
        QTest::newRow("GetContactListAttributes, presence fails")
            << listInterface << "GetContactListAttributes" << QVariantList{QStringList{presenceInterface}, false}
            << "GetPresences" << 436 << 3u << true << "org.freedesktop.Telepathy.Error.Disconnected"
            << listAttributes;
        // In list states 0 and 1 the call is answered with NotYet before contactList is asked. The
        // next row covers state 1 and also sets the hold argument to true, which makes no
        // difference to the refusal.
        QTest::newRow("GetContactListAttributes, state None")
            << listInterface << "GetContactListAttributes" << QVariantList{QStringList(), false} << "contactList"
            << 0 << 0u << false << notYet << listAttributes;
        QTest::newRow("GetContactListAttributes, state Waiting")
            << listInterface << "GetContactListAttributes" << QVariantList{QStringList(), true} << "contactList"
            << 0 << 1u << false << notYet << listAttributes;
        QTest::newRow("RequestSubscription")
            << listInterface << "RequestSubscription" << QVariantList{some, QStringLiteral("hello")}
            << "RequestSubscription" << 411 << 3u << true << "org.freedesktop.Telepathy.Error.NotImplemented"
            << requestSubscription;
        // RequestSubscription is refused in state 1 although the code is 0. Compare the
        // Unsubscribe row, which reaches the connection in the same state.
        QTest::newRow("RequestSubscription, state Waiting")
            << listInterface << "RequestSubscription" << QVariantList{some, QStringLiteral("hello")}
            << "RequestSubscription" << 0 << 1u << false << notYet << requestSubscription;
        QTest::newRow("AuthorizePublication")
            << listInterface << "AuthorizePublication" << QVariantList{some} << "AuthorizePublication" << 422 << 3u
            << true << "org.freedesktop.Telepathy.Error.InvalidHandle"
            << "void Server::ConnectionInterfaceContactListAdaptor::AuthorizePublication(const Tp::UIntList&, "
               "const QDBusMessage&)";
        QTest::newRow("RemoveContacts")
            << listInterface << "RemoveContacts" << QVariantList{some} << "RemoveContacts" << 436 << 3u << true
            << "org.freedesktop.Telepathy.Error.Disconnected"
            << "void Server::ConnectionInterfaceContactListAdaptor::RemoveContacts(const Tp::UIntList&, "
               "const QDBusMessage&)";
        // No NotYet here: in state 1 the call is passed on, and the error is the one the
        // connection returned.
        QTest::newRow("Unsubscribe, also while Waiting")
            << listInterface << "Unsubscribe" << QVariantList{some} << "Unsubscribe" << 404 << 1u << true
            << "org.freedesktop.Telepathy.Error.NetworkError"
            << "void Server::ConnectionInterfaceContactListAdaptor::Unsubscribe(const Tp::UIntList&, "
               "const QDBusMessage&)";
        QTest::newRow("Unpublish")
            << listInterface << "Unpublish" << QVariantList{some} << "Unpublish" << 422 << 3u << true
            << "org.freedesktop.Telepathy.Error.InvalidHandle"
            << "void Server::ConnectionInterfaceContactListAdaptor::Unpublish(const Tp::UIntList&, "
               "const QDBusMessage&)";
        // Download reaches the connection even in state 0, the state in which
        // GetContactListAttributes and AddToGroup are refused.
        QTest::newRow("Download")
            << listInterface << "Download" << QVariantList() << "Download" << 411 << 0u << true
            << "org.freedesktop.Telepathy.Error.NotImplemented"
            << "void Server::ConnectionInterfaceContactListAdaptor::Download(const QDBusMessage&)";
        // The common beginning of the group methods' texts; each row appends its own method name
        // and parameter types.
        const QString groupsText = QStringLiteral("void Server::ConnectionInterfaceContactGroupsAdaptor::");
        const QVariant friends = QStringLiteral("Friends");
        QTest::newRow("SetContactGroups")
            << groupsInterface << "SetContactGroups"
            << QVariantList{11u, QStringList{QStringLiteral("Friends"), QStringLiteral("Work")}} << "SetContactGroups"
            << 429 << 3u << true << "org.freedesktop.Telepathy.Error.NotAvailable"
            << groupsText + "SetContactGroups(uint, const QStringList&, const QDBusMessage&)";
        // The empty group list is not what is refused: forwardedCalls_data() sends the same list
        // in another row and it gets through. The list state 1 alone leads to NotYet.
        QTest::newRow("SetContactGroups, state Waiting")
            << groupsInterface << "SetContactGroups" << QVariantList{11u, QStringList()} << "SetContactGroups" << 0
            << 1u << false << notYet << groupsText + "SetContactGroups(uint, const QStringList&, const QDBusMessage&)";
        QTest::newRow("SetGroupMembers")
            << groupsInterface << "SetGroupMembers" << QVariantList{friends, some} << "SetGroupMembers" << 422 << 3u
            << true << "org.freedesktop.Telepathy.Error.InvalidHandle"
            << groupsText + "SetGroupMembers(const QString&, const Tp::UIntList&, const QDBusMessage&)";
        QTest::newRow("AddToGroup")
            << groupsInterface << "AddToGroup" << QVariantList{friends, some} << "AddToGroup" << 436 << 3u << true
            << "org.freedesktop.Telepathy.Error.Disconnected"
            << groupsText + "AddToGroup(const QString&, const Tp::UIntList&, const QDBusMessage&)";
        // The same arguments as in the row before, with only the state and the code changed to 0,
        // so the refusal can be put down to the list state.
        QTest::newRow("AddToGroup, state None")
            << groupsInterface << "AddToGroup" << QVariantList{friends, some} << "AddToGroup" << 0 << 0u << false
            << notYet << groupsText + "AddToGroup(const QString&, const Tp::UIntList&, const QDBusMessage&)";
        QTest::newRow("RemoveFromGroup")
            << groupsInterface << "RemoveFromGroup" << QVariantList{friends, some} << "RemoveFromGroup" << 404 << 3u
            << true << "org.freedesktop.Telepathy.Error.NetworkError"
            << groupsText + "RemoveFromGroup(const QString&, const Tp::UIntList&, const QDBusMessage&)";
        // State 2 lets a group method through, as it does GetContactListAttributes; the error
        // comes from the operation.
        QTest::newRow("RemoveGroup, list failed")
            << groupsInterface << "RemoveGroup" << QVariantList{friends} << "RemoveGroup" << 404 << 2u << true
            << "org.freedesktop.Telepathy.Error.NetworkError"
            << groupsText + "RemoveGroup(const QString&, const QDBusMessage&)";
        // "Old" is not among the connection's groups, yet the operation is reached. Whether a
        // group exists is for the connection to judge; the adaptor only passes on its code, 410 as
        // DoesNotExist.
        QTest::newRow("RenameGroup, no such group")
            << groupsInterface << "RenameGroup" << QVariantList{QStringLiteral("Old"), QStringLiteral("New")}
            << "RenameGroup" << 410 << 3u << true << "org.freedesktop.Telepathy.Error.DoesNotExist"
            << groupsText + "RenameGroup(const QString&, const QString&, const QDBusMessage&)";
        // "Work" is already a group name, and again the adaptor does not look: the connection is
        // called and its 429 becomes NotAvailable.
        QTest::newRow("RenameGroup, new name taken")
            << groupsInterface << "RenameGroup" << QVariantList{friends, QStringLiteral("Work")} << "RenameGroup"
            << 429 << 3u << true << "org.freedesktop.Telepathy.Error.NotAvailable"
            << groupsText + "RenameGroup(const QString&, const QString&, const QDBusMessage&)";
        QTest::newRow("RenameGroup, state Waiting")
            << groupsInterface << "RenameGroup" << QVariantList{friends, QStringLiteral("Pals")} << "RenameGroup"
            << 0 << 1u << false << notYet
            << groupsText + "RenameGroup(const QString&, const QString&, const QDBusMessage&)";
        // Like the row in which presence fails, but for the groups: contactGroups is asked because
        // groupsInterface is in the list, and its code fails the whole call.
        QTest::newRow("GetContactListAttributes, groups fail")
            << listInterface << "GetContactListAttributes" << QVariantList{QStringList{groupsInterface}, false}
            << "contactGroups" << 436 << 3u << true << "org.freedesktop.Telepathy.Error.Disconnected"
            << listAttributes;
        // Presence is gathered without trouble and the alias step then fails. The client gets an
        // error and not a map holding only the attributes collected so far.
        QTest::newRow("GetContactAttributes, alias fails")
            << contactsInterface << "GetContactAttributes"
            << QVariantList{some, QStringList{presenceInterface, aliasingInterface}, false} << "GetAliases" << 436
            << 3u << true << "org.freedesktop.Telepathy.Error.Disconnected"
            << "Tp::ContactAttributesMap Server::ConnectionInterfaceContactsAdaptor::GetContactAttributes("
               "Tp::UIntList, const QStringList&, bool, const QDBusMessage&)";
    }

    void errorReplies()
    {
        QFETCH(QString, interface);
        QFETCH(QString, method);
        QFETCH(QVariantList, arguments);
        QFETCH(QString, operation);
        QFETCH(int, code);
        QFETCH(uint, listState);
        QFETCH(bool, reached);
        QFETCH(QString, text);
        // The operation is the key, so the other steps of a composite method keep succeeding. For
        // the refused rows this stores 0, which leaves the adaptor as the only source of an error.
        m_connection->codes.insert(operation, code);
        m_connection->listState = listState;

        // The raw caller hands back a list of replies to one serial. An ordinary blocking call
        // returns a single message, and a second reply to the same call would go unnoticed.
        VeskoTest::RawCaller raw;
        QVERIFY(raw.isConnected());
        const QString busName = m_connection->getBusName();
        const QString path = m_connection->getObjectPath();
        const quint32 serial = raw.send(busName, path, interface, method, arguments);
        // A D-Bus message serial is never 0, so 0 here stands for a message that was not sent.
        QVERIFY(serial != 0);
        const QList<VeskoTest::RawReply> replies =
            raw.repliesTo(serial, busName, path, connectionInterface, QStringLiteral("GetStatus"));
        // An adaptor that sent an error and then also the normal return of its slot would show up
        // here with two replies.
        QCOMPARE(replies.size(), 1);
        QVERIFY(replies.constFirst().isError);
        // QTEST fetches the expected value itself from the column named by its second argument,
        // which is why errorName has no QFETCH above.
        QTEST(replies.constFirst().errorName, "errorName");
        // Comparing the whole list also makes sure that the error carries this one string and no
        // further ones.
        QCOMPARE(replies.constFirst().strings, QStringList{text});
        // Works in both directions: a refused call must leave no trace in the connection, and an
        // error expected from the operation must not have been produced before reaching it.
        QCOMPARE(m_connection->calls.contains(operation), reached);
    }

    // Code 0: the call reaches the operation with its arguments, and the
    // reply carries the operation's results.
    void forwardedCalls_data()
    {
        // "received" holds the arguments the operation must record, "results" the values of the
        // reply and "signature" the D-Bus types of the whole reply. A method without a result has
        // an empty signature and an empty result list.
        QTest::addColumn<QString>("interface");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QVariantList>("arguments");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QVariantList>("received");
        QTest::addColumn<QString>("signature");
        QTest::addColumn<QVariantList>("results");

        // The same variant is used for the argument sent and for the one the connection should
        // record, so a changed order or a lost handle on the way makes the row fail.
        const QVariant some = QVariant::fromValue(handles({11, 12}));
        const QVariant none = QVariant::fromValue(Tp::UIntList());
        // The length is given because the data contains a zero byte: one byte 0x89, three letters,
        // CR, LF, the zero and 0x1a make 8. Without the length, QByteArray would stop at the zero
        // and keep 6 bytes, and the row could not show that such a byte survives the bus.
        const QByteArray picture("\x89PNG\r\n\0\x1a", 8);

        QTest::newRow("SetPresence") << presenceInterface << "SetPresence"
                                     << QVariantList{QStringLiteral("away"), QStringLiteral("brb")} << "SetPresence"
                                     << QVariantList{QStringLiteral("away"), QStringLiteral("brb")} << ""
                                     << QVariantList();
        // The counterpart of the refused "dnd" row: an empty message counts as no message, so the
        // status is accepted.
        QTest::newRow("SetPresence, no message")
            << presenceInterface << "SetPresence" << QVariantList{QStringLiteral("dnd"), QString()} << "SetPresence"
            << QVariantList{QStringLiteral("dnd"), QString()} << "" << QVariantList();
        QTest::newRow("GetPresences")
            << presenceInterface << "GetPresences" << QVariantList{some} << "GetPresences" << QVariantList{some}
            << "a{u(uss)}"
            << QVariantList{QVariant::fromValue(Tp::SimpleContactPresences{{11, alicePresence}, {12, bobPresence}})};
        // An empty handle list is forwarded like any other. The test connection answers with its
        // two presences all the same, which shows that the adaptor neither cuts the call short nor
        // filters the reply by the handles asked for.
        QTest::newRow("GetPresences, no contacts")
            << presenceInterface << "GetPresences" << QVariantList{none} << "GetPresences" << QVariantList{none}
            << "a{u(uss)}"
            << QVariantList{QVariant::fromValue(Tp::SimpleContactPresences{{11, alicePresence}, {12, bobPresence}})};
        QTest::newRow("GetAliasFlags") << aliasingInterface << "GetAliasFlags" << QVariantList() << "GetAliasFlags"
                                       << QVariantList() << "u" << QVariantList{1u};
        QTest::newRow("RequestAliases")
            << aliasingInterface << "RequestAliases" << QVariantList{some} << "RequestAliases" << QVariantList{some}
            << "as" << QVariantList{QStringList{QStringLiteral("Alice"), QStringLiteral("Bob")}};
        QTest::newRow("GetAliases")
            << aliasingInterface << "GetAliases" << QVariantList{some} << "GetAliases" << QVariantList{some}
            << "a{us}"
            << QVariantList{QVariant::fromValue(Tp::AliasMap{{11, QStringLiteral("Alice")}, {12, QStringLiteral("Bob")}})};
        QTest::newRow("SetAliases")
            << aliasingInterface << "SetAliases"
            << QVariantList{QVariant::fromValue(Tp::AliasMap{{7, QStringLiteral("Me")}, {11, QStringLiteral("Al")}})}
            << "SetAliases"
            << QVariantList{QVariant::fromValue(Tp::AliasMap{{7, QStringLiteral("Me")}, {11, QStringLiteral("Al")}})}
            << "" << QVariantList();
        // Two contacts are asked for and one entry comes back, since the connection knows no token
        // for contact 12. The adaptor adds nothing for the missing one.
        QTest::newRow("GetKnownAvatarTokens")
            << avatarsInterface << "GetKnownAvatarTokens" << QVariantList{some} << "GetKnownAvatarTokens"
            << QVariantList{some} << "a{us}"
            << QVariantList{QVariant::fromValue(Tp::AvatarTokenMap{{11, QStringLiteral("tok-a")}})};
        QTest::newRow("RequestAvatars") << avatarsInterface << "RequestAvatars" << QVariantList{some}
                                        << "RequestAvatars" << QVariantList{some} << "" << QVariantList();
        // The token in the reply is the connection's newToken, which differs from the token known
        // for contact 11, so the two cannot be mistaken for each other.
        QTest::newRow("SetAvatar") << avatarsInterface << "SetAvatar"
                                   << QVariantList{picture, QStringLiteral("image/png")} << "SetAvatar"
                                   << QVariantList{picture, QStringLiteral("image/png")} << "s"
                                   << QVariantList{QStringLiteral("tok-self")};
        QTest::newRow("ClearAvatar") << avatarsInterface << "ClearAvatar" << QVariantList() << "ClearAvatar"
                                     << QVariantList() << "" << QVariantList();
        // No row here sets listState. The contact list and group rows rely on a new
        // RosterConnection starting in a state that the adaptors do not answer with NotYet.
        QTest::newRow("RequestSubscription")
            << listInterface << "RequestSubscription" << QVariantList{some, QStringLiteral("hello")}
            << "RequestSubscription" << QVariantList{some, QStringLiteral("hello")} << "" << QVariantList();
        QTest::newRow("AuthorizePublication") << listInterface << "AuthorizePublication" << QVariantList{some}
                                              << "AuthorizePublication" << QVariantList{some} << "" << QVariantList();
        QTest::newRow("RemoveContacts") << listInterface << "RemoveContacts" << QVariantList{some}
                                        << "RemoveContacts" << QVariantList{some} << "" << QVariantList();
        QTest::newRow("Unsubscribe") << listInterface << "Unsubscribe" << QVariantList{some} << "Unsubscribe"
                                     << QVariantList{some} << "" << QVariantList();
        // An empty handle list is not dropped by the adaptor; the operation is called with it.
        QTest::newRow("Unpublish") << listInterface << "Unpublish" << QVariantList{none} << "Unpublish"
                                   << QVariantList{none} << "" << QVariantList();
        QTest::newRow("Download") << listInterface << "Download" << QVariantList() << "Download" << QVariantList()
                                  << "" << QVariantList();
        const QVariant friends = QStringLiteral("Friends");
        const QVariant twoGroups = QStringList{QStringLiteral("Friends"), QStringLiteral("Work")};
        QTest::newRow("SetContactGroups")
            << groupsInterface << "SetContactGroups" << QVariantList{12u, twoGroups} << "SetContactGroups"
            << QVariantList{12u, twoGroups} << "" << QVariantList();
        // An empty list is a valid request and reaches the connection as an empty list; with
        // SetGroupMembers below it is the member list that may be empty.
        QTest::newRow("SetContactGroups, no groups")
            << groupsInterface << "SetContactGroups" << QVariantList{11u, QStringList()} << "SetContactGroups"
            << QVariantList{11u, QStringList()} << "" << QVariantList();
        QTest::newRow("SetGroupMembers") << groupsInterface << "SetGroupMembers" << QVariantList{friends, some}
                                         << "SetGroupMembers" << QVariantList{friends, some} << "" << QVariantList();
        QTest::newRow("SetGroupMembers, none") << groupsInterface << "SetGroupMembers" << QVariantList{friends, none}
                                               << "SetGroupMembers" << QVariantList{friends, none} << ""
                                               << QVariantList();
        QTest::newRow("AddToGroup") << groupsInterface << "AddToGroup" << QVariantList{friends, some} << "AddToGroup"
                                    << QVariantList{friends, some} << "" << QVariantList();
        QTest::newRow("RemoveFromGroup") << groupsInterface << "RemoveFromGroup" << QVariantList{friends, some}
                                         << "RemoveFromGroup" << QVariantList{friends, some} << "" << QVariantList();
        QTest::newRow("RemoveGroup") << groupsInterface << "RemoveGroup" << QVariantList{friends} << "RemoveGroup"
                                     << QVariantList{friends} << "" << QVariantList();
        // The old name goes first and the new one second. Both are strings, so the D-Bus signature
        // would not reveal an exchange; the comparison of the recorded arguments does.
        QTest::newRow("RenameGroup")
            << groupsInterface << "RenameGroup" << QVariantList{friends, QStringLiteral("Pals")} << "RenameGroup"
            << QVariantList{friends, QStringLiteral("Pals")} << "" << QVariantList();
    }

    void forwardedCalls()
    {
        QFETCH(QString, interface);
        QFETCH(QString, method);
        QFETCH(QVariantList, arguments);
        QFETCH(QString, operation);
        QFETCH(QVariantList, received);
        QFETCH(QVariantList, results);

        const QDBusMessage reply = callConnection(interface, method, arguments);
        // Checked first, so that an error reply is reported as such and not as a puzzling
        // difference in the arguments.
        QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
        // Exactly one call is expected. A connection asked twice could repeat a side effect, such
        // as a second subscription request.
        QCOMPARE(m_connection->calls.count(operation), 1);
        QCOMPARE(m_connection->lastArguments.value(operation), received);
        QTEST(reply.signature(), "signature");
        // The sizes must agree before the loop indexes both lists, as at() may not be used beyond
        // the end. For methods without a result this line also proves the reply empty, and the
        // loop does not run.
        QCOMPARE(reply.arguments().size(), results.size());
        // Maps of structs and the like arrive undecoded, so each value is turned into the type of
        // the expected one before the comparison.
        for (int i = 0; i < results.size(); ++i)
            QCOMPARE(decoded(reply.arguments().at(i), results.at(i)), results.at(i));
    }

    // Messages longer than MaximumStatusMessageLength reach the connection
    // cut to that many characters; 0 means no limit.
    void statusMessageLimit_data()
    {
        // "limit" is the connection's messageLimit, "message" what the client sends and
        // "forwarded" what the connection should record.
        QTest::addColumn<uint>("limit");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("forwarded");

        // 5000 characters with limit 0 must arrive whole. If 0 were taken as a length to cut to,
        // the message would arrive empty.
        const QString long_(5000, QLatin1Char('x'));
        QTest::newRow("no limit") << 0u << long_ << long_;
        // The 11 characters of "hello world" are cut to the first 5. The two rows after it stand
        // at and below the limit, where nothing may be removed.
        QTest::newRow("cut") << 5u << "hello world" << "hello";
        QTest::newRow("at the limit") << 5u << "hello" << "hello";
        QTest::newRow("shorter") << 5u << "hi" << "hi";
        // A QString counts UTF-16 units: the "a" is one, the emoji two and the "b" one, four in
        // all. A plain cut after 2 units would keep the "a" and the first half of the emoji. The
        // half is dropped too, so the result has one unit, fewer than the limit allows.
        QTest::newRow("no half character") << 2u << QStringLiteral("a\U0001F600b") << "a";
    }

    void statusMessageLimit()
    {
        QFETCH(uint, limit);
        QFETCH(QString, message);
        // Set after the service has started, so the adaptor has to read the limit when SetPresence
        // is called.
        m_connection->messageLimit = limit;
        const QDBusMessage reply =
            callConnection(presenceInterface, QStringLiteral("SetPresence"), {QStringLiteral("away"), message});
        QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
        // SetPresence records the status first and the message second, so index 1 is the message
        // after the cut. "away" is used because it accepts a message.
        QTEST(m_connection->lastArguments.value(QStringLiteral("SetPresence")).value(1).toString(), "forwarded");
    }

    // Get and GetAll carry the connection's values, chosen unlike the
    // defaults, in the property's signature.
    void properties_data()
    {
        // The rows name the expected values, but most of them are only set on the connection in
        // properties(). A change to one of these numbers or lists has to be made in both places.
        QTest::addColumn<QString>("interface");
        QTest::addColumn<QString>("property");
        QTest::addColumn<QString>("signature");
        QTest::addColumn<QVariant>("value");

        // Repeats the status map of init(), which properties() leaves alone; the two have to be
        // kept equal.
        QTest::newRow("Statuses") << presenceInterface << "Statuses" << "a{s(ubb)}"
                                  << QVariant::fromValue(Tp::SimpleStatusSpecMap{
                                         {QStringLiteral("available"), {2, true, true}},
                                         {QStringLiteral("away"), {3, true, true}},
                                         {QStringLiteral("dnd"), {6, true, false}},
                                         {QStringLiteral("offline"), {1, false, true}}});
        QTest::newRow("MaximumStatusMessageLength") << presenceInterface << "MaximumStatusMessageLength" << "u"
                                                    << QVariant(40u);
        QTest::newRow("SupportedAvatarMIMETypes")
            << avatarsInterface << "SupportedAvatarMIMETypes" << "as"
            << QVariant(QStringList{QStringLiteral("image/png"), QStringLiteral("image/jpeg")});
        // The order is the index order of the connection's avatarSizes, with height before width.
        // Sorting or regrouping the names would attach them to the wrong values.
        const char* sizes[] = {"MinimumAvatarHeight", "MinimumAvatarWidth", "RecommendedAvatarHeight",
                               "RecommendedAvatarWidth", "MaximumAvatarHeight", "MaximumAvatarWidth",
                               "MaximumAvatarBytes"};
        // Entry i expects 100 + i, from 100 for MinimumAvatarHeight to 106 for MaximumAvatarBytes.
        // As no two values are equal, properties read from each other's fields are found out.
        for (uint i = 0; i < 7; ++i)
            QTest::newRow(sizes[i]) << avatarsInterface << sizes[i] << "u" << QVariant(100u + i);
        QTest::newRow("ContactListState") << listInterface << "ContactListState" << "u" << QVariant(2u);
        QTest::newRow("ContactListPersists") << listInterface << "ContactListPersists" << "b" << QVariant(false);
        QTest::newRow("CanChangeContactList") << listInterface << "CanChangeContactList" << "b" << QVariant(true);
        QTest::newRow("RequestUsesMessage") << listInterface << "RequestUsesMessage" << "b" << QVariant(true);
        QTest::newRow("DownloadAtConnection") << listInterface << "DownloadAtConnection" << "b" << QVariant(false);
        QTest::newRow("DisjointGroups") << groupsInterface << "DisjointGroups" << "b" << QVariant(true);
        QTest::newRow("GroupStorage") << groupsInterface << "GroupStorage" << "u" << QVariant(2u);
        // The list includes "Empty", so a group without members has to be reported as well.
        QTest::newRow("Groups") << groupsInterface << "Groups" << "as" << QVariant(groupNames);
    }

    void properties()
    {
        QFETCH(QString, interface);
        QFETCH(QString, property);
        QFETCH(QString, signature);
        QFETCH(QVariant, value);
        // All values are set whichever property the row is about, because the rows share this
        // function and GetAll reads the whole interface each time.
        m_connection->messageLimit = 40;
        m_connection->mimeTypes = QStringList{QStringLiteral("image/png"), QStringLiteral("image/jpeg")};
        for (uint i = 0; i < 7; ++i)
            m_connection->avatarSizes[i] = 100 + i;
        m_connection->listState = 2;

        const QDBusMessage got =
            getProperty(m_connection->getBusName(), m_connection->getObjectPath(), interface, property);
        QCOMPARE(got.type(), QDBusMessage::ReplyMessage);
        const QVariant single = got.arguments().value(0).value<QDBusVariant>().variant();
        // The signature is checked apart from the value, since the comparison after decoding does
        // not by itself establish which D-Bus type was sent.
        QCOMPARE(signatureOf(single), signature);
        QCOMPARE(decoded(single, value), value);

        // GetAll is a second way to the same values and is checked separately. Its map holds the
        // values directly, so the unwrapping done for Get is not needed.
        const QDBusMessage all = getAllProperties(m_connection->getBusName(), m_connection->getObjectPath(), interface);
        QCOMPARE(all.type(), QDBusMessage::ReplyMessage);
        const QVariantMap map = qdbus_cast<QVariantMap>(all.arguments().value(0));
        // If GetAll left the property out, map.value() would give an invalid variant, which has no
        // such signature, so a missing property fails here.
        QCOMPARE(signatureOf(map.value(property)), signature);
        QCOMPARE(decoded(map.value(property), value), value);
    }

    // What a connection gets without overriding the operations that have a
    // default.
    void defaults_data()
    {
        // An empty errorName stands for success. An invalid "result" means that the reply's value
        // is not compared, as for the errors and for Download.
        QTest::addColumn<QString>("interface");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QVariantList>("arguments");
        QTest::addColumn<QString>("errorName");
        QTest::addColumn<QVariant>("result");

        const QVariant some = QVariant::fromValue(handles({11, 12}));
        const QString notImplemented = QStringLiteral("org.freedesktop.Telepathy.Error.NotImplemented");
        QTest::newRow("GetAliasFlags") << aliasingInterface << "GetAliasFlags" << QVariantList() << "" << QVariant(0u);
        // The aliases are known as a map, 11 to Alice and 12 to Bob, but RequestAliases returns a
        // list whose places match the handles asked for. Asking for 12 and then 11 must give Bob
        // and then Alice; a list taken in map order, or the connection's orderedAliases, would
        // have them the other way round.
        QTest::newRow("RequestAliases, from GetAliases")
            << aliasingInterface << "RequestAliases" << QVariantList{QVariant::fromValue(handles({12, 11}))} << ""
            << QVariant(QStringList{QStringLiteral("Bob"), QStringLiteral("Alice")});
        // GetAliases has no entry for 13. A shorter list would shift the aliases against the
        // handles, so the default answers with InvalidHandle for the whole request.
        QTest::newRow("RequestAliases, one left out")
            << aliasingInterface << "RequestAliases" << QVariantList{QVariant::fromValue(handles({11, 13}))}
            << "org.freedesktop.Telepathy.Error.InvalidHandle" << QVariant();
        QTest::newRow("SetAliases") << aliasingInterface << "SetAliases"
                                    << QVariantList{QVariant::fromValue(Tp::AliasMap{{7, QStringLiteral("Me")}})}
                                    << notImplemented << QVariant();
        QTest::newRow("SetAvatar") << avatarsInterface << "SetAvatar"
                                   << QVariantList{QByteArray("x"), QStringLiteral("image/png")} << notImplemented
                                   << QVariant();
        QTest::newRow("ClearAvatar") << avatarsInterface << "ClearAvatar" << QVariantList() << notImplemented
                                     << QVariant();
        // These methods take nothing but a handle list, so the name can serve as both the row's
        // title and the method. RequestSubscription needs a message as well and has its own row.
        for (const char* method : {"AuthorizePublication", "RemoveContacts", "Unsubscribe", "Unpublish"})
            QTest::newRow(method) << listInterface << method << QVariantList{some} << notImplemented << QVariant();
        QTest::newRow("RequestSubscription") << listInterface << "RequestSubscription"
                                             << QVariantList{some, QString()} << notImplemented << QVariant();
        // Download is the exception among the contact list methods here: its default succeeds and
        // returns nothing instead of answering NotImplemented.
        QTest::newRow("Download") << listInterface << "Download" << QVariantList() << "" << QVariant();
        const QVariant friends = QStringLiteral("Friends");
        QTest::newRow("SetContactGroups") << groupsInterface << "SetContactGroups"
                                          << QVariantList{11u, QStringList{QStringLiteral("Friends")}}
                                          << notImplemented << QVariant();
        for (const char* method : {"SetGroupMembers", "AddToGroup", "RemoveFromGroup"})
            QTest::newRow(method) << groupsInterface << method << QVariantList{friends, some} << notImplemented
                                  << QVariant();
        QTest::newRow("RemoveGroup") << groupsInterface << "RemoveGroup" << QVariantList{friends} << notImplemented
                                     << QVariant();
        QTest::newRow("RenameGroup") << groupsInterface << "RenameGroup"
                                     << QVariantList{friends, QStringLiteral("Pals")} << notImplemented << QVariant();
    }

    void defaults()
    {
        QFETCH(QString, interface);
        QFETCH(QString, method);
        QFETCH(QVariantList, arguments);
        QFETCH(QString, errorName);
        QFETCH(QVariant, result);
        // Makes the connection fall back on the library's defaults. It has to come before the
        // call, since init() has already built a connection that uses its own versions.
        m_connection->overrideDefaults = false;

        const QDBusMessage reply = callConnection(interface, method, arguments);
        // errorName() is empty for a normal reply, so this one comparison covers both the rows
        // that succeed and those that fail.
        QCOMPARE(reply.errorName(), errorName);
        if (result.isValid())
            QCOMPARE(reply.arguments().value(0), result);
    }

    void defaultProperties()
    {
        m_connection->overrideDefaults = false;
        // The whole GetAll map is compared, so a property that is missing, and one that is added
        // to the interface without a line here, both make the test fail.
        const QVariantMap zero{{QStringLiteral("MinimumAvatarHeight"), 0u},
                               {QStringLiteral("MinimumAvatarWidth"), 0u},
                               {QStringLiteral("RecommendedAvatarHeight"), 0u},
                               {QStringLiteral("RecommendedAvatarWidth"), 0u},
                               {QStringLiteral("MaximumAvatarHeight"), 0u},
                               {QStringLiteral("MaximumAvatarWidth"), 0u},
                               {QStringLiteral("MaximumAvatarBytes"), 0u},
                               {QStringLiteral("SupportedAvatarMIMETypes"), QStringList()}};
        QCOMPARE(qdbus_cast<QVariantMap>(getAllProperties(m_connection->getBusName(), m_connection->getObjectPath(),
                                                          avatarsInterface).arguments().value(0)),
                 zero);
        // By default the state is 3, one in which the list methods are not refused, so a
        // connection that never mentions a state can still serve its list.
        const QVariantMap list{{QStringLiteral("ContactListState"), 3u},
                               {QStringLiteral("ContactListPersists"), true},
                               {QStringLiteral("CanChangeContactList"), false},
                               {QStringLiteral("RequestUsesMessage"), false},
                               {QStringLiteral("DownloadAtConnection"), true}};
        QCOMPARE(qdbus_cast<QVariantMap>(getAllProperties(m_connection->getBusName(), m_connection->getObjectPath(),
                                                          listInterface).arguments().value(0)),
                 list);
        // Groups still holds the names set in init(): the flag that switches to the defaults does
        // not affect the list of groups, only the two properties beside it.
        const QVariantMap groups{{QStringLiteral("DisjointGroups"), false},
                                 {QStringLiteral("GroupStorage"), 0u},
                                 {QStringLiteral("Groups"), groupNames}};
        QCOMPARE(qdbus_cast<QVariantMap>(getAllProperties(m_connection->getBusName(), m_connection->getObjectPath(),
                                                          groupsInterface).arguments().value(0)),
                 groups);
        // The limit is fetched alone because GetAll on this interface would also bring Statuses,
        // which comes from init() and holds structs that would need decoding first.
        const QDBusMessage limit = getProperty(m_connection->getBusName(), m_connection->getObjectPath(),
                                               presenceInterface, QStringLiteral("MaximumStatusMessageLength"));
        QCOMPARE(limit.arguments().value(0).value<QDBusVariant>().variant(), QVariant(0u));
    }

    // GetContactAttributes: the connection's own answer decides which
    // contacts there are and keeps its values; the interface classes add
    // what the call asks for.
    void contactAttributes_data()
    {
        // "ownAlias" lets the connection itself supply an alias for contact 11,
        // "defaultSubscriptions" switches to the library's defaults, and "consulted" names the
        // operations that must be called. Operations on the checked list that a row does not name
        // must not be called.
        QTest::addColumn<QStringList>("interfaces");
        QTest::addColumn<bool>("ownAlias");
        QTest::addColumn<bool>("defaultSubscriptions");
        QTest::addColumn<uint>("listState");
        QTest::addColumn<Tp::ContactAttributesMap>("expected");
        QTest::addColumn<QStringList>("consulted");

        Tp::ContactAttributesMap plain = identifiers();
        // Only the connection's base interface is asked for, so the identifiers come back as they
        // are and no interface class may be consulted.
        QTest::newRow("none of them") << QStringList{connectionInterface} << false << false << 3u << plain
                                      << QStringList();

        Tp::ContactAttributesMap presenceAndAlias = identifiers();
        presenceAndAlias[11].insert(presenceAttribute, QVariant::fromValue(alicePresence));
        presenceAndAlias[11].insert(aliasAttribute, QStringLiteral("Alice"));
        presenceAndAlias[12].insert(presenceAttribute, QVariant::fromValue(bobPresence));
        presenceAndAlias[12].insert(aliasAttribute, QStringLiteral("Bob"));
        QTest::newRow("presence and alias") << QStringList{presenceInterface, aliasingInterface} << false << false
                                            << 3u << presenceAndAlias
                                            << QStringList{QStringLiteral("GetPresences"), QStringLiteral("GetAliases")};

        Tp::ContactAttributesMap own = identifiers();
        // The connection says "Own" for contact 11 while GetAliases would say "Alice". The value
        // already present wins, and only contact 12, which has none, gets the gathered "Bob".
        own[11].insert(aliasAttribute, QStringLiteral("Own"));
        own[12].insert(aliasAttribute, QStringLiteral("Bob"));
        QTest::newRow("the connection's own value stays")
            << QStringList{aliasingInterface} << true << false << 3u << own << QStringList{QStringLiteral("GetAliases")};

        Tp::ContactAttributesMap token = identifiers();
        // Contact 12 gets no token key at all. An empty string would tell the client something
        // else, namely that a token is known.
        token[11].insert(tokenAttribute, QStringLiteral("tok-a"));
        QTest::newRow("token only where known") << QStringList{avatarsInterface} << false << false << 3u << token
                                                << QStringList{QStringLiteral("GetKnownAvatarTokens")};

        // Both contacts get their two states, but publish-request appears only for 12, whose
        // roster entry has a message. Contact 11 has an empty one, and the key is left out.
        Tp::ContactAttributesMap states = identifiers();
        states[11].insert(subscribeAttribute, 4u);
        states[11].insert(publishAttribute, 4u);
        states[12].insert(subscribeAttribute, 3u);
        states[12].insert(publishAttribute, 3u);
        states[12].insert(requestAttribute, QStringLiteral("let me in"));
        QTest::newRow("list states") << QStringList{listInterface} << false << false << 3u << states
                                     << QStringList{QStringLiteral("contactSubscriptions")};
        // With the defaults the same states are read from the contact list, so
        // contactSubscriptions must not be recorded.
        QTest::newRow("list states, default from the list")
            << QStringList{listInterface} << false << true << 3u << states << QStringList();
        // In state 1 there is no list to take the states from. The call still succeeds and the
        // contacts come back with their identifiers only, unlike GetContactListAttributes, which
        // answers NotYet in that state.
        QTest::newRow("list states, default before the list")
            << QStringList{listInterface} << false << true << 1u << plain << QStringList();

        Tp::ContactAttributesMap grouped = identifiers();
        grouped[11].insert(groupsAttribute, QStringList{QStringLiteral("Friends")});
        grouped[12].insert(groupsAttribute, QStringList{QStringLiteral("Friends"), QStringLiteral("Work")});
        QTest::newRow("groups") << QStringList{groupsInterface} << false << false << 3u << grouped
                                << QStringList{QStringLiteral("contactGroups")};

        // A connection that writes the presence attribute itself is asked
        // for it instead of GetPresences.
        Tp::ContactAttributesMap filled = identifiers();
        // A string takes the place of the presence struct, so the value can only have come from
        // the connection's own writing and not from GetPresences.
        filled[11].insert(presenceAttribute, QStringLiteral("filled"));
        filled[12].insert(presenceAttribute, QStringLiteral("filled"));
        QTest::newRow("presence written by the connection")
            << QStringList{presenceInterface} << false << false << 9u << filled
            << QStringList{QStringLiteral("presenceAttributes")};
    }

    void contactAttributes()
    {
        QFETCH(QStringList, interfaces);
        QFETCH(bool, ownAlias);
        QFETCH(bool, defaultSubscriptions);
        QFETCH(uint, listState);
        QFETCH(Tp::ContactAttributesMap, expected);
        QFETCH(QStringList, consulted);
        // Changes the answer of this row's connection only; init() builds the attributes anew for
        // the next row.
        if (ownAlias)
            m_connection->attributes[11].insert(aliasAttribute, QStringLiteral("Own"));
        // The column is the reverse of the field: true for the defaults means that the overrides
        // are off.
        m_connection->overrideDefaults = !defaultSubscriptions;
        // 9, no list state, marks the row whose connection writes presences.
        m_connection->fillPresences = listState == 9;
        m_connection->listState = listState == 9 ? 3 : listState;
        // Known to the interface classes, but not a contact to the connection.
        m_connection->presences.insert(13, alicePresence);
        m_connection->roster.insert(13, {4, 4, QString()});
        m_connection->memberships.insert(13, {QStringLiteral("Work")});

        // Three handles are asked for, but the connection's answer knows only 11 and 12, so 13
        // must be missing from the reply although the interface classes could describe it.
        const QDBusMessage reply = callConnection(
            contactsInterface, QStringLiteral("GetContactAttributes"),
            {QVariant::fromValue(handles({11, 12, 13})), interfaces, false});
        QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
        QCOMPARE(normalized(qdbus_cast<Tp::ContactAttributesMap>(reply.arguments().value(0))), expected);
        for (const QString& operation : consulted) {
            QCOMPARE(m_connection->calls.count(operation), 1);
            // The operations have to be asked about the contacts in the connection's answer, 11
            // and 12, and not about the three handles of the request.
            QCOMPARE(m_connection->lastArguments.value(operation).value(0), QVariant::fromValue(handles({11, 12})));
        }
        // Goes through the operations that gather attributes and demands that those called are
        // exactly those expected. This catches needless queries, such as GetPresences being called
        // next to presenceAttributes.
        for (const char* operation :
             {"GetPresences", "GetAliases", "GetKnownAvatarTokens", "contactSubscriptions", "presenceAttributes",
              "contactGroups"})
            QCOMPARE(m_connection->calls.contains(QLatin1String(operation)), consulted.contains(QLatin1String(operation)));
    }

    // GetContactListAttributes: the contacts of the list, with the list's
    // attributes always and the others as asked, through the connection's
    // GetContactAttributes.
    void contactListAttributes_data()
    {
        // "hold" must be passed on unchanged, and "forwarded" is the list of interfaces the
        // connection's GetContactAttributes should receive. It differs from "interfaces" where the
        // list's own interface was not asked for.
        QTest::addColumn<QStringList>("interfaces");
        QTest::addColumn<bool>("hold");
        QTest::addColumn<bool>("defaultSubscriptions");
        QTest::addColumn<QStringList>("forwarded");
        QTest::addColumn<Tp::ContactAttributesMap>("expected");

        Tp::ContactAttributesMap states = identifiers();
        states[11].insert(subscribeAttribute, 4u);
        states[11].insert(publishAttribute, 4u);
        states[12].insert(subscribeAttribute, 3u);
        states[12].insert(publishAttribute, 3u);
        states[12].insert(requestAttribute, QStringLiteral("let me in"));
        // Nothing is asked for, yet the list's interface is forwarded, so the states are in the
        // reply.
        QTest::newRow("nothing asked") << QStringList() << false << false << QStringList{listInterface} << states;
        // The interface is already in the request and must be forwarded once, not twice.
        QTest::newRow("list asked") << QStringList{listInterface} << true << false << QStringList{listInterface}
                                    << states;

        Tp::ContactAttributesMap withPresence = states;
        withPresence[11].insert(presenceAttribute, QVariant::fromValue(alicePresence));
        withPresence[12].insert(presenceAttribute, QVariant::fromValue(bobPresence));
        // The added list interface goes behind those the client named; the comparison of the
        // forwarded arguments depends on that order.
        QTest::newRow("presence asked") << QStringList{presenceInterface} << true << false
                                        << QStringList{presenceInterface, listInterface} << withPresence;
        // The default states come from the list the call fetched, not from
        // a second contactList().
        QTest::newRow("nothing asked, default states")
            << QStringList() << false << true << QStringList{listInterface} << states;
        // Both sources work together here: the states are taken from the fetched list by default,
        // while the presences are still gathered because the client asked for them.
        QTest::newRow("presence asked, default states") << QStringList{presenceInterface} << true << true
                                                        << QStringList{presenceInterface, listInterface}
                                                        << withPresence;

        // Starts from the states because the list's attributes stay in the reply beside the
        // groups.
        Tp::ContactAttributesMap withGroups = states;
        withGroups[11].insert(groupsAttribute, QStringList{QStringLiteral("Friends")});
        withGroups[12].insert(groupsAttribute, QStringList{QStringLiteral("Friends"), QStringLiteral("Work")});
        QTest::newRow("groups asked") << QStringList{groupsInterface} << false << false
                                      << QStringList{groupsInterface, listInterface} << withGroups;
    }

    void contactListAttributes()
    {
        QFETCH(QStringList, interfaces);
        QFETCH(bool, hold);
        QFETCH(bool, defaultSubscriptions);
        QFETCH(QStringList, forwarded);
        QFETCH(Tp::ContactAttributesMap, expected);
        m_connection->overrideDefaults = !defaultSubscriptions;

        const QDBusMessage reply =
            callConnection(listInterface, QStringLiteral("GetContactListAttributes"), {interfaces, hold});
        QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
        QCOMPARE(normalized(qdbus_cast<Tp::ContactAttributesMap>(reply.arguments().value(0))), expected);
        // Checks the inner call: the handles are those of the roster, 11 and 12, followed by the
        // completed interface list and the hold flag. The request itself names no handles, so they
        // can only come from contactList.
        QCOMPARE(m_connection->lastArguments.value(QStringLiteral("GetContactAttributes")),
                 (QVariantList{QVariant::fromValue(handles({11, 12})), forwarded, hold}));
        // One fetch has to serve both the choice of contacts and, with the defaults, their states.
        // A second one could return a list that has changed in between.
        QCOMPARE(m_connection->calls.count(QStringLiteral("contactList")), 1);
        // With the defaults the states come from the fetched list and the connection's own
        // operation stays unused; otherwise it must have been asked about the contacts of that
        // list.
        if (defaultSubscriptions)
            QVERIFY(!m_connection->calls.contains(QStringLiteral("contactSubscriptions")));
        else
            QCOMPARE(m_connection->lastArguments.value(QStringLiteral("contactSubscriptions")),
                     QVariantList{QVariant::fromValue(handles({11, 12}))});
    }

    // A signal the connection emits goes on the bus once, from the
    // connection's path, under the interface whose adaptor declares it.
    void signalsRelayed_data()
    {
        // "name" is used both for the signal emitted on the connection object and for the one
        // awaited on the bus, so the two have to be spelled alike.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("interface");
        QTest::addColumn<QVariantList>("arguments");

        // The two states differ, 4 and 3, so that an exchange of these fields on the way would be
        // noticed.
        const Tp::ContactSubscriptionMap changes{{11, {4, 3, QStringLiteral("hi")}}};
        QTest::newRow("PresencesChanged")
            << "PresencesChanged" << presenceInterface
            << QVariantList{QVariant::fromValue(Tp::SimpleContactPresences{{11, alicePresence}})};
        QTest::newRow("AliasesChanged")
            << "AliasesChanged" << aliasingInterface
            << QVariantList{QVariant::fromValue(Tp::AliasPairList{{11, QStringLiteral("Alice")}})};
        QTest::newRow("AvatarUpdated") << "AvatarUpdated" << avatarsInterface
                                       << QVariantList{11u, QStringLiteral("tok")};
        // The length of 4 keeps the zero byte at the end of the data. Built from the literal
        // alone, the array would end after "img" and the row would no longer cover binary content.
        QTest::newRow("AvatarRetrieved")
            << "AvatarRetrieved" << avatarsInterface
            << QVariantList{11u, QStringLiteral("tok"), QByteArray("img\0", 4), QStringLiteral("image/png")};
        QTest::newRow("ContactListStateChanged") << "ContactListStateChanged" << listInterface << QVariantList{3u};
        // The last two arguments have the same type. They name different contacts, 11 and 12, so
        // passing them on in the wrong order makes the row fail.
        QTest::newRow("ContactsChangedWithID")
            << "ContactsChangedWithID" << listInterface
            << QVariantList{QVariant::fromValue(changes),
                            QVariant::fromValue(Tp::HandleIdentifierMap{{11, QStringLiteral("alice@x")}}),
                            QVariant::fromValue(Tp::HandleIdentifierMap{{12, QStringLiteral("bob@x")}})};
        QTest::newRow("ContactsChanged") << "ContactsChanged" << listInterface
                                         << QVariantList{QVariant::fromValue(changes),
                                                         QVariant::fromValue(handles({12}))};
        // One name in the second argument and two in the third: both are string lists, and only
        // their contents show whether they were exchanged.
        QTest::newRow("GroupsChanged")
            << "GroupsChanged" << groupsInterface
            << QVariantList{QVariant::fromValue(handles({11, 12})), QStringList{QStringLiteral("Pals")},
                            QStringList{QStringLiteral("Friends"), QStringLiteral("Work")}};
        QTest::newRow("GroupsCreated") << "GroupsCreated" << groupsInterface
                                       << QVariantList{QStringList{QStringLiteral("Pals"), QStringLiteral("Gym")}};
        QTest::newRow("GroupRenamed") << "GroupRenamed" << groupsInterface
                                      << QVariantList{QStringLiteral("Friends"), QStringLiteral("Pals")};
        QTest::newRow("GroupsRemoved") << "GroupsRemoved" << groupsInterface
                                       << QVariantList{QStringList{QStringLiteral("Work")}};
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
        call(QDBusConnection(m_connection->getBusName()).baseService(), QStringLiteral("/"),
             QStringLiteral("org.freedesktop.DBus.Peer"), QStringLiteral("Ping"));
        QCOMPARE(spy.messages().size(), 1);
        const QDBusMessage message = spy.messages().constFirst();
        QCOMPARE(message.interface(), interface);
        QCOMPARE(message.arguments().size(), arguments.size());
        for (int i = 0; i < arguments.size(); ++i)
            QCOMPARE(decoded(message.arguments().at(i), arguments.at(i)), arguments.at(i));
    }
};

// Stands after the class because it names it. The .moc file included below is needed because a
// Q_OBJECT class defined in a .cpp file has its meta-object code generated there, and that code
// needs the full class definition before it.
VESKO_TEST_MAIN(TestConnectionInterfaceAdaptors)

#include "tst-connection-interface-adaptors.moc"
