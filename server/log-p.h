// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#ifndef TELEPATHY_VESKO_SERVER_LOG_P_H
#define TELEPATHY_VESKO_SERVER_LOG_P_H

#include <QString>

namespace Server {

// Receives each line written to the log stream, once the stream hands it
// to its device (when it is flushed), without its line break.
using LogLineSink = void (*)(const QString& line);

// Makes @p sink receive the log stream's lines from now on; null stops it.
void setLogLineSink(LogLineSink sink);

} // namespace Server

#endif
