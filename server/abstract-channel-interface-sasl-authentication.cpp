// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "abstract-channel-interface-sasl-authentication.h"

namespace Server {

AbstractChannelInterfaceSASLAuthentication::~AbstractChannelInterfaceSASLAuthentication() = default;

bool AbstractChannelInterfaceSASLAuthentication::hasInitialData()
{
    return false;
}

bool AbstractChannelInterfaceSASLAuthentication::canTryAgain()
{
    return false;
}

QString AbstractChannelInterfaceSASLAuthentication::authorizationIdentity()
{
    return QString();
}

QString AbstractChannelInterfaceSASLAuthentication::defaultUsername()
{
    return QString();
}

QString AbstractChannelInterfaceSASLAuthentication::defaultRealm()
{
    return QString();
}

bool AbstractChannelInterfaceSASLAuthentication::maySaveResponse()
{
    return true;
}

QVariantMap AbstractChannelInterfaceSASLAuthentication::saslProperties()
{
    const QString prefix = QStringLiteral("org.freedesktop.Telepathy.Channel.Interface.SASLAuthentication.");
    return {
        {prefix + QLatin1String("AvailableMechanisms"), availableMechanisms()},
        {prefix + QLatin1String("HasInitialData"), hasInitialData()},
        {prefix + QLatin1String("CanTryAgain"), canTryAgain()},
        {prefix + QLatin1String("AuthorizationIdentity"), authorizationIdentity()},
        {prefix + QLatin1String("DefaultUsername"), defaultUsername()},
        {prefix + QLatin1String("DefaultRealm"), defaultRealm()},
        {prefix + QLatin1String("MaySaveResponse"), maySaveResponse()},
    };
}

} // namespace Server
