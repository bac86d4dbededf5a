// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

// The stores a base connection can carry (presence, aliases, avatars, the
// contact list and its groups): what the integrator sets is what clients read, each change
// is announced once, and the attributes reach GetContactAttributes.


#include <telepathy-vesko/base/alias-store.h>
#include <telepathy-vesko/base/avatar-store.h>
#include <telepathy-vesko/base/base-connection.h>
#include <telepathy-vesko/base/contact-groups-store.h>
#include <telepathy-vesko/base/contact-list-store.h>
#include <telepathy-vesko/base/presence-store.h>
#include <telepathy-vesko/server/register-types.h>
#include <telepathy-vesko/test/bus-signal-spy.h>
#include <telepathy-vesko/test/bus-test.h>
#include <telepathy-vesko/test/test-main.h>

#include <QSignalSpy>

#include <TelepathyQt/Constants>
#include <TelepathyQt/Types>

using namespace VeskoTest;

namespace {

const int PermissionDenied = 414;
const int InvalidHandle = 422;
const int InvalidArgument = 428;

class StoreConnection : public Server::BaseConnection,
                        public Server::PresenceStore,
                        public Server::AliasStore,
                        public Server::AvatarStore,
                        public Server::ContactListStore,
                        public Server::ContactGroupsStore
{
public:
    explicit StoreConnection(const QString& name)
        : BaseConnection(QStringLiteral("cm"), QStringLiteral("proto"), name, nullptr)
        , PresenceStore(this)
        , AliasStore(this)
        , AvatarStore(this)
        , ContactListStore(this)
        , ContactGroupsStore(this)
    {
        handles().addHandleType(Tp::HandleTypeContact, Server::HandleRepository::caseFolded);
        setSelfIdentifier(QStringLiteral("me"));
    }

    uint contact(const QString& id) { return handles().ensureHandle(Tp::HandleTypeContact, id); }
    void connectNow()
    {
        Connect();
        BusTest::waitFor([this]() { return status() == Tp::ConnectionStatusConnected; });
    }
};

Tp::SimplePresence presenceOf(const QList<QVariant>& emission, uint contact)
{
    return emission.at(0).value<Tp::SimpleContactPresences>().value(contact);
}

} // namespace

class TestConnectionStores : public BusTest
{
    Q_OBJECT

    int m_serial = 0;
    QString nextName() { return QStringLiteral("stores%1").arg(++m_serial); }

private Q_SLOTS:
    void initTestCase()
    {
        Tp::registerTypes();
        Server::registerTypes();
    }

    void selfPresenceFollowsTheStatus()
    {
        StoreConnection connection(nextName());
        const uint me = connection.selfHandle();
        QSignalSpy changed(&connection, &StoreConnection::PresencesChanged);
        QCOMPARE(connection.presence(me).status, QStringLiteral("offline"));
        // Asked for before connecting, published on connecting.
        QCOMPARE(connection.SetPresence(QStringLiteral("away"), QStringLiteral("hello world")), 0);
        QCOMPARE(changed.size(), 0);
        connection.connectNow();
        QCOMPARE(changed.size(), 1);
        QCOMPARE(presenceOf(changed.at(0), me).status, QStringLiteral("away"));
        QCOMPARE(presenceOf(changed.at(0), me).statusMessage, QStringLiteral("hello world"));
        QCOMPARE(presenceOf(changed.at(0), me).type, uint(Tp::ConnectionPresenceTypeAway));

        QCOMPARE(connection.SetPresence(QStringLiteral("away"), QStringLiteral("hello world")), 0);
        QCOMPARE(connection.SetPresence(QStringLiteral("offline"), QString()), InvalidArgument);
        QCOMPARE(connection.SetPresence(QStringLiteral("dancing"), QString()), InvalidArgument);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(connection.SetPresence(QStringLiteral("available"), QString()), 0);
        QCOMPARE(changed.size(), 2);
    }

    void contactPresences()
    {
        StoreConnection connection(nextName());
        const uint bob = connection.contact(QStringLiteral("bob"));
        connection.connectNow();
        QSignalSpy changed(&connection, &StoreConnection::PresencesChanged);
        Tp::SimpleContactPresences presences;
        QCOMPARE(connection.GetPresences({bob}, presences), 0);
        QCOMPARE(presences.value(bob).type, uint(Tp::ConnectionPresenceTypeUnknown));

        connection.setPresence(bob, QStringLiteral("busy"), QStringLiteral("in a meeting"));
        connection.setPresence(bob, QStringLiteral("busy"), QStringLiteral("in a meeting")); // no change
        connection.setPresence(bob, QStringLiteral("dancing"));                             // no such status
        connection.setPresence(4242, QStringLiteral("away"));                               // no such contact
        QCOMPARE(changed.size(), 1);
        QCOMPARE(presenceOf(changed.at(0), bob).type, uint(Tp::ConnectionPresenceTypeBusy));
        presences.clear();
        QCOMPARE(connection.GetPresences({bob}, presences), 0);
        QCOMPARE(presences.value(bob).statusMessage, QStringLiteral("in a meeting"));
        QCOMPARE(connection.GetPresences({bob, 4242}, presences), InvalidHandle);
    }

    void aliases()
    {
        StoreConnection connection(nextName());
        const uint me = connection.selfHandle();
        const uint bob = connection.contact(QStringLiteral("Bob"));
        QSignalSpy changed(&connection, &StoreConnection::AliasesChanged);
        QCOMPARE(connection.alias(bob), QStringLiteral("bob"));
        connection.setAlias(bob, QStringLiteral("Robert"));
        connection.setAlias(bob, QStringLiteral("Robert"));
        QCOMPARE(changed.size(), 1);
        Tp::AliasMap aliases;
        QCOMPARE(connection.GetAliases({bob, me}, aliases), 0);
        QCOMPARE(aliases.value(bob), QStringLiteral("Robert"));
        QCOMPARE(aliases.value(me), QStringLiteral("me"));

        // Clients may rename the user, not the contacts; a refused call changes nothing.
        QCOMPARE(connection.SetAliases({{me, QStringLiteral("Myself")}, {bob, QStringLiteral("Bobby")}}),
                 PermissionDenied);
        QCOMPARE(connection.SetAliases({{4242, QStringLiteral("Nobody")}}), InvalidHandle);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(connection.SetAliases({{me, QStringLiteral("Myself")}}), 0);
        QCOMPARE(changed.size(), 2);
        QCOMPARE(changed.at(1).at(0).value<Tp::AliasPairList>().first().alias, QStringLiteral("Myself"));
    }

    void avatars()
    {
        StoreConnection connection(nextName());
        const uint bob = connection.contact(QStringLiteral("bob"));
        const uint carol = connection.contact(QStringLiteral("carol"));
        QSignalSpy updated(&connection, &StoreConnection::AvatarUpdated);
        QSignalSpy retrieved(&connection, &StoreConnection::AvatarRetrieved);
        connection.setAvatar(bob, QStringLiteral("t1"), QByteArray("png bytes"), QStringLiteral("image/png"));
        connection.setAvatar(bob, QStringLiteral("t1"), QByteArray("png bytes"), QStringLiteral("image/png"));
        QCOMPARE(updated.size(), 1);

        Tp::AvatarTokenMap tokens;
        QCOMPARE(connection.GetKnownAvatarTokens({bob, carol}, tokens), 0);
        QCOMPARE(tokens.keys(), QList<uint>{bob}); // carol's picture is not known
        QCOMPARE(connection.RequestAvatars({bob, carol}), 0);
        QCOMPARE(retrieved.size(), 1);
        QCOMPARE(retrieved.at(0).at(2).toByteArray(), QByteArray("png bytes"));
        QCOMPARE(connection.RequestAvatars({4242}), InvalidHandle);

        QString token;
        QCOMPARE(connection.SetAvatar(QByteArray("gif"), QStringLiteral("image/gif"), token), InvalidArgument);
        QCOMPARE(connection.SetAvatar(QByteArray("me"), QStringLiteral("image/png"), token), 0);
        QVERIFY(!token.isEmpty());
        QCOMPARE(connection.avatarToken(connection.selfHandle()), token);
        QCOMPARE(connection.ClearAvatar(), 0);
        QCOMPARE(updated.size(), 3);
        QCOMPARE(updated.at(2).at(1).toString(), QString());
    }

    void contactList()
    {
        StoreConnection connection(nextName());
        const uint bob = connection.contact(QStringLiteral("bob"));
        QSignalSpy state(&connection, &StoreConnection::ContactListStateChanged);
        QSignalSpy withId(&connection, &StoreConnection::ContactsChangedWithID);
        QSignalSpy changed(&connection, &StoreConnection::ContactsChanged);
        QCOMPARE(connection.contactListState(), uint(Tp::ContactListStateNone));
        connection.setSubscription(bob, Tp::SubscriptionStateYes, Tp::SubscriptionStateAsk, QStringLiteral("hi"));
        connection.setSubscription(bob, Tp::SubscriptionStateYes, Tp::SubscriptionStateAsk, QStringLiteral("hi"));
        connection.setSubscription(4242, Tp::SubscriptionStateYes, Tp::SubscriptionStateYes);
        connection.setContactListState(Tp::ContactListStateSuccess);
        connection.setContactListState(Tp::ContactListStateSuccess);
        QCOMPARE(state.size(), 1);
        QCOMPARE(withId.size(), 1);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(withId.at(0).at(1).value<Tp::HandleIdentifierMap>().value(bob), QStringLiteral("bob"));
        Tp::ContactSubscriptionMap list;
        QCOMPARE(connection.contactList(list), 0);
        QCOMPARE(list.value(bob).publish, uint(Tp::SubscriptionStateAsk));
        QCOMPARE(list.value(bob).publishRequest, QStringLiteral("hi"));

        connection.removeContact(bob);
        connection.removeContact(bob);
        QCOMPARE(changed.size(), 2);
        QCOMPARE(changed.at(1).at(1).value<Tp::UIntList>(), Tp::UIntList{bob});
        QCOMPARE(withId.at(1).at(2).value<Tp::HandleIdentifierMap>().value(bob), QStringLiteral("bob"));
        list.clear();
        QCOMPARE(connection.contactList(list), 0);
        QVERIFY(list.isEmpty());
    }

    // Groups are created with their first member, announced once per
    // change, stay when empty, and a removed group leaves its members.
    void contactGroups()
    {
        StoreConnection connection(nextName());
        const uint bob = connection.contact(QStringLiteral("bob"));
        const uint carol = connection.contact(QStringLiteral("carol"));
        QSignalSpy created(&connection, &StoreConnection::GroupsCreated);
        QSignalSpy changed(&connection, &StoreConnection::GroupsChanged);
        QSignalSpy removed(&connection, &StoreConnection::GroupsRemoved);
        const QString friends = QStringLiteral("Friends");
        const QString work = QStringLiteral("Work");

        connection.setContactGroups(bob, {work, friends, friends, QString()});
        connection.setContactGroups(bob, {friends, work});
        connection.setContactGroups(4242, {QStringLiteral("Nobody")});
        connection.setContactGroups(carol, {work});
        QCOMPARE(created.size(), 1);
        QCOMPARE(created.at(0).at(0).toStringList(), (QStringList{friends, work}));
        QCOMPARE(changed.size(), 2);
        QCOMPARE(changed.at(0).at(0).value<Tp::UIntList>(), Tp::UIntList{bob});
        QCOMPARE(changed.at(0).at(1).toStringList(), (QStringList{friends, work}));
        QCOMPARE(changed.at(0).at(2).toStringList(), QStringList());
        QCOMPARE(connection.groups(), (QStringList{friends, work}));

        connection.setContactGroups(bob, {});
        QCOMPARE(changed.size(), 3);
        QCOMPARE(changed.at(2).at(2).toStringList(), (QStringList{friends, work}));
        QCOMPARE(connection.groups(), (QStringList{friends, work}));

        connection.removeGroup(work);
        connection.removeGroup(work);
        QCOMPARE(removed.size(), 1);
        QCOMPARE(removed.at(0).at(0).toStringList(), QStringList{work});
        QCOMPARE(changed.size(), 4);
        QCOMPARE(changed.at(3).at(0).value<Tp::UIntList>(), Tp::UIntList{carol});
        QCOMPARE(changed.at(3).at(2).toStringList(), QStringList{work});
        QCOMPARE(connection.groups(), QStringList{friends});
        QMap<uint, QStringList> groups;
        QCOMPARE(connection.contactGroups({bob, carol}, groups), 0);
        QCOMPARE(groups, (QMap<uint, QStringList>{{bob, {}}, {carol, {}}}));
        // The groups are the network's.
        QCOMPARE(connection.groupStorage(), 0u);
        QCOMPARE(connection.AddToGroup(friends, {bob}), 411);
    }

    // On the bus: the five interfaces are exported and their attributes
    // come with GetContactAttributes, and the changes arrive as signals.
    void onTheBus()
    {
        StoreConnection connection(nextName());
        connection.startService();
        const uint bob = connection.contact(QStringLiteral("bob"));
        connection.setAlias(bob, QStringLiteral("Robert"));
        connection.setAvatar(bob, QStringLiteral("tok"));
        connection.setSubscription(bob, Tp::SubscriptionStateYes, Tp::SubscriptionStateYes);
        connection.setContactGroups(bob, {QStringLiteral("Friends")});
        connection.setContactListState(Tp::ContactListStateSuccess);
        connection.connectNow();
        BusSignalSpy presences(connection.getObjectPath(), TP_QT_IFACE_CONNECTION_INTERFACE_SIMPLE_PRESENCE,
                               QStringLiteral("PresencesChanged"));
        connection.setPresence(bob, QStringLiteral("away"));
        QVERIFY(presences.wait());

        const QStringList interfaces{TP_QT_IFACE_CONNECTION_INTERFACE_SIMPLE_PRESENCE,
                                     TP_QT_IFACE_CONNECTION_INTERFACE_ALIASING,
                                     TP_QT_IFACE_CONNECTION_INTERFACE_AVATARS,
                                     TP_QT_IFACE_CONNECTION_INTERFACE_CONTACT_LIST,
                                     TP_QT_IFACE_CONNECTION_INTERFACE_CONTACT_GROUPS};
        const QDBusMessage reply = call(connection.getBusName(), connection.getObjectPath(),
                                        TP_QT_IFACE_CONNECTION_INTERFACE_CONTACTS,
                                        QStringLiteral("GetContactAttributes"),
                                        {QVariant::fromValue(Tp::UIntList{bob}), interfaces, false});
        QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
        const QVariantMap attributes = qdbus_cast<Tp::ContactAttributesMap>(reply.arguments().value(0)).value(bob);
        QCOMPARE(attributes.value(TP_QT_IFACE_CONNECTION + QLatin1String("/contact-id")).toString(),
                 QStringLiteral("bob"));
        QCOMPARE(qdbus_cast<Tp::SimplePresence>(
                     attributes.value(TP_QT_IFACE_CONNECTION_INTERFACE_SIMPLE_PRESENCE + QLatin1String("/presence")))
                     .status,
                 QStringLiteral("away"));
        QCOMPARE(attributes.value(TP_QT_IFACE_CONNECTION_INTERFACE_ALIASING + QLatin1String("/alias")).toString(),
                 QStringLiteral("Robert"));
        QCOMPARE(attributes.value(TP_QT_IFACE_CONNECTION_INTERFACE_AVATARS + QLatin1String("/token")).toString(),
                 QStringLiteral("tok"));
        QCOMPARE(attributes.value(TP_QT_IFACE_CONNECTION_INTERFACE_CONTACT_LIST + QLatin1String("/subscribe")).toUInt(),
                 uint(Tp::SubscriptionStateYes));
        QCOMPARE(attributes.value(TP_QT_IFACE_CONNECTION_INTERFACE_CONTACT_GROUPS + QLatin1String("/groups"))
                     .toStringList(),
                 QStringList{QStringLiteral("Friends")});

        BusSignalSpy groupsChanged(connection.getObjectPath(), TP_QT_IFACE_CONNECTION_INTERFACE_CONTACT_GROUPS,
                                   QStringLiteral("GroupsChanged"));
        connection.setContactGroups(bob, {QStringLiteral("Work")});
        QVERIFY(groupsChanged.wait());
        QCOMPARE(groupsChanged.messages().constFirst().arguments().value(1).toStringList(),
                 QStringList{QStringLiteral("Work")});
    }
};

VESKO_TEST_MAIN(TestConnectionStores)
#include "tst-connection-stores.moc"
