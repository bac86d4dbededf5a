// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#ifndef VESKO_TESTS_PENDING_OPERATIONS_H
#define VESKO_TESTS_PENDING_OPERATIONS_H

#include <QString>

#include <functional>

namespace Tp {
class PendingOperation;
}

// Waits (up to 20 s, the serving loop running) for Telepathy-Qt's
// @p operation; true when it finished without error, else @p error says
// what went wrong. @p result reads what the operation made before it goes
// (operations delete themselves once finished).
bool finishes(Tp::PendingOperation* operation, QString* error,
              const std::function<void(Tp::PendingOperation*)>& result = nullptr);

#endif
