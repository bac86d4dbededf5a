// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#ifndef TELEPATHY_VESKO_SERVER_MANAGER_FILE_H
#define TELEPATHY_VESKO_SERVER_MANAGER_FILE_H

#include <telepathy-vesko/telepathy-vesko-export.h>

#include <QString>
#include <QStringList>

namespace Server {

class AbstractConnectionManager;

/**
 * The .manager file of @p manager, from which Mission Control and the
 * other clients learn its protocols without starting it: the manager's
 * Interfaces, then for each Protocol object its parameters (flags and
 * defaults), interfaces, channel classes, names, icon, statuses, avatar
 * rules and addressing, as the Telepathy D-Bus specification writes them.
 * Protocols that ListProtocols() names but that have no Protocol object
 * get their parameters from GetParameters(), answered at once. A default
 * the file format cannot hold (any signature but s, o, b, the integers,
 * d, as and ao) is left out with a warning.
 */
TELEPATHY_VESKO_EXPORT QString managerFileText(AbstractConnectionManager& manager);

/**
 * Whether the program's command line @p arguments ask for the .manager
 * file, with "--write-manager-file <path>" (or "--write-manager-file=<path>";
 * "-" for the standard output), as vesko_generate_manager_file() runs the
 * program at build time.
 */
TELEPATHY_VESKO_EXPORT bool isManagerFileRequested(const QStringList& arguments);

/**
 * Writes managerFileText() of @p manager where @p arguments ask for it and
 * returns the program's exit code: 0, or 1 with a message on the standard
 * error when the file cannot be written. Call it in main() after making the
 * manager and before startService(), so that nothing goes on the bus:
 * @code
 * MyManager manager;
 * if (Server::isManagerFileRequested(app.arguments()))
 *     return Server::writeManagerFile(manager, app.arguments());
 * manager.startService();
 * @endcode
 */
TELEPATHY_VESKO_EXPORT int writeManagerFile(AbstractConnectionManager& manager, const QStringList& arguments);

} // namespace Server

#endif
