// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#ifndef TELEPATHY_VESKO_BASE_BASE_CONNECTION_P_H
#define TELEPATHY_VESKO_BASE_BASE_CONNECTION_P_H

#include <telepathy-vesko/types/requestable-channel-class.h>

namespace Server {

class BaseConnection;

// The class of the channels of @p channelType with @p targetHandleType,
// requested by TargetHandle or TargetID when they have a target.
RequestableChannelClass channelClassOf(const QString& channelType, uint targetHandleType);

// Whether @p connection has disconnected for good (it may still be closing
// its channels).
bool hasFinished(const BaseConnection* connection);

} // namespace Server

#endif
