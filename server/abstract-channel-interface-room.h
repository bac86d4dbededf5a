// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#ifndef TELEPATHY_VESKO_SERVER_ABSTRACT_CHANNEL_INTERFACE_ROOM_H
#define TELEPATHY_VESKO_SERVER_ABSTRACT_CHANNEL_INTERFACE_ROOM_H

#include <telepathy-vesko/telepathy-vesko-export.h>

#include <QString>

namespace Server {

/**
 * The properties of org.freedesktop.Telepathy.Channel.Interface.Room2: how a
 * chat room is named, and who made it when.
 *
 * A channel derives from AbstractChannel first and from this class; its
 * startService() then exports the interface and lists it among the
 * channel's interfaces, and AbstractChannel::immutableProperties() includes
 * the five properties, which never change. For IRC's \#telepathy the room
 * name is "\#telepathy" and the server empty; for the XMPP room
 * jdev@conference.jabber.org they are "jdev" and "conference.jabber.org".
 * Where the creator or the time are unknown, keep the defaults.
 *
 * @ingroup interfaces
 */
class TELEPATHY_VESKO_EXPORT AbstractChannelInterfaceRoom
{
public:
    /** Destroys the interface part of the channel. */
    virtual ~AbstractChannelInterfaceRoom();

    /** Property RoomName: the room's human-readable name, enough to join it again; empty if it has none. */
    virtual QString roomName() = 0;
    /** Property Server: the DNS name of the server hosting the room, for protocols with several; empty by default. */
    virtual QString server();
    /** Property Creator: the normalised contact id of who created the room; empty (unknown) by default. */
    virtual QString creator();
    /** Property CreatorHandle: the contact handle of creator(); 0 (unknown) by default. */
    virtual uint creatorHandle();
    /** Property CreationTimestamp: when the room was created, in seconds since 1970; INT64_MAX (unknown) by default. */
    virtual qlonglong creationTimestamp();
};

} // namespace Server

#endif
