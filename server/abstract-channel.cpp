// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "abstract-channel.h"

#include "abstract-service-p.h"

#include "abstract-channel-interface-chat-state.h"
#include "abstract-channel-interface-destroyable.h"
#include "abstract-channel-interface-group.h"
#include "abstract-channel-interface-room.h"
#include "abstract-channel-interface-subject.h"
#include "abstract-channel-type-room-list.h"

#include <telepathy-vesko/adaptors/channel-adaptor.h>
#include <telepathy-vesko/adaptors/channel-interface-chat-state-adaptor.h>
#include <telepathy-vesko/adaptors/channel-interface-destroyable-adaptor.h>
#include <telepathy-vesko/adaptors/channel-interface-group-adaptor.h>
#include <telepathy-vesko/adaptors/channel-interface-room-adaptor.h>
#include <telepathy-vesko/adaptors/channel-interface-subject-adaptor.h>
#include <telepathy-vesko/adaptors/channel-type-room-list-adaptor.h>

#include <QStringList>

namespace Server {

class AbstractChannelPrivate
{
public:
    // The object path, made at the first use for the parent it was made
    // under, so that the service, its connection and the bus share it.
    const QObject* pathParent = nullptr;
    QString path;
};

namespace {

// A channel lives under a service, normally its connection; anything else
// leaves it without a bus name and path, and startService() then publishes
// nothing.
const AbstractService* parentService(const QObject* channel)
{
    return qobject_cast<const AbstractService*>(channel->parent());
}

// Exports the interface whose class @p Interface the channel implements,
// once: the adaptor, and the name among the channel's interfaces unless it
// is the channel type (@p name empty) or listed already.
template <typename Interface, typename Adaptor>
void exportInterface(AbstractChannel* channel, const QString& name)
{
    if (!dynamic_cast<Interface*>(channel))
        return;
    if (!channel->findChild<Adaptor*>(QString(), Qt::FindDirectChildrenOnly))
        new Adaptor(channel);
    if (!name.isEmpty() && !channel->interfaces().contains(name))
        channel->addInterface(name);
}

// The property names, made once: every channel's properties share them, so
// that a connection keeping the properties of thousands of channels keeps
// one copy of each name.
struct PropertyNames
{
    PropertyNames()
    {
        const QString prefix = QStringLiteral("org.freedesktop.Telepathy.Channel.");
        for (const char* name : {"ChannelType", "TargetHandleType", "TargetHandle", "TargetID", "InitiatorHandle",
                                 "InitiatorID", "Requested", "Interfaces"})
            channel.append(prefix + QLatin1String(name));
        const QString roomPrefix = prefix + QLatin1String("Interface.Room2.");
        for (const char* name : {"RoomName", "Server", "Creator", "CreatorHandle", "CreationTimestamp"})
            room.append(roomPrefix + QLatin1String(name));
    }
    QStringList channel;
    QStringList room;
};

} // namespace

AbstractChannel::AbstractChannel(const QString& name, QObject* parent)
    : AbstractService(name, parent)
    , d(new AbstractChannelPrivate)
{
}

AbstractChannel::~AbstractChannel() = default;

void AbstractChannel::startService()
{
    if (AbstractServicePrivate::refuseOtherThread(this))
        return;
    // One adaptor, however often the channel is published.
    if (!findChild<ChannelAdaptor*>(QString(), Qt::FindDirectChildrenOnly))
        new ChannelAdaptor(this);
    // The interfaces that come with the interface classes the channel
    // implements, in the order clients are used to.
    const QString prefix = QStringLiteral("org.freedesktop.Telepathy.Channel.");
    exportInterface<AbstractChannelTypeRoomList, ChannelTypeRoomListAdaptor>(this, QString());
    exportInterface<AbstractChannelInterfaceGroup, ChannelInterfaceGroupAdaptor>(
        this, prefix + QLatin1String("Interface.Group"));
    exportInterface<AbstractChannelInterfaceRoom, ChannelInterfaceRoomAdaptor>(
        this, prefix + QLatin1String("Interface.Room2"));
    exportInterface<AbstractChannelInterfaceSubject, ChannelInterfaceSubjectAdaptor>(
        this, prefix + QLatin1String("Interface.Subject2"));
    exportInterface<AbstractChannelInterfaceChatState, ChannelInterfaceChatStateAdaptor>(
        this, prefix + QLatin1String("Interface.ChatState"));
    exportInterface<AbstractChannelInterfaceDestroyable, ChannelInterfaceDestroyableAdaptor>(
        this, prefix + QLatin1String("Interface.Destroyable"));
    AbstractService::startService();
}

QString AbstractChannel::getObjectPath() const
{
    const AbstractService* service = parentService(this);
    if (!service)
        return QString();
    if (d->pathParent != service || d->path.isEmpty()) {
        d->path = service->getObjectPath() + QLatin1Char('/') + getName();
        d->pathParent = service;
    }
    return d->path;
}

QString AbstractChannel::getBusName() const
{
    const AbstractService* service = parentService(this);
    if (!service)
        return QString();
    return service->getBusName();
}

QVariantMap AbstractChannel::immutableProperties()
{
    static const PropertyNames names;
    const QStringList& key = names.channel;
    QVariantMap properties{
        {key.at(0), channelType()},
        {key.at(1), targetHandleType()},
        {key.at(2), targetHandle()},
        {key.at(3), targetID()},
        {key.at(4), initiatorHandle()},
        {key.at(5), initiatorID()},
        {key.at(6), requested()},
        {key.at(7), interfaces()},
    };
    // Room2's properties never change.
    if (auto* room = dynamic_cast<AbstractChannelInterfaceRoom*>(this)) {
        properties.insert(names.room.at(0), room->roomName());
        properties.insert(names.room.at(1), room->server());
        properties.insert(names.room.at(2), room->creator());
        properties.insert(names.room.at(3), room->creatorHandle());
        properties.insert(names.room.at(4), room->creationTimestamp());
    }
    return properties;
}

} // namespace Server
