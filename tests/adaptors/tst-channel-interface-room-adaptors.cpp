// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

// The room interfaces (Group, Room2, Subject2, ChatState, Destroyable) and
// the RoomList type as a client sees them on a channel that implements
// their interface classes: exported with the classes, every property in
// its Telepathy type, the defaults, what the adaptors refuse themselves,
// relayed signals and the subject's change notification.

#include "dbus-values.h"
#include "published.h"

#include <telepathy-vesko/server/abstract-channel-interface-chat-state.h>
#include <telepathy-vesko/server/abstract-channel-interface-destroyable.h>
#include <telepathy-vesko/server/abstract-channel-interface-group.h>
#include <telepathy-vesko/server/abstract-channel-interface-room.h>
#include <telepathy-vesko/server/abstract-channel-interface-subject.h>
#include <telepathy-vesko/server/abstract-channel-type-room-list.h>
#include <telepathy-vesko/server/register-types.h>
#include <telepathy-vesko/test/bus-signal-spy.h>
#include <telepathy-vesko/test/bus-test.h>
#include <telepathy-vesko/test/raw-caller.h>
#include <telepathy-vesko/test/test-main.h>

#include "plain-channel.h"

#include <TelepathyQt/Constants>
#include <TelepathyQt/Types>

#include <limits>

using namespace VeskoTest;

namespace {

const QString ifaceChannel = QStringLiteral("org.freedesktop.Telepathy.Channel");
const QString ifaceGroup = QStringLiteral("org.freedesktop.Telepathy.Channel.Interface.Group");
const QString ifaceRoom = QStringLiteral("org.freedesktop.Telepathy.Channel.Interface.Room2");
const QString ifaceSubject = QStringLiteral("org.freedesktop.Telepathy.Channel.Interface.Subject2");
const QString ifaceChatState = QStringLiteral("org.freedesktop.Telepathy.Channel.Interface.ChatState");
const QString ifaceDestroyable = QStringLiteral("org.freedesktop.Telepathy.Channel.Interface.Destroyable");
const QString ifaceRoomList = QStringLiteral("org.freedesktop.Telepathy.Channel.Type.RoomList");
const QString errorPrefix = QStringLiteral("org.freedesktop.Telepathy.Error.");
const qlonglong unknownTime = std::numeric_limits<qlonglong>::max();

// A room that implements only what the interface classes leave open, and
// records the operations that reach it. Alice (11) and Bob (12) are
// members, Carol (13) asks to join, Dave (14) is invited; the user is 11.
class Room : public PlainChannel,
             public Server::AbstractChannelInterfaceGroup,
             public Server::AbstractChannelInterfaceRoom,
             public Server::AbstractChannelInterfaceSubject,
             public Server::AbstractChannelInterfaceChatState,
             public Server::AbstractChannelInterfaceDestroyable,
             public Server::AbstractChannelTypeRoomList
{
    Q_OBJECT

public:
    explicit Room(QObject* parent)
        : PlainChannel(parent)
    {
    }

    uint flags = Tp::ChannelGroupFlagProperties;
    QStringList calls;

    uint groupFlags() override { return flags; }
    Tp::UIntList members() override { return {11, 12}; }
    Tp::LocalPendingInfoList localPendingMembers() override { return {{13, 12, 0, QStringLiteral("pls")}}; }
    Tp::UIntList remotePendingMembers() override { return {14}; }
    uint selfHandle() override { return 11; }
    Tp::HandleOwnerMap handleOwners() override { return {{12, 42}}; }
    Tp::HandleIdentifierMap memberIdentifiers() override
    {
        return {{11, "alice"}, {12, "bob"}, {13, "carol"}, {14, "dave"}, {42, "bob@home"}};
    }
    int RemoveMembersWithReason(const Tp::UIntList& contacts, const QString& message, uint reason) override
    {
        calls << QStringLiteral("RemoveMembersWithReason %1 %2 %3").arg(contacts.value(0)).arg(message).arg(reason);
        return AbstractChannelInterfaceGroup::RemoveMembersWithReason(contacts, message, reason);
    }

    QString roomName() override { return QStringLiteral("#lobby"); }
    QString subject() override { return QStringLiteral("news"); }

    int SetChatState(uint state) override
    {
        calls << QStringLiteral("SetChatState %1").arg(state);
        return 0;
    }
    int Destroy() override
    {
        calls << QStringLiteral("Destroy");
        return 0;
    }
    int GetListingRooms(bool& listing) override
    {
        listing = true;
        return 0;
    }
    int ListRooms() override { return 0; }
    int StopListing() override { return 0; }

Q_SIGNALS:
    void MembersChangedDetailed(const Tp::UIntList& Added, const Tp::UIntList& Removed,
                                const Tp::UIntList& Local_Pending, const Tp::UIntList& Remote_Pending,
                                const QVariantMap& Details);
    void MembersChanged(const QString& Message, const Tp::UIntList& Added, const Tp::UIntList& Removed,
                        const Tp::UIntList& Local_Pending, const Tp::UIntList& Remote_Pending, uint Actor,
                        uint Reason);
    void HandleOwnersChangedDetailed(const Tp::HandleOwnerMap& Added, const Tp::UIntList& Removed,
                                     const Tp::HandleIdentifierMap& Identifiers);
    void HandleOwnersChanged(const Tp::HandleOwnerMap& Added, const Tp::UIntList& Removed);
    void GroupFlagsChanged(uint Added, uint Removed);
    void SelfHandleChanged(uint Self_Handle);
    void SelfContactChanged(uint Self_Handle, const QString& Self_ID);
    void ChatStateChanged(uint Contact, uint State);
    void GotRooms(const Tp::RoomInfoList& Rooms);
    void ListingRooms(bool Listing);
};

QVariant handles(std::initializer_list<uint> values)
{
    return QVariant::fromValue(QList<uint>(values));
}

} // namespace

class TestChannelInterfaceRoomAdaptors : public BusTest
{
    Q_OBJECT

    int m_serial = 0;
    QScopedPointer<Published<Room>> m_room;

private Q_SLOTS:
    void initTestCase()
    {
        Tp::registerTypes();
        Server::registerTypes();
        QMetaType::registerEqualsComparator<Tp::UIntList>();
        QMetaType::registerEqualsComparator<Tp::HandleOwnerMap>();
        QMetaType::registerEqualsComparator<Tp::HandleIdentifierMap>();
        QMetaType::registerEqualsComparator<Tp::RoomInfoList>();
    }

    void init() { m_room.reset(new Published<Room>(QStringLiteral("rooms%1").arg(++m_serial))); }
    void cleanup() { m_room.reset(); }

    // Deriving from the classes is all it takes: the adaptors are there,
    // the interfaces listed, Room2's properties among the immutable ones.
    void interfacesComeWithTheClasses()
    {
        const QDBusMessage reply = m_room->call(ifaceChannel, QStringLiteral("GetInterfaces"));
        QCOMPARE(reply.arguments().value(0).toStringList(),
                 (QStringList{ifaceGroup, ifaceRoom, ifaceSubject, ifaceChatState, ifaceDestroyable}));
        const QString xml = m_room->call(QStringLiteral("org.freedesktop.DBus.Introspectable"),
                                         QStringLiteral("Introspect"))
                                .arguments().value(0).toString();
        for (const QString& name : {ifaceGroup, ifaceRoom, ifaceSubject, ifaceChatState, ifaceDestroyable, ifaceRoomList})
            QVERIFY2(xml.contains(QStringLiteral("<interface name=\"%1\">").arg(name)), qPrintable(name));

        const QVariantMap immutable = m_room->channel->immutableProperties();
        QCOMPARE(immutable.value(ifaceRoom + QLatin1String(".RoomName")), QVariant(QStringLiteral("#lobby")));
        QCOMPARE(immutable.value(ifaceRoom + QLatin1String(".Server")), QVariant(QString()));
        QCOMPARE(immutable.value(ifaceRoom + QLatin1String(".Creator")), QVariant(QString()));
        QCOMPARE(immutable.value(ifaceRoom + QLatin1String(".CreatorHandle")), QVariant(0u));
        QCOMPARE(immutable.value(ifaceRoom + QLatin1String(".CreationTimestamp")), QVariant(unknownTime));
        QCOMPARE(immutable.value(ifaceChannel + QLatin1String(".Interfaces")).toStringList().size(), 5);
    }

    // Every property, in the type the Telepathy specification gives it,
    // and no other; the values of the defaults.
    void propertyTypes_data()
    {
        QTest::addColumn<QString>("interface");
        QTest::addColumn<QStringList>("properties"); // name:signature
        QTest::addColumn<QVariantMap>("defaults");    // values the interface classes give

        QTest::newRow("Group") << ifaceGroup
                               << QStringList{"GroupFlags:u", "HandleOwners:a{uu}", "LocalPendingMembers:a(uuus)",
                                              "Members:au", "RemotePendingMembers:au", "SelfHandle:u",
                                              "MemberIdentifiers:a{us}"}
                               << QVariantMap();
        QTest::newRow("Room2") << ifaceRoom
                               << QStringList{"RoomName:s", "Server:s", "Creator:s", "CreatorHandle:u",
                                              "CreationTimestamp:x"}
                               << QVariantMap{{"Server", QString()}, {"Creator", QString()}, {"CreatorHandle", 0u},
                                              {"CreationTimestamp", unknownTime}};
        QTest::newRow("Subject2") << ifaceSubject
                                  << QStringList{"Subject:s", "Actor:s", "ActorHandle:u", "Timestamp:x", "CanSet:b"}
                                  << QVariantMap{{"Actor", QString()}, {"ActorHandle", 0u},
                                                 {"Timestamp", unknownTime}, {"CanSet", false}};
        QTest::newRow("ChatState") << ifaceChatState << QStringList{"ChatStates:a{uu}"}
                                   << QVariantMap{{"ChatStates", QVariantMap()}};
        QTest::newRow("RoomList") << ifaceRoomList << QStringList{"Server:s"} << QVariantMap{{"Server", QString()}};
        QTest::newRow("Destroyable") << ifaceDestroyable << QStringList() << QVariantMap();
    }

    void propertyTypes()
    {
        QFETCH(QString, interface);
        QFETCH(QStringList, properties);
        QFETCH(QVariantMap, defaults);
        RawCaller raw;
        const RawReply reply = raw.call(m_room->busName(), m_room->path(), QStringLiteral("org.freedesktop.DBus.Properties"),
                                        QStringLiteral("GetAll"), {interface});
        QVERIFY2(!reply.isError, qPrintable(reply.errorName));
        const QVariantMap all = reply.arguments.value(0).toMap();
        QStringList found;
        for (auto it = all.cbegin(); it != all.cend(); ++it)
            found << it.key() + QLatin1Char(':') + it.value().value<RawVariant>().signature;
        properties.sort();
        QCOMPARE(found, properties);
        for (auto it = defaults.cbegin(); it != defaults.cend(); ++it)
            QCOMPARE(all.value(it.key()).value<RawVariant>().value, it.value());
    }

    // What the interface classes answer by themselves, and what the
    // adaptors refuse before the channel sees it.
    void defaults_data()
    {
        QTest::addColumn<QString>("interface");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QVariantList>("arguments");
        QTest::addColumn<uint>("flags");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QVariantList>("results"); // as RawCaller reads them
        QTest::addColumn<QString>("reached");      // what the channel recorded

        const uint specific = Tp::ChannelGroupFlagChannelSpecificHandles;
        QTest::newRow("AddMembers: members already") << ifaceGroup << "AddMembers"
                                                     << QVariantList{handles({12, 11}), QString()} << 0u << ""
                                                     << QVariantList() << "";
        QTest::newRow("AddMembers: others") << ifaceGroup << "AddMembers"
                                            << QVariantList{handles({12, 15}), QString()} << 0u
                                            << "PermissionDenied" << QVariantList() << "";
        QTest::newRow("RemoveMembers: with the reason None")
            << ifaceGroup << "RemoveMembers" << QVariantList{handles({12}), QStringLiteral("bye")} << 0u
            << "PermissionDenied" << QVariantList() << "RemoveMembersWithReason 12 bye 0";
        QTest::newRow("RemoveMembersWithReason: kicked")
            << ifaceGroup << "RemoveMembersWithReason" << QVariantList{handles({12}), QString(), 2u} << 0u
            << "PermissionDenied" << QVariantList() << "RemoveMembersWithReason 12  2";
        QTest::newRow("RemoveMembersWithReason: no such reason")
            << ifaceGroup << "RemoveMembersWithReason" << QVariantList{handles({12}), QString(), 12u} << 0u
            << "InvalidArgument" << QVariantList() << "";
        QTest::newRow("GetHandleOwners: global handles") << ifaceGroup << "GetHandleOwners"
                                                         << QVariantList{handles({12})} << 0u << "NotAvailable"
                                                         << QVariantList() << "";
        QTest::newRow("GetHandleOwners") << ifaceGroup << "GetHandleOwners" << QVariantList{handles({12, 13, 14})}
                                         << specific << "" << QVariantList{QVariantList{42u, 0u, 0u}} << "";
        QTest::newRow("GetHandleOwners: not in the group") << ifaceGroup << "GetHandleOwners"
                                                           << QVariantList{handles({12, 15})} << specific
                                                           << "InvalidArgument" << QVariantList() << "";
        QTest::newRow("GetAllMembers") << ifaceGroup << "GetAllMembers" << QVariantList() << 0u << ""
                                       << QVariantList{QVariantList{11u, 12u}, QVariantList{13u}, QVariantList{14u}}
                                       << "";
        QTest::newRow("GetMembers") << ifaceGroup << "GetMembers" << QVariantList() << 0u << ""
                                    << QVariantList{QVariantList{11u, 12u}} << "";
        QTest::newRow("GetLocalPendingMembers") << ifaceGroup << "GetLocalPendingMembers" << QVariantList() << 0u
                                                << "" << QVariantList{QVariantList{13u}} << "";
        QTest::newRow("GetLocalPendingMembersWithInfo")
            << ifaceGroup << "GetLocalPendingMembersWithInfo" << QVariantList() << 0u << ""
            << QVariantList{QVariantList{QVariantList{13u, 12u, 0u, QStringLiteral("pls")}}} << "";
        QTest::newRow("GetRemotePendingMembers") << ifaceGroup << "GetRemotePendingMembers" << QVariantList() << 0u
                                                 << "" << QVariantList{QVariantList{14u}} << "";
        QTest::newRow("GetSelfHandle") << ifaceGroup << "GetSelfHandle" << QVariantList() << 0u << ""
                                       << QVariantList{11u} << "";
        QTest::newRow("GetGroupFlags") << ifaceGroup << "GetGroupFlags" << QVariantList() << specific << ""
                                       << QVariantList{specific | uint(Tp::ChannelGroupFlagProperties)} << "";
        QTest::newRow("SetSubject") << ifaceSubject << "SetSubject" << QVariantList{QStringLiteral("x")} << 0u
                                    << "NotImplemented" << QVariantList() << "";
        QTest::newRow("SetChatState: composing") << ifaceChatState << "SetChatState" << QVariantList{4u} << 0u << ""
                                                 << QVariantList() << "SetChatState 4";
        QTest::newRow("SetChatState: gone") << ifaceChatState << "SetChatState" << QVariantList{0u} << 0u
                                            << "InvalidArgument" << QVariantList() << "";
        QTest::newRow("SetChatState: no such state") << ifaceChatState << "SetChatState" << QVariantList{5u} << 0u
                                                     << "InvalidArgument" << QVariantList() << "";
        QTest::newRow("Destroy") << ifaceDestroyable << "Destroy" << QVariantList() << 0u << "" << QVariantList()
                                 << "Destroy";
        QTest::newRow("Destroy with an argument") << ifaceDestroyable << "Destroy" << QVariantList{1u} << 0u
                                                  << "org.freedesktop.DBus.Error.UnknownMethod" << QVariantList()
                                                  << "";
        QTest::newRow("GetListingRooms") << ifaceRoomList << "GetListingRooms" << QVariantList() << 0u << ""
                                         << QVariantList{true} << "";
    }

    void defaults()
    {
        QFETCH(QString, interface);
        QFETCH(QString, method);
        QFETCH(QVariantList, arguments);
        QFETCH(uint, flags);
        QFETCH(QString, error);
        QFETCH(QVariantList, results);
        QFETCH(QString, reached);
        m_room->channel->flags |= flags;
        RawCaller raw;
        const RawReply reply = raw.call(m_room->busName(), m_room->path(), interface, method, arguments);
        QVERIFY(reply.replySerial);
        const QString expectedError = error.isEmpty() || error.startsWith(QLatin1String("org.")) ? error
                                                                                                   : errorPrefix + error;
        QCOMPARE(reply.errorName, expectedError);
        if (error.isEmpty())
            QCOMPARE(reply.arguments, results);
        else if (!error.startsWith(QLatin1String("org."))) // the method's own text
            QVERIFY2(reply.strings.value(0).contains(QStringLiteral("Adaptor::") + method), qPrintable(reply.strings.value(0)));
        QCOMPARE(m_room->channel->calls.join(QLatin1Char('|')), reached);
    }

    // A signal the channel emits goes on the bus once, under the interface
    // whose adaptor declares it.
    void signalsRelayed_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("interface");
        QTest::addColumn<QVariantList>("arguments");

        const QVariant some = QVariant::fromValue(Tp::UIntList{12});
        const QVariant none = QVariant::fromValue(Tp::UIntList());
        const QVariant owners = QVariant::fromValue(Tp::HandleOwnerMap{{12, 42}});
        QTest::newRow("MembersChangedDetailed")
            << "MembersChangedDetailed" << ifaceGroup
            << QVariantList{some, none, none, none, QVariantMap{{QStringLiteral("actor"), 11u}}};
        QTest::newRow("MembersChanged") << "MembersChanged" << ifaceGroup
                                        << QVariantList{QStringLiteral("hi"), some, none, none, none, 11u, 0u};
        QTest::newRow("HandleOwnersChangedDetailed")
            << "HandleOwnersChangedDetailed" << ifaceGroup
            << QVariantList{owners, none, QVariant::fromValue(Tp::HandleIdentifierMap{{12, "bob"}, {42, "bob@home"}})};
        QTest::newRow("HandleOwnersChanged") << "HandleOwnersChanged" << ifaceGroup << QVariantList{owners, none};
        QTest::newRow("GroupFlagsChanged") << "GroupFlagsChanged" << ifaceGroup << QVariantList{1u, 2u};
        QTest::newRow("SelfHandleChanged") << "SelfHandleChanged" << ifaceGroup << QVariantList{12u};
        QTest::newRow("SelfContactChanged") << "SelfContactChanged" << ifaceGroup
                                            << QVariantList{12u, QStringLiteral("bob")};
        QTest::newRow("ChatStateChanged") << "ChatStateChanged" << ifaceChatState << QVariantList{12u, 4u};
        QTest::newRow("GotRooms")
            << "GotRooms" << ifaceRoomList
            << QVariantList{QVariant::fromValue(Tp::RoomInfoList{
                   {7, QStringLiteral("org.freedesktop.Telepathy.Channel.Type.Text"), {{"handle-name", "#x"}}}})};
        QTest::newRow("ListingRooms") << "ListingRooms" << ifaceRoomList << QVariantList{true};
    }

    void signalsRelayed()
    {
        QFETCH(QString, name);
        QFETCH(QString, interface);
        QFETCH(QVariantList, arguments);
        BusSignalSpy spy(m_room->path(), QString(), name);
        QVERIFY(spy.isValid());
        QVERIFY(emitSignal(m_room->channel, name, arguments));
        QVERIFY(spy.wait());
        m_room->call(ifaceChannel, QStringLiteral("GetChannelType"));
        QCOMPARE(spy.messages().size(), 1);
        QCOMPARE(spy.messages().first().interface(), interface);
        QCOMPARE(spy.messages().first().arguments().size(), arguments.size());
        for (int i = 0; i < arguments.size(); ++i) {
            if (arguments.at(i).userType() != QMetaType::QVariantMap)
                QCOMPARE(decoded(spy.messages().first().arguments().at(i), arguments.at(i)), arguments.at(i));
        }
    }

    // notifySubjectChanged() sends PropertiesChanged from the channel with
    // the current values of the properties named, all five when none are;
    // nothing before the channel is on the bus.
    void subjectChangeNotification()
    {
        BusSignalSpy changed(m_room->path(), QStringLiteral("org.freedesktop.DBus.Properties"),
                             QStringLiteral("PropertiesChanged"));
        m_room->channel->notifySubjectChanged({QStringLiteral("Subject")});
        m_room->channel->notifySubjectChanged();
        QVERIFY(changed.wait(2));
        QCOMPARE(changed.messages().at(0).arguments().value(0).toString(), ifaceSubject);
        QCOMPARE(qdbus_cast<QVariantMap>(changed.messages().at(0).arguments().value(1)),
                 (QVariantMap{{"Subject", "news"}}));
        QCOMPARE(changed.messages().at(0).arguments().value(2).toStringList(), QStringList());
        QCOMPARE(qdbus_cast<QVariantMap>(changed.messages().at(1).arguments().value(1)),
                 (QVariantMap{{"Subject", "news"},
                              {"Actor", QString()},
                              {"ActorHandle", 0u},
                              {"Timestamp", unknownTime},
                              {"CanSet", false}}));

        ParentService parent(QStringLiteral("unpublished%1").arg(m_serial));
        Room unpublished(&parent);
        BusSignalSpy silent(unpublished.getObjectPath(), QStringLiteral("org.freedesktop.DBus.Properties"),
                            QStringLiteral("PropertiesChanged"));
        unpublished.notifySubjectChanged();
        spin(50);
        QCOMPARE(silent.messages().size(), 0);
    }
};

VESKO_TEST_MAIN(TestChannelInterfaceRoomAdaptors)

#include "tst-channel-interface-room-adaptors.moc"
