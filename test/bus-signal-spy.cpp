// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "bus-signal-spy.h"

namespace VeskoTest {

class BusSignalSpyPrivate
{
public:
    QDBusConnection connection;
    QString path;
    QString interface;
    QString name;
    bool valid = false;
    QList<QDBusMessage> messages;
};

BusSignalSpy::BusSignalSpy(const QString& path, const QString& interface, const QString& name,
                           const QDBusConnection& connection)
    : d(new BusSignalSpyPrivate{connection, path, interface, name, false, {}})
{
    d->valid = d->connection.connect(QString(), path, interface, name, this, SLOT(onSignal(QDBusMessage)));
    // The match rule reaches the bus asynchronously; a round trip on the same
    // connection makes sure it is in place before the test goes on.
    BusTest::call(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                  QStringLiteral("org.freedesktop.DBus.Peer"), QStringLiteral("Ping"));
}

BusSignalSpy::~BusSignalSpy()
{
    d->connection.disconnect(QString(), d->path, d->interface, d->name, this, SLOT(onSignal(QDBusMessage)));
}

bool BusSignalSpy::isValid() const
{
    return d->valid;
}

const QList<QDBusMessage>& BusSignalSpy::messages() const
{
    return d->messages;
}

bool BusSignalSpy::wait(int count, int timeout)
{
    return BusTest::waitFor([this, count] { return d->messages.size() >= count; }, timeout);
}

void BusSignalSpy::onSignal(const QDBusMessage& message)
{
    d->messages.append(message);
}

} // namespace VeskoTest
