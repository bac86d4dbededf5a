// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "abstract-protocol-interface-presence.h"

namespace Server {

AbstractProtocolInterfacePresence::~AbstractProtocolInterfacePresence() = default;

} // namespace Server
