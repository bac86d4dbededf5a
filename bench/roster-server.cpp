// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

// The roster benchmark's servers: a connection with a contact list of N
// contacts, each with presence and alias, answering GetContactListAttributes
// and GetContactAttributes in four ways that do the same work:
//   library  this library's interface classes and adaptors: the connection
//            gives contact ids, presences (GetPresences), aliases
//            (GetAliases) and the list (contactList); the library gathers;
//   library-fill  the same connection, which also writes the attributes
//            itself (presenceAttributes, aliasAttributes,
//            contactListAttributes), as one with a large roster would;
//   bare     hand-written QDBusAbstractAdaptors building the answer in one go,
//            deciding once per call which attributes are asked for (the
//            floor of QtDBus);
//   tpqt     Telepathy-Qt's service classes (BaseConnection with its Contacts,
//            SimplePresence, Aliasing and ContactList interfaces), whose
//            callbacks build the answer as the bare one does.
//   vesko-bench-roster --kind library|library-fill|bare|tpqt --contacts N
#include "bench-support.h"

#include <telepathy-vesko/server/abstract-connection-interface-aliasing.h>
#include <telepathy-vesko/server/abstract-connection-interface-contact-list.h>
#include <telepathy-vesko/server/abstract-connection-interface-simple-presence.h>
#include <telepathy-vesko/server/abstract-connection.h>
#include <telepathy-vesko/server/register-types.h>

#include <QCoreApplication>
#include <QDBusAbstractAdaptor>
#include <QVector>

#include <TelepathyQt/BaseConnection>
#include <TelepathyQt/BaseConnectionManager>
#include <TelepathyQt/BaseProtocol>
#include <TelepathyQt/Constants>
#include <TelepathyQt/DBusError>
#include <TelepathyQt/Types>

#include <cstdio>

namespace {

// Keys of the inner attribute maps, joined once at start-up so that no answer builds them per
// contact. The client puts the same strings together for its check, so a changed suffix here makes
// it report wrong attributes.
const QString contactIdAttribute = TP_QT_IFACE_CONNECTION + QLatin1String("/contact-id");
const QString presenceAttribute = TP_QT_IFACE_CONNECTION_INTERFACE_SIMPLE_PRESENCE + QLatin1String("/presence");
const QString aliasAttribute = TP_QT_IFACE_CONNECTION_INTERFACE_ALIASING + QLatin1String("/alias");
const QString subscribeAttribute = TP_QT_IFACE_CONNECTION_INTERFACE_CONTACT_LIST + QLatin1String("/subscribe");
const QString publishAttribute = TP_QT_IFACE_CONNECTION_INTERFACE_CONTACT_LIST + QLatin1String("/publish");

// What every server knows: contacts 1..N (the user is N + 1), each with an
// identifier, an alias and a presence, all on the list both ways.
struct Roster
{
    // Runs one past the count, so the last entry is the user. With 10000 contacts the lists hold
    // 10001 entries, self() is 10001 and contactCount() is 10000; with 0 contacts only the user
    // remains.
    explicit Roster(int count)
    {
        for (int i = 1; i <= count + 1; ++i) {
            ids << QStringLiteral("contact%1@bench.example").arg(i);
            aliases << QStringLiteral("Contact %1").arg(i);
            // Handles 1 and 2 are available with no message, 3 is away with "out", 4 is available
            // again. The client recomputes this rule from the handle, so both sides must change
            // together.
            presences << (i % 3 ? Tp::SimplePresence{Tp::ConnectionPresenceTypeAvailable, QStringLiteral("available"),
                                                     QString()}
                                : Tp::SimplePresence{Tp::ConnectionPresenceTypeAway, QStringLiteral("away"),
                                                     QStringLiteral("out")});
        }
    }
    // Handles start at 1 and list positions at 0, so the size of the list is the handle of its
    // last entry, the user.
    uint self() const { return uint(ids.size()); }
    int contactCount() const { return ids.size() - 1; }
    // Handle 0 is refused and the user's own handle is accepted, so a call may ask for the user's
    // attributes although the contact list leaves the user out.
    bool valid(uint handle) const { return handle >= 1 && handle <= uint(ids.size()); }
    // Handle 1 is position 0. This and the two accessors below do no range check of their own, so
    // the handle must already satisfy valid(); handle 0 would wrap round to a position outside the
    // list.
    const QString& id(uint handle) const { return ids.at(int(handle - 1)); }
    const QString& alias(uint handle) const { return aliases.at(int(handle - 1)); }
    const Tp::SimplePresence& presence(uint handle) const { return presences.at(int(handle - 1)); }

    // The two statuses the constructor hands out. The flags say that the user may set the status
    // and that it can carry a message.
    static Tp::SimpleStatusSpecMap statuses()
    {
        return {{QStringLiteral("available"), {Tp::ConnectionPresenceTypeAvailable, true, true}},
                {QStringLiteral("away"), {Tp::ConnectionPresenceTypeAway, true, true}}};
    }

    // Which attributes a call asks for, decided once per call as a
    // hand-written connection manager would, not once per contact.
    struct Asked
    {
        // With onList set, the subscription states are included even when the interfaces don't
        // name the contact list. This is why the client, which asks for presence and alias both
        // times, expects 5 attributes from the list call and 3 from the other.
        Asked(const QStringList& interfaces, bool onList)
            : presence(interfaces.contains(TP_QT_IFACE_CONNECTION_INTERFACE_SIMPLE_PRESENCE))
            , alias(interfaces.contains(TP_QT_IFACE_CONNECTION_INTERFACE_ALIASING))
            , list(onList || interfaces.contains(TP_QT_IFACE_CONNECTION_INTERFACE_CONTACT_LIST))
        {
        }
        bool presence;
        bool alias;
        bool list;
    };

    // The whole answer in one go, as a hand-written connection manager
    // would build it.
    void attributes(uint handle, const Asked& asked, QVariantMap& into) const
    {
        // The identifier goes in whatever was asked for. A full entry is then 1 identifier, 1
        // presence, 1 alias and 2 subscription states, which makes 5.
        into.insert(contactIdAttribute, id(handle));
        if (asked.presence)
            into.insert(presenceAttribute, QVariant::fromValue(presence(handle)));
        if (asked.alias)
            into.insert(aliasAttribute, alias(handle));
        if (asked.list) {
            // The cast stores a plain unsigned integer in the variant, which travels as "u" on the
            // bus and is what the client compares with.
            into.insert(subscribeAttribute, uint(Tp::SubscriptionStateYes));
            into.insert(publishAttribute, uint(Tp::SubscriptionStateYes));
        }
    }
    // Answers for the handles given. An invalid handle is left out without failing the call, and a
    // duplicate just writes the same entry again, so the map can be smaller than the handle list.
    Tp::ContactAttributesMap contactAttributes(const Tp::UIntList& handles, const QStringList& interfaces) const
    {
        const Asked asked(interfaces, false);
        Tp::ContactAttributesMap map;
        for (uint handle : handles) {
            // Must come before map[handle], since the subscript creates the entry: without the
            // check an unknown handle would show up in the answer.
            if (valid(handle))
                attributes(handle, asked, map[handle]);
        }
        return map;
    }
    Tp::ContactAttributesMap listAttributes(const QStringList& interfaces) const
    {
        const Asked asked(interfaces, true);
        Tp::ContactAttributesMap map;
        // Stops at contactCount(), one short of the last entry, so the user is not on their own
        // list.
        for (uint handle = 1; handle <= uint(contactCount()); ++handle)
            attributes(handle, asked, map[handle]);
        return map;
    }

    // The three lists run in parallel: position handle - 1 in each belongs to the same contact.
    // They are filled together in the constructor and must keep equal lengths, because valid()
    // looks at ids alone.
    QStringList ids;
    QStringList aliases;
    QVector<Tp::SimplePresence> presences;
};

// ---- library --------------------------------------------------------------

class LibraryConnection : public Server::AbstractConnection,
                          public Server::AbstractConnectionInterfaceSimplePresence,
                          public Server::AbstractConnectionInterfaceAliasing,
                          public Server::AbstractConnectionInterfaceContactList
{
    Q_OBJECT

public:
    // Keeps a reference to the roster, not a copy, so the roster must stay alive while calls are
    // answered. The fill flag picks, in the three attribute writers, between the base class's
    // gathering and direct writing.
    LibraryConnection(const Roster& roster, bool fill, QObject* parent)
        : Server::AbstractConnection(QStringLiteral("benchcm"), QStringLiteral("bench"), QStringLiteral("library"),
                                     parent)
        , m_roster(roster)
        , m_fill(fill)
    {
    }

    // Nothing to do on connecting or disconnecting, as GetStatus reports Connected from the start.
    void Connect() override {}
    void Disconnect() override {}
    uint GetStatus() override { return Tp::ConnectionStatusConnected; }
    uint selfHandle() override { return m_roster.self(); }
    int RequestHandles(uint, const QStringList& Identifiers, Tp::UIntList& list) override
    {
        for (const QString& id : Identifiers) {
            const int index = m_roster.ids.indexOf(id);
            if (index < 0)
                return 422;
            list << uint(index + 1);
        }
        return 0;
    }
    int HoldHandles(uint, const Tp::UIntList&) override { return 0; }
    // The handle type is ignored. One invalid handle fails the whole call, unlike
    // GetContactAttributes, which skips it.
    int InspectHandles(uint, const Tp::UIntList& Handles, QStringList& list) override
    {
        for (uint handle : Handles) {
            if (!m_roster.valid(handle))
                return 422;
            list << m_roster.id(handle);
        }
        return 0;
    }
    int ReleaseHandles(uint, const Tp::UIntList&) override { return 0; }
    QStringList contactAttributeInterfaces() override { return {TP_QT_IFACE_CONNECTION}; }
    // Writes identifiers only and ignores the requested interfaces; presence, alias and list
    // states are the business of the attribute writers further down. Handles that are not valid
    // get no entry.
    int GetContactAttributes(Tp::UIntList Handles, const QStringList&, bool, Tp::ContactAttributesMap& Attributes) override
    {
        // Read as a constant, as the bare adaptor reads its list: a loop
        // over the list itself would copy all of it (the caller shares it).
        for (uint handle : qAsConst(Handles)) {
            // The subscript creates the entry, so the check comes first. In fill mode the writers
            // below walk the keys of such a map and look them up unchecked.
            if (m_roster.valid(handle))
                Attributes[handle].insert(contactIdAttribute, m_roster.id(handle));
        }
        return 0;
    }
    int CreateChannel(const Tp::QualifiedPropertyValueMap&, QDBusObjectPath&, Tp::QualifiedPropertyValueMap&) override
    {
        return 411;
    }
    int EnsureChannel(const Tp::QualifiedPropertyValueMap&, bool&, QDBusObjectPath&,
                      Tp::QualifiedPropertyValueMap&) override
    {
        return 411;
    }
    ChannelDetailsList channels() override { return {}; }
    RequestableChannelClassList requestableChannelClasses() override { return {}; }

    Tp::SimpleStatusSpecMap statuses() override { return Roster::statuses(); }
    int SetPresence(const QString&, const QString&) override { return 0; }
    // Strict about handles: the first invalid one ends the call with a nonzero code. The presences
    // are copied one by one into a map that is separate from the attributes, a step that fill mode
    // avoids.
    int GetPresences(const Tp::UIntList& Contacts, Tp::SimpleContactPresences& Presence) override
    {
        for (uint contact : Contacts) {
            if (!m_roster.valid(contact))
                return 422;
            Presence.insert(contact, m_roster.presence(contact));
        }
        return 0;
    }
    int GetAliases(const Tp::UIntList& Contacts, Tp::AliasMap& Aliases) override
    {
        for (uint contact : Contacts) {
            if (!m_roster.valid(contact))
                return 422;
            Aliases.insert(contact, m_roster.alias(contact));
        }
        return 0;
    }
    // The attribute writers: the connection put nothing but contact ids there.
    int presenceAttributes(const Tp::UIntList& handles, Tp::ContactAttributesMap& attributes) override
    {
        // The qualified name calls the base class's version; an unqualified call would come back
        // to this override and recurse without end.
        if (!m_fill)
            return AbstractConnectionInterfaceSimplePresence::presenceAttributes(handles, attributes);
        // Walks the entries already in the map instead of the handles, so there is no lookup per
        // contact and no entry is added. presence() does not check its handle, so the keys must be
        // valid ones.
        for (auto it = attributes.begin(); it != attributes.end(); ++it)
            it->insert(presenceAttribute, QVariant::fromValue(m_roster.presence(it.key())));
        return 0;
    }
    int aliasAttributes(const Tp::UIntList& handles, Tp::ContactAttributesMap& attributes) override
    {
        if (!m_fill)
            return AbstractConnectionInterfaceAliasing::aliasAttributes(handles, attributes);
        // Same walk as for presences, with the same need for valid keys.
        for (auto it = attributes.begin(); it != attributes.end(); ++it)
            it->insert(aliasAttribute, m_roster.alias(it.key()));
        return 0;
    }
    int contactListAttributes(const Tp::UIntList& handles, Tp::ContactAttributesMap& attributes) override
    {
        if (!m_fill)
            return AbstractConnectionInterfaceContactList::contactListAttributes(handles, attributes);
        // The states are the same for each contact, so the roster isn't consulted and the keys
        // don't matter here.
        for (auto it = attributes.begin(); it != attributes.end(); ++it) {
            it->insert(subscribeAttribute, uint(Tp::SubscriptionStateYes));
            it->insert(publishAttribute, uint(Tp::SubscriptionStateYes));
        }
        return 0;
    }
    uint contactListState() override { return Tp::ContactListStateSuccess; }
    // Gives handles 1..N, without the user, just as Roster::listAttributes does, so that the
    // servers list the same contacts.
    int contactList(Tp::ContactSubscriptionMap& contacts) override
    {
        // Subscribe and publish are both Yes, and the empty string is the publish request message.
        // Built once before the loop because it doesn't depend on the contact.
        const Tp::ContactSubscriptions both{Tp::SubscriptionStateYes, Tp::SubscriptionStateYes, QString()};
        for (uint handle = 1; handle <= uint(m_roster.contactCount()); ++handle)
            contacts.insert(handle, both);
        return 0;
    }

Q_SIGNALS:
    void PresencesChanged(const Tp::SimpleContactPresences& Presence);
    void AliasesChanged(const Tp::AliasPairList& Aliases);
    void ContactListStateChanged(uint Contact_List_State);
    void ContactsChangedWithID(const Tp::ContactSubscriptionMap& Changes, const Tp::HandleIdentifierMap& Identifiers,
                               const Tp::HandleIdentifierMap& Removals);
    void ContactsChanged(const Tp::ContactSubscriptionMap& Changes, const Tp::UIntList& Removals);

private:
    const Roster& m_roster;
    bool m_fill;
};

// ---- bare -----------------------------------------------------------------

class BareContacts : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Telepathy.Connection.Interface.Contacts")

public:
    // The parent is the object being exported: QtDBus finds adaptors among its children, and the
    // parent deletes them.
    BareContacts(const Roster& roster, QObject* parent)
        : QDBusAbstractAdaptor(parent)
        , m_roster(roster)
    {
    }

public Q_SLOTS:
    // QtDBus derives the D-Bus method from this slot: its name is the member, and the parameter
    // types give the signature "auasb" with the reply "a{ua{sv}}". Renaming it or changing a type
    // changes what clients must call. The hold flag is ignored.
    Tp::ContactAttributesMap GetContactAttributes(const Tp::UIntList& Handles, const QStringList& Interfaces, bool)
    {
        return m_roster.contactAttributes(Handles, Interfaces);
    }

private:
    const Roster& m_roster;
};

// A second adaptor beside BareContacts, because an adaptor carries a single D-Bus interface name;
// both sit on one object and so share its path.
class BareContactList : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Telepathy.Connection.Interface.ContactList")

public:
    BareContactList(const Roster& roster, QObject* parent)
        : QDBusAbstractAdaptor(parent)
        , m_roster(roster)
    {
    }

public Q_SLOTS:
    // No handles come in: the roster itself supplies 1..N, and the list states are included
    // whether or not Interfaces names them.
    Tp::ContactAttributesMap GetContactListAttributes(const QStringList& Interfaces, bool)
    {
        return m_roster.listAttributes(Interfaces);
    }

private:
    const Roster& m_roster;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Bench::quitWhenStdinCloses(&app);
    Tp::registerTypes();
    Server::registerTypes();
    const QStringList arguments = app.arguments();
    const QString kind = Bench::stringOption(arguments, QStringLiteral("--kind"), QStringLiteral("library"));
    const Roster roster(Bench::intOption(arguments, QStringLiteral("--contacts"), 10000));

    if (kind.startsWith(QLatin1String("library"))) {
        auto* connection = new LibraryConnection(roster, kind == QLatin1String("library-fill"), &app);
        connection->startService();
        Bench::reportReady(connection->getBusName(), connection->getObjectPath(), QStringLiteral("-"));
        return app.exec();
    }

    if (kind == QLatin1String("bare")) {
        const QString busName = QStringLiteral("org.freedesktop.Telepathy.Connection.benchcm.bench.bare");
        const QString path = QStringLiteral("/org/freedesktop/Telepathy/Connection/benchcm/bench/bare");
        QObject object;
        new BareContacts(roster, &object);
        new BareContactList(roster, &object);
        QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, busName);
        bus.registerObject(path, &object, QDBusConnection::ExportAdaptors);
        bus.registerService(busName);
        Bench::reportReady(busName, path, QStringLiteral("-"));
        return app.exec();
    }

    // Telepathy-Qt's service classes.
    Tp::BaseProtocolPtr protocol = Tp::BaseProtocol::create(QStringLiteral("bench"));
    Tp::BaseConnectionManagerPtr manager = Tp::BaseConnectionManager::create(QStringLiteral("benchcm"));
    manager->addProtocol(protocol);
    Tp::DBusError error;
    if (!manager->registerObject(&error))
        std::fprintf(stderr, "connection manager: %s\n", qPrintable(error.message()));
    Tp::BaseConnectionPtr connection =
        Tp::BaseConnection::create(QStringLiteral("benchcm"), QStringLiteral("bench"), QVariantMap());
    connection->setSelfHandle(roster.self());
    connection->setInspectHandlesCallback(Tp::BaseConnection::InspectHandlesCallback(
        [&roster](uint, const Tp::UIntList& handles, Tp::DBusError* e) {
            QStringList ids;
            for (uint handle : handles) {
                if (!roster.valid(handle)) {
                    e->set(TP_QT_ERROR_INVALID_HANDLE, QStringLiteral("invalid handle"));
                    return QStringList();
                }
                ids << roster.id(handle);
            }
            return ids;
        }));

    Tp::BaseConnectionContactsInterfacePtr contacts = Tp::BaseConnectionContactsInterface::create();
    contacts->setContactAttributeInterfaces(
        {TP_QT_IFACE_CONNECTION, TP_QT_IFACE_CONNECTION_INTERFACE_SIMPLE_PRESENCE,
         TP_QT_IFACE_CONNECTION_INTERFACE_ALIASING, TP_QT_IFACE_CONNECTION_INTERFACE_CONTACT_LIST});
    contacts->setGetContactAttributesCallback(Tp::BaseConnectionContactsInterface::GetContactAttributesCallback(
        [&roster](const Tp::UIntList& handles, const QStringList& interfaces, Tp::DBusError*) {
            return roster.contactAttributes(handles, interfaces);
        }));
    connection->plugInterface(Tp::AbstractConnectionInterfacePtr::dynamicCast(contacts));

    Tp::BaseConnectionSimplePresenceInterfacePtr presence = Tp::BaseConnectionSimplePresenceInterface::create();
    presence->setStatuses(Roster::statuses());
    presence->setSetPresenceCallback(Tp::BaseConnectionSimplePresenceInterface::SetPresenceCallback(
        [](const QString&, const QString&, Tp::DBusError*) { return 0u; }));
    connection->plugInterface(Tp::AbstractConnectionInterfacePtr::dynamicCast(presence));

    Tp::BaseConnectionAliasingInterfacePtr aliasing = Tp::BaseConnectionAliasingInterface::create();
    aliasing->setGetAliasesCallback(Tp::BaseConnectionAliasingInterface::GetAliasesCallback(
        [&roster](const Tp::UIntList& handles, Tp::DBusError*) {
            Tp::AliasMap aliases;
            for (uint handle : handles)
                aliases.insert(handle, roster.alias(handle));
            return aliases;
        }));
    connection->plugInterface(Tp::AbstractConnectionInterfacePtr::dynamicCast(aliasing));

    Tp::BaseConnectionContactListInterfacePtr list = Tp::BaseConnectionContactListInterface::create();
    list->setContactListState(Tp::ContactListStateSuccess);
    list->setGetContactListAttributesCallback(Tp::BaseConnectionContactListInterface::GetContactListAttributesCallback(
        [&roster](const QStringList& interfaces, bool, Tp::DBusError*) { return roster.listAttributes(interfaces); }));
    connection->plugInterface(Tp::AbstractConnectionInterfacePtr::dynamicCast(list));

    if (!connection->registerObject(&error))
        std::fprintf(stderr, "connection: %s\n", qPrintable(error.message()));
    connection->setStatus(Tp::ConnectionStatusConnected, Tp::ConnectionStatusReasonRequested);
    Bench::reportReady(connection->busName(), connection->objectPath(), QStringLiteral("-"));
    return app.exec();
}

#include "roster-server.moc"
