// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: BSD-3-Clause

#include "irc-chat.h"

#include "irc-connection.h"

IrcChat::IrcChat(IrcConnection* connection, uint contact, bool requested)
    : BaseTextChannel(connection, contact, requested)
{
}

//! [send]
int IrcChat::sendMessage(const MessagePartList& message, uint, QString&)
{
    // The nick as the server spells it: servers differ in how they fold case.
    auto* irc = static_cast<IrcConnection*>(connection());
    irc->sendText(irc->alias(targetHandle()), messageType(message), textOf(message));
    return 0;
}
//! [send]

uint messageType(const MessagePartList& message)
{
    return message.value(0).value(QStringLiteral("message-type")).variant().toUInt();
}
