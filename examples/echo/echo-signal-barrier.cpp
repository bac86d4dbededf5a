/*
 * Sends a ping to the bus daemon over the service's own connection and runs the callback when the
 * call finishes.
 */
#include "echo-signal-barrier.h"

#include <telepathy-vesko/server/abstract-service.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>

void afterSignalsSent(const Server::AbstractService* service, QObject* context, std::function<void()> then)
{
    const QDBusMessage ping = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus.Peer"), QStringLiteral("Ping"));
    auto* watcher = new QDBusPendingCallWatcher(QDBusConnection(service->getBusName()).asyncCall(ping), context);
    // An error reply also finishes the call, so the callback runs then too; it is dropped if the
    // context is destroyed first.
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context, [watcher, then]() {
        watcher->deleteLater();
        then();
    });
}
