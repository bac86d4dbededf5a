// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

// The member benchmark's servers: a room of N contacts who all join, then
// all leave, over and over, each change told with MembersChangedDetailed
// (actor, change-reason and the identifiers of every contact in it) and
// then MembersChanged, in three ways that do the same work:
//   library  this library's BaseRoomChannel and its MemberStore;
//   bare     a hand-written QDBusAbstractAdaptor for Group on a channel that
//            keeps its member list and builds the details itself (the floor
//            of QtDBus);
//   tpqt     Telepathy-Qt's service classes (BaseChannel with its
//            BaseChannelGroupInterface), given the new member list.
//   vesko-bench-members --kind library|bare|tpqt --members N
// org.vesko.Bench.Emit(count) makes `count` changes.
#include "bench-support.h"

#include <telepathy-vesko/base/base-connection.h>
#include <telepathy-vesko/base/base-room-channel.h>
#include <telepathy-vesko/server/register-types.h>

#include <QCoreApplication>
#include <QDBusAbstractAdaptor>
#include <QDBusConnection>

#include <TelepathyQt/BaseChannel>
#include <TelepathyQt/BaseConnection>
#include <TelepathyQt/Constants>
#include <TelepathyQt/DBusError>
#include <TelepathyQt/Types>

#include <cstdio>

namespace {

// The bare server's names; the library's connection takes the ones its
// BaseConnection builds, so that the servers can run side by side.
const QString busName = QStringLiteral("org.freedesktop.Telepathy.Connection.benchcm.bench.bare");
const QString channelPath = QStringLiteral("/org/freedesktop/Telepathy/Connection/benchcm/bench/bare/room");

// The contacts: handle n is member<n>@bench.example; the user is 1.
QStringList identifiers(int count)
{
    QStringList ids;
    for (int i = 1; i <= count + 1; ++i)
        ids << QStringLiteral("member%1@bench.example").arg(i);
    return ids;
}

// The identifiers of @p handles, as a change's details carry them; made
// anew for each change, as the library's member store does.
Tp::HandleIdentifierMap named(const QStringList& ids, const Tp::UIntList& handles)
{
    Tp::HandleIdentifierMap result;
    for (uint handle : handles)
        result.insert(handle, ids.at(int(handle - 1)));
    return result;
}

// ---- library ------------------------------------------------------------------

class Connection : public Server::BaseConnection
{
public:
    explicit Connection(int count)
        : BaseConnection(QStringLiteral("benchcm"), QStringLiteral("bench"), QStringLiteral("members"), nullptr)
    {
        handles().addHandleType(Tp::HandleTypeContact);
        handles().addHandleType(Tp::HandleTypeRoom);
        const QStringList ids = identifiers(count);
        setSelfIdentifier(ids.first());
        for (int i = 1; i < ids.size(); ++i)
            others << handles().ensureHandle(Tp::HandleTypeContact, ids.at(i));
    }

    Tp::UIntList others;
};

class Room : public Server::BaseRoomChannel
{
public:
    Room(Server::BaseConnection* connection, uint room)
        : BaseRoomChannel(connection, room, true)
    {
    }

protected:
    int sendMessage(const MessagePartList&, uint, QString&) override { return 0; }
};

// ---- bare -----------------------------------------------------------------------

// The channel object: the adaptor keeps its member list and sends its
// signals itself, as the bare server's adaptors do.
class BareGroupAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Telepathy.Channel.Interface.Group")
    Q_PROPERTY(Tp::UIntList Members READ members)

public:
    explicit BareGroupAdaptor(QObject* channel)
        : QDBusAbstractAdaptor(channel)
    {
    }

    Tp::UIntList members() const { return list; }

    Tp::UIntList list;

Q_SIGNALS:
    void MembersChangedDetailed(const Tp::UIntList& Added, const Tp::UIntList& Removed,
                                const Tp::UIntList& Local_Pending, const Tp::UIntList& Remote_Pending,
                                const QVariantMap& Details);
    void MembersChanged(const QString& Message, const Tp::UIntList& Added, const Tp::UIntList& Removed,
                        const Tp::UIntList& Local_Pending, const Tp::UIntList& Remote_Pending, uint Actor,
                        uint Reason);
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
    const int count = Bench::intOption(arguments, QStringLiteral("--members"), 1000);
    const QStringList ids = identifiers(count);
    Tp::UIntList everyone;
    for (int i = 2; i <= count + 1; ++i)
        everyone << uint(i);
    bool joined = false;

    std::function<void(uint)> change;
    QString bus;
    QString channel;
    // The bus connection that owns the bus name, where /bench goes too.
    QDBusConnection owner = QDBusConnection::sessionBus();
    if (kind == QLatin1String("library")) {
        auto* connection = new Connection(count);
        connection->setParent(&app);
        connection->startService();
        auto* room = new Room(connection, connection->handles().ensureHandle(Tp::HandleTypeRoom, QStringLiteral("room")));
        room->startService();
        change = [room, connection, &joined](uint) {
            joined ? room->removeMembers(connection->others) : room->addMembers(connection->others);
            joined = !joined;
        };
        bus = connection->getBusName();
        channel = room->getObjectPath();
        owner = QDBusConnection(bus);
    } else if (kind == QLatin1String("bare")) {
        auto* room = new QObject(&app);
        auto* group = new BareGroupAdaptor(room);
        QDBusConnection connection = QDBusConnection::connectToBus(QDBusConnection::SessionBus, busName);
        connection.registerObject(channelPath, room, QDBusConnection::ExportAdaptors);
        connection.registerService(busName);
        change = [group, ids, everyone, &joined](uint) {
            const QVariantMap details{{QStringLiteral("actor"), 0u},
                                      {QStringLiteral("change-reason"), 0u},
                                      {QStringLiteral("contact-ids"), QVariant::fromValue(named(ids, everyone))}};
            const Tp::UIntList none;
            if (joined) {
                group->list = Tp::UIntList{1};
                Q_EMIT group->MembersChangedDetailed(none, everyone, none, none, details);
                Q_EMIT group->MembersChanged(QString(), none, everyone, none, none, 0, 0);
            } else {
                group->list = Tp::UIntList{1} + everyone;
                Q_EMIT group->MembersChangedDetailed(everyone, none, none, none, details);
                Q_EMIT group->MembersChanged(QString(), everyone, none, none, none, 0, 0);
            }
            joined = !joined;
        };
        bus = busName;
        channel = channelPath;
        owner = connection;
    } else {
        Tp::BaseConnectionPtr connection =
            Tp::BaseConnection::create(QStringLiteral("benchcm"), QStringLiteral("bench"), QVariantMap());
        connection->setInspectHandlesCallback(Tp::BaseConnection::InspectHandlesCallback(
            [ids](uint, const Tp::UIntList& handles, Tp::DBusError*) {
                QStringList names;
                for (uint handle : handles)
                    names << ids.value(int(handle - 1));
                return names;
            }));
        Tp::DBusError error;
        if (!connection->registerObject(&error))
            std::fprintf(stderr, "connection: %s\n", qPrintable(error.message()));
        connection->setSelfContact(1, ids.first());
        connection->setStatus(Tp::ConnectionStatusConnected, Tp::ConnectionStatusReasonRequested);
        Tp::BaseChannelPtr room =
            Tp::BaseChannel::create(connection.data(), TP_QT_IFACE_CHANNEL_TYPE_TEXT, Tp::HandleTypeRoom, 1);
        Tp::BaseChannelGroupInterfacePtr group = Tp::BaseChannelGroupInterface::create();
        group->setGroupFlags(Tp::ChannelGroupFlagProperties | Tp::ChannelGroupFlagMembersChangedDetailed);
        group->setSelfHandle(1);
        room->plugInterface(Tp::AbstractChannelInterfacePtr::dynamicCast(group));
        if (!room->registerObject(&error))
            std::fprintf(stderr, "channel: %s\n", qPrintable(error.message()));
        connection->addChannel(room);
        // The user is in the room from the start, as in the other servers.
        group->setMembers(Tp::UIntList{1}, QVariantMap());
        change = [group, ids, everyone, &joined](uint) {
            // Telepathy-Qt leaves the identifiers to its integrator.
            group->setMembers(joined ? Tp::UIntList{1} : Tp::UIntList{1} + everyone,
                              QVariantMap{{QStringLiteral("actor"), 0u},
                                          {QStringLiteral("change-reason"), 0u},
                                          {QStringLiteral("contact-ids"), QVariant::fromValue(named(ids, everyone))}});
            joined = !joined;
        };
        // Kept for as long as the server runs.
        static Tp::BaseConnectionPtr keptConnection;
        static Tp::BaseChannelPtr keptRoom;
        keptConnection = connection;
        keptRoom = room;
        bus = connection->busName();
        channel = room->objectPath();
    }

    Bench::Control control([change](uint changes) {
        for (uint i = 0; i < changes; ++i)
            change(i);
    });
    control.publish(owner);
    Bench::reportReady(bus, QStringLiteral("-"), channel);
    return app.exec();
}

#include "members-server.moc"
