// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#ifndef TELEPATHY_VESKO_SERVER_ABSTRACT_CHANNEL_INTERFACE_DESTROYABLE_H
#define TELEPATHY_VESKO_SERVER_ABSTRACT_CHANNEL_INTERFACE_DESTROYABLE_H

#include <telepathy-vesko/telepathy-vesko-export.h>

namespace Server {

/**
 * The operation of org.freedesktop.Telepathy.Channel.Interface.Destroyable:
 * close a channel for good, where Close would bring it back (a text channel
 * with messages waiting, which reopens to deliver them).
 *
 * A channel derives from AbstractChannel first and from this class; its
 * startService() then exports the interface and lists it among the
 * channel's interfaces.
 *
 * @ingroup interfaces
 */
class TELEPATHY_VESKO_EXPORT AbstractChannelInterfaceDestroyable
{
public:
    /** Destroys the interface part of the channel. */
    virtual ~AbstractChannelInterfaceDestroyable();

    /**
     * Destroyable.Destroy: close the channel at once, dropping what is
     * pending, and emit Closed; it is not made again until the network
     * brings something new.
     */
    virtual int Destroy() = 0;
};

} // namespace Server

#endif
