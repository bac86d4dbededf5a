// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "properties-changed-p.h"

#include "service-signals-p.h"

namespace Server {

void sendPropertiesChanged(AbstractService* service, const QString& interface, const QVariantMap& changed)
{
    if (!service || changed.isEmpty())
        return;
    sendServiceSignal(service, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("PropertiesChanged"),
                      {interface, changed, QStringList()});
}

} // namespace Server
