// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#ifndef TELEPATHY_VESKO_SERVER_ABSTRACT_CHANNEL_TYPE_SERVER_AUTHENTICATION_H
#define TELEPATHY_VESKO_SERVER_ABSTRACT_CHANNEL_TYPE_SERVER_AUTHENTICATION_H

#include <telepathy-vesko/telepathy-vesko-export.h>

#include <QString>
#include <QVariantMap>

namespace Server {

/**
 * The channel type org.freedesktop.Telepathy.Channel.Type.ServerAuthentication:
 * one step of logging in to the server (a password, a SASL exchange), which
 * the connection opens itself, normally while it is Connecting, and which
 * the channel dispatcher hands to an authentication handler.
 *
 * A channel derives from AbstractChannel first and from this class, creates
 * a ChannelTypeServerAuthenticationAdaptor as its child and also implements
 * the interface named by authenticationMethod() (for example
 * AbstractChannelInterfaceSASLAuthentication). Its Requested property is
 * false and it has no target. Its immutableProperties() add
 * serverAuthenticationProperties(). BasePasswordChannel is a ready-made one.
 *
 * @ingroup interfaces
 */
class TELEPATHY_VESKO_EXPORT AbstractChannelTypeServerAuthentication
{
public:
    /** Destroys the interface part of the channel. */
    virtual ~AbstractChannelTypeServerAuthentication();

    /**
     * The AuthenticationMethod property: the channel interface that carries
     * the authentication, one of the channel's Interfaces, e.g.
     * org.freedesktop.Telepathy.Channel.Interface.SASLAuthentication. It
     * never changes.
     */
    virtual QString authenticationMethod() = 0;

    /** The immutable property of this type by its fully qualified name (AuthenticationMethod). */
    QVariantMap serverAuthenticationProperties();
};

} // namespace Server

#endif
