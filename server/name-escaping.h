// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#ifndef TELEPATHY_VESKO_SERVER_NAME_ESCAPING_H
#define TELEPATHY_VESKO_SERVER_NAME_ESCAPING_H

#include <telepathy-vesko/telepathy-vesko-export.h>

#include <QString>

namespace Server {

/**
 * Turns any text (an account such as "alice@example.com", a room name) into
 * a name usable both as one element of a bus name and of an object path:
 * ASCII letters and digits stay, every other byte of the UTF-8 text becomes
 * "_" and two lower-case hex digits, a leading digit is escaped too, and the
 * empty text becomes "_". The library passes the names of services on
 * unchecked, so a connection or channel name taken from user input should go
 * through this first. The result is up to three times as long as the UTF-8
 * text, and a whole bus name may have at most 255 characters.
 *
 * @code
 * const QString name = Server::escapeName(QStringLiteral("alice@example.com")); // "alice_40example_2ecom"
 * @endcode
 */
TELEPATHY_VESKO_EXPORT QString escapeName(const QString& text);

/** The text escapeName() was given; a name it cannot have produced is returned unchanged. */
TELEPATHY_VESKO_EXPORT QString unescapeName(const QString& name);

} // namespace Server

#endif
