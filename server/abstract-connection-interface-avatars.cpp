// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "abstract-connection-interface-avatars.h"

#include "error-code.h"

#include <telepathy-vesko/adaptors/contact-attributes-p.h>

namespace Server {

AbstractConnectionInterfaceAvatars::~AbstractConnectionInterfaceAvatars() = default;

// A connection that overrides SetAvatar() has to override this as well, or it goes on announcing
// no accepted type.
QStringList AbstractConnectionInterfaceAvatars::supportedAvatarMimeTypes()
{
    return QStringList();
}

uint AbstractConnectionInterfaceAvatars::minimumAvatarHeight()
{
    return 0;
}

uint AbstractConnectionInterfaceAvatars::minimumAvatarWidth()
{
    return 0;
}

uint AbstractConnectionInterfaceAvatars::recommendedAvatarHeight()
{
    return 0;
}

uint AbstractConnectionInterfaceAvatars::recommendedAvatarWidth()
{
    return 0;
}

uint AbstractConnectionInterfaceAvatars::maximumAvatarHeight()
{
    return 0;
}

uint AbstractConnectionInterfaceAvatars::maximumAvatarWidth()
{
    return 0;
}

uint AbstractConnectionInterfaceAvatars::maximumAvatarBytes()
{
    return 0;
}

// The token argument is not written, so the caller's string stays as it was.
int AbstractConnectionInterfaceAvatars::SetAvatar(const QByteArray&, const QString&, QString&)
{
    return ErrorCode::NotImplemented;
}

int AbstractConnectionInterfaceAvatars::ClearAvatar()
{
    return ErrorCode::NotImplemented;
}

int AbstractConnectionInterfaceAvatars::avatarAttributes(const Tp::UIntList& handles,
                                                         Tp::ContactAttributesMap& attributes)
{
    Tp::AvatarTokenMap tokens;
    if (const int code = GetKnownAvatarTokens(handles, tokens))
        return code;
    // Reached only on success, so a failed lookup leaves attributes unchanged.
    addAvatarTokens(attributes, tokens);
    return 0;
}

} // namespace Server
