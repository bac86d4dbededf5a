// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#ifndef TELEPATHY_VESKO_TEST_PRIVATE_BUS_H
#define TELEPATHY_VESKO_TEST_PRIVATE_BUS_H

#include <telepathy-vesko/test/telepathy-vesko-test-export.h>

#include <QString>

#include <memory>

namespace VeskoTest {

class PrivateBusPrivate;

/**
 * A dbus-daemon of the test's own, made the session bus of the process
 * (DBUS_SESSION_BUS_ADDRESS) for as long as the object lives. The daemon dies
 * with the process that started it, even if that one crashes.
 *
 * Construct it before anything touches the bus (veskoTestMain() does). A bus
 * found in the environment is never used; only a child process started by a
 * test that owns a private bus reuses its parent's bus instead of starting
 * another. The daemon reads the .service files below XDG_DATA_DIRS as it is
 * at construction (see ManagerActivation::addDataFolder()).
 *
 * @ingroup testkit
 */
class TELEPATHY_VESKO_TEST_EXPORT PrivateBus
{
public:
    /** Starts the daemon (or takes over the parent test's); see isRunning(). */
    PrivateBus();
    /** Stops the daemon this object started. */
    ~PrivateBus();
    /** Not copyable: it owns the daemon it started. */
    PrivateBus(const PrivateBus&) = delete;
    /** Not assignable, for the same reason. */
    PrivateBus& operator=(const PrivateBus&) = delete;

    /** Whether the bus is up: a test should give up when it is not. */
    bool isRunning() const;
    /** The bus address, as put into DBUS_SESSION_BUS_ADDRESS. */
    QString address() const;

private:
    std::unique_ptr<PrivateBusPrivate> const d;
};

} // namespace VeskoTest

#endif
