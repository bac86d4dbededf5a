// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "manager-activation.h"

#include "bus-test.h"

#include <QFile>
#include <QStringList>

#include <csignal>

namespace VeskoTest {

namespace {

const QString dbusService = QStringLiteral("org.freedesktop.DBus");
const QString dbusPath = QStringLiteral("/org/freedesktop/DBus");

// Folders added so far, which stay in front of what the environment had.
QStringList& addedFolders()
{
    static QStringList folders;
    return folders;
}

} // namespace

class ManagerActivationPrivate
{
public:
    QString name;
    // The process this object started.
    uint started = 0;
};

void ManagerActivation::addDataFolder(const QString& folder)
{
    QStringList& added = addedFolders();
    QStringList others = qEnvironmentVariable("XDG_DATA_DIRS", QStringLiteral("/usr/local/share:/usr/share"))
                             .split(QLatin1Char(':'), Qt::SkipEmptyParts);
    // Takes out what earlier calls put in front, so that folders are not doubled: adding B when
    // the variable is "A:/usr/share" gives "A:B:/usr/share".
    for (const QString& known : qAsConst(added))
        others.removeOne(known);
    added << folder;
    qputenv("XDG_DATA_DIRS", QFile::encodeName((added + others).join(QLatin1Char(':'))));
}

ManagerActivation::ManagerActivation(const QString& managerName)
    : d(new ManagerActivationPrivate{managerName})
{
}

ManagerActivation::~ManagerActivation()
{
    stop();
}

QString ManagerActivation::busName() const
{
    return QLatin1String("org.freedesktop.Telepathy.ConnectionManager.") + d->name;
}

QString ManagerActivation::objectPath() const
{
    return QLatin1String("/org/freedesktop/Telepathy/ConnectionManager/") + d->name;
}

bool ManagerActivation::start(int timeout)
{
    const bool wasRunning = BusTest::hasOwner(busName());
    const QDBusMessage reply = BusTest::call(dbusService, dbusPath, dbusService, QStringLiteral("StartServiceByName"),
                                             {busName(), 0u}, timeout);
    if (reply.type() != QDBusMessage::ReplyMessage)
        return false;
    if (!BusTest::waitFor([this] { return BusTest::hasOwner(busName()); }, timeout))
        return false;
    if (!wasRunning && !d->started)
        d->started = processId();
    return true;
}

uint ManagerActivation::processId() const
{
    const QString owner = BusTest::ownerOf(busName());
    if (owner.isEmpty())
        return 0;
    // Asks about the unique name found above; if that owner leaves in between, the error reply
    // turns into 0.
    const QDBusMessage reply = BusTest::call(dbusService, dbusPath, dbusService,
                                             QStringLiteral("GetConnectionUnixProcessID"), {owner});
    return reply.type() == QDBusMessage::ReplyMessage ? reply.arguments().value(0).toUInt() : 0;
}

bool ManagerActivation::stop(int timeout)
{
    if (!d->started)
        return true;
    // Only the process this object started, and only while it still owns the name.
    if (processId() == d->started)
        ::kill(pid_t(d->started), SIGTERM);
    d->started = 0;
    return BusTest::waitFor([this] { return !BusTest::hasOwner(busName()); }, timeout);
}

} // namespace VeskoTest
