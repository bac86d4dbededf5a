// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: BSD-3-Clause

#include "irc-room-list.h"

#include "irc-connection.h"

#include <TelepathyQt/Constants>

IrcRoomList::IrcRoomList(IrcConnection* connection, const QString& server)
    : BaseRoomListChannel(connection, server)
{
}

RequestableChannelClass roomListClass()
{
    RequestableChannelClass list;
    list.fixedProperties.insert(TP_QT_IFACE_CHANNEL + QLatin1String(".ChannelType"), TP_QT_IFACE_CHANNEL_TYPE_ROOM_LIST);
    list.fixedProperties.insert(TP_QT_IFACE_CHANNEL + QLatin1String(".TargetHandleType"), uint(Tp::HandleTypeNone));
    list.allowedProperties << TP_QT_IFACE_CHANNEL_TYPE_ROOM_LIST + QLatin1String(".Server");
    return list;
}

//! [list]
int IrcRoomList::startListing()
{
    static_cast<IrcConnection*>(connection())->sendLine(QStringLiteral("LIST"));
    return 0;
}
//! [list]
