// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#ifndef TELEPATHY_VESKO_SERVER_ABSTRACT_CHANNEL_INTERFACE_CHAT_STATE_H
#define TELEPATHY_VESKO_SERVER_ABSTRACT_CHANNEL_INTERFACE_CHAT_STATE_H

#include <telepathy-vesko/telepathy-vesko-export.h>

#include <TelepathyQt/Types>

namespace Server {

/**
 * The operations of org.freedesktop.Telepathy.Channel.Interface.ChatState:
 * typing notifications on a text channel, a chat with one contact or a room.
 *
 * A text channel derives from AbstractChannel first and from this class; its
 * startService() then exports the interface and lists it among the
 * channel's interfaces. The channel declares and emits
 * ChatStateChanged(uint,uint) for every change of a contact's state, the
 * user's own included. The adaptor answers SetChatState with a state other
 * than Inactive (1), Active (2), Paused (3) or Composing (4) with
 * InvalidArgument itself: Gone (0) is never sent explicitly. ChatStateStore
 * keeps the states for a BaseTextChannel.
 *
 * @ingroup interfaces
 */
class TELEPATHY_VESKO_EXPORT AbstractChannelInterfaceChatState
{
public:
    /** Destroys the interface part of the channel. */
    virtual ~AbstractChannelInterfaceChatState();

    /** Property ChatStates: the Channel_Chat_State of each contact that is not Inactive; none by default. */
    virtual Tp::ChatStateMap chatStates();
    /**
     * ChatState.SetChatState: tell the other members that the user is now in
     * @p State and emit ChatStateChanged for the user. NetworkError (404) or
     * NotAvailable (429) where it cannot be sent.
     */
    virtual int SetChatState(uint State) = 0;
};

} // namespace Server

#endif
