/*
 * Puts the parent channel's progress signal on D-Bus; the relaying is set up at construction, and
 * no D-Bus methods are offered.
 */
#include "channel-interface-progress-adaptor.h"

#include "adaptor-support-p.h"

namespace Server {

ChannelInterfaceProgressAdaptor::ChannelInterfaceProgressAdaptor(QObject* parent)
    : QDBusAbstractAdaptor(parent)
{
    relaySignals(this);
}

ChannelInterfaceProgressAdaptor::~ChannelInterfaceProgressAdaptor() = default;

} // namespace Server
