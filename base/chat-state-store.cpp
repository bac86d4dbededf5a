// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "chat-state-store.h"

#include "base-connection.h"
#include "base-text-channel.h"
#include "member-store.h"

#include <TelepathyQt/Constants>

namespace Server {

class ChatStateStorePrivate
{
public:
    BaseTextChannel* channel = nullptr;
    Tp::ChatStateMap states;
    // The user has set a state: closing the chat tells the peer it is gone.
    bool used = false;
    QMetaObject::Connection closing;
};

ChatStateStore::ChatStateStore(BaseTextChannel* channel)
    : d(new ChatStateStorePrivate)
{
    d->channel = channel;
    d->closing = QObject::connect(channel, &AbstractChannel::Closed, channel, [this]() {
        if (d->used && d->channel->targetHandleType() == Tp::HandleTypeContact) {
            d->used = false;
            sendChatState(Tp::ChannelChatStateGone);
        }
    });
}

ChatStateStore::~ChatStateStore()
{
    QObject::disconnect(d->closing);
}

void ChatStateStore::setChatState(uint contact, uint state)
{
    if (!contact || state >= uint(Tp::NUM_CHANNEL_CHAT_STATES) || chatState(contact) == state)
        return;
    if (state == Tp::ChannelChatStateInactive)
        d->states.remove(contact);
    else
        d->states.insert(contact, state);
    emit d->channel->ChatStateChanged(contact, state);
}

uint ChatStateStore::chatState(uint contact) const
{
    return d->states.value(contact, Tp::ChannelChatStateInactive);
}

Tp::ChatStateMap ChatStateStore::chatStates()
{
    return d->states;
}

int ChatStateStore::SetChatState(uint State)
{
    if (const int error = sendChatState(State))
        return error;
    d->used = true;
    // In a room, the user as its members know them.
    auto* group = dynamic_cast<MemberStore*>(d->channel);
    setChatState(group && group->selfHandle() ? group->selfHandle() : d->channel->connection()->selfHandle(), State);
    return 0;
}

int ChatStateStore::sendChatState(uint)
{
    return 0;
}

} // namespace Server
