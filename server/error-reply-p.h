// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#ifndef TELEPATHY_VESKO_SERVER_ERROR_REPLY_P_H
#define TELEPATHY_VESKO_SERVER_ERROR_REPLY_P_H

#include <QString>

namespace Server {

// The error name an error reply for @p code is sent with: the name of
// TelepathyErrorString(), or org.freedesktop.DBus.Error.Failed where that
// name is not one the bus accepts ("Other", and the D-Bus module's "other").
QString errorNameForReply(int code);

bool isValidErrorName(const QString& name);

// Whether @p name is a bus name the bus accepts: a unique one (":1.42") or
// a well-known one.
bool isValidBusName(const QString& name);

} // namespace Server

#endif
