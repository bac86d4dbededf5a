// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#ifndef TELEPATHY_VESKO_SERVER_LOGGING_P_H
#define TELEPATHY_VESKO_SERVER_LOGGING_P_H

#include <QLoggingCategory>
#include <QString>

namespace Server {

// The library's diagnostics: warnings are on by default, debug messages
// (one per forwarded call and per error reply) are off.
Q_DECLARE_LOGGING_CATEGORY(lcVesko)

// The longest value the library's messages show whole: longer than any bus
// name, interface or member name, which D-Bus bounds at 255 characters.
constexpr int loggedValueLength = 256;

// @p value as the library's messages show it: its first @p longest
// characters, followed by how many more there were. Names, paths and texts
// that come from the bus have no bound of their own (an account a megabyte
// long gives an object path as long), and one message must stay one line of
// a log.
QString logged(const QString& value, int longest = loggedValueLength);

} // namespace Server

#endif
