// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

// The one way every adaptor method answers: delayed replies through
// Server::PendingCall, results the bus cannot carry, adaptors without a
// service. Whatever the operation does, each call gets exactly one reply.

#include "dbus-values.h"
#include "log-collector.h"
#include "plain-channel.h"
#include "roster-connection.h"

#include <telepathy-vesko/adaptors/channel-interface-download-adaptor.h>
#include <telepathy-vesko/adaptors/channel-interface-message-adaptor.h>
#include <telepathy-vesko/adaptors/channel-type-text-adaptor.h>
#include <telepathy-vesko/server/abstract-channel-interface-chat-state.h>
#include <telepathy-vesko/server/abstract-channel-interface-destroyable.h>
#include <telepathy-vesko/server/abstract-channel-interface-download.h>
#include <telepathy-vesko/server/abstract-channel-interface-group.h>
#include <telepathy-vesko/server/abstract-channel-interface-subject.h>
#include <telepathy-vesko/server/abstract-channel-type-room-list.h>
#include <telepathy-vesko/server/abstract-channel-interface-message.h>
#include <telepathy-vesko/server/abstract-channel-type-text.h>
#include <telepathy-vesko/server/abstract-connection-manager.h>
#include <telepathy-vesko/server/pending-call.h>
#include <telepathy-vesko/server/register-types.h>
#include <telepathy-vesko/test/bus-test.h>
#include <telepathy-vesko/test/raw-caller.h>
#include <telepathy-vesko/test/test-main.h>

#include <QDBusArgument>
#include <QDBusMetaType>
#include <QDBusPendingCall>
#include <QEventLoop>
#include <QScopedPointer>
#include <QTimer>

#include <TelepathyQt/Types>

#include <functional>

using namespace VeskoTest;

namespace {

const QString managerInterface = QStringLiteral("org.freedesktop.Telepathy.ConnectionManager");
const QString connectionInterface = QStringLiteral("org.freedesktop.Telepathy.Connection");
const QString requestsInterface = QStringLiteral("org.freedesktop.Telepathy.Connection.Interface.Requests");
const QString contactsInterface = QStringLiteral("org.freedesktop.Telepathy.Connection.Interface.Contacts");
const QString presenceInterface = QStringLiteral("org.freedesktop.Telepathy.Connection.Interface.SimplePresence");
const QString aliasingInterface = QStringLiteral("org.freedesktop.Telepathy.Connection.Interface.Aliasing");
const QString avatarsInterface = QStringLiteral("org.freedesktop.Telepathy.Connection.Interface.Avatars");
const QString contactListInterface = QStringLiteral("org.freedesktop.Telepathy.Connection.Interface.ContactList");
const QString contactGroupsInterface = QStringLiteral("org.freedesktop.Telepathy.Connection.Interface.ContactGroups");
const QString channelInterface = QStringLiteral("org.freedesktop.Telepathy.Channel");
const QString textInterface = QStringLiteral("org.freedesktop.Telepathy.Channel.Type.Text");
const QString messagesInterface = QStringLiteral("org.freedesktop.Telepathy.Channel.Interface.Messages");
const QString downloadInterface = QStringLiteral("org.freedesktop.Telepathy.Channel.Interface.Download");
const QString groupInterface = QStringLiteral("org.freedesktop.Telepathy.Channel.Interface.Group");
const QString subjectInterface = QStringLiteral("org.freedesktop.Telepathy.Channel.Interface.Subject2");
const QString chatStateInterface = QStringLiteral("org.freedesktop.Telepathy.Channel.Interface.ChatState");
const QString destroyableInterface = QStringLiteral("org.freedesktop.Telepathy.Channel.Interface.Destroyable");
const QString roomListInterface = QStringLiteral("org.freedesktop.Telepathy.Channel.Type.RoomList");
const QString failed = QStringLiteral("org.freedesktop.DBus.Error.Failed");
const QString noAnswer = QStringLiteral("the connection manager gave no answer");

// What the operations of the services below do when they are called.
struct Behaviour
{
    // With this off, operate() leaves the call alone, and `during` may still take it.
    bool delay = true; // take the call and return 0
    // Together with `delay` this makes an operation that takes its call and then fails, as
    // delayedThenFailed() needs. Connection ignores the code when `delay` is off, because the base
    // class then supplies the answer.
    int code = 0;      // returned after taking it
    // Counts entries into operate(). Tests wait for 1 to know that their call has arrived, and the
    // nested test uses 2 to recognise the inner call.
    int calls = 0;
    // The handle of the last call taken. Overwriting it gives up the call: if this was the last
    // handle and nothing had answered, the caller gets the "no answer" error, which is what the
    // "dropped" mode relies on.
    Server::PendingCall pending;
    std::function<void()> during; // runs inside the operation, before it takes its call

    // Shared body of the operations. It must run while the D-Bus call is being served, since
    // delayCurrentCall() finds no call at other times. The count goes up first, then the hook
    // runs, then the call is taken, and the code is returned last, so a hook can inspect the
    // count, take the call itself or let further calls in.
    int operate(Server::AbstractService* service)
    {
        // Raised before the hook runs, because a hook that spins an event loop lets a second
        // operation start. That one then sees 2 while the first is still inside its hook.
        ++calls;
        if (during)
            during();
        // Taking a call that `during` has already taken yields another handle to the same call, so
        // an answer given through one shows as answered on the other. With `delay` off, `pending`
        // stays as the hook left it.
        if (delay)
            pending = service->delayCurrentCall();
        return code;
    }
};

// The "manager" target of the tables. Its two operations with an error code go through the
// Behaviour, while ListProtocols answers directly.
class Manager : public Server::AbstractConnectionManager
{
    Q_OBJECT

public:
    explicit Manager(const QString& name)
        : AbstractConnectionManager(name, QStringLiteral("proto"), nullptr)
    {
    }

    Behaviour behaviour;
    QString busName; // what RequestConnection hands back when it does not delay
    // A root path, since a default-constructed QDBusObjectPath is empty and not a valid path. The
    // "no path" rows put exactly such an empty one here.
    QDBusObjectPath objectPath{QStringLiteral("/")};

    // Answered without the Behaviour, so it neither raises `calls` nor gets delayed. That makes it
    // usable as the manager's barrier call.
    QStringList ListProtocols() override { return {QStringLiteral("proto")}; }
    int GetParameters(const QString&, Tp::ParamSpecList&) override { return behaviour.operate(this); }
    // The output arguments are filled whether or not the call is delayed. In the delayed "success"
    // row they hold an empty name and "/", and the test expects the values given to finishWith()
    // instead.
    int RequestConnection(const QString&, const QVariantMap&, QString& name, QDBusObjectPath& path) override
    {
        name = busName;
        path = objectPath;
        return behaviour.operate(this);
    }
};

// Answers as RosterConnection does unless it delays.
class Connection : public RosterConnection
{
    Q_OBJECT

public:
    Connection()
        : RosterConnection(QStringLiteral("replies"))
    {
    }

    Behaviour behaviour;
    // Hook for GetStatus, kept apart from the Behaviour because that method returns the status
    // itself and has no error code to go through operate().
    std::function<void()> duringStatus;

    // Runs the hook while the bus call is being served and then reports the status as usual.
    // noCallToTake() uses this to show that such a method has no call to take, although a D-Bus
    // call is in progress.
    uint GetStatus() override
    {
        if (duringStatus)
            duringStatus();
        return FakeConnection::GetStatus();
    }
    // This and the overrides below share one shape: the base class's answer is wrapped in a lambda
    // that operate() runs at once or not at all, so capturing the arguments by reference is fine.
    // The explicit class name in the inner call matters, as an unqualified call would come back to
    // this override and recurse without end. When the call is delayed, the output arguments stay
    // untouched.
    int RequestHandles(uint type, const QStringList& ids, Tp::UIntList& list) override
    {
        return operate([&] { return FakeConnection::RequestHandles(type, ids, list); });
    }
    int HoldHandles(uint type, const Tp::UIntList& handles) override
    {
        return operate([&] { return FakeConnection::HoldHandles(type, handles); });
    }
    int InspectHandles(uint type, const Tp::UIntList& handles, QStringList& list) override
    {
        return operate([&] { return FakeConnection::InspectHandles(type, handles, list); });
    }
    int ReleaseHandles(uint type, const Tp::UIntList& handles) override
    {
        return operate([&] { return FakeConnection::ReleaseHandles(type, handles); });
    }
    // The attributes given here, or later through the handle, are not the whole reply: the library
    // adds those of the interface classes. delayedAttributesAreGathered() checks that for the
    // handle.
    int GetContactAttributes(Tp::UIntList handles, const QStringList& interfaces, bool hold,
                             Tp::ContactAttributesMap& attributes) override
    {
        return operate([&] { return FakeConnection::GetContactAttributes(handles, interfaces, hold, attributes); });
    }
    int CreateChannel(const Tp::QualifiedPropertyValueMap& request, QDBusObjectPath& path,
                      Tp::QualifiedPropertyValueMap& properties) override
    {
        return operate([&] { return FakeConnection::CreateChannel(request, path, properties); });
    }
    int EnsureChannel(const Tp::QualifiedPropertyValueMap& request, bool& yours, QDBusObjectPath& path,
                      Tp::QualifiedPropertyValueMap& properties) override
    {
        return operate([&] { return FakeConnection::EnsureChannel(request, yours, path, properties); });
    }

    // From here on the base answers come from RosterConnection, which holds the presences,
    // aliases, avatars, contact list and groups. The tests prepare that data through its members,
    // such as `presences` and `roster`.
    int SetPresence(const QString& status, const QString& message) override
    {
        return operate([&] { return RosterConnection::SetPresence(status, message); });
    }
    int GetPresences(const Tp::UIntList& contacts, Tp::SimpleContactPresences& presences) override
    {
        return operate([&] { return RosterConnection::GetPresences(contacts, presences); });
    }
    int GetAliasFlags(uint& flags) override
    {
        return operate([&] { return RosterConnection::GetAliasFlags(flags); });
    }
    int RequestAliases(const Tp::UIntList& contacts, QStringList& aliases) override
    {
        return operate([&] { return RosterConnection::RequestAliases(contacts, aliases); });
    }
    int GetAliases(const Tp::UIntList& contacts, Tp::AliasMap& aliases) override
    {
        return operate([&] { return RosterConnection::GetAliases(contacts, aliases); });
    }
    int SetAliases(const Tp::AliasMap& aliases) override
    {
        return operate([&] { return RosterConnection::SetAliases(aliases); });
    }
    int GetKnownAvatarTokens(const Tp::UIntList& contacts, Tp::AvatarTokenMap& tokens) override
    {
        return operate([&] { return RosterConnection::GetKnownAvatarTokens(contacts, tokens); });
    }
    int RequestAvatars(const Tp::UIntList& contacts) override
    {
        return operate([&] { return RosterConnection::RequestAvatars(contacts); });
    }
    int SetAvatar(const QByteArray& avatar, const QString& type, QString& token) override
    {
        return operate([&] { return RosterConnection::SetAvatar(avatar, type, token); });
    }
    int ClearAvatar() override
    {
        return operate([&] { return RosterConnection::ClearAvatar(); });
    }
    int RequestSubscription(const Tp::UIntList& contacts, const QString& message) override
    {
        return operate([&] { return RosterConnection::RequestSubscription(contacts, message); });
    }
    int AuthorizePublication(const Tp::UIntList& contacts) override
    {
        return operate([&] { return RosterConnection::AuthorizePublication(contacts); });
    }
    int RemoveContacts(const Tp::UIntList& contacts) override
    {
        return operate([&] { return RosterConnection::RemoveContacts(contacts); });
    }
    int Unsubscribe(const Tp::UIntList& contacts) override
    {
        return operate([&] { return RosterConnection::Unsubscribe(contacts); });
    }
    int Unpublish(const Tp::UIntList& contacts) override
    {
        return operate([&] { return RosterConnection::Unpublish(contacts); });
    }
    int Download() override
    {
        return operate([&] { return RosterConnection::Download(); });
    }
    int SetContactGroups(uint contact, const QStringList& groups) override
    {
        return operate([&] { return RosterConnection::SetContactGroups(contact, groups); });
    }
    int SetGroupMembers(const QString& group, const Tp::UIntList& members) override
    {
        return operate([&] { return RosterConnection::SetGroupMembers(group, members); });
    }
    int AddToGroup(const QString& group, const Tp::UIntList& members) override
    {
        return operate([&] { return RosterConnection::AddToGroup(group, members); });
    }
    int RemoveFromGroup(const QString& group, const Tp::UIntList& members) override
    {
        return operate([&] { return RosterConnection::RemoveFromGroup(group, members); });
    }
    int RemoveGroup(const QString& group) override
    {
        return operate([&] { return RosterConnection::RemoveGroup(group); });
    }
    int RenameGroup(const QString& oldName, const QString& newName) override
    {
        return operate([&] { return RosterConnection::RenameGroup(oldName, newName); });
    }

private:
    // Puts the Behaviour in front of the base class. Counting, hook and taking happen in either
    // case, and the base answer is computed only when `delay` is off. A hook that took the call
    // itself with `delay` off therefore still lets the base answer run, yet the caller is expected
    // to get what the handle says.
    int operate(const std::function<int()>& answerAtOnce)
    {
        const int code = behaviour.operate(this);
        return behaviour.delay ? code : answerAtOnce();
    }
};

// A text channel with the Messages, Download and room interfaces (and the
// room list type's operations), every operation of which behaves as its
// Behaviour says.
class Channel : public PlainChannel,
                public Server::AbstractChannelTypeText,
                public Server::AbstractChannelInterfaceMessage,
                public Server::AbstractChannelInterfaceDownload,
                public Server::AbstractChannelInterfaceGroup,
                public Server::AbstractChannelInterfaceSubject,
                public Server::AbstractChannelInterfaceChatState,
                public Server::AbstractChannelInterfaceDestroyable,
                public Server::AbstractChannelTypeRoomList
{
    Q_OBJECT

public:
    // The adaptors are children of the channel, so Qt finds them when the object is exported and
    // deletes them with it. They have to exist before startService() puts the channel on the bus.
    explicit Channel(QObject* parent)
        : PlainChannel(parent)
    {
        new Server::ChannelTypeTextAdaptor(this);
        new Server::ChannelInterfaceMessageAdaptor(this);
        new Server::ChannelInterfaceDownloadAdaptor(this);
    }

    Behaviour behaviour;
    Tp::MessagePartContentMap content; // what GetPendingMessageContent hands back when it does not delay

    // Nothing is closed here, just counted and answered. The one channel object serves the rows of
    // all tests, so it has to be usable after its Close rows too.
    int Close() override { return behaviour.operate(this); }
    int AcknowledgePendingMessages(const Tp::UIntList&) override { return behaviour.operate(this); }
    int GetMessageTypes(Tp::UIntList&) override { return behaviour.operate(this); }
    int ListPendingMessages(bool, Tp::PendingTextMessageList&) override { return behaviour.operate(this); }
    int Send(uint, const QString&) override { return behaviour.operate(this); }

    // These four return a property value and no error code, so they have no reply to delay and
    // stay outside the Behaviour.
    uint deliveryReportingSupport() override { return 0; }
    uint messagePartSupportFlags() override { return 0; }
    MessagePartListList pendingMessages() override { return {}; }
    QStringList supportedContentTypes() override { return {}; }
    int GetPendingMessageContent(uint, const Tp::UIntList&, Tp::MessagePartContentMap& result) override
    {
        // Filled before operate() so that an immediate reply carries it. For a delayed one the
        // test passes the same map through the handle.
        result = content;
        return behaviour.operate(this);
    }
    int SendMessage(const MessagePartList&, uint, QString&) override { return behaviour.operate(this); }

    int Download(const QString&, const QString&) override { return behaviour.operate(this); }
    int Cancel(const QString&) override { return behaviour.operate(this); }
    // Returns nothing that could report a failure or a delay, which is why the tables have no row
    // for it.
    void CancelAll() override {}
    int SendReadReport(const QString&, const QString&, bool) override { return behaviour.operate(this); }

    uint groupFlags() override { return 0; }
    Tp::UIntList members() override { return {}; }
    uint selfHandle() override { return 0; }
    Tp::HandleIdentifierMap memberIdentifiers() override { return {}; }
    int AddMembers(const Tp::UIntList&, const QString&) override { return behaviour.operate(this); }
    int RemoveMembers(const Tp::UIntList&, const QString&) override { return behaviour.operate(this); }
    int RemoveMembersWithReason(const Tp::UIntList&, const QString&, uint) override { return behaviour.operate(this); }
    int GetAllMembers(Tp::UIntList&, Tp::UIntList&, Tp::UIntList&) override { return behaviour.operate(this); }
    int GetGroupFlags(uint&) override { return behaviour.operate(this); }
    int GetHandleOwners(const Tp::UIntList&, Tp::UIntList&) override { return behaviour.operate(this); }
    int GetLocalPendingMembers(Tp::UIntList&) override { return behaviour.operate(this); }
    int GetLocalPendingMembersWithInfo(Tp::LocalPendingInfoList&) override { return behaviour.operate(this); }
    int GetMembers(Tp::UIntList&) override { return behaviour.operate(this); }
    int GetRemotePendingMembers(Tp::UIntList&) override { return behaviour.operate(this); }
    int GetSelfHandle(uint&) override { return behaviour.operate(this); }

    QString subject() override { return {}; }
    int SetSubject(const QString&) override { return behaviour.operate(this); }
    int SetChatState(uint) override { return behaviour.operate(this); }
    int Destroy() override { return behaviour.operate(this); }
    int GetListingRooms(bool&) override { return behaviour.operate(this); }
    int ListRooms() override { return behaviour.operate(this); }
    int StopListing() override { return behaviour.operate(this); }
};

// The Download operations on an object that is no service.
class LoneDownloads : public QObject, public Server::AbstractChannelInterfaceDownload
{
    Q_OBJECT

public:
    explicit LoneDownloads(QObject* parent = nullptr)
        : QObject(parent)
    {
        // The adaptor's parent is a plain QObject, so an error reply cannot go through a service.
        // That is the situation adaptorWithoutService() is about.
        new Server::ChannelInterfaceDownloadAdaptor(this);
    }

    // A failure on purpose: the caller must see 428 as InvalidArgument. Cancel below succeeds, so
    // it can serve as the barrier on the same object.
    int Download(const QString&, const QString&) override { return 428; }
    int Cancel(const QString&) override { return 0; }
    void CancelAll() override {}
    int SendReadReport(const QString&, const QString&, bool) override { return 0; }
};

// One D-Bus method with a return path, as the rows of the tables give it.
struct Method
{
    QString target; // "manager", "connection" or "channel"
    QString interface;
    QString member;
    // Plain Qt types such as QVariantMap or a list of uchar. Before a call through QtDBus,
    // forQtDBus() turns some of them into types with the right D-Bus signature.
    QVariantList arguments; // as the raw caller sends them
    QVariantList results;   // what a delayed operation answers with
    QString signature;      // of the reply
    // Differs from `results` for the three methods of the Download channel interface: they are
    // finished with no results, yet their D-Bus reply is a uint, so the caller must receive 0 with
    // signature "u".
    QVariantList reply;     // the reply's values
    // Compared in full with the single string of the error reply. A change to an adaptor method's
    // parameters or return type has to be repeated here.
    QString text;           // the error text of the method
};

// Makes call arguments. The inner type is QList<uint>, not Tp::UIntList: both travel as "au", but
// they are different types to QVariant, and finishWith() refuses the former where the latter is
// expected. Results therefore must not be built with this function.
QVariant handles(std::initializer_list<uint> values)
{
    return QVariant::fromValue(QList<uint>(values));
}

// The channel properties in the form an operation returns them, with each value wrapped in
// QDBusVariant. init() uses them for immediate answers and methods() for delayed ones, and
// unusableResults() spoils a copy.
Tp::QualifiedPropertyValueMap properties()
{
    Tp::QualifiedPropertyValueMap map;
    map.insert(channelInterface + QStringLiteral(".ChannelType"), QDBusVariant(textInterface));
    map.insert(channelInterface + QStringLiteral(".TargetID"), QDBusVariant(QStringLiteral("alice@x")));
    return map;
}

// The same two properties as properties(), but with bare values, because QVariantMap already
// travels as "a{sv}". It is built from constants defined earlier in this file, so it has to stay
// below them to be initialised after them.
const QVariantMap rawRequest{{channelInterface + QStringLiteral(".ChannelType"), textInterface},
                             {channelInterface + QStringLiteral(".TargetID"), QStringLiteral("alice@x")}};
const QString channelPath = QStringLiteral("/org/freedesktop/Telepathy/Connection/cm/proto/replies/chan7");

QList<Method> methods()
{
    const QVariant path = QVariant::fromValue(QDBusObjectPath(channelPath));
    const QVariant props = QVariant::fromValue(properties());
    Tp::ParamSpecList specs{{QStringLiteral("account"), 1, QStringLiteral("s"), QDBusVariant(QStringLiteral("me"))}};
    Tp::ContactAttributesMap attributes;
    attributes.insert(11, {{QStringLiteral("org.freedesktop.Telepathy.Connection/contact-id"), QStringLiteral("a@x")}});
    Tp::PendingTextMessageList pendingText{{5, 1000, 11, 0, 0, QStringLiteral("hello")}};
    Tp::MessagePartContentMap content;
    content.insert(1, QDBusVariant(QStringLiteral("hello")));
    const QVariantList message{QVariantMap{{QStringLiteral("content-type"), QStringLiteral("text/plain")}},
                               QVariantMap{{QStringLiteral("content"), QStringLiteral("hi")}}};
    const QVariant types = QVariant::fromValue(Tp::UIntList{0, 1});
    const QString busName = QStringLiteral("org.freedesktop.Telepathy.Connection.cm.proto.acc");
    Tp::SimpleContactPresences presences;
    presences.insert(11, Tp::SimplePresence{2, QStringLiteral("available"), QStringLiteral("here")});
    Tp::AliasMap aliases;
    aliases.insert(11, QStringLiteral("Al"));
    Tp::AvatarTokenMap tokens;
    tokens.insert(11, QStringLiteral("tok"));
    const QVariant groupLists = QVariant::fromValue(Tp::UIntList{11, 12});
    const QVariant none = QVariant::fromValue(Tp::UIntList());
    const QVariant localPending =
        QVariant::fromValue(Tp::LocalPendingInfoList{{11, 12, 0, QStringLiteral("let me in")}});

    return {
        {"manager", managerInterface, "GetParameters", {QStringLiteral("proto")}, {QVariant::fromValue(specs)},
         "a(susv)", {QVariant::fromValue(specs)},
         "Tp::ParamSpecList Server::ConnectionManagerAdaptor::GetParameters(const QString&, const QDBusMessage&)"},
        {"manager", managerInterface, "RequestConnection", {QStringLiteral("proto"), QVariantMap()},
         {busName, QVariant::fromValue(QDBusObjectPath(QStringLiteral("/org/freedesktop/Telepathy/Connection/cm/proto/acc")))},
         "so",
         {busName, QVariant::fromValue(QDBusObjectPath(QStringLiteral("/org/freedesktop/Telepathy/Connection/cm/proto/acc")))},
         "void Server::ConnectionManagerAdaptor::RequestConnection(const QString&, const QVariantMap&, "
         "const QDBusMessage&, QString&, QDBusObjectPath&)"},
        {"connection", connectionInterface, "RequestHandles", {1u, QStringList{QStringLiteral("a@x")}},
         {QVariant::fromValue(Tp::UIntList{11})}, "au", {QVariant::fromValue(Tp::UIntList{11})},
         "Tp::UIntList Server::ConnectionAdaptor::RequestHandles(uint, const QStringList&, const QDBusMessage&)"},
        {"connection", connectionInterface, "HoldHandles", {1u, handles({11})}, {}, "", {},
         "void Server::ConnectionAdaptor::HoldHandles(uint, const Tp::UIntList&, const QDBusMessage&)"},
        {"connection", connectionInterface, "InspectHandles", {1u, handles({11})}, {QStringList{"a@x"}}, "as",
         {QStringList{"a@x"}},
         "QStringList Server::ConnectionAdaptor::InspectHandles(uint, const Tp::UIntList&, const QDBusMessage&)"},
        {"connection", connectionInterface, "ReleaseHandles", {1u, handles({11})}, {}, "", {},
         "void Server::ConnectionAdaptor::ReleaseHandles(uint, const Tp::UIntList&, const QDBusMessage&)"},
        {"connection", contactsInterface, "GetContactAttributes", {handles({11}), QStringList(), true},
         {QVariant::fromValue(attributes)}, "a{ua{sv}}", {QVariant::fromValue(attributes)},
         "Tp::ContactAttributesMap Server::ConnectionInterfaceContactsAdaptor::GetContactAttributes("
         "Tp::UIntList, const QStringList&, bool, const QDBusMessage&)"},
        {"connection", requestsInterface, "CreateChannel", {rawRequest}, {path, props}, "oa{sv}", {path, props},
         "QDBusObjectPath Server::ConnectionInterfaceRequestsAdaptor::CreateChannel("
         "const Tp::QualifiedPropertyValueMap&, const QDBusMessage&, Tp::QualifiedPropertyValueMap&)"},
        {"connection", requestsInterface, "EnsureChannel", {rawRequest}, {true, path, props}, "boa{sv}",
         {true, path, props},
         "bool Server::ConnectionInterfaceRequestsAdaptor::EnsureChannel(const Tp::QualifiedPropertyValueMap&, "
         "const QDBusMessage&, QDBusObjectPath&, Tp::QualifiedPropertyValueMap&)"},
        {"connection", presenceInterface, "SetPresence", {QStringLiteral("available"), QStringLiteral("here")}, {}, "",
         {},
         "void Server::ConnectionInterfaceSimplePresenceAdaptor::SetPresence(const QString&, const QString&, "
         "const QDBusMessage&)"},
        {"connection", presenceInterface, "GetPresences", {handles({11})}, {QVariant::fromValue(presences)},
         "a{u(uss)}", {QVariant::fromValue(presences)},
         "Tp::SimpleContactPresences Server::ConnectionInterfaceSimplePresenceAdaptor::GetPresences("
         "const Tp::UIntList&, const QDBusMessage&)"},
        {"connection", aliasingInterface, "GetAliasFlags", {}, {1u}, "u", {1u},
         "uint Server::ConnectionInterfaceAliasingAdaptor::GetAliasFlags(const QDBusMessage&)"},
        {"connection", aliasingInterface, "RequestAliases", {handles({11})}, {QStringList{"Al"}}, "as",
         {QStringList{"Al"}},
         "QStringList Server::ConnectionInterfaceAliasingAdaptor::RequestAliases(const Tp::UIntList&, "
         "const QDBusMessage&)"},
        {"connection", aliasingInterface, "GetAliases", {handles({11})}, {QVariant::fromValue(aliases)}, "a{us}",
         {QVariant::fromValue(aliases)},
         "Tp::AliasMap Server::ConnectionInterfaceAliasingAdaptor::GetAliases(const Tp::UIntList&, "
         "const QDBusMessage&)"},
        {"connection", aliasingInterface, "SetAliases", {QVariant::fromValue(QMap<uint, QString>{{11, "Al"}})}, {}, "",
         {},
         "void Server::ConnectionInterfaceAliasingAdaptor::SetAliases(const Tp::AliasMap&, const QDBusMessage&)"},
        {"connection", avatarsInterface, "GetKnownAvatarTokens", {handles({11})}, {QVariant::fromValue(tokens)},
         "a{us}", {QVariant::fromValue(tokens)},
         "Tp::AvatarTokenMap Server::ConnectionInterfaceAvatarsAdaptor::GetKnownAvatarTokens(const Tp::UIntList&, "
         "const QDBusMessage&)"},
        {"connection", avatarsInterface, "RequestAvatars", {handles({11})}, {}, "", {},
         "void Server::ConnectionInterfaceAvatarsAdaptor::RequestAvatars(const Tp::UIntList&, const QDBusMessage&)"},
        {"connection", avatarsInterface, "SetAvatar",
         {QVariantList{QVariant::fromValue(uchar('p')), QVariant::fromValue(uchar('n'))}, QStringLiteral("image/png")},
         {QStringLiteral("tok")}, "s", {QStringLiteral("tok")},
         "QString Server::ConnectionInterfaceAvatarsAdaptor::SetAvatar(const QByteArray&, const QString&, "
         "const QDBusMessage&)"},
        {"connection", avatarsInterface, "ClearAvatar", {}, {}, "", {},
         "void Server::ConnectionInterfaceAvatarsAdaptor::ClearAvatar(const QDBusMessage&)"},
        {"connection", contactListInterface, "RequestSubscription", {handles({11}), QStringLiteral("hi")}, {}, "", {},
         "void Server::ConnectionInterfaceContactListAdaptor::RequestSubscription(const Tp::UIntList&, "
         "const QString&, const QDBusMessage&)"},
        {"connection", contactListInterface, "AuthorizePublication", {handles({11})}, {}, "", {},
         "void Server::ConnectionInterfaceContactListAdaptor::AuthorizePublication(const Tp::UIntList&, "
         "const QDBusMessage&)"},
        {"connection", contactListInterface, "RemoveContacts", {handles({11})}, {}, "", {},
         "void Server::ConnectionInterfaceContactListAdaptor::RemoveContacts(const Tp::UIntList&, "
         "const QDBusMessage&)"},
        {"connection", contactListInterface, "Unsubscribe", {handles({11})}, {}, "", {},
         "void Server::ConnectionInterfaceContactListAdaptor::Unsubscribe(const Tp::UIntList&, const QDBusMessage&)"},
        {"connection", contactListInterface, "Unpublish", {handles({11})}, {}, "", {},
         "void Server::ConnectionInterfaceContactListAdaptor::Unpublish(const Tp::UIntList&, const QDBusMessage&)"},
        {"connection", contactListInterface, "Download", {}, {}, "", {},
         "void Server::ConnectionInterfaceContactListAdaptor::Download(const QDBusMessage&)"},
        {"connection", contactGroupsInterface, "SetContactGroups", {11u, QStringList{QStringLiteral("Friends")}}, {},
         "", {},
         "void Server::ConnectionInterfaceContactGroupsAdaptor::SetContactGroups(uint, const QStringList&, "
         "const QDBusMessage&)"},
        {"connection", contactGroupsInterface, "SetGroupMembers", {QStringLiteral("Friends"), handles({11})}, {}, "",
         {},
         "void Server::ConnectionInterfaceContactGroupsAdaptor::SetGroupMembers(const QString&, const Tp::UIntList&, "
         "const QDBusMessage&)"},
        {"connection", contactGroupsInterface, "AddToGroup", {QStringLiteral("Friends"), handles({11})}, {}, "", {},
         "void Server::ConnectionInterfaceContactGroupsAdaptor::AddToGroup(const QString&, const Tp::UIntList&, "
         "const QDBusMessage&)"},
        {"connection", contactGroupsInterface, "RemoveFromGroup", {QStringLiteral("Friends"), handles({11})}, {}, "",
         {},
         "void Server::ConnectionInterfaceContactGroupsAdaptor::RemoveFromGroup(const QString&, const Tp::UIntList&, "
         "const QDBusMessage&)"},
        {"connection", contactGroupsInterface, "RemoveGroup", {QStringLiteral("Friends")}, {}, "", {},
         "void Server::ConnectionInterfaceContactGroupsAdaptor::RemoveGroup(const QString&, const QDBusMessage&)"},
        {"connection", contactGroupsInterface, "RenameGroup", {QStringLiteral("Friends"), QStringLiteral("Pals")}, {},
         "", {},
         "void Server::ConnectionInterfaceContactGroupsAdaptor::RenameGroup(const QString&, const QString&, "
         "const QDBusMessage&)"},
        {"channel", channelInterface, "Close", {}, {}, "", {}, "void Server::ChannelAdaptor::Close(const QDBusMessage&)"},
        {"channel", textInterface, "AcknowledgePendingMessages", {handles({5})}, {}, "", {},
         "void Server::ChannelTypeTextAdaptor::AcknowledgePendingMessages(const Tp::UIntList&, const QDBusMessage&)"},
        {"channel", textInterface, "GetMessageTypes", {}, {types}, "au", {types},
         "Tp::UIntList Server::ChannelTypeTextAdaptor::GetMessageTypes(const QDBusMessage&)"},
        {"channel", textInterface, "ListPendingMessages", {false}, {QVariant::fromValue(pendingText)}, "a(uuuuus)",
         {QVariant::fromValue(pendingText)},
         "Tp::PendingTextMessageList Server::ChannelTypeTextAdaptor::ListPendingMessages(bool, const QDBusMessage&)"},
        {"channel", textInterface, "Send", {0u, QStringLiteral("hi")}, {}, "", {},
         "void Server::ChannelTypeTextAdaptor::Send(uint, const QString&, const QDBusMessage&)"},
        {"channel", messagesInterface, "SendMessage", {message, 0u}, {QStringLiteral("token")}, "s",
         {QStringLiteral("token")},
         "QString Server::ChannelInterfaceMessageAdaptor::SendMessage(const MessagePartList&, uint, const QDBusMessage&)"},
        {"channel", messagesInterface, "GetPendingMessageContent", {5u, handles({1})}, {QVariant::fromValue(content)},
         "a{uv}", {QVariant::fromValue(content)},
         "Tp::MessagePartContentMap Server::ChannelInterfaceMessageAdaptor::GetPendingMessageContent("
         "uint, const Tp::UIntList&, const QDBusMessage&)"},
        {"channel", downloadInterface, "Download", {QStringLiteral("m1"), QStringLiteral("http://x/")}, {}, "u", {0u},
         "uint Server::ChannelInterfaceDownloadAdaptor::Download(const QString&, const QString&, const QDBusMessage&)"},
        {"channel", downloadInterface, "Cancel", {QStringLiteral("m1")}, {}, "u", {0u},
         "uint Server::ChannelInterfaceDownloadAdaptor::Cancel(const QString&, const QDBusMessage&)"},
        {"channel", downloadInterface, "SendReadReport", {QStringLiteral("m1"), QStringLiteral("bob@x"), true}, {}, "u",
         {0u},
         "uint Server::ChannelInterfaceDownloadAdaptor::SendReadReport(const QString&, const QString&, bool, "
         "const QDBusMessage&)"},
        {"channel", groupInterface, "AddMembers", {handles({11}), QStringLiteral("hi")}, {}, "", {},
         "void Server::ChannelInterfaceGroupAdaptor::AddMembers(const Tp::UIntList&, const QString&, "
         "const QDBusMessage&)"},
        {"channel", groupInterface, "GetAllMembers", {}, {groupLists, none, groupLists}, "auauau",
         {groupLists, none, groupLists},
         "Tp::UIntList Server::ChannelInterfaceGroupAdaptor::GetAllMembers(const QDBusMessage&, Tp::UIntList&, "
         "Tp::UIntList&)"},
        {"channel", groupInterface, "GetGroupFlags", {}, {6144u}, "u", {6144u},
         "uint Server::ChannelInterfaceGroupAdaptor::GetGroupFlags(const QDBusMessage&)"},
        {"channel", groupInterface, "GetHandleOwners", {handles({11})}, {groupLists}, "au", {groupLists},
         "Tp::UIntList Server::ChannelInterfaceGroupAdaptor::GetHandleOwners(const Tp::UIntList&, const QDBusMessage&)"},
        {"channel", groupInterface, "GetLocalPendingMembers", {}, {groupLists}, "au", {groupLists},
         "Tp::UIntList Server::ChannelInterfaceGroupAdaptor::GetLocalPendingMembers(const QDBusMessage&)"},
        {"channel", groupInterface, "GetLocalPendingMembersWithInfo", {}, {localPending}, "a(uuus)", {localPending},
         "Tp::LocalPendingInfoList Server::ChannelInterfaceGroupAdaptor::GetLocalPendingMembersWithInfo("
         "const QDBusMessage&)"},
        {"channel", groupInterface, "GetMembers", {}, {groupLists}, "au", {groupLists},
         "Tp::UIntList Server::ChannelInterfaceGroupAdaptor::GetMembers(const QDBusMessage&)"},
        {"channel", groupInterface, "GetRemotePendingMembers", {}, {groupLists}, "au", {groupLists},
         "Tp::UIntList Server::ChannelInterfaceGroupAdaptor::GetRemotePendingMembers(const QDBusMessage&)"},
        {"channel", groupInterface, "GetSelfHandle", {}, {5u}, "u", {5u},
         "uint Server::ChannelInterfaceGroupAdaptor::GetSelfHandle(const QDBusMessage&)"},
        {"channel", groupInterface, "RemoveMembers", {handles({11}), QStringLiteral("bye")}, {}, "", {},
         "void Server::ChannelInterfaceGroupAdaptor::RemoveMembers(const Tp::UIntList&, const QString&, "
         "const QDBusMessage&)"},
        {"channel", groupInterface, "RemoveMembersWithReason", {handles({11}), QStringLiteral("bye"), 2u}, {}, "", {},
         "void Server::ChannelInterfaceGroupAdaptor::RemoveMembersWithReason(const Tp::UIntList&, const QString&, "
         "uint, const QDBusMessage&)"},
        {"channel", subjectInterface, "SetSubject", {QStringLiteral("news")}, {}, "", {},
         "void Server::ChannelInterfaceSubjectAdaptor::SetSubject(const QString&, const QDBusMessage&)"},
        {"channel", chatStateInterface, "SetChatState", {4u}, {}, "", {},
         "void Server::ChannelInterfaceChatStateAdaptor::SetChatState(uint, const QDBusMessage&)"},
        {"channel", destroyableInterface, "Destroy", {}, {}, "", {},
         "void Server::ChannelInterfaceDestroyableAdaptor::Destroy(const QDBusMessage&)"},
        {"channel", roomListInterface, "GetListingRooms", {}, {true}, "b", {true},
         "bool Server::ChannelTypeRoomListAdaptor::GetListingRooms(const QDBusMessage&)"},
        {"channel", roomListInterface, "ListRooms", {}, {}, "", {},
         "void Server::ChannelTypeRoomListAdaptor::ListRooms(const QDBusMessage&)"},
        {"channel", roomListInterface, "StopListing", {}, {}, "", {},
         "void Server::ChannelTypeRoomListAdaptor::StopListing(const QDBusMessage&)"},
    };
}

// The raw caller's arguments as QtDBus sends them.
QVariantList forQtDBus(const QVariantList& arguments)
{
    // Decides by the type held in each variant: bytes become a QByteArray, a map from number to
    // string becomes an alias map, any other variant list becomes message parts, and the rest
    // passes through. A new row with a variant list of another meaning would need its own branch.
    QVariantList converted;
    for (const QVariant& argument : arguments) {
        // Types other than a variant list can convert here too, a QStringList for instance, so the
        // branches below also ask for the exact type.
        const QVariantList elements = argument.toList();
        // Has to come before the general list branch, or the avatar bytes would be read as message
        // parts. The list 'p', 'n' becomes the byte array "pn". An empty list has no first element
        // to inspect, so it falls through and ends up as an empty list of parts.
        if (argument.userType() == QMetaType::QVariantList && !elements.isEmpty()
            && elements.constFirst().userType() == QMetaType::UChar) {
            QByteArray bytes;
            for (const QVariant& byte : elements)
                bytes.append(char(byte.value<uchar>()));
            converted << bytes;
        } else if (argument.userType() == qMetaTypeId<QMap<uint, QString>>()) {
            // Copied entry by entry because Tp::AliasMap is a type of its own, and QtDBus marshals
            // by the registered type of the value.
            Tp::AliasMap aliases;
            const QMap<uint, QString> map = argument.value<QMap<uint, QString>>();
            for (auto it = map.cbegin(); it != map.cend(); ++it)
                aliases.insert(it.key(), it.value());
            converted << QVariant::fromValue(aliases);
        } else if (argument.userType() == QMetaType::QVariantList) {
            // One part per map, with each value wrapped in QDBusVariant. The two-map message of
            // the SendMessage row becomes two parts with one entry each.
            MessagePartList parts;
            for (const QVariant& map : argument.toList()) {
                MessagePart part;
                const QVariantMap values = map.toMap();
                for (auto it = values.cbegin(); it != values.cend(); ++it)
                    part.insert(it.key(), QDBusVariant(it.value()));
                parts << part;
            }
            converted << QVariant::fromValue(parts);
        } else {
            converted << argument;
        }
    }
    return converted;
}

// Returns the matching messages and not just their number. The tests compare the size with an
// exact count, so a warning issued twice fails them as much as a missing one.
QStringList warningsMentioning(const LogCollector& log, const QString& text)
{
    QStringList found;
    for (const QString& message : log.messages(QtWarningMsg)) {
        if (message.contains(text))
            found << message;
    }
    return found;
}

} // namespace

class TestReplyPath : public BusTest
{
    Q_OBJECT

private:
    // Created once in initTestCase() and shared by the tests, so whatever a test changes on them
    // stays until it or init() undoes it.
    QScopedPointer<Manager> m_manager;
    QScopedPointer<Connection> m_connection;
    // Has the connection as its parent and is not deleted here.
    Channel* m_channel = nullptr;

    struct Target
    {
        QString busName;
        QString path;
        // Points into the service object itself, so changes made through a Target take effect on
        // the next call, and init() resets the same object.
        Behaviour* behaviour;
        QString barrierInterface; // a call answered at once, made after the one under test
        QString barrierMember;
    };

    // Any name other than the first two gives the channel, so a misspelt target in a row would
    // show up as calls sent to the wrong object. None of the three barrier methods passes through
    // the Behaviour: they are answered even while the call under test waits, and they leave
    // `calls` at 1.
    Target target(const QString& name)
    {
        if (name == QLatin1String("manager"))
            return {m_manager->getBusName(), m_manager->getObjectPath(), &m_manager->behaviour, managerInterface,
                    QStringLiteral("ListProtocols")};
        if (name == QLatin1String("connection"))
            return {m_connection->getBusName(), m_connection->getObjectPath(), &m_connection->behaviour,
                    connectionInterface, QStringLiteral("GetInterfaces")};
        return {m_channel->getBusName(), m_channel->getObjectPath(), &m_channel->behaviour, channelInterface,
                QStringLiteral("GetChannelType")};
    }

    // Every reply @p raw received for @p serial, once a later call to the
    // same service has been answered.
    static QList<RawReply> repliesTo(RawCaller& raw, quint32 serial, const Target& t)
    {
        // The bus keeps the order of messages between two connections. Once the answer to this
        // later call is here, any reply the service had sent for `serial` before it has arrived
        // too, a second one included. Callers must therefore have given their answer before they
        // come here.
        const quint32 barrier = raw.send(t.busName, t.path, t.barrierInterface, t.barrierMember);
        // A made-up error stands for a service that no longer answers. An empty list would let the
        // "noreply" check, which expects no replies, pass on a dead service. This entry fails that
        // check by its number and the others by its error flag or name.
        if (raw.waitForReply(barrier).isEmpty()) {
            RawReply unanswered;
            unanswered.isError = true;
            unanswered.errorName = QStringLiteral("barrier unanswered");
            return {unanswered};
        }
        // Needs no waiting time, as whatever belongs to `serial` has already been received.
        return raw.waitForReply(serial, 0);
    }

    // Names rows like "Requests.CreateChannel dropped": the last part of the interface, the member
    // and the mode. The interface part keeps ContactList.Download and Download.Download apart.
    static void addMethodRows(const QString& mode)
    {
        for (const Method& method : methods()) {
            QTest::newRow(qPrintable(method.interface.section(QLatin1Char('.'), -1) + QLatin1Char('.') + method.member
                                     + QLatin1Char(' ') + mode))
                << method.target << method.interface << method.member << method.arguments << method.results
                << method.signature << method.reply << method.text << mode;
        }
    }

    // The columns stand in the order in which addMethodRows() streams its values, and they have to
    // be added before the first row. QTest checks the type of a value against its column, but two
    // swapped strings would go unnoticed.
    static void addMethodColumns()
    {
        QTest::addColumn<QString>("targetName");
        QTest::addColumn<QString>("interface");
        QTest::addColumn<QString>("member");
        QTest::addColumn<QVariantList>("arguments");
        QTest::addColumn<QVariantList>("results");
        QTest::addColumn<QString>("signature");
        QTest::addColumn<QVariantList>("reply");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("mode");
    }

private Q_SLOTS:
    void initTestCase()
    {
        Tp::registerTypes();
        Server::registerTypes();
        QMetaType::registerEqualsComparator<QDBusObjectPath>();
        QMetaType::registerEqualsComparator<Tp::ParamSpecList>();
        QMetaType::registerEqualsComparator<Tp::ContactAttributesMap>();
        QMetaType::registerEqualsComparator<Tp::PendingTextMessageList>();
        QMetaType::registerEqualsComparator<Tp::MessagePartContentMap>();
        QMetaType::registerEqualsComparator<Tp::SimpleContactPresences>();
        QMetaType::registerEqualsComparator<Tp::AvatarTokenMap>();
        QMetaType::registerEqualsComparator<Tp::LocalPendingInfoList>();
        m_manager.reset(new Manager(QStringLiteral("replies")));
        m_manager->startService();
        m_connection.reset(new Connection);
        m_connection->startService();
        m_channel = new Channel(m_connection.data());
        m_channel->startService();
    }

    // QTest runs this before every row as well as before every test without data, so each one
    // starts with zero calls, no hook and delaying switched on.
    void init()
    {
        // Also discards a hook left by a test that stopped early. Such a hook refers to local
        // variables of a function that has returned, so it must be gone before the next call comes
        // in. A handle that was still open is dropped here as well.
        for (Behaviour* behaviour : {&m_manager->behaviour, &m_connection->behaviour, &m_channel->behaviour})
            *behaviour = Behaviour();
        m_manager->busName.clear();
        // Undoes unusableResults(), which leaves broken names, paths and properties and status 7
        // behind on the services.
        m_manager->objectPath = QDBusObjectPath(QStringLiteral("/"));
        m_connection->duringStatus = nullptr;
        m_connection->calls.clear();
        m_connection->status = 0;
        m_connection->channelPath = QDBusObjectPath(channelPath);
        m_connection->channelProperties = properties();
        m_connection->attributes.clear();
        m_connection->inspectedIdentifiers.clear();
        m_channel->content.clear();
        // The status that the presence rows set and report. Inserting it again just replaces the
        // entry, so doing so for every row is harmless.
        m_connection->statusMap.insert(QStringLiteral("available"),
                                       Tp::SimpleStatusSpec{2, true, true});
    }

    // Every method with a return path, taken by its operation and answered
    // later in each way an integrator might: the caller always gets one
    // reply, or none when it asked for none.
    void delayedReplies_data()
    {
        addMethodColumns();
        // "success" goes through QtDBus to check typed values, and the other five use the raw
        // caller, which can show every reply to one call.
        for (const char* mode : {"success", "error", "twice", "dropped", "vanished", "noreply"})
            addMethodRows(QLatin1String(mode));
    }

    void delayedReplies()
    {
        QFETCH(QString, targetName);
        QFETCH(QString, interface);
        QFETCH(QString, member);
        QFETCH(QVariantList, arguments);
        QFETCH(QVariantList, results);
        QFETCH(QString, signature);
        QFETCH(QVariantList, reply);
        QFETCH(QString, text);
        QFETCH(QString, mode);
        const Target t = target(targetName);
        Behaviour& behaviour = *t.behaviour;
        // Starts collecting before the call is sent, so that warnings from taking the call count
        // as well as those from answering it.
        LogCollector log;

        if (mode == QLatin1String("success")) {
            QDBusMessage call = QDBusMessage::createMethodCall(t.busName, t.path, interface, member);
            call.setArguments(forQtDBus(arguments));
            QDBusPendingCall pending = client().asyncCall(call);
            // The service runs in this thread, so the operation has returned by the time the wait
            // sees the count, and the handle is already stored.
            QVERIFY(waitFor([&] { return behaviour.calls == 1; }));
            QVERIFY(behaviour.pending.isValid());
            // A later call is answered while the first one stays open, which shows that a taken
            // call does not hold up the service.
            QCOMPARE(BusTest::call(t.busName, t.path, t.barrierInterface, t.barrierMember).type(),
                     QDBusMessage::ReplyMessage);
            QVERIFY(!pending.isFinished());

            // True means that this answer was accepted. The handle counts as answered right away,
            // before the client has received anything.
            QVERIFY(behaviour.pending.finishWith(results));
            QVERIFY(behaviour.pending.isAnswered());
            QVERIFY(waitFor([&] { return pending.isFinished(); }));
            const QDBusMessage answer = pending.reply();
            QCOMPARE(answer.type(), QDBusMessage::ReplyMessage);
            QCOMPARE(answer.signature(), signature);
            QCOMPARE(answer.arguments().size(), reply.size());
            // Structures, arrays and maps of custom types reach the client as undecoded
            // QDBusArgument. The expected value is handed to decoded() along with the received
            // one, so that the two can be compared as the same type.
            for (int i = 0; i < reply.size(); ++i)
                QCOMPARE(decoded(answer.arguments().at(i), reply.at(i)), reply.at(i));
            QCOMPARE(log.messages(QtWarningMsg), QStringList());
            return;
        }

        // Held by pointer because the "vanished" mode has to disconnect the caller halfway through
        // the test.
        QScopedPointer<RawCaller> raw(new RawCaller);
        QVERIFY(raw->isConnected());
        const quint32 serial = mode == QLatin1String("noreply")
            ? raw->sendWithoutReply(t.busName, t.path, interface, member, arguments)
            : raw->send(t.busName, t.path, interface, member, arguments);
        // D-Bus does not use 0 as a serial, so 0 means that the message was not sent. A call that
        // wants no reply gets a serial as well, which lets the test look for unwanted replies to
        // it.
        QVERIFY(serial);
        QVERIFY(waitFor([&] { return behaviour.calls == 1; }));
        QVERIFY(behaviour.pending.isValid());
        QVERIFY(!behaviour.pending.isAnswered());

        if (mode == QLatin1String("error")) {
            // The code becomes a Telepathy error name, and the method's text is the one string in
            // the reply. Failing a call this way is ordinary use and must not produce a warning.
            QVERIFY(behaviour.pending.fail(428));
            const QList<RawReply> replies = repliesTo(*raw, serial, t);
            QCOMPARE(replies.size(), 1);
            QVERIFY(replies[0].isError);
            QCOMPARE(replies[0].errorName, QStringLiteral("org.freedesktop.Telepathy.Error.InvalidArgument"));
            QCOMPARE(replies[0].strings, QStringList{text});
            QCOMPARE(log.messages(QtWarningMsg), QStringList());
        } else if (mode == QLatin1String("twice")) {
            // The first answer stands. The two later attempts, one a failure and one a success,
            // return false and log one warning each, which makes the two warnings counted below,
            // and the caller still sees a single successful reply.
            QVERIFY(behaviour.pending.finishWith(results));
            QVERIFY(!behaviour.pending.fail(428));
            QVERIFY(!behaviour.pending.finishWith(results));
            const QList<RawReply> replies = repliesTo(*raw, serial, t);
            QCOMPARE(replies.size(), 1);
            QVERIFY(!replies[0].isError);
            QCOMPARE(replies[0].signature, signature);
            QCOMPARE(warningsMentioning(log, member).size(), 2);
        } else if (mode == QLatin1String("dropped")) {
            // Replaces the only handle to the call without answering it. The library then answers
            // in the operation's place and warns once, so the caller need not wait for a timeout.
            behaviour.pending = Server::PendingCall();
            const QList<RawReply> replies = repliesTo(*raw, serial, t);
            QCOMPARE(replies.size(), 1);
            QVERIFY(replies[0].isError);
            QCOMPARE(replies[0].errorName, failed);
            QCOMPARE(replies[0].strings, QStringList{noAnswer});
            QCOMPARE(warningsMentioning(log, member).size(), 1);
        } else if (mode == QLatin1String("vanished")) {
            // The name has to be read before the caller is destroyed. The wait that follows makes
            // sure the bus itself has noticed, so that the answer really goes to a connection that
            // no longer exists.
            const QString gone = raw->uniqueName();
            raw.reset();
            QVERIFY(waitFor([&] { return !hasOwner(gone); }));
            // Still true: the handle reports that the answer was accepted, not that somebody
            // received it.
            QVERIFY(behaviour.pending.finishWith(results));
            // The service goes on as before.
            QCOMPARE(BusTest::call(t.busName, t.path, t.barrierInterface, t.barrierMember).type(),
                     QDBusMessage::ReplyMessage);
            QCOMPARE(log.messages(QtWarningMsg), QStringList());
        } else {
            // The handle behaves as for any other call, and only the sending of the reply is left
            // out. Dropping it afterwards must not bring the "no answer" warning, since it had
            // been answered.
            QVERIFY(behaviour.pending.finishWith(results));
            behaviour.pending = Server::PendingCall();
            QCOMPARE(repliesTo(*raw, serial, t).size(), 0);
            QCOMPARE(log.messages(QtWarningMsg), QStringList());
        }
    }

    // An operation that took its call and returns an error code after all
    // is answered with that error at once; the handle then answers nothing.
    void delayedThenFailed_data()
    {
        addMethodColumns();
        addMethodRows(QStringLiteral("failed"));
    }

    void delayedThenFailed()
    {
        QFETCH(QString, targetName);
        QFETCH(QString, interface);
        QFETCH(QString, member);
        QFETCH(QVariantList, arguments);
        QFETCH(QVariantList, results);
        QFETCH(QString, text);
        const Target t = target(targetName);
        // Delaying is still on from init(), so each operation first takes its call and then
        // returns 433. Taking the call and returning an error contradict each other, and the error
        // is to win.
        t.behaviour->code = 433;
        LogCollector log;

        RawCaller raw;
        const quint32 serial = raw.send(t.busName, t.path, interface, member, arguments);
        QVERIFY(waitFor([&] { return t.behaviour->calls == 1; }));
        // The returned code has used up the call by now. The late finishWith() is refused and
        // accounts for the single warning that is expected below.
        QVERIFY(t.behaviour->pending.isAnswered());
        QVERIFY(!t.behaviour->pending.finishWith(results));
        const QList<RawReply> replies = repliesTo(raw, serial, t);
        QCOMPARE(replies.size(), 1);
        QCOMPARE(replies[0].errorName, QStringLiteral("org.freedesktop.Telepathy.Error.ResourceUnavailable"));
        QCOMPARE(replies[0].strings, QStringList{text});
        QCOMPARE(warningsMentioning(log, member).size(), 1);
    }

    // The results must be what the operation fills in, in type and number;
    // anything else is answered with an error saying so.
    void finishWithWrongResults_data()
    {
        // RequestHandles, used for all three rows, fills in a single Tp::UIntList. The rows give
        // it a list of a different type, nothing at all, and the right list followed by a surplus
        // number.
        QTest::addColumn<QVariantList>("results");
        QTest::addColumn<QString>("mentioned");
        QTest::newRow("QList<uint> for Tp::UIntList") << QVariantList{QVariant::fromValue(QList<uint>{11})}
                                                      << "Tp::UIntList";
        // With no results given, the error shows the empty pair of brackets.
        QTest::newRow("none") << QVariantList() << "()";
        QTest::newRow("one too many") << QVariantList{QVariant::fromValue(Tp::UIntList{11}), 1u} << "uint";
    }

    void finishWithWrongResults()
    {
        QFETCH(QVariantList, results);
        QFETCH(QString, mentioned);
        const Target t = target(QStringLiteral("connection"));
        LogCollector log;
        RawCaller raw;
        const quint32 serial =
            raw.send(t.busName, t.path, connectionInterface, QStringLiteral("RequestHandles"), {1u, QStringList()});
        QVERIFY(waitFor([&] { return t.behaviour->calls == 1; }));
        // False with the call answered at the same time: the wrong results have turned into an
        // error reply, and the handle cannot be used for a second try. A caller of finishWith()
        // must not take false to mean that the call is still open.
        QVERIFY(!t.behaviour->pending.finishWith(results));
        QVERIFY(t.behaviour->pending.isAnswered());
        const QList<RawReply> replies = repliesTo(raw, serial, t);
        QCOMPARE(replies.size(), 1);
        QCOMPARE(replies[0].errorName, failed);
        // The comparison respects case, so a "Tp::UIntList" in the message does not satisfy the
        // row that looks for "uint".
        QVERIFY2(replies[0].strings.value(0).contains(mentioned), qPrintable(replies[0].strings.value(0)));
        QCOMPARE(warningsMentioning(log, QStringLiteral("RequestHandles")).size(), 1);
    }

    // The library adds the attributes of the connection's interface classes
    // to a delayed answer as it does to an immediate one.
    void delayedAttributesAreGathered_data()
    {
        // The first row asks for the presence interface by name. The second passes no interfaces
        // and still expects an attribute of the contact list interface.
        QTest::addColumn<QString>("interface");
        QTest::addColumn<QString>("member");
        QTest::addColumn<QVariantList>("arguments");
        QTest::addColumn<QString>("gathered");
        QTest::newRow("GetContactAttributes") << contactsInterface << "GetContactAttributes"
                                              << QVariantList{handles({11}), QStringList{presenceInterface}, false}
                                              << presenceInterface + QStringLiteral("/presence");
        QTest::newRow("GetContactListAttributes") << contactListInterface << "GetContactListAttributes"
                                                  << QVariantList{QStringList(), false}
                                                  << contactListInterface + QStringLiteral("/subscribe");
    }

    void delayedAttributesAreGathered()
    {
        QFETCH(QString, interface);
        QFETCH(QString, member);
        QFETCH(QVariantList, arguments);
        QFETCH(QString, gathered);
        Behaviour& behaviour = m_connection->behaviour;
        // The hook takes the call in place of operate(), since operate() would replace the handle
        // each time it runs.
        behaviour.delay = false;
        // Keeps the first handle, should serving one request enter an operation more than once.
        behaviour.during = [&] {
            if (!behaviour.pending.isValid())
                behaviour.pending = m_connection->delayCurrentCall();
        };
        // Contact 11 needs a presence for one row and a subscription for the other, as the library
        // gathers the expected attributes from this data. The handle's answer contains neither.
        m_connection->presences.insert(11, Tp::SimplePresence{2, QStringLiteral("available"), QString()});
        m_connection->roster.insert(11, Tp::ContactSubscriptions{4, 4, QString()});
        const QString idKey = QStringLiteral("org.freedesktop.Telepathy.Connection/contact-id");

        QDBusMessage call = QDBusMessage::createMethodCall(m_connection->getBusName(), m_connection->getObjectPath(),
                                                           interface, member);
        call.setArguments(arguments);
        QDBusPendingCall pending = client().asyncCall(call);
        QVERIFY(waitFor([&] { return behaviour.pending.isValid(); }));
        // Holds just the identifier. init() has emptied the connection's own attributes, so an
        // "a@x" in the reply can come only from this map, and the attribute in `gathered` only
        // from the library.
        Tp::ContactAttributesMap attributes;
        attributes.insert(11, {{idKey, QStringLiteral("a@x")}});
        QVERIFY(behaviour.pending.finish(attributes));
        QVERIFY(waitFor([&] { return pending.isFinished(); }));
        // value(0) gives an invalid variant if the reply is an error without arguments. The cast
        // then yields an empty map and the checks fail in an orderly way.
        const Tp::ContactAttributesMap answer = qdbus_cast<Tp::ContactAttributesMap>(pending.reply().arguments().value(0));
        QCOMPARE(answer.value(11).value(idKey).toString(), QStringLiteral("a@x"));
        QVERIFY2(answer.value(11).contains(gathered), qPrintable(answer.value(11).keys().join(QLatin1Char(' '))));
        // init() does not touch these two, and left in place they would reach later tests.
        m_connection->presences.clear();
        m_connection->roster.clear();
    }

    // The typed finish() and an answer given before the operation returns.
    void finishedDuringTheOperation()
    {
        Behaviour& behaviour = m_connection->behaviour;
        // The handle is answered and destroyed before the operation returns. Delaying is on, so
        // operate() takes the same call once more afterwards and returns 0. A failing check in
        // here leaves just the hook, but QTest still records it.
        behaviour.during = [&] {
            Server::PendingCall call = m_connection->delayCurrentCall();
            QVERIFY(call.finish(QStringList{QStringLiteral("early")}));
        };
        const QDBusMessage answer = BusTest::call(m_connection->getBusName(), m_connection->getObjectPath(),
                                                  connectionInterface, QStringLiteral("InspectHandles"),
                                                  {1u, QVariant::fromValue(Tp::UIntList{11})});
        QCOMPARE(answer.arguments().value(0).toStringList(), QStringList{QStringLiteral("early")});
        QVERIFY(behaviour.pending.isAnswered()); // the same call, taken twice
    }

    // Outside an operation, or in another service's, there is no call to take.
    void noCallToTake_data()
    {
        QTest::addColumn<QString>("where");
        // The three places differ in what is running: no D-Bus call at all, a call to a different
        // service, and a call to the right service by a method that cannot report an error code.
        QTest::newRow("timer") << "timer";
        QTest::newRow("another service's operation") << "other";
        QTest::newRow("an operation without an error code") << "status";
    }

    void noCallToTake()
    {
        QFETCH(QString, where);
        LogCollector log;
        Server::PendingCall taken;
        // Needed because `taken` starts out invalid. Without this flag the test would pass even if
        // the probe had never run.
        bool probed = false;
        const auto probe = [&] {
            taken = m_connection->delayCurrentCall();
            probed = true;
        };
        if (where == QLatin1String("timer")) {
            // Runs from the event loop, where no operation is in progress.
            QTimer::singleShot(0, probe);
            QVERIFY(waitFor([&] { return probed; }));
        } else if (where == QLatin1String("other")) {
            // Delaying is off so that Close is answered normally. The probe asks the connection
            // for a call while the channel is the one serving, and the channel's call must not be
            // handed over.
            m_channel->behaviour.delay = false;
            m_channel->behaviour.during = probe;
            QCOMPARE(BusTest::call(m_channel->getBusName(), m_channel->getObjectPath(), channelInterface,
                                   QStringLiteral("Close"))
                         .type(),
                     QDBusMessage::ReplyMessage);
        } else {
            m_connection->duringStatus = probe;
            QCOMPARE(BusTest::call(m_connection->getBusName(), m_connection->getObjectPath(), connectionInterface,
                                   QStringLiteral("GetStatus"))
                         .type(),
                     QDBusMessage::ReplyMessage);
        }
        QVERIFY(probed);
        // A handle without a call claims to be answered and refuses to finish, so code that holds
        // one cannot wait for it or answer by mistake. The one warning names delayCurrentCall(),
        // where the mistake was made.
        QVERIFY(!taken.isValid());
        QVERIFY(taken.isAnswered());
        QVERIFY(!taken.finish());
        QCOMPARE(warningsMentioning(log, QStringLiteral("delayCurrentCall()")).size(), 1);
    }

    // The first call's operation runs an event loop in which a second call
    // arrives and is taken; afterwards the first takes its own call, and
    // each handle answers its own caller.
    void nestedCallsKeepTheirOwnHandles()
    {
        Behaviour& behaviour = m_connection->behaviour;
        Server::PendingCall outerCall;
        Server::PendingCall innerCall;
        // QDBusPendingCall has no default constructor, so an error fills the variable until the
        // hook sends the real call.
        QDBusPendingCall inner = QDBusPendingCall::fromError(QDBusError());
        // Sends without blocking. Service and client share this thread, and the hook has to go on
        // to its event loop before the inner call can be served.
        const auto inspect = [&](uint handle) {
            QDBusMessage message = QDBusMessage::createMethodCall(
                m_connection->getBusName(), m_connection->getObjectPath(), connectionInterface,
                QStringLiteral("InspectHandles"));
            message << 1u << QVariant::fromValue(Tp::UIntList{handle});
            return client().asyncCall(message);
        };
        behaviour.delay = false;
        // Runs for both calls. The outer one enters with a count of 1, sends the inner call and
        // waits in its loop. The inner one enters with 2, takes its call and returns, which lets
        // the loop end.
        behaviour.during = [&] {
            if (behaviour.calls == 2) {
                innerCall = m_connection->delayCurrentCall();
                return;
            }
            inner = inspect(2);
            QEventLoop loop;
            QTimer poll;
            // Polls the count because the operation has no signal to connect to. The timer fires
            // between events, so when it sees 2, the inner operation has already returned.
            connect(&poll, &QTimer::timeout, &loop, [&] {
                if (behaviour.calls == 2)
                    loop.quit();
            });
            poll.start(5);
            // Keeps a lost inner call from hanging the test. The loop then ends after ten seconds,
            // and the wait for both handles below fails.
            QTimer::singleShot(10000, &loop, &QEventLoop::quit);
            loop.exec();
            // By now the library has served another call in between, and the outer operation must
            // still get its own. If the current call were not restored after the nested one, this
            // handle would be invalid or answer the wrong caller.
            outerCall = m_connection->delayCurrentCall();
        };
        // Answered at once unless taken; the answers here come from the handles.
        m_connection->inspectedIdentifiers = QStringList{QStringLiteral("at once")};

        QDBusPendingCall outer = inspect(1);
        QVERIFY(waitFor([&] { return outerCall.isValid() && innerCall.isValid(); }));
        QVERIFY(!outer.isFinished() && !inner.isFinished());
        // Each handle gets its own text, so mixed-up callers show in the comparison below. The
        // wait before it establishes that both calls were still open.
        QVERIFY(innerCall.finish(QStringList{QStringLiteral("inner")}));
        QVERIFY(outerCall.finish(QStringList{QStringLiteral("outer")}));
        QVERIFY(waitFor([&] { return outer.isFinished() && inner.isFinished(); }));
        QCOMPARE(outer.reply().arguments().value(0).toStringList(), QStringList{QStringLiteral("outer")});
        QCOMPARE(inner.reply().arguments().value(0).toStringList(), QStringList{QStringLiteral("inner")});
    }

    // A success whose results the bus or the client cannot take is answered
    // with an error saying what is wrong, once, and a warning.
    void unusableResults_data()
    {
        QTest::addColumn<QString>("targetName");
        QTest::addColumn<QString>("interface");
        QTest::addColumn<QString>("member");
        QTest::addColumn<QVariantList>("arguments");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("mentioned");
        QTest::addColumn<bool>("delayed");

        const QVariantList request{rawRequest};
        // Each fault appears twice, once returned directly and once given to the handle, and both
        // ways must lead to the same error.
        for (const bool delayed : {false, true}) {
            const QString suffix = delayed ? QStringLiteral(", delayed") : QString();
            // Starts a row and returns it for streaming. The values after it must follow the order
            // of the columns: target, interface, member, arguments, fault, text to look for,
            // delayed.
            const auto row = [&](const char* name) -> QTestData& {
                return QTest::newRow(qPrintable(QLatin1String(name) + suffix));
            };
            row("CreateChannel, no path") << "connection" << requestsInterface << "CreateChannel" << request
                                          << "no path" << "object path" << delayed;
            row("EnsureChannel, no path") << "connection" << requestsInterface << "EnsureChannel" << request
                                          << "no path" << "object path" << delayed;
            row("CreateChannel, invalid property") << "connection" << requestsInterface << "CreateChannel" << request
                                                   << "invalid property" << "TargetID" << delayed;
            row("GetContactAttributes, invalid attribute")
                << "connection" << contactsInterface << "GetContactAttributes"
                << QVariantList{handles({11}), QStringList(), false} << "invalid attribute" << "invalid variant"
                << delayed;
            row("RequestConnection, no bus name") << "manager" << managerInterface << "RequestConnection"
                                                  << QVariantList{QStringLiteral("proto"), QVariantMap()} << "no bus name"
                                                  << "bus name" << delayed;
            // The two dots in a row leave an empty element, which D-Bus does not allow in a bus
            // name. The error has to quote the name.
            row("RequestConnection, invalid bus name")
                << "manager" << managerInterface << "RequestConnection"
                << QVariantList{QStringLiteral("proto"), QVariantMap()} << "invalid bus name" << "not..a.name"
                << delayed;
            row("RequestConnection, no path") << "manager" << managerInterface << "RequestConnection"
                                              << QVariantList{QStringLiteral("proto"), QVariantMap()} << "no path"
                                              << "object path" << delayed;
            row("GetPendingMessageContent, invalid part")
                << "channel" << messagesInterface << "GetPendingMessageContent"
                << QVariantList{5u, handles({1})} << "invalid part" << "invalid variant" << delayed;
        }
        // Outside the loop because GetStatus has no error code and so cannot be delayed.
        QTest::newRow("GetStatus, unknown status") << "connection" << connectionInterface << "GetStatus"
                                                   << QVariantList() << "unknown status" << "status 7" << false;
    }

    void unusableResults()
    {
        QFETCH(QString, targetName);
        QFETCH(QString, interface);
        QFETCH(QString, member);
        QFETCH(QVariantList, arguments);
        QFETCH(QString, fault);
        QFETCH(QString, mentioned);
        QFETCH(bool, delayed);
        const Target t = target(targetName);
        // Chooses where the values below come from: the members of the services when off, the
        // arguments of finishWith() when on.
        t.behaviour->delay = delayed;

        // The results as each operation hands them back.
        const QString validBusName = QStringLiteral("org.freedesktop.Telepathy.Connection.cm.proto.acc");
        const QDBusObjectPath validPath(QStringLiteral("/org/freedesktop/Telepathy/Connection/cm/proto/acc"));
        Tp::QualifiedPropertyValueMap props = properties();
        // An empty variant has no D-Bus type, so it cannot be written into a message. The same
        // value is used below for the attribute and the message part.
        if (fault == QLatin1String("invalid property"))
            props.insert(channelInterface + QStringLiteral(".TargetID"), QDBusVariant(QVariant()));
        // The default path is the empty string, which is not a valid object path.
        const QDBusObjectPath channel =
            fault == QLatin1String("no path") ? QDBusObjectPath() : QDBusObjectPath(channelPath);
        Tp::ContactAttributesMap attributes;
        attributes.insert(11, {{QStringLiteral("org.freedesktop.Telepathy.Connection/contact-id"), QVariant()}});
        Tp::MessagePartContentMap content;
        content.insert(1, QDBusVariant(QVariant()));
        QString busName = validBusName;
        if (fault == QLatin1String("no bus name"))
            busName.clear();
        else if (fault == QLatin1String("invalid bus name"))
            busName = QStringLiteral("not..a.name");
        const QDBusObjectPath managerPath = fault == QLatin1String("no path") ? QDBusObjectPath() : validPath;

        // All of these are set for every row, whatever its fault, because a row calls one method
        // and reads just the fields that method returns. The immediate and the delayed variant
        // thus work with the same values.
        m_connection->channelPath = channel;
        m_connection->channelProperties = props;
        m_connection->attributes = attributes;
        m_connection->status = 7;
        m_manager->busName = busName;
        m_manager->objectPath = managerPath;
        m_channel->content = content;

        LogCollector log;
        RawCaller raw;
        const quint32 serial = raw.send(t.busName, t.path, interface, member, arguments);
        QVERIFY(serial);
        // GetStatus does not pass through the Behaviour, so its count stays 0. For that row the
        // arrival shows in the connection's own list of calls.
        QVERIFY(waitFor([&] { return t.behaviour->calls == 1 || m_connection->calls.contains(member); }));
        if (delayed) {
            // The same values in the order the method returns them. The last branch is for
            // GetPendingMessageContent, the one delayed row left at that point.
            QVariantList results;
            if (member == QLatin1String("CreateChannel"))
                results = {QVariant::fromValue(channel), QVariant::fromValue(props)};
            else if (member == QLatin1String("EnsureChannel"))
                results = {true, QVariant::fromValue(channel), QVariant::fromValue(props)};
            else if (member == QLatin1String("GetContactAttributes"))
                results = {QVariant::fromValue(attributes)};
            else if (member == QLatin1String("RequestConnection"))
                results = {busName, QVariant::fromValue(managerPath)};
            else
                results = {QVariant::fromValue(content)};
            // Refused, but answered all the same: the caller gets the error that is checked next.
            QVERIFY(!t.behaviour->pending.finishWith(results));
        }
        const QList<RawReply> replies = repliesTo(raw, serial, t);
        QCOMPARE(replies.size(), 1);
        QCOMPARE(replies[0].errorName, failed);
        const QString message = replies[0].strings.value(0);
        // The error has to name both the method and the problem, as its name alone is the general
        // D-Bus failure.
        QVERIFY2(message.contains(member) && message.contains(mentioned), qPrintable(message));
        QCOMPARE(warningsMentioning(log, mentioned).size(), 1);
    }

    // An adaptor whose parent is no service still fails a failed call.
    void adaptorWithoutService_data()
    {
        QTest::addColumn<bool>("belowService");
        QTest::newRow("on the session bus") << false;
        QTest::newRow("on a service's connection, below it") << true;
    }

    // Covers two ways of having no service: no parent at all, and a parent that is a service while
    // the adaptor's own parent is not. In the second, the lone object also sits on the service's
    // bus connection.
    void adaptorWithoutService()
    {
        QFETCH(bool, belowService);
        const QString path = QStringLiteral("/lone/downloads");
        LoneDownloads* downloads = new LoneDownloads(belowService ? m_connection.data() : nullptr);
        // Owns the object only if it has no parent. Otherwise the pointer is null and the object
        // is deleted by hand below, so that it does not stay with the shared connection.
        QScopedPointer<LoneDownloads> owned(belowService ? nullptr : downloads);
        // Looks up the already open connection that the service registered under its bus name, and
        // does not open a new one.
        QDBusConnection connection =
            belowService ? QDBusConnection(m_connection->getBusName()) : QDBusConnection::sessionBus();
        QVERIFY(connection.registerObject(path, downloads, QDBusConnection::ExportAdaptors));
        // The unique name of the connection works as a destination in both rows, without claiming
        // a well-known name on the bus.
        const QString busName = connection.baseService();

        RawCaller raw;
        const quint32 serial = raw.send(busName, path, downloadInterface, QStringLiteral("Download"),
                                        {QStringLiteral("m1"), QStringLiteral("http://x/")});
        // Cancel on the same object serves as the barrier here, since repliesTo() needs a Target
        // and this object has none. Its answer comes after any reply to Download.
        const quint32 barrier = raw.send(busName, path, downloadInterface, QStringLiteral("Cancel"),
                                         {QStringLiteral("m1")});
        QVERIFY(!raw.waitForReply(barrier).isEmpty());
        const QList<RawReply> replies = raw.waitForReply(serial, 0);
        // Both rows use the same path, so it is freed before the comparisons, which leave the
        // function when they fail. Unregistering also comes before the object is deleted.
        connection.unregisterObject(path);
        if (belowService)
            delete downloads;
        QCOMPARE(replies.size(), 1);
        QCOMPARE(replies[0].errorName, QStringLiteral("org.freedesktop.Telepathy.Error.InvalidArgument"));
    }
};

VESKO_TEST_MAIN(TestReplyPath)

#include "tst-reply-path.moc"
