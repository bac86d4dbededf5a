#include "channel-properties-p.h"

#include "abstract-channel.h"
#include "abstract-channel-interface-room.h"

namespace Server {

QVariantMap channelImmutableProperties(AbstractChannel* channel)
{
    const QString prefix = QStringLiteral("org.freedesktop.Telepathy.Channel.");
    QVariantMap properties{
        {prefix + QLatin1String("ChannelType"), channel->channelType()},
        {prefix + QLatin1String("TargetHandleType"), channel->targetHandleType()},
        {prefix + QLatin1String("TargetHandle"), channel->targetHandle()},
        {prefix + QLatin1String("TargetID"), channel->targetID()},
        {prefix + QLatin1String("InitiatorHandle"), channel->initiatorHandle()},
        {prefix + QLatin1String("InitiatorID"), channel->initiatorID()},
        {prefix + QLatin1String("Requested"), channel->requested()},
        {prefix + QLatin1String("Interfaces"), channel->interfaces()},
    };
    // Room2's properties never change.
    if (auto* room = dynamic_cast<AbstractChannelInterfaceRoom*>(channel)) {
        const QString roomPrefix = prefix + QLatin1String("Interface.Room2.");
        properties.insert(roomPrefix + QLatin1String("RoomName"), room->roomName());
        properties.insert(roomPrefix + QLatin1String("Server"), room->server());
        properties.insert(roomPrefix + QLatin1String("Creator"), room->creator());
        properties.insert(roomPrefix + QLatin1String("CreatorHandle"), room->creatorHandle());
        properties.insert(roomPrefix + QLatin1String("CreationTimestamp"), room->creationTimestamp());
    }
    return properties;
}

} // namespace Server
