#ifndef VESKO_ECHO_SIGNAL_BARRIER_H
#define VESKO_ECHO_SIGNAL_BARRIER_H

#include <QObject>

#include <functional>

namespace Server {
class AbstractService;
}

// Runs @p then (in @p context) once the signals that @p service has emitted
// so far are on the bus.
//
// Qt D-Bus relays an adaptor's signals on its own thread, after the emitting
// function has returned, and only for objects that are still registered. A
// service that emits its last signals (Closed, StatusChanged) and leaves the
// bus at once would lose them. Messages leave in order, so once a ping sent
// after the signals is answered, they have gone out and the service may go.
void afterSignalsSent(const Server::AbstractService* service, QObject* context, std::function<void()> then);

#endif
