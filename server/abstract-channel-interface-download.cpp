// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "abstract-channel-interface-download.h"

namespace Server {

// Out of line, so the vtable and type information are emitted here.
AbstractChannelInterfaceDownload::~AbstractChannelInterfaceDownload() = default;

} // namespace Server
