// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "abstract-channel-interface-chat-state.h"

namespace Server {

AbstractChannelInterfaceChatState::~AbstractChannelInterfaceChatState() = default;

Tp::ChatStateMap AbstractChannelInterfaceChatState::chatStates()
{
    return Tp::ChatStateMap();
}

} // namespace Server
