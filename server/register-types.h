// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#ifndef TELEPATHY_VESKO_SERVER_REGISTER_TYPES_H
#define TELEPATHY_VESKO_SERVER_REGISTER_TYPES_H

#include <telepathy-vesko/telepathy-vesko-export.h>

namespace Server {

/**
 * Registers the meta-types of the Telepathy-Qt types the adaptors carry and
 * of the library's records, and the D-Bus encodings of the records.
 *
 * Call it once on the main thread before starting any service; later calls
 * return at once. The D-Bus encodings of the Telepathy-Qt types are not
 * registered here: call Tp::registerTypes() for those.
 */
TELEPATHY_VESKO_EXPORT void registerTypes();

} // namespace Server

#endif
