// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#ifndef TELEPATHY_VESKO_SERVER_ABSTRACT_PROTOCOL_INTERFACE_AVATARS_H
#define TELEPATHY_VESKO_SERVER_ABSTRACT_PROTOCOL_INTERFACE_AVATARS_H

#include <telepathy-vesko/telepathy-vesko-export.h>

#include <QStringList>

namespace Server {

/**
 * org.freedesktop.Telepathy.Protocol.Interface.Avatars: the pictures a
 * connection to the protocol will take as the user's avatar, known before
 * any account connects, so that an account's avatar can be chosen to fit.
 *
 * A Protocol object derives from AbstractProtocol first and from this
 * class; its startService() then exports the interface and lists it among
 * the object's interfaces. The values are those the connections' Avatars
 * interface will have; sizes are in pixels, 0 for no limit.
 *
 * @ingroup interfaces
 */
class TELEPATHY_VESKO_EXPORT AbstractProtocolInterfaceAvatars
{
public:
    virtual ~AbstractProtocolInterfaceAvatars();

    /** MIME types accepted, preferred first (property SupportedAvatarMIMETypes); empty by default. */
    virtual QStringList supportedAvatarMimeTypes();
    /** Property MinimumAvatarHeight; 0 by default. */
    virtual uint minimumAvatarHeight();
    /** Property MinimumAvatarWidth; 0 by default. */
    virtual uint minimumAvatarWidth();
    /** Property RecommendedAvatarHeight, 0 for no preference (the default). */
    virtual uint recommendedAvatarHeight();
    /** Property RecommendedAvatarWidth, 0 for no preference (the default). */
    virtual uint recommendedAvatarWidth();
    /** Property MaximumAvatarHeight, 0 for no limit (the default). */
    virtual uint maximumAvatarHeight();
    /** Property MaximumAvatarWidth, 0 for no limit (the default). */
    virtual uint maximumAvatarWidth();
    /** Property MaximumAvatarBytes, 0 for no limit (the default). */
    virtual uint maximumAvatarBytes();
};

} // namespace Server

#endif
