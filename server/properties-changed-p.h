// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#ifndef TELEPATHY_VESKO_SERVER_PROPERTIES_CHANGED_P_H
#define TELEPATHY_VESKO_SERVER_PROPERTIES_CHANGED_P_H

#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace Server {

class AbstractService;

// Sends org.freedesktop.DBus.Properties.PropertiesChanged for @p interface
// from @p service's object with the new values @p changed. Nothing goes out
// while the service is not on the bus, or when @p changed is empty.
void sendPropertiesChanged(AbstractService* service, const QString& interface, const QVariantMap& changed);

} // namespace Server

#endif
