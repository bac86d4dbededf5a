// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: BSD-3-Clause

#include "irc-room-list.h"

#include "irc-connection.h"

IrcRoomList::IrcRoomList(IrcConnection* connection, const QString& server)
    : BaseRoomListChannel(connection, server)
{
}

int IrcRoomList::startListing()
{
    static_cast<IrcConnection*>(connection())->sendLine(QStringLiteral("LIST"));
    return 0;
}
