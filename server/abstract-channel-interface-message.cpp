// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "abstract-channel-interface-message.h"

#include "abstract-channel-type-text.h"

namespace Server {

AbstractChannelInterfaceMessage::~AbstractChannelInterfaceMessage() = default;

Tp::UIntList AbstractChannelInterfaceMessage::sendableMessageTypes() const
{
    // The Text type already answers the question, through GetMessageTypes:
    // a channel that has both gives one answer without writing it twice.
    auto* text = dynamic_cast<AbstractChannelTypeText*>(const_cast<AbstractChannelInterfaceMessage*>(this));
    Tp::UIntList types;
    if (!text || text->GetMessageTypes(types) != 0)
        return Tp::UIntList();
    return types;
}

} // namespace Server
