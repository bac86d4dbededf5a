// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#ifndef TELEPATHY_VESKO_BASE_BASE_TEXT_CHANNEL_P_H
#define TELEPATHY_VESKO_BASE_BASE_TEXT_CHANNEL_P_H

#include <telepathy-vesko/telepathy-vesko-export.h>

namespace Server {

class BaseTextChannel;

// For tests only: makes @p channel count its pending ids on from @p id, as
// if it had received that many messages, so that a test sees the counter
// wrap around. Not part of the API.
TELEPATHY_VESKO_EXPORT void setLastPendingMessageId(BaseTextChannel* channel, unsigned int id);

} // namespace Server

#endif
