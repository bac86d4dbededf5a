// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#ifndef TELEPATHY_VESKO_TEST_MANAGER_ACTIVATION_H
#define TELEPATHY_VESKO_TEST_MANAGER_ACTIVATION_H

#include <telepathy-vesko/test/telepathy-vesko-test-export.h>

#include <QString>

#include <memory>

namespace VeskoTest {

class ManagerActivationPrivate;

/**
 * Starts a connection manager the way account managers do: by D-Bus
 * activation of its well-known name, from the .service file of a build
 * tree, and ends it again.
 *
 * The build tree's share/ folder holds dbus-1/services/BUSNAME.service
 * (Exec= the built program) and telepathy/managers/NAME.manager; give it
 * to addDataFolder() in main(), before the private bus starts, so that the
 * bus, Mission Control and telepathy-vesko-check find both files:
 * @code
 * int main(int argc, char** argv)
 * {
 *     VeskoTest::ManagerActivation::addDataFolder(MY_CM_BUILD_DIR "/share");
 *     return VeskoTest::veskoTestMain(argc, argv, []() -> QObject* { return new MyTest; }, nullptr);
 * }
 * @endcode
 *
 * @ingroup testkit
 */
class TELEPATHY_VESKO_TEST_EXPORT ManagerActivation
{
public:
    /**
     * Puts @p folder first in XDG_DATA_DIRS (after any folder added before),
     * keeping the system folders behind it. A bus started afterwards reads
     * the .service files below it; processes started afterwards inherit it.
     */
    static void addDataFolder(const QString& folder);

    /** For the manager named @p managerName (the part after ConnectionManager.). */
    explicit ManagerActivation(const QString& managerName);
    /** Stops the manager if this object started it. */
    ~ManagerActivation();
    /** Not copyable: it owns the process it started. */
    ManagerActivation(const ManagerActivation&) = delete;
    /** Not assignable, for the same reason. */
    ManagerActivation& operator=(const ManagerActivation&) = delete;

    /** The manager's well-known bus name. */
    QString busName() const;
    /** The manager's object path. */
    QString objectPath() const;

    /**
     * Asks the bus to start the manager (StartServiceByName) and waits up to
     * @p timeout ms, serving the event loop, until its name has an owner.
     * Returns whether it has one. A manager that was running already is
     * used as it is and is not stopped by this object.
     */
    bool start(int timeout = 10000);
    /** The process id of the manager's owner of the name, 0 when none. */
    uint processId() const;
    /**
     * Ends the manager this object started (SIGTERM) and waits up to
     * @p timeout ms until its name has gone. Returns whether it has gone;
     * true when there was nothing to stop.
     */
    bool stop(int timeout = 5000);

private:
    std::unique_ptr<ManagerActivationPrivate> const d;
};

} // namespace VeskoTest

#endif
