// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: BSD-3-Clause

#ifndef VESKOIRC_IRC_ROOM_LIST_H
#define VESKOIRC_IRC_ROOM_LIST_H

#include <telepathy-vesko/base/base-room-list-channel.h>
#include <telepathy-vesko/types/requestable-channel-class.h>

class IrcConnection;

// The server's channels, as LIST gives them (RPL_LIST, RPL_LISTEND through
// IrcConnection).
class IrcRoomList : public Server::BaseRoomListChannel
{
    Q_OBJECT

public:
    IrcRoomList(IrcConnection* connection, const QString& server);

protected:
    int startListing() override;
};

// The room list as clients ask for it: telepathy-glib's TpRoomList names
// the server, which is the connection's.
RequestableChannelClass roomListClass();

#endif
