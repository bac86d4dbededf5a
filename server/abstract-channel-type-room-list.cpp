// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "abstract-channel-type-room-list.h"

namespace Server {

AbstractChannelTypeRoomList::~AbstractChannelTypeRoomList() = default;

QString AbstractChannelTypeRoomList::server()
{
    return QString();
}

} // namespace Server
