// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#ifndef TELEPATHY_VESKO_BASE_BASE_CONNECTION_P_H
#define TELEPATHY_VESKO_BASE_BASE_CONNECTION_P_H

namespace Server {

class BaseConnection;

// Whether @p connection has disconnected for good (it may still be closing
// its channels).
bool hasFinished(const BaseConnection* connection);

} // namespace Server

#endif
