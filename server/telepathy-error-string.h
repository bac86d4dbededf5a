// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#ifndef TELEPATHY_VESKO_SERVER_TELEPATHY_ERROR_STRING_H
#define TELEPATHY_VESKO_SERVER_TELEPATHY_ERROR_STRING_H

#include <telepathy-vesko/telepathy-vesko-export.h>

#include <QString>

namespace Server {

/**
 * The D-Bus error name for an error code returned by an operation behind an
 * adaptor: "OK" for 0, the D-Bus module's standard errors for 1 to 21,
 * the org.freedesktop.Telepathy.Error names for 401 to 438, "Other" for
 * anything else.
 *
 * Error replies use this name, except that a name the bus would refuse
 * ("Other") is sent as org.freedesktop.DBus.Error.Failed.
 */
TELEPATHY_VESKO_EXPORT QString TelepathyErrorString(int code);

} // namespace Server

#endif
