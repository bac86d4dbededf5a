// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "channel-details.h"

QDBusArgument& operator<<(QDBusArgument& argument, const ChannelDetails& details)
{
    argument.beginStructure();
    // This order yields the signature (oa{sv}).
    argument << details.channel << details.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, ChannelDetails& details)
{
    argument.beginStructure();
    argument >> details.channel >> details.properties;
    argument.endStructure();
    return argument;
}
