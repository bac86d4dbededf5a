// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "pending-operations.h"

#include <telepathy-vesko/test/bus-test.h>

#include <TelepathyQt/PendingOperation>

bool finishes(Tp::PendingOperation* operation, QString* error,
              const std::function<void(Tp::PendingOperation*)>& result)
{
    bool done = false;
    QObject::connect(operation, &Tp::PendingOperation::finished, [&](Tp::PendingOperation* finished) {
        done = true;
        if (finished->isError())
            *error = finished->errorName() + QLatin1String(": ") + finished->errorMessage();
        else if (result)
            result(finished);
    });
    // Success also requires an empty *error, so callers have to pass in an empty string.
    return VeskoTest::BusTest::waitFor([&done]() { return done; }, 20000) && error->isEmpty();
}
