// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#ifndef VESKO_TESTS_LOGGED_ROOM_EVENTS_H
#define VESKO_TESTS_LOGGED_ROOM_EVENTS_H

#include <QString>
#include <QStringList>

// The text events telepathy-logger keeps for the room @p room of the
// account @p accountPath, read back through the logger's own library with
// @p script (logged-text-events.py): one line each, "in SENDER: TEXT" or
// "out SENDER: TEXT" (the user's), sorted; with the reader's complaint
// when it fails. Serves the event loop meanwhile.
QStringList loggedRoomEvents(const QString& script, const QString& accountPath, const QString& room);

#endif
