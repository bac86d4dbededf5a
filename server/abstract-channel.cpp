#include "abstract-channel.h"

#include "channel-properties-p.h"

#include <telepathy-vesko/adaptors/channel-adaptor.h>

namespace Server {

// Nothing yet: the private part is there for what a later version keeps.
class AbstractChannelPrivate
{
};

namespace {

// A channel lives under a service, normally its connection; anything else
// leaves it without a bus name and path, and startService() then publishes
// nothing.
const AbstractService* parentService(const QObject* channel)
{
    return qobject_cast<const AbstractService*>(channel->parent());
}

} // namespace

AbstractChannel::AbstractChannel(const QString& name, QObject* parent)
    : AbstractService(name, parent)
{
}

AbstractChannel::~AbstractChannel() = default;

void AbstractChannel::startService()
{
    // One adaptor, however often the channel is published.
    if (!findChild<ChannelAdaptor*>(QString(), Qt::FindDirectChildrenOnly))
        new ChannelAdaptor(this);
    AbstractService::startService();
}

QString AbstractChannel::getObjectPath() const
{
    const AbstractService* service = parentService(this);
    if (!service)
        return QString();
    return service->getObjectPath() + QLatin1Char('/') + getName();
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
    return channelImmutableProperties(this);
}

} // namespace Server
