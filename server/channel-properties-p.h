// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#ifndef TELEPATHY_VESKO_SERVER_CHANNEL_PROPERTIES_P_H
#define TELEPATHY_VESKO_SERVER_CHANNEL_PROPERTIES_P_H

#include <QVariantMap>

namespace Server {

class AbstractChannel;

// The properties of the Channel interface that never change, by their fully
// qualified names: what clients get with a channel request's reply,
// NewChannels and the Channels property.
QVariantMap channelImmutableProperties(AbstractChannel* channel);

} // namespace Server

#endif
