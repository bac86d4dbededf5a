// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "abstract-protocol-interface-avatars.h"

namespace Server {

AbstractProtocolInterfaceAvatars::~AbstractProtocolInterfaceAvatars() = default;

QStringList AbstractProtocolInterfaceAvatars::supportedAvatarMimeTypes()
{
    return QStringList();
}

uint AbstractProtocolInterfaceAvatars::minimumAvatarHeight()
{
    return 0;
}

uint AbstractProtocolInterfaceAvatars::minimumAvatarWidth()
{
    return 0;
}

uint AbstractProtocolInterfaceAvatars::recommendedAvatarHeight()
{
    return 0;
}

uint AbstractProtocolInterfaceAvatars::recommendedAvatarWidth()
{
    return 0;
}

uint AbstractProtocolInterfaceAvatars::maximumAvatarHeight()
{
    return 0;
}

uint AbstractProtocolInterfaceAvatars::maximumAvatarWidth()
{
    return 0;
}

uint AbstractProtocolInterfaceAvatars::maximumAvatarBytes()
{
    return 0;
}

} // namespace Server
