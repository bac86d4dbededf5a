// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "abstract-channel-type-text.h"

namespace Server {

// Out of line, so that the class's type information, which the adaptor's
// dynamic_cast relies on, lives in the library.
AbstractChannelTypeText::~AbstractChannelTypeText() = default;

} // namespace Server
