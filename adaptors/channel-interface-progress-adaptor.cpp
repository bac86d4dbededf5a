#include "channel-interface-progress-adaptor.h"

namespace Server {

ChannelInterfaceProgressAdaptor::ChannelInterfaceProgressAdaptor(QObject* parent)
    : QDBusAbstractAdaptor(parent)
{
    setAutoRelaySignals(true);
}

ChannelInterfaceProgressAdaptor::~ChannelInterfaceProgressAdaptor() = default;

} // namespace Server
