// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#ifndef TELEPATHY_VESKO_SERVER_LOG_H
#define TELEPATHY_VESKO_SERVER_LOG_H

#include <telepathy-vesko/telepathy-vesko-export.h>

#include <QTextStream>

namespace Server {

/**
 * A text stream, shared by the whole process, on the log file
 * /var/log/manager.log. The first call in a process empties the file;
 * flush the stream when the text must be on disk. The library itself
 * writes nothing to it. Not for concurrent writers.
 */
TELEPATHY_VESKO_EXPORT QTextStream& log();

} // namespace Server

#endif
