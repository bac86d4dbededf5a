// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#ifndef TELEPATHY_VESKO_SERVER_BUS_CONNECTIONS_P_H
#define TELEPATHY_VESKO_SERVER_BUS_CONNECTIONS_P_H

#include <QDBusConnection>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

namespace Server {

class AbstractService;

// The named bus connections of the process's services, one per bus name,
// shared by the services of that name (a connection and its channels) and
// counted by them. The last user to go closes the connection, so a
// connection manager whose accounts come and go keeps a flat number of
// sockets. It also keeps what is known of each name's ownership, so that a
// name is claimed only when it is not held already: QtDBus records every
// successful claim, an already-owned name included, in a list that would
// otherwise grow with every channel.
class BusConnections : public QObject
{
    Q_OBJECT

public:
    static BusConnections* instance();

    // The named connection of @p busName for one more user. When the bus
    // cannot be reached the result is not connected, @p error says why, and
    // the failed connection is forgotten so that the name can be tried again.
    QDBusConnection join(const QString& busName, QString* error);
    // @p user gives up its share. With @p releaseName, the user that claimed
    // the name releases it (one round trip). The last user closes the
    // connection. A user that leaves before the last one may keep its copy
    // in @p lingering, to answer the calls it still owes an answer, until
    // the last one goes: then that copy is replaced by a closed one, once
    // the calls already on their way have been delivered.
    void leave(const QString& busName, const AbstractService* user, bool releaseName,
               QDBusConnection* lingering = nullptr);
    // A copy that leave() was given back is no longer there (its service
    // went or joined again).
    void forget(const QString& busName, QDBusConnection* lingering);

    // Claims @p busName for @p user unless its connection holds it already
    // for the service that claimed it or one below it (its channels).
    // Returns whether the connection holds it afterwards.
    bool claim(QDBusConnection& connection, const QString& busName, const AbstractService* user);
    // What a withdrawing service does about the name, after one round trip
    // that also lets the signals emitted so far go out: nothing when the
    // connection owns it, nothing when the connection held it and it has no
    // owner now (released on purpose), else it asks for it again.
    void reassert(QDBusConnection& connection, const QString& busName, const AbstractService* user);

private Q_SLOTS:
    void nameLost(const QString& busName);

private:
    struct Entry
    {
        int users = 0;
        bool owned = false; // held by the connection, as far as is known
        bool held = false;  // held at some point since the connection opened
        const AbstractService* claimer = nullptr;
        QList<QDBusConnection*> lingering;
        // A copy for the next users: the channels of a connection join
        // without asking the D-Bus module for the named connection each.
        QDBusConnection connection{QString()};
    };

    static bool isClaimerOrBelow(const Entry& entry, const AbstractService* user);
    bool request(QDBusConnection& connection, const QString& busName, Entry& entry, const AbstractService* user);

    QHash<QString, Entry> m_entries;
    // The copies services still hold of connections whose last user has
    // left, until they are closed, with the round of leaving that closes
    // them.
    QHash<QDBusConnection*, quint64> m_retiring;
    quint64 m_retiringRound = 0;
};

// While one lives, services of its bus name are published without claiming
// the name: a connection manager puts its Protocol objects on the bus before
// the name that lets clients reach them, and then claims it itself.
class DeferredClaim
{
public:
    explicit DeferredClaim(const QString& busName);
    ~DeferredClaim();
    DeferredClaim(const DeferredClaim&) = delete;
    DeferredClaim& operator=(const DeferredClaim&) = delete;

    static bool covers(const QString& busName);

private:
    QString m_busName;
};

} // namespace Server

#endif
