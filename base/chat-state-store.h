// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#ifndef TELEPATHY_VESKO_BASE_CHAT_STATE_STORE_H
#define TELEPATHY_VESKO_BASE_CHAT_STATE_STORE_H

#include <telepathy-vesko/server/abstract-channel-interface-chat-state.h>

#include <memory>

namespace Server {

class BaseTextChannel;
class ChatStateStorePrivate;

/**
 * Typing notifications of a BaseTextChannel (a chat with a contact or a
 * room), for the ChatState interface.
 *
 * A channel whose protocol has them derives from this class as well and
 * hands itself to its constructor; its startService() then exports the
 * interface. The connection manager reports the contacts' states with
 * setChatState() as the network tells them, and sends the user's with
 * sendChatState(); the store emits ChatStateChanged for both. When a chat
 * with a contact in which the user set a state closes, Gone is sent to the
 * network; in a room it never is. A member who leaves a BaseRoomChannel is
 * Inactive again.
 *
 * @code
 * class MyChannel : public Server::BaseTextChannel, public Server::ChatStateStore
 * {
 * public:
 *     MyChannel(Server::BaseConnection* connection, uint contact, bool requested)
 *         : BaseTextChannel(connection, contact, requested)
 *         , ChatStateStore(this)
 *     {
 *     }
 *
 * protected:
 *     int sendMessage(const MessagePartList& message, uint flags, QString& token) override;
 *     int sendChatState(uint state) override; // to the network
 * };
 * @endcode
 *
 * @ingroup base
 */
class TELEPATHY_VESKO_EXPORT ChatStateStore : public AbstractChannelInterfaceChatState
{
public:
    /** Chat states for @p channel, which derives from the store; everyone is Inactive at first. */
    explicit ChatStateStore(BaseTextChannel* channel);
    ~ChatStateStore() override;
    ChatStateStore(const ChatStateStore&) = delete;
    ChatStateStore& operator=(const ChatStateStore&) = delete;

    /**
     * @p contact is now in @p state (a Tp::ChannelChatState) and it is
     * announced; the state it has already, and states outside
     * Channel_Chat_State, change nothing.
     */
    void setChatState(uint contact, uint state);
    /** The state of @p contact: Inactive (1) unless set otherwise. */
    uint chatState(uint contact) const;

    /** The contacts, the user included, whose state is not Inactive. */
    Tp::ChatStateMap chatStates() override;
    /**
     * Sends @p State through sendChatState(); on success it becomes the
     * user's state (the connection's self handle) and is announced.
     */
    int SetChatState(uint State) override;

protected:
    /**
     * Tells the network that the user is now in @p state; return 0, or an
     * error code (NetworkError, NotAvailable) when it cannot be sent. Also
     * called with Gone (0) as a chat with a contact closes after use. The
     * default sends nothing and succeeds.
     */
    virtual int sendChatState(uint state);

private:
    std::unique_ptr<ChatStateStorePrivate> d;
};

} // namespace Server

#endif
