// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "properties-changed-p.h"

#include "abstract-service.h"

#include <QDBusMessage>

namespace Server {

void sendPropertiesChanged(AbstractService* service, const QString& interface, const QVariantMap& changed)
{
    if (!service || !service->isPublished() || changed.isEmpty())
        return;
    QDBusMessage signal = QDBusMessage::createSignal(service->getObjectPath(),
                                                     QStringLiteral("org.freedesktop.DBus.Properties"),
                                                     QStringLiteral("PropertiesChanged"));
    signal << interface << changed << QStringList();
    service->sendReply(signal);
}

} // namespace Server
