// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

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
