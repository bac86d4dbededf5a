// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#ifndef TELEPATHY_VESKO_SERVER_SERVICE_SIGNALS_P_H
#define TELEPATHY_VESKO_SERVER_SERVICE_SIGNALS_P_H

#include <QString>
#include <QVariantList>

namespace Server {

class AbstractService;

// Sends the signal @p member of @p interface with @p arguments at the object
// path @p service is registered at, on its bus connection; a service that is
// not registered (before startService(), after stopService() or leaveBus())
// sends nothing. The message goes out after everything sent on the
// connection before it, replies included, as QtDBus's relayed signals do.
void sendServiceSignal(const AbstractService* service, const QString& interface, const QString& member,
                       const QVariantList& arguments);

} // namespace Server

#endif
