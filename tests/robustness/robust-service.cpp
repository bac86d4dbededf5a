// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

// The robustness service: publishes the connection manager vesko_robust on
// the session bus and serves until it is terminated.
#include "robust-manager.h"

#include <telepathy-vesko/server/register-types.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QSocketNotifier>

#include <TelepathyQt/Types>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int signalPipe[2] = {-1, -1};

void onSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = write(signalPipe[1], &byte, 1);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Tp::registerTypes();
    Server::registerTypes();
    RobustManager manager;
    manager.startService();
    // A clean exit on SIGTERM lets the sanitizers check the whole run.
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0)
        return 1;
    QSocketNotifier notifier(signalPipe[0], QSocketNotifier::Read);
    QObject::connect(&notifier, &QSocketNotifier::activated, &app, &QCoreApplication::quit);
    std::signal(SIGTERM, onSignal);
    std::signal(SIGINT, onSignal);
    // So does the end of the session bus.
    QDBusConnection(manager.getBusName())
        .connect(QString(), QStringLiteral("/org/freedesktop/DBus/Local"), QStringLiteral("org.freedesktop.DBus.Local"),
                 QStringLiteral("Disconnected"), &app, SLOT(quit()));
    return app.exec();
}
