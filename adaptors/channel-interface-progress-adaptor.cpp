#include "channel-interface-progress-adaptor.h"

#include "adaptor-support-p.h"

namespace Server {

// Nothing yet: the private part is there for what a later version keeps.
class ChannelInterfaceProgressAdaptorPrivate
{
};

ChannelInterfaceProgressAdaptor::ChannelInterfaceProgressAdaptor(QObject* parent)
    : QDBusAbstractAdaptor(parent)
{
    relaySignals(this);
}

ChannelInterfaceProgressAdaptor::~ChannelInterfaceProgressAdaptor() = default;

} // namespace Server
