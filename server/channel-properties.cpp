// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "channel-properties-p.h"

#include "abstract-channel.h"
#include "abstract-channel-interface-room.h"

#include <QStringList>

namespace Server {

namespace {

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

QVariantMap channelImmutableProperties(AbstractChannel* channel)
{
    static const PropertyNames names;
    const QStringList& key = names.channel;
    QVariantMap properties{
        {key.at(0), channel->channelType()},
        {key.at(1), channel->targetHandleType()},
        {key.at(2), channel->targetHandle()},
        {key.at(3), channel->targetID()},
        {key.at(4), channel->initiatorHandle()},
        {key.at(5), channel->initiatorID()},
        {key.at(6), channel->requested()},
        {key.at(7), channel->interfaces()},
    };
    // Room2's properties never change.
    if (auto* room = dynamic_cast<AbstractChannelInterfaceRoom*>(channel)) {
        properties.insert(names.room.at(0), room->roomName());
        properties.insert(names.room.at(1), room->server());
        properties.insert(names.room.at(2), room->creator());
        properties.insert(names.room.at(3), room->creatorHandle());
        properties.insert(names.room.at(4), room->creationTimestamp());
    }
    return properties;
}

} // namespace Server
