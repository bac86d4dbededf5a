/*
 * Reads a channel's getters once, at the time of the call, and returns the values under fully
 * qualified D-Bus names.
 */
#include "channel-properties-p.h"

#include "abstract-channel.h"

namespace Server {

QVariantMap channelImmutableProperties(AbstractChannel* channel)
{
    // The trailing dot is part of the prefix, so that "TargetID" yields the key
    // org.freedesktop.Telepathy.Channel.TargetID. The channel must not be null.
    const QString prefix = QStringLiteral("org.freedesktop.Telepathy.Channel.");
    return {
        {prefix + QLatin1String("ChannelType"), channel->channelType()},
        {prefix + QLatin1String("TargetHandleType"), channel->targetHandleType()},
        {prefix + QLatin1String("TargetHandle"), channel->targetHandle()},
        {prefix + QLatin1String("TargetID"), channel->targetID()},
        {prefix + QLatin1String("InitiatorHandle"), channel->initiatorHandle()},
        {prefix + QLatin1String("InitiatorID"), channel->initiatorID()},
        {prefix + QLatin1String("Requested"), channel->requested()},
        {prefix + QLatin1String("Interfaces"), channel->interfaces()},
    };
}

} // namespace Server
