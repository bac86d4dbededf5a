// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: BSD-3-Clause

#ifndef VESKOIRC_IRC_CHAT_H
#define VESKOIRC_IRC_CHAT_H

#include <telepathy-vesko/base/base-text-channel.h>

class IrcConnection;

// A private chat with one nick: what the user writes goes out as PRIVMSG
// (NOTICE, or a CTCP ACTION for /me); what the nick sends comes in through
// IrcConnection.
class IrcChat : public Server::BaseTextChannel
{
    Q_OBJECT

public:
    IrcChat(IrcConnection* connection, uint contact, bool requested);

protected:
    int sendMessage(const MessagePartList& message, uint flags, QString& token) override;
};

// The message type (a Tp::ChannelTextMessageType) of a message's header.
uint messageType(const MessagePartList& message);

#endif
