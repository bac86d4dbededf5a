// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#ifndef TELEPATHY_VESKO_SERVER_ABSTRACT_SERVICE_P_H
#define TELEPATHY_VESKO_SERVER_ABSTRACT_SERVICE_P_H

#include <telepathy-vesko/server/abstract-service.h>

#include <QDBusConnection>
#include <QList>
#include <QString>
#include <QStringList>

namespace Server {

class PendingCallPrivate;

class AbstractServicePrivate
{
public:
    // What a service is to the calls it leaves unanswered when it goes.
    enum class Kind { Other, Connection, Channel };

    explicit AbstractServicePrivate(const QString& serviceName);

    static AbstractServicePrivate* get(const AbstractService* service) { return service->d.get(); }

    // Refuses to publish @p service outside the thread that owns the
    // application (or without one): says why in publishError(), and warns
    // the first time. Returns whether it refused.
    static bool refuseOtherThread(AbstractService* service);

    // Gives up the share of the named connection, if the service has one.
    // A service that leaves for good keeps its copy while other services
    // keep the connection open, so that it can still answer the calls it
    // owes an answer; a destroyed one keeps nothing.
    void leaveConnection(const AbstractService* service, bool forGood);

    QDBusConnection connection;
    QString name;
    QStringList interfaces;
    // The bus name whose shared connection the service uses; empty while it
    // uses none (never published, or left).
    QString sharedName;
    // The bus name whose connection the service, having left, still holds.
    QString lingeringName;
    bool published = false;
    QString publishError;
    // The object path the service is registered at, empty while it is not:
    // where its adaptors' signals go out.
    QString registeredPath;
    Kind kind = Kind::Other; // known once started
    // Left the bus for good (leaveBus()) and not published since.
    bool left = false;
    // The delayed calls taken on this service and not answered yet.
    QList<PendingCallPrivate*> owed;
};

} // namespace Server

#endif
