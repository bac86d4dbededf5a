// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: BSD-3-Clause

// veskoirc: an IRC connection manager on libtelepathy-vesko's base classes.

#include "irc-manager.h"

#include <telepathy-vesko/server/manager-file.h>
#include <telepathy-vesko/server/register-types.h>

#include <QCoreApplication>
#include <QDBusConnection>

#include <TelepathyQt/Types>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Tp::registerTypes();
    Server::registerTypes();
    app.setApplicationName(QStringLiteral("veskoirc"));
    IrcManager manager;
    if (Server::isManagerFileRequested(app.arguments())) // at build time, by vesko_generate_manager_file()
        return Server::writeManagerFile(manager, app.arguments());
    manager.startService();
    if (!manager.isPublished()) {
        std::fprintf(stderr, "veskoirc: %s\n", qPrintable(manager.publishError()));
        return 1;
    }
    // A connection manager lives as long as its session bus.
    QDBusConnection(manager.getBusName())
        .connect(QString(), QStringLiteral("/org/freedesktop/DBus/Local"), QStringLiteral("org.freedesktop.DBus.Local"),
                 QStringLiteral("Disconnected"), &app, SLOT(quit()));
    return app.exec();
}
