// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "bus-connections-p.h"

#include <telepathy-vesko/server/abstract-service.h>

#include <QDBusConnectionInterface>
#include <QDBusReply>

namespace Server {

namespace {

const QString busService = QStringLiteral("org.freedesktop.DBus");
const QString busPath = QStringLiteral("/org/freedesktop/DBus");
const QString busInterface = QStringLiteral("org.freedesktop.DBus");

} // namespace

BusConnections* BusConnections::instance()
{
    // Never destroyed: services may outlive every other object of the
    // program, and their destructors still find their connection's count.
    static BusConnections* const connections = new BusConnections;
    return connections;
}

QDBusConnection BusConnections::join(const QString& busName, QString* error)
{
    const auto known = m_entries.find(busName);
    if (known != m_entries.end() && known->connection.isConnected()) {
        ++known->users;
        return known->connection;
    }
    QDBusConnection connection = QDBusConnection::connectToBus(QDBusConnection::SessionBus, busName);
    if (!connection.isConnected()) {
        *error = connection.lastError().message();
        // QtDBus keeps a failed connection under its name and would hand it
        // out again; without it, a later attempt connects anew.
        if (!m_entries.contains(busName)) {
            connection = QDBusConnection(QString());
            QDBusConnection::disconnectFromBus(busName);
        }
        return connection;
    }
    Entry& entry = m_entries[busName];
    entry.connection = connection;
    if (entry.users++ == 0) {
        connection.connect(busService, busPath, busInterface, QStringLiteral("NameLost"), this,
                           SLOT(nameLost(QString)));
    }
    return connection;
}

void BusConnections::leave(const QString& busName, const AbstractService* user, bool releaseName,
                           QDBusConnection* lingering)
{
    const auto it = m_entries.find(busName);
    if (it == m_entries.end())
        return;
    Entry& entry = it.value();
    const bool last = --entry.users == 0;
    if (releaseName && entry.owned && (last || entry.claimer == user)) {
        QDBusConnection(busName).unregisterService(busName);
        entry.owned = false;
    }
    if (entry.claimer == user)
        entry.claimer = nullptr;
    if (!last) {
        if (lingering)
            entry.lingering << lingering;
        return;
    }
    // The socket closes once the last copy of the connection is gone. The
    // name is free at once for a new connection of the same account; the
    // services' copies go once the calls already on their way to them have
    // been delivered, which were queued before what is queued here, so that
    // those calls still get their replies.
    QList<QDBusConnection*> copies = std::move(entry.lingering);
    if (lingering)
        copies << lingering;
    m_entries.erase(it);
    QDBusConnection::disconnectFromBus(busName);
    if (copies.isEmpty())
        return;
    const quint64 round = ++m_retiringRound;
    for (QDBusConnection* copy : qAsConst(copies))
        m_retiring.insert(copy, round);
    QMetaObject::invokeMethod(
        this,
        [this, copies, round]() {
            for (QDBusConnection* copy : copies) {
                // Forgotten copies are gone, or are another service's by now.
                const auto found = m_retiring.constFind(copy);
                if (found == m_retiring.constEnd() || found.value() != round)
                    continue;
                m_retiring.erase(found);
                *copy = QDBusConnection(QString());
            }
        },
        Qt::QueuedConnection);
}

void BusConnections::forget(const QString& busName, QDBusConnection* lingering)
{
    const auto it = m_entries.find(busName);
    if (it != m_entries.end())
        it->lingering.removeOne(lingering);
    m_retiring.remove(lingering);
}

bool BusConnections::claim(QDBusConnection& connection, const QString& busName, const AbstractService* user)
{
    const auto it = m_entries.find(busName);
    if (it == m_entries.end())
        return false;
    // The claimer's channels find the name held. Another service of the same
    // name (a new connection for an account whose old one is still around)
    // asks: the old one may have released the name behind the library's
    // back, and the bus's notice of that may not have arrived yet.
    if (it->owned && isClaimerOrBelow(it.value(), user))
        return true;
    return request(connection, busName, it.value(), user);
}

bool BusConnections::isClaimerOrBelow(const Entry& entry, const AbstractService* user)
{
    if (!entry.claimer)
        return false;
    for (const QObject* object = user; object; object = object->parent()) {
        if (object == entry.claimer)
            return true;
    }
    return false;
}

void BusConnections::reassert(QDBusConnection& connection, const QString& busName, const AbstractService* user)
{
    const auto it = m_entries.find(busName);
    if (it == m_entries.end() || !connection.isConnected())
        return;
    const QDBusReply<QString> owner = connection.interface()->serviceOwner(busName);
    if (owner.isValid() && owner.value() == connection.baseService()) {
        it->owned = true;
        return;
    }
    if (!owner.isValid() && it->held) {
        it->owned = false;
        return;
    }
    request(connection, busName, it.value(), user);
}

bool BusConnections::request(QDBusConnection& connection, const QString& busName, Entry& entry,
                             const AbstractService* user)
{
    if (!connection.registerService(busName))
        return false;
    entry.owned = true;
    entry.held = true;
    if (!entry.claimer)
        entry.claimer = user;
    return true;
}

void BusConnections::nameLost(const QString& busName)
{
    const auto it = m_entries.find(busName);
    if (it != m_entries.end())
        it->owned = false;
}

namespace {

// Services are published on the thread that owns the application.
QStringList& deferredNames()
{
    static QStringList names;
    return names;
}

} // namespace

DeferredClaim::DeferredClaim(const QString& busName)
    : m_busName(busName)
{
    deferredNames().append(busName);
}

DeferredClaim::~DeferredClaim()
{
    deferredNames().removeOne(m_busName);
}

bool DeferredClaim::covers(const QString& busName)
{
    return deferredNames().contains(busName);
}

} // namespace Server
