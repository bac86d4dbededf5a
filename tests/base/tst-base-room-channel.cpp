// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

// Rooms on the base classes as a client sees them: the member store's
// changes and their two signals, what clients may change, the user leaving,
// being kicked or reopened with messages waiting, joining that takes a
// round trip, the subject, typing notifications and the room list.

#include <telepathy-vesko/base/base-connection.h>
#include <telepathy-vesko/base/base-room-channel.h>
#include <telepathy-vesko/base/base-room-list-channel.h>
#include <telepathy-vesko/base/base-text-channel.h>
#include <telepathy-vesko/base/chat-state-store.h>
#include <telepathy-vesko/base/subject-store.h>
#include <telepathy-vesko/server/error-code.h>
#include <telepathy-vesko/server/register-types.h>
#include <telepathy-vesko/test/bus-signal-spy.h>
#include <telepathy-vesko/test/bus-test.h>
#include <telepathy-vesko/test/raw-caller.h>
#include <telepathy-vesko/test/test-main.h>

#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QPointer>
#include <QSignalSpy>

#include <TelepathyQt/Constants>
#include <TelepathyQt/Types>

#include <limits>
#include <random>

using namespace VeskoTest;

namespace {

const QString ifaceChannel = QStringLiteral("org.freedesktop.Telepathy.Channel");
const QString ifaceRequests = QStringLiteral("org.freedesktop.Telepathy.Connection.Interface.Requests");
const QString ifaceText = QStringLiteral("org.freedesktop.Telepathy.Channel.Type.Text");
const QString ifaceGroup = QStringLiteral("org.freedesktop.Telepathy.Channel.Interface.Group");
const QString ifaceRoom = QStringLiteral("org.freedesktop.Telepathy.Channel.Interface.Room2");
const QString ifaceSubject = QStringLiteral("org.freedesktop.Telepathy.Channel.Interface.Subject2");
const QString ifaceChatState = QStringLiteral("org.freedesktop.Telepathy.Channel.Interface.ChatState");
const QString ifaceDestroyable = QStringLiteral("org.freedesktop.Telepathy.Channel.Interface.Destroyable");
const QString ifaceRoomList = QStringLiteral("org.freedesktop.Telepathy.Channel.Type.RoomList");
const QString ifaceProperties = QStringLiteral("org.freedesktop.DBus.Properties");
const QString errorPrefix = QStringLiteral("org.freedesktop.Telepathy.Error.");
const uint flagsAlways = Tp::ChannelGroupFlagProperties | Tp::ChannelGroupFlagMembersChangedDetailed;

QString channelKey(const char* name)
{
    return ifaceChannel + QLatin1Char('.') + QLatin1String(name);
}

QString errorName(const QDBusMessage& reply)
{
    return reply.type() == QDBusMessage::ErrorMessage ? reply.errorName() : QString();
}

template <typename T>
T argumentAs(const QDBusMessage& reply, int index = 0)
{
    const QVariant value = reply.arguments().value(index);
    if (value.userType() == qMetaTypeId<QDBusVariant>())
        return qdbus_cast<T>(value.value<QDBusVariant>().variant());
    return qdbus_cast<T>(value);
}

// A room that records what it tells the network in @p told (which outlives
// it), answering with the codes the test sets.
class Room : public Server::BaseRoomChannel, public Server::SubjectStore, public Server::ChatStateStore
{
public:
    Room(Server::BaseConnection* connection, uint handle, bool requested, QStringList& told)
        : BaseRoomChannel(connection, handle, requested)
        , SubjectStore(this)
        , ChatStateStore(this)
        , told(told)
    {
    }

    QStringList& told; // what reached the network, in order
    int answer = 0;    // the code of invite, kick, subject and chat state

protected:
    int sendMessage(const MessagePartList& message, uint, QString&) override
    {
        told << QStringLiteral("say ") + textOf(message);
        return 0;
    }
    void leaveRoom(const QString& message) override { told << QStringLiteral("leave ") + message; }
    int inviteMembers(const Tp::UIntList& contacts, const QString& message) override
    {
        told << QStringLiteral("invite %1 %2").arg(handles(contacts), message);
        return answer;
    }
    int kickMembers(const Tp::UIntList& contacts, const QString& message, uint reason) override
    {
        told << QStringLiteral("kick %1 %2 %3").arg(handles(contacts), message).arg(reason);
        return answer;
    }
    int sendSubject(const QString& subject) override
    {
        told << QStringLiteral("subject ") + subject;
        return answer;
    }
    int sendChatState(uint state) override
    {
        told << QStringLiteral("state %1").arg(state);
        return answer;
    }

private:
    static QString handles(const Tp::UIntList& contacts)
    {
        QStringList numbers;
        for (uint contact : contacts)
            numbers << QString::number(contact);
        return numbers.join(QLatin1Char(','));
    }
};

// A chat with one contact, with typing notifications.
class Chat : public Server::BaseTextChannel, public Server::ChatStateStore
{
public:
    Chat(Server::BaseConnection* connection, uint contact)
        : BaseTextChannel(connection, contact, true)
        , ChatStateStore(this)
    {
    }

    QList<uint> sent;

protected:
    int sendMessage(const MessagePartList&, uint, QString&) override { return 0; }
    int sendChatState(uint state) override
    {
        sent << state;
        return 0;
    }
};

class RoomList : public Server::BaseRoomListChannel
{
public:
    RoomList(Server::BaseConnection* connection, QStringList& told)
        : BaseRoomListChannel(connection)
        , told(told)
    {
    }

    int answer = 0;
    QStringList& told;

protected:
    int startListing() override
    {
        told << QStringLiteral("start");
        return answer;
    }
    void stopListing() override { told << QStringLiteral("stop"); }
};

// Rooms are any name starting with "#", folded to lower case; one whose
// name starts with "#later" is joined once the test says so, with alice and
// the user in it.
class RoomConnection : public Server::BaseConnection
{
public:
    explicit RoomConnection(const QString& name)
        : BaseConnection(QStringLiteral("cm"), QStringLiteral("proto"), name, nullptr)
    {
        handles().addHandleType(Tp::HandleTypeContact, Server::HandleRepository::caseFolded);
        handles().addHandleType(Tp::HandleTypeRoom, [](const QString& id) {
            const QString folded = Server::HandleRepository::caseFolded(id);
            return folded.startsWith(QLatin1Char('#')) ? folded : QString();
        });
        self = setSelfIdentifier(QStringLiteral("me"));
        alice = contact(QStringLiteral("alice"));
        bob = contact(QStringLiteral("bob"));
        carol = contact(QStringLiteral("carol"));
        addRequestableChannelClass(ifaceText, Tp::HandleTypeRoom);
        addRequestableChannelClass(ifaceRoomList, Tp::HandleTypeNone);
    }

    uint contact(const QString& id) { return handles().ensureHandle(Tp::HandleTypeContact, id); }
    uint room(const QString& id) { return handles().ensureHandle(Tp::HandleTypeRoom, id); }
    Room* roomChannel(const QString& id)
    {
        return dynamic_cast<Room*>(findChannel(ifaceText, Tp::HandleTypeRoom, room(id)));
    }
    // Joins the room being joined: the user and alice are there.
    void finishJoin()
    {
        Room* joined = joining;
        joining.clear();
        joined->setMembers({self, alice});
        finishChannelRequest(joinRequest, joined);
    }

    uint self = 0;
    uint alice = 0;
    uint bob = 0;
    uint carol = 0;
    QPointer<Room> joining;
    uint joinRequest = 0;
    int joins = 0;
    QStringList told; // what the rooms and lists told the network

protected:
    Server::AbstractChannel* createChannel(const ChannelRequest& request, int& error) override
    {
        if (request.channelType == ifaceRoomList)
            return new RoomList(this, told);
        if (request.targetHandleType != Tp::HandleTypeRoom) {
            error = Server::ErrorCode::NotImplemented;
            return nullptr;
        }
        ++joins;
        auto* room = new Room(this, request.targetHandle, request.requested, told);
        if (handles().identifier(Tp::HandleTypeRoom, request.targetHandle).startsWith(QLatin1String("#later"))) {
            joining = room;
            joinRequest = delayChannelRequest();
            return nullptr;
        }
        room->setMembers({self, alice, bob});
        return room;
    }
};

QVariantMap roomRequest(const QString& id)
{
    return {{channelKey("ChannelType"), ifaceText},
            {channelKey("TargetHandleType"), uint(Tp::HandleTypeRoom)},
            {channelKey("TargetID"), id}};
}

// The signals a store emitted, in order, by name.
struct GroupSignals
{
    explicit GroupSignals(Server::BaseRoomChannel* room)
    {
        QObject::connect(room, &Server::BaseRoomChannel::MembersChangedDetailed, room,
                         [this](const Tp::UIntList& added, const Tp::UIntList& removed, const Tp::UIntList& local,
                                const Tp::UIntList& remote, const QVariantMap& details) {
                             names << QStringLiteral("MembersChangedDetailed");
                             detailed << QVariantList{QVariant::fromValue(added), QVariant::fromValue(removed),
                                                      QVariant::fromValue(local), QVariant::fromValue(remote)};
                             this->details << details;
                         });
        QObject::connect(room, &Server::BaseRoomChannel::MembersChanged, room,
                         [this](const QString& message, const Tp::UIntList& added, const Tp::UIntList& removed,
                                const Tp::UIntList& local, const Tp::UIntList& remote, uint actor, uint reason) {
                             names << QStringLiteral("MembersChanged");
                             plain << QVariantList{message, QVariant::fromValue(added), QVariant::fromValue(removed),
                                                   QVariant::fromValue(local), QVariant::fromValue(remote), actor,
                                                   reason};
                         });
        QObject::connect(room, &Server::BaseRoomChannel::SelfHandleChanged, room,
                         [this](uint) { names << QStringLiteral("SelfHandleChanged"); });
        QObject::connect(room, &Server::BaseRoomChannel::SelfContactChanged, room,
                         [this](uint, const QString&) { names << QStringLiteral("SelfContactChanged"); });
        QObject::connect(room, &Server::BaseRoomChannel::HandleOwnersChangedDetailed, room,
                         [this](const Tp::HandleOwnerMap&, const Tp::UIntList&, const Tp::HandleIdentifierMap&) {
                             names << QStringLiteral("HandleOwnersChangedDetailed");
                         });
        QObject::connect(room, &Server::BaseRoomChannel::HandleOwnersChanged, room,
                         [this](const Tp::HandleOwnerMap&, const Tp::UIntList&) {
                             names << QStringLiteral("HandleOwnersChanged");
                         });
        QObject::connect(room, &Server::AbstractChannel::Closed, room, [this]() { names << QStringLiteral("Closed"); });
    }

    QStringList names;
    QList<QVariantList> detailed; // added, removed, local pending, remote pending
    QList<QVariantMap> details;
    QList<QVariantList> plain;
};

Tp::UIntList listAt(const QVariantList& values, int index)
{
    return values.value(index).value<Tp::UIntList>();
}

} // namespace

class TestBaseRoomChannel : public BusTest
{
    Q_OBJECT

    int m_serial = 0;

    std::unique_ptr<RoomConnection> open()
    {
        std::unique_ptr<RoomConnection> connection(new RoomConnection(QStringLiteral("r%1").arg(++m_serial)));
        connection->startService();
        connection->Connect();
        waitFor([&connection]() { return connection->status() == Tp::ConnectionStatusConnected; });
        return connection;
    }

    QDBusMessage request(RoomConnection& connection, const QString& member, const QVariantMap& properties)
    {
        return call(connection.getBusName(), connection.getObjectPath(), ifaceRequests, member, {properties});
    }

    // The room @p id, joined through EnsureChannel.
    Room* join(RoomConnection& connection, const QString& id = QStringLiteral("#room"))
    {
        const QDBusMessage reply = request(connection, QStringLiteral("EnsureChannel"), roomRequest(id));
        if (reply.type() != QDBusMessage::ReplyMessage)
            return nullptr;
        return connection.roomChannel(id);
    }

    QDBusMessage callRoom(Room* room, const QString& interface, const QString& member,
                          const QVariantList& arguments = QVariantList())
    {
        return call(room->getBusName(), room->getObjectPath(), interface, member, arguments);
    }

private Q_SLOTS:
    void initTestCase()
    {
        Tp::registerTypes();
        Server::registerTypes();
    }

    // Each change the network reports: one MembersChangedDetailed with the
    // details, then one MembersChanged with the same lists; a change that
    // changes nothing sends nothing.
    void memberChanges_data()
    {
        QTest::addColumn<QString>("change");    // what the network reports, and about whom
        QTest::addColumn<QStringList>("lists"); // added, removed, local pending, remote pending
        QTest::addColumn<QString>("actor");
        QTest::addColumn<uint>("reason");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("members"); // afterwards

        const uint kicked = Tp::ChannelGroupChangeReasonKicked;
        QTest::newRow("carol joins") << "add carol" << QStringList{"carol", "", "", ""} << "" << 0u << ""
                                     << "me,alice,bob,carol";
        QTest::newRow("bob leaves with a message") << "remove bob" << QStringList{"", "bob", "", ""} << "bob" << 0u
                                                   << "gone fishing" << "me,alice";
        QTest::newRow("alice kicks bob") << "remove bob" << QStringList{"", "bob", "", ""} << "alice" << kicked
                                         << "spam" << "me,alice";
        QTest::newRow("carol asks to join") << "local carol" << QStringList{"", "", "carol", ""} << "carol" << 0u
                                            << "let me in" << "me,alice,bob";
        QTest::newRow("alice invites carol") << "remote carol" << QStringList{"", "", "", "carol"} << "alice"
                                             << uint(Tp::ChannelGroupChangeReasonInvited) << "" << "me,alice,bob";
        QTest::newRow("the list is set anew") << "set me,carol" << QStringList{"carol", "alice,bob", "", ""} << ""
                                              << 0u << "" << "me,carol";
        QTest::newRow("bob is renamed carol") << "rename bob,carol" << QStringList{"carol", "bob", "", ""}
                                              << "carol" << uint(Tp::ChannelGroupChangeReasonRenamed) << ""
                                              << "me,alice,carol";
        QTest::newRow("alice joins again: nothing") << "add alice" << QStringList() << "" << 0u << ""
                                                    << "me,alice,bob";
        QTest::newRow("an unknown handle: nothing") << "add 4242" << QStringList() << "" << 0u << ""
                                                    << "me,alice,bob";
        QTest::newRow("carol, not there, leaves: nothing") << "remove carol" << QStringList() << "carol" << 0u << ""
                                                           << "me,alice,bob";
    }

    void memberChanges()
    {
        QFETCH(QString, change);
        QFETCH(QStringList, lists);
        QFETCH(QString, actor);
        QFETCH(uint, reason);
        QFETCH(QString, message);
        QFETCH(QString, members);
        auto connection = open();
        Room* room = join(*connection);
        QVERIFY(room);
        const QMap<QString, uint> handles{{"me", connection->self},
                                          {"alice", connection->alice},
                                          {"bob", connection->bob},
                                          {"carol", connection->carol}};
        const auto named = [&handles](const QString& names) {
            Tp::UIntList result;
            for (const QString& name : names.split(QLatin1Char(','), Qt::SkipEmptyParts))
                result << handles.value(name, name.toUInt());
            return result;
        };
        const uint by = handles.value(actor);

        GroupSignals seen(room);
        const QString what = change.section(QLatin1Char(' '), 0, 0);
        const Tp::UIntList who = named(change.section(QLatin1Char(' '), 1));
        if (what == QLatin1String("add"))
            room->addMembers(who, by, reason, message);
        else if (what == QLatin1String("remove"))
            room->removeMembers(who, by, reason, message);
        else if (what == QLatin1String("local"))
            room->addLocalPendingMembers(who, by, reason, message);
        else if (what == QLatin1String("remote"))
            room->addRemotePendingMembers(who, by, reason, message);
        else if (what == QLatin1String("set"))
            room->setMembers(who, by, reason, message);
        else if (what == QLatin1String("rename"))
            room->renameMember(who.value(0), who.value(1));

        QCOMPARE(room->members(), named(members));
        if (lists.isEmpty()) {
            QCOMPARE(seen.names, QStringList());
            return;
        }
        QCOMPARE(seen.names, (QStringList{"MembersChangedDetailed", "MembersChanged"}));
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(listAt(seen.detailed.first(), i), named(lists.at(i)));
            QCOMPARE(listAt(seen.plain.first(), i + 1), named(lists.at(i)));
        }
        QCOMPARE(seen.plain.first().value(0).toString(), message);
        QCOMPARE(seen.plain.first().value(5).toUInt(), by);
        QCOMPARE(seen.plain.first().value(6).toUInt(), reason);

        const QVariantMap details = seen.details.first();
        QCOMPARE(details.value(QStringLiteral("actor")).toUInt(), by);
        QCOMPARE(details.value(QStringLiteral("change-reason")).toUInt(), reason);
        QCOMPARE(details.value(QStringLiteral("message")).toString(), message);
        QCOMPARE(details.contains(QStringLiteral("message")), !message.isEmpty());
        // The identifier of every handle in the change, the actor's too.
        Tp::HandleIdentifierMap ids;
        for (const QString& names : lists) {
            for (uint handle : named(names))
                ids.insert(handle, handles.key(handle));
        }
        if (by)
            ids.insert(by, actor);
        QCOMPARE(details.value(QStringLiteral("contact-ids")).value<Tp::HandleIdentifierMap>(), ids);
    }

    // Crowds joining, leaving, asking and being invited: after each change
    // the three lists are those of a plain model, each in the order its
    // contacts came in, however large the room grows or shrinks.
    void crowds_data()
    {
        QTest::addColumn<int>("contacts");
        QTest::addColumn<int>("changes");
        QTest::addColumn<int>("largest"); // contacts in one change

        QTest::newRow("a few, often") << 40 << 600 << 6;
        QTest::newRow("hundreds in and out") << 700 << 300 << 120;
        QTest::newRow("thousands at once") << 5000 << 12 << 5000;
    }

    void crowds()
    {
        QFETCH(int, contacts);
        QFETCH(int, changes);
        QFETCH(int, largest);
        auto connection = open();
        Room* room = join(*connection);
        QVERIFY(room);
        Tp::UIntList crowd;
        for (int i = 0; i < contacts; ++i)
            crowd << connection->contact(QStringLiteral("guest%1").arg(i));

        // The model: each list in order, the user, alice and bob members.
        QVector<Tp::UIntList> model{{connection->self, connection->alice, connection->bob}, {}, {}};
        const auto move = [&model](uint handle, int to) {
            if (to >= 0 && model[to].contains(handle))
                return;
            for (Tp::UIntList& list : model)
                list.removeOne(handle);
            if (to >= 0)
                model[to].append(handle);
        };
        std::mt19937 random{uint(contacts)};
        for (int i = 0; i < changes; ++i) {
            // Every other change of the largest size is the whole crowd.
            const int size = largest == contacts ? contacts : 1 + int(random() % uint(largest));
            Tp::UIntList who;
            for (int n = 0; n < size; ++n)
                who << (largest == contacts ? crowd.at(n) : crowd.at(int(random() % uint(contacts))));
            const int kind = largest == contacts ? (i % 2 ? -1 : int(random() % 3)) : int(random() % 4) - 1;
            QSet<uint> once;
            for (uint handle : qAsConst(who)) {
                if (once.contains(handle))
                    continue;
                once.insert(handle);
                move(handle, kind);
            }
            if (kind == 0)
                room->addMembers(who);
            else if (kind == 1)
                room->addLocalPendingMembers(who);
            else if (kind == 2)
                room->addRemotePendingMembers(who);
            else
                room->removeMembers(who);

            QCOMPARE(room->members(), model[0]);
            Tp::UIntList local;
            for (const Tp::LocalPendingInfo& info : room->localPendingMembers())
                local << info.toBeAdded;
            QCOMPARE(local, model[1]);
            QCOMPARE(room->remotePendingMembers(), model[2]);
        }
        for (uint handle : qAsConst(crowd))
            QCOMPARE(room->isMember(handle), model[0].contains(handle));
    }

    // What a client reads with GetAll after the changes, and the two
    // signals on the bus, in order, with the types clients read.
    void groupOnTheBus()
    {
        auto connection = open();
        Room* room = join(*connection);
        QVERIFY(room);
        room->addLocalPendingMembers({connection->carol}, connection->bob, 0, QStringLiteral("friend of mine"));
        room->setGroupFlags(Tp::ChannelGroupFlagCanAdd | Tp::ChannelGroupFlagMessageDepart);

        const QVariantMap group = qdbus_cast<QVariantMap>(
            getAllProperties(room->getBusName(), room->getObjectPath(), ifaceGroup).arguments().value(0));
        QCOMPARE(qdbus_cast<Tp::UIntList>(group.value(QStringLiteral("Members"))),
                 (Tp::UIntList{connection->self, connection->alice, connection->bob}));
        QCOMPARE(group.value(QStringLiteral("SelfHandle")).toUInt(), connection->self);
        QCOMPARE(group.value(QStringLiteral("GroupFlags")).toUInt(),
                 uint(Tp::ChannelGroupFlagCanAdd | Tp::ChannelGroupFlagMessageDepart) | flagsAlways);
        const Tp::LocalPendingInfoList pending =
            qdbus_cast<Tp::LocalPendingInfoList>(group.value(QStringLiteral("LocalPendingMembers")));
        QCOMPARE(pending.size(), 1);
        QCOMPARE(pending.first().toBeAdded, connection->carol);
        QCOMPARE(pending.first().actor, connection->bob);
        QCOMPARE(pending.first().message, QStringLiteral("friend of mine"));
        QCOMPARE(qdbus_cast<Tp::HandleIdentifierMap>(group.value(QStringLiteral("MemberIdentifiers"))),
                 (Tp::HandleIdentifierMap{{connection->self, "me"},
                                          {connection->alice, "alice"},
                                          {connection->bob, "bob"},
                                          {connection->carol, "carol"}}));

        RawCaller raw;
        QVERIFY(raw.addMatch(QStringLiteral("type='signal',path='%1',interface='%2'")
                                 .arg(room->getObjectPath(), ifaceGroup)));
        room->addMembers({connection->carol}, connection->self);
        QVERIFY(raw.waitForSignal([](const RawSignal& signal) { return signal.member == "MembersChanged"; }) >= 0);
        const QList<RawSignal> received = raw.receivedSignals();
        QCOMPARE(received.size(), 2);
        QCOMPARE(received.at(0).member, QStringLiteral("MembersChangedDetailed"));
        const QVariantMap details = received.at(0).arguments.value(4).toMap();
        QCOMPARE(details.value(QStringLiteral("actor")).value<RawVariant>().signature, QStringLiteral("u"));
        QCOMPARE(details.value(QStringLiteral("change-reason")).value<RawVariant>().signature, QStringLiteral("u"));
        const RawVariant ids = details.value(QStringLiteral("contact-ids")).value<RawVariant>();
        QCOMPARE(ids.signature, QStringLiteral("a{us}"));
        QCOMPARE(ids.value.toMap(), (QVariantMap{{QString::number(connection->carol), "carol"},
                                                 {QString::number(connection->self), "me"}}));
        QCOMPARE(received.at(1).arguments.value(1).toList(), QVariantList{connection->carol});
        QCOMPARE(received.at(1).arguments.value(5).toUInt(), connection->self);
    }

    // AddMembers and RemoveMembers reach the network only where the flags
    // allow them; the answer then comes from the network.
    void clientChanges_data()
    {
        QTest::addColumn<QString>("member");
        QTest::addColumn<QString>("who"); // carol waits to join, dave is invited, eve is not there; x is no contact
        QTest::addColumn<uint>("flags");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("told");

        const uint canAdd = Tp::ChannelGroupFlagCanAdd;
        const uint canRemove = Tp::ChannelGroupFlagCanRemove;
        const uint canRescind = Tp::ChannelGroupFlagCanRescind;
        QTest::newRow("add a member: nothing to do") << "AddMembers" << "alice" << 0u << 0 << "" << "";
        QTest::newRow("invite without Can_Add") << "AddMembers" << "eve" << 0u << 0 << "PermissionDenied" << "";
        QTest::newRow("invite") << "AddMembers" << "eve,alice" << canAdd << 0 << "" << "invite eve hi";
        QTest::newRow("accept a request without Can_Add") << "AddMembers" << "carol" << 0u << 0 << ""
                                                          << "invite carol hi";
        QTest::newRow("invite: the network refuses") << "AddMembers" << "eve" << canAdd << 406 << "Channel.Full"
                                                     << "invite eve hi";
        QTest::newRow("invite again: nothing to do") << "AddMembers" << "dave" << canAdd << 0 << "" << "";
        QTest::newRow("add no contact") << "AddMembers" << "x" << canAdd << 0 << "InvalidHandle" << "";
        QTest::newRow("kick without Can_Remove") << "RemoveMembers" << "bob" << 0u << 0 << "PermissionDenied" << "";
        QTest::newRow("kick") << "RemoveMembers" << "bob" << canRemove << 0 << "" << "kick bob hi 0";
        QTest::newRow("ban") << "RemoveMembersWithReason" << "bob" << canRemove << 0 << "" << "kick bob hi 5";
        QTest::newRow("refuse a request") << "RemoveMembers" << "carol" << 0u << 0 << "" << "kick carol hi 0";
        QTest::newRow("rescind without Can_Rescind") << "RemoveMembers" << "dave" << canRemove << 0
                                                     << "PermissionDenied" << "";
        QTest::newRow("rescind") << "RemoveMembers" << "dave" << canRescind << 0 << "" << "kick dave hi 0";
        QTest::newRow("remove someone not there") << "RemoveMembers" << "eve" << 0u << 0 << "" << "";
        QTest::newRow("remove no contact") << "RemoveMembers" << "x" << canRemove << 0 << "InvalidHandle" << "";
        QTest::newRow("an unknown reason") << "RemoveMembersWithReason" << "bob" << canRemove << 0
                                           << "InvalidArgument" << "";
    }

    void clientChanges()
    {
        QFETCH(QString, member);
        QFETCH(QString, who);
        QFETCH(uint, flags);
        QFETCH(int, answer);
        QFETCH(QString, error);
        QFETCH(QString, told);
        auto connection = open();
        Room* room = join(*connection);
        QVERIFY(room);
        QMap<QString, uint> handles{{"alice", connection->alice}, {"bob", connection->bob},
                                    {"carol", connection->carol}, {"x", 4242}};
        for (const char* name : {"dave", "eve"})
            handles.insert(QLatin1String(name), connection->contact(QLatin1String(name)));
        room->addLocalPendingMembers({connection->carol});
        room->addRemotePendingMembers({handles.value("dave")});
        room->setGroupFlags(flags);
        room->answer = answer;
        Tp::UIntList contacts;
        for (const QString& name : who.split(QLatin1Char(',')))
            contacts << handles.value(name);
        QVariantList arguments{QVariant::fromValue(contacts), QStringLiteral("hi")};
        if (member == QLatin1String("RemoveMembersWithReason"))
            arguments << (error == QLatin1String("InvalidArgument") ? 12u : uint(Tp::ChannelGroupChangeReasonBanned));
        const QDBusMessage reply = callRoom(room, ifaceGroup, member, arguments);
        QCOMPARE(errorName(reply), error.isEmpty() ? QString() : errorPrefix + error);
        QString expected = told;
        for (auto it = handles.cbegin(); it != handles.cend(); ++it)
            expected.replace(it.key(), QString::number(it.value()));
        QCOMPARE(connection->told.join(QLatin1Char('|')), expected);
        // Nothing changes before the network says so.
        QCOMPARE(room->members(), (Tp::UIntList{connection->self, connection->alice, connection->bob}));
    }

    // The user leaves by RemoveMembers on the self handle, by Destroy, or by
    // Close without messages waiting: the network hears it, the members see
    // the user go (by the user's own hand), then the channel closes.
    void userLeaves_data()
    {
        QTest::addColumn<QString>("interface");
        QTest::addColumn<QString>("member");
        QTest::addColumn<QString>("message");
        QTest::newRow("RemoveMembers") << ifaceGroup << "RemoveMembers" << "bye all";
        QTest::newRow("RemoveMembersWithReason") << ifaceGroup << "RemoveMembersWithReason" << "";
        QTest::newRow("Close") << ifaceChannel << "Close" << "";
        QTest::newRow("Destroy") << ifaceDestroyable << "Destroy" << "";
    }

    void userLeaves()
    {
        QFETCH(QString, interface);
        QFETCH(QString, member);
        QFETCH(QString, message);
        auto connection = open();
        Room* room = join(*connection);
        QVERIFY(room);
        const QString path = room->getObjectPath();
        GroupSignals seen(room);
        BusSignalSpy closed(connection->getObjectPath(), ifaceRequests, QStringLiteral("ChannelClosed"));
        QVariantList arguments;
        if (interface == ifaceGroup)
            arguments << QVariant::fromValue(Tp::UIntList{connection->self}) << message;
        if (member == QLatin1String("RemoveMembersWithReason"))
            arguments << uint(Tp::ChannelGroupChangeReasonNone);
        QCOMPARE(errorName(callRoom(room, interface, member, arguments)), QString());
        QCOMPARE(connection->told, QStringList{QStringLiteral("leave ") + message});
        QCOMPARE(seen.names, (QStringList{"MembersChangedDetailed", "MembersChanged", "Closed"}));
        QCOMPARE(listAt(seen.detailed.first(), 1), Tp::UIntList{connection->self});
        QCOMPARE(seen.details.first().value(QStringLiteral("actor")).toUInt(), connection->self);
        QCOMPARE(seen.details.first().value(QStringLiteral("change-reason")).toUInt(), 0u);
        QVERIFY(closed.wait());
        QCOMPARE(closed.messages().first().arguments().value(0).value<QDBusObjectPath>().path(), path);
        QVERIFY(connection->channelObjects().isEmpty());
    }

    // Removed by the network, the user sees the channel close after the
    // change for every reason but a rename or a split.
    void userRemovedByTheNetwork_data()
    {
        QTest::addColumn<uint>("reason");
        QTest::addColumn<bool>("closes");
        QTest::newRow("kicked") << uint(Tp::ChannelGroupChangeReasonKicked) << true;
        QTest::newRow("banned") << uint(Tp::ChannelGroupChangeReasonBanned) << true;
        QTest::newRow("no reason") << uint(Tp::ChannelGroupChangeReasonNone) << true;
        QTest::newRow("offline") << uint(Tp::ChannelGroupChangeReasonOffline) << true;
        QTest::newRow("error") << uint(Tp::ChannelGroupChangeReasonError) << true;
        QTest::newRow("separated") << uint(Tp::ChannelGroupChangeReasonSeparated) << false;
        QTest::newRow("renamed") << uint(Tp::ChannelGroupChangeReasonRenamed) << false;
    }

    void userRemovedByTheNetwork()
    {
        QFETCH(uint, reason);
        QFETCH(bool, closes);
        auto connection = open();
        Room* room = join(*connection);
        QVERIFY(room);
        room->messageReceived(connection->alice, QStringLiteral("unread"));
        GroupSignals seen(room);
        if (reason == Tp::ChannelGroupChangeReasonRenamed) {
            const uint newSelf = connection->contact(QStringLiteral("me_"));
            room->renameMember(connection->self, newSelf);
            QCOMPARE(room->selfHandle(), newSelf);
            QCOMPARE(seen.names.mid(0, 2), (QStringList{"SelfHandleChanged", "SelfContactChanged"}));
            QVERIFY(room->isMember(newSelf));
        } else {
            room->removeMembers({connection->self}, connection->alice, reason, QStringLiteral("out"));
        }
        // The change comes first, then (or not) the closing.
        QVERIFY(seen.names.contains(QStringLiteral("MembersChanged")));
        QCOMPARE(seen.names.contains(QStringLiteral("Closed")), closes);
        if (closes)
            QCOMPARE(seen.names.last(), QStringLiteral("Closed"));
        // Nothing went to the network: the user did not ask to leave.
        QCOMPARE(connection->told, QStringList());
        QVERIFY(waitFor([&]() { return connection->channelObjects().isEmpty() == closes; }));
    }

    // Close while messages wait keeps the user in the room: the channel
    // closes for its clients and comes back at once, unrequested, from the
    // first message's sender, with the messages. Destroy leaves for good.
    void closeWithMessagesWaiting()
    {
        auto connection = open();
        Room* room = join(*connection);
        QVERIFY(room);
        const QString path = room->getObjectPath();
        const uint id = room->messageReceived(connection->bob, QStringLiteral("are you there?"));
        BusSignalSpy channelClosed(connection->getObjectPath(), ifaceRequests, QStringLiteral("ChannelClosed"));
        BusSignalSpy newChannels(connection->getObjectPath(), ifaceRequests, QStringLiteral("NewChannels"));
        BusSignalSpy closed(path, ifaceChannel, QStringLiteral("Closed"));

        QCOMPARE(errorName(callRoom(room, ifaceChannel, QStringLiteral("Close"))), QString());
        QVERIFY(newChannels.wait());
        QCOMPARE(closed.messages().size(), 1);
        QCOMPARE(channelClosed.messages().size(), 1);
        const Tp::ChannelDetailsList announced =
            qdbus_cast<Tp::ChannelDetailsList>(newChannels.messages().first().arguments().at(0));
        QCOMPARE(announced.size(), 1);
        QCOMPARE(announced.first().channel.path(), path);
        QCOMPARE(announced.first().properties.value(channelKey("Requested")).toBool(), false);
        QCOMPARE(announced.first().properties.value(channelKey("InitiatorHandle")).toUInt(), connection->bob);
        QCOMPARE(announced.first().properties.value(channelKey("InitiatorID")).toString(), QStringLiteral("bob"));
        QCOMPARE(connection->told, QStringList());
        QVERIFY(room->isMember(connection->self));
        const Tp::PendingTextMessageList waiting =
            argumentAs<Tp::PendingTextMessageList>(callRoom(room, ifaceText, QStringLiteral("ListPendingMessages"), {false}));
        QCOMPARE(waiting.size(), 1);
        QCOMPARE(waiting.first().identifier, id);
        QCOMPARE(waiting.first().sender, connection->bob);

        QCOMPARE(errorName(callRoom(room, ifaceDestroyable, QStringLiteral("Destroy"))), QString());
        QCOMPARE(connection->told, QStringList{QStringLiteral("leave ")});
        QVERIFY(channelClosed.wait(2));
        spin(20);
        QCOMPARE(newChannels.messages().size(), 1);
        QVERIFY(connection->channelObjects().isEmpty());
    }

    // A room takes a round trip to join: an EnsureChannel meanwhile waits
    // for the same join, a CreateChannel fails, and both replies come before
    // the room is announced once.
    void joinWaitsForTheSameJoin()
    {
        auto connection = open();
        BusSignalSpy newChannels(connection->getObjectPath(), ifaceRequests, QStringLiteral("NewChannels"));
        const auto async = [&](const QString& member, const QString& id) {
            QDBusMessage message = QDBusMessage::createMethodCall(connection->getBusName(), connection->getObjectPath(),
                                                                  ifaceRequests, member);
            message.setArguments({roomRequest(id)});
            return new QDBusPendingCallWatcher(client().asyncCall(message), this);
        };
        QScopedPointer<QDBusPendingCallWatcher> first(async(QStringLiteral("EnsureChannel"), QStringLiteral("#later")));
        QVERIFY(waitFor([&]() { return connection->joining; }));
        QScopedPointer<QDBusPendingCallWatcher> second(async(QStringLiteral("EnsureChannel"), QStringLiteral("#LATER")));
        QScopedPointer<QDBusPendingCallWatcher> created(async(QStringLiteral("CreateChannel"), QStringLiteral("#later")));
        QVERIFY(waitFor([&]() { return created->isFinished(); }));
        QCOMPARE(created->reply().errorName(), errorPrefix + QLatin1String("NotAvailable"));
        spin(20);
        QVERIFY(!first->isFinished() && !second->isFinished());
        QCOMPARE(connection->joins, 1);

        connection->finishJoin();
        QVERIFY(waitFor([&]() { return first->isFinished() && second->isFinished(); }));
        QCOMPARE(newChannels.messages().size(), 0);
        QCOMPARE(first->reply().arguments().value(0).toBool(), true);
        QCOMPARE(second->reply().arguments().value(0).toBool(), false);
        const QString path = first->reply().arguments().value(1).value<QDBusObjectPath>().path();
        QCOMPARE(second->reply().arguments().value(1).value<QDBusObjectPath>().path(), path);
        QVERIFY(newChannels.wait());
        QCOMPARE(newChannels.messages().size(), 1);
        const QVariantMap properties = argumentAs<QVariantMap>(first->reply(), 2);
        QCOMPARE(properties.value(channelKey("TargetHandleType")).toUInt(), uint(Tp::HandleTypeRoom));
        QCOMPARE(properties.value(channelKey("TargetID")).toString(), QStringLiteral("#later"));
        QCOMPARE(properties.value(ifaceRoom + QLatin1String(".RoomName")).toString(), QStringLiteral("#later"));
        QCOMPARE(properties.value(ifaceRoom + QLatin1String(".CreationTimestamp")).toLongLong(),
                 std::numeric_limits<qlonglong>::max());
        QCOMPARE(properties.value(channelKey("Interfaces")).toStringList(),
                 (QStringList{QStringLiteral("org.freedesktop.Telepathy.Channel.Interface.Messages"), ifaceGroup,
                              ifaceRoom, ifaceSubject, ifaceChatState, ifaceDestroyable}));
        // The members were there before clients could look.
        QCOMPARE(argumentAs<Tp::UIntList>(getProperty(connection->getBusName(), path, ifaceGroup,
                                                      QStringLiteral("Members"))),
                 (Tp::UIntList{connection->self, connection->alice}));
        // An open room cannot be created again.
        QCOMPARE(errorName(request(*connection, QStringLiteral("CreateChannel"), roomRequest(QStringLiteral("#later")))),
                 errorPrefix + QLatin1String("NotAvailable"));
    }

    // A room's message comes from the member who wrote it.
    void messagesNameTheirSender()
    {
        auto connection = open();
        Room* room = join(*connection);
        QVERIFY(room);
        QSignalSpy received(room, &Server::BaseTextChannel::Received);
        QSignalSpy messageReceived(room, &Server::BaseTextChannel::MessageReceived);
        room->messageReceived(connection->alice, QStringLiteral("hello room"));
        room->messageReceived(QStringLiteral("from nobody known"));
        QCOMPARE(received.size(), 2);
        QCOMPARE(received.at(0).at(2).toUInt(), connection->alice);
        QCOMPARE(received.at(1).at(2).toUInt(), 0u);
        const MessagePart header = messageReceived.at(0).at(0).value<MessagePartList>().first();
        QCOMPARE(header.value(QStringLiteral("message-sender")).variant().toUInt(), connection->alice);
        QCOMPARE(header.value(QStringLiteral("message-sender-id")).variant().toString(), QStringLiteral("alice"));
        const MessagePart unknown = messageReceived.at(1).at(0).value<MessagePartList>().first();
        QVERIFY(!unknown.contains(QStringLiteral("message-sender")));
        QVERIFY(!unknown.contains(QStringLiteral("message-sender-id")));
        uint type = 0;
        uint handle = 0;
        room->GetHandle(type, handle);
        QCOMPARE(type, uint(Tp::HandleTypeRoom));
        QCOMPARE(handle, connection->room(QStringLiteral("#room")));
        QCOMPARE(room->targetID(), QStringLiteral("#room"));
    }

    // The subject as the network sets it and as the user sets it: each
    // change goes out as PropertiesChanged with the properties that changed.
    void subject()
    {
        auto connection = open();
        Room* room = join(*connection);
        QVERIFY(room);
        BusSignalSpy changed(room->getObjectPath(), ifaceProperties, QStringLiteral("PropertiesChanged"));
        const QDateTime when = QDateTime::fromSecsSinceEpoch(1700000000);
        room->setSubject(QStringLiteral("welcome"), connection->alice, when);
        QVERIFY(changed.wait());
        QCOMPARE(changed.messages().first().arguments().value(0).toString(), ifaceSubject);
        QCOMPARE(qdbus_cast<QVariantMap>(changed.messages().first().arguments().value(1)),
                 (QVariantMap{{"Subject", "welcome"},
                              {"Actor", "alice"},
                              {"ActorHandle", connection->alice},
                              {"Timestamp", qlonglong(1700000000)}}));
        room->setSubject(QStringLiteral("welcome"), connection->alice, when);

        // Not settable yet: refused without asking the network.
        QCOMPARE(errorName(callRoom(room, ifaceSubject, QStringLiteral("SetSubject"), {QStringLiteral("mine")})),
                 errorPrefix + QLatin1String("PermissionDenied"));
        room->setCanSet(true);
        QVERIFY(changed.wait(2));
        QCOMPARE(qdbus_cast<QVariantMap>(changed.messages().at(1).arguments().value(1)), (QVariantMap{{"CanSet", true}}));
        room->answer = Server::ErrorCode::NetworkError;
        QCOMPARE(errorName(callRoom(room, ifaceSubject, QStringLiteral("SetSubject"), {QStringLiteral("mine")})),
                 errorPrefix + QLatin1String("NetworkError"));
        QCOMPARE(room->subject(), QStringLiteral("welcome"));
        room->answer = 0;
        QCOMPARE(errorName(callRoom(room, ifaceSubject, QStringLiteral("SetSubject"), {QStringLiteral("mine")})),
                 QString());
        QVERIFY(changed.wait(3));
        const QVariantMap mine = qdbus_cast<QVariantMap>(changed.messages().at(2).arguments().value(1));
        QCOMPARE(mine.value(QStringLiteral("Subject")).toString(), QStringLiteral("mine"));
        QCOMPARE(mine.value(QStringLiteral("Actor")).toString(), QStringLiteral("me"));
        QVERIFY(qAbs(mine.value(QStringLiteral("Timestamp")).toLongLong() - QDateTime::currentSecsSinceEpoch()) < 60);
        QCOMPARE(connection->told, (QStringList{"subject mine", "subject mine"}));
        spin(20);
        QCOMPARE(changed.messages().size(), 3);
        const QVariantMap all = qdbus_cast<QVariantMap>(
            getAllProperties(room->getBusName(), room->getObjectPath(), ifaceSubject).arguments().value(0));
        QCOMPARE(all.value(QStringLiteral("Subject")).toString(), QStringLiteral("mine"));
        QCOMPARE(all.value(QStringLiteral("CanSet")).toBool(), true);
    }

    // Typing notifications: the contacts' as the network reports them, the
    // user's through the network; a member who leaves stops typing.
    void chatStates()
    {
        auto connection = open();
        Room* room = join(*connection);
        QVERIFY(room);
        QSignalSpy changed(room, &Server::BaseTextChannel::ChatStateChanged);
        room->setChatState(connection->alice, Tp::ChannelChatStateComposing);
        room->setChatState(connection->alice, Tp::ChannelChatStateComposing);
        room->setChatState(connection->bob, 9);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(callRoom(room, ifaceChatState, QStringLiteral("SetChatState"), {uint(Tp::ChannelChatStatePaused)})
                     .type(),
                 QDBusMessage::ReplyMessage);
        QCOMPARE(argumentAs<Tp::ChatStateMap>(getProperty(room->getBusName(), room->getObjectPath(), ifaceChatState,
                                                          QStringLiteral("ChatStates"))),
                 (Tp::ChatStateMap{{connection->alice, uint(Tp::ChannelChatStateComposing)},
                                   {connection->self, uint(Tp::ChannelChatStatePaused)}}));
        room->answer = Server::ErrorCode::NotAvailable;
        QCOMPARE(errorName(callRoom(room, ifaceChatState, QStringLiteral("SetChatState"),
                                    {uint(Tp::ChannelChatStateActive)})),
                 errorPrefix + QLatin1String("NotAvailable"));
        QCOMPARE(room->chatState(connection->self), uint(Tp::ChannelChatStatePaused));
        // Gone is never set by a client.
        QCOMPARE(errorName(callRoom(room, ifaceChatState, QStringLiteral("SetChatState"), {0u})),
                 errorPrefix + QLatin1String("InvalidArgument"));
        QCOMPARE(connection->told, (QStringList{"state 3", "state 2"}));

        room->removeMembers({connection->alice}, connection->alice);
        QCOMPARE(room->chatState(connection->alice), uint(Tp::ChannelChatStateInactive));
        QCOMPARE(changed.last().at(1).toUInt(), uint(Tp::ChannelChatStateInactive));
        // A room never says Gone.
        room->answer = 0;
        room->Destroy();
        QVERIFY(!connection->told.contains(QStringLiteral("state 0")));
    }

    // A chat with one contact says Gone when it closes after use, and only then.
    void goneWhenAChatCloses_data()
    {
        QTest::addColumn<bool>("used");
        QTest::newRow("used") << true;
        QTest::newRow("never used") << false;
    }

    void goneWhenAChatCloses()
    {
        QFETCH(bool, used);
        auto connection = open();
        Chat chat(connection.get(), connection->alice);
        if (used)
            QCOMPARE(chat.SetChatState(Tp::ChannelChatStateComposing), 0);
        chat.Close();
        QCOMPARE(chat.sent, used ? (QList<uint>{4, 0}) : QList<uint>());
    }

    // The room list: a listing starts once, reports rooms with their names,
    // ends by the network or the client; its errors end it again.
    void roomList()
    {
        auto connection = open();
        const QVariantMap listRequest{{channelKey("ChannelType"), ifaceRoomList},
                                      {channelKey("TargetHandleType"), uint(Tp::HandleTypeNone)}};
        const QDBusMessage reply = request(*connection, QStringLiteral("CreateChannel"), listRequest);
        QCOMPARE(errorName(reply), QString());
        const QString path = reply.arguments().value(0).value<QDBusObjectPath>().path();
        auto* list = dynamic_cast<RoomList*>(connection->channelObjects().value(0));
        QVERIFY(list);
        QCOMPARE(argumentAs<QVariantMap>(reply, 1).value(ifaceRoomList + QLatin1String(".Server")).toString(), QString());
        const auto callList = [&](const QString& member) {
            return call(connection->getBusName(), path, ifaceRoomList, member);
        };
        BusSignalSpy listing(path, ifaceRoomList, QStringLiteral("ListingRooms"));
        BusSignalSpy got(path, ifaceRoomList, QStringLiteral("GotRooms"));

        QCOMPARE(errorName(callList(QStringLiteral("ListRooms"))), QString());
        QCOMPARE(errorName(callList(QStringLiteral("ListRooms"))), QString());
        QCOMPARE(connection->told, QStringList{QStringLiteral("start")});
        QCOMPARE(callList(QStringLiteral("GetListingRooms")).arguments().value(0).toBool(), true);
        const uint lobby = connection->room(QStringLiteral("#lobby"));
        list->roomsFound({{lobby, QString(), {{"members", 3u}}},
                          {4242, ifaceText, {}},
                          {connection->room(QStringLiteral("#dev")), ifaceText, {{"handle-name", "#dev"}}}});
        list->listingFinished();
        QVERIFY(listing.wait(2));
        QVERIFY(got.wait());
        QCOMPARE(listing.messages().at(0).arguments().value(0).toBool(), true);
        QCOMPARE(listing.messages().at(1).arguments().value(0).toBool(), false);
        const Tp::RoomInfoList rooms = qdbus_cast<Tp::RoomInfoList>(got.messages().first().arguments().value(0));
        QCOMPARE(rooms.size(), 2);
        QCOMPARE(rooms.at(0).handle, lobby);
        QCOMPARE(rooms.at(0).channelType, ifaceText);
        QCOMPARE(rooms.at(0).info.value(QStringLiteral("handle-name")).toString(), QStringLiteral("#lobby"));
        QCOMPARE(rooms.at(0).info.value(QStringLiteral("members")).toUInt(), 3u);
        QCOMPARE(rooms.at(1).info.value(QStringLiteral("handle-name")).toString(), QStringLiteral("#dev"));

        // Stopped by the client; a failed start ends at once.
        QCOMPARE(errorName(callList(QStringLiteral("ListRooms"))), QString());
        QCOMPARE(errorName(callList(QStringLiteral("StopListing"))), QString());
        QCOMPARE(connection->told, (QStringList{"start", "start", "stop"}));
        list->answer = Server::ErrorCode::NetworkError;
        QCOMPARE(errorName(callList(QStringLiteral("ListRooms"))), errorPrefix + QLatin1String("NetworkError"));
        QVERIFY(listing.wait(6));
        QCOMPARE(listing.messages().at(4).arguments().value(0).toBool(), true);
        QCOMPARE(listing.messages().at(5).arguments().value(0).toBool(), false);
        QVERIFY(!list->isListing());
        // Close ends a running listing.
        list->answer = 0;
        QCOMPARE(errorName(callList(QStringLiteral("ListRooms"))), QString());
        QCOMPARE(errorName(call(connection->getBusName(), path, ifaceChannel, QStringLiteral("Close"))), QString());
        QCOMPARE(connection->told.last(), QStringLiteral("stop"));
    }

    // When the connection goes, rooms close without a member change and
    // without telling the network.
    void disconnectClosesRooms()
    {
        auto connection = open();
        Room* room = join(*connection);
        QVERIFY(room);
        room->messageReceived(connection->alice, QStringLiteral("unread"));
        GroupSignals seen(room);
        connection->Disconnect();
        QCOMPARE(seen.names, QStringList{QStringLiteral("Closed")});
        QCOMPARE(connection->told, QStringList());
    }
};

VESKO_TEST_MAIN(TestBaseRoomChannel)

#include "tst-base-room-channel.moc"
