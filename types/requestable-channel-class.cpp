// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "requestable-channel-class.h"

QDBusArgument& operator<<(QDBusArgument& argument, const RequestableChannelClass& channelClass)
{
    argument.beginStructure();
    // Empty members are still written, as empty arrays, so the signature stays (a{sv}as).
    argument << channelClass.fixedProperties << channelClass.allowedProperties;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, RequestableChannelClass& channelClass)
{
    argument.beginStructure();
    // Struct members carry no names, so read in the order written.
    argument >> channelClass.fixedProperties >> channelClass.allowedProperties;
    argument.endStructure();
    return argument;
}
