// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "abstract-channel-interface-room.h"

#include <limits>

namespace Server {

AbstractChannelInterfaceRoom::~AbstractChannelInterfaceRoom() = default;

QString AbstractChannelInterfaceRoom::server()
{
    return QString();
}

QString AbstractChannelInterfaceRoom::creator()
{
    return QString();
}

uint AbstractChannelInterfaceRoom::creatorHandle()
{
    return 0;
}

qlonglong AbstractChannelInterfaceRoom::creationTimestamp()
{
    return std::numeric_limits<qlonglong>::max();
}

} // namespace Server
