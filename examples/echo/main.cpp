// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: BSD-3-Clause

// veskoecho: a Telepathy connection manager for the "echo" protocol, on
// which every contact sends each message straight back. It shows how a
// connection manager is written with libtelepathy-vesko.

#include "echo-manager.h"

#include <telepathy-vesko/server/manager-file.h>
#include <telepathy-vesko/server/register-types.h>

#include <QCoreApplication>
#include <QDBusConnection>

#include <TelepathyQt/Types>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("veskoecho"));

    //! [main]
    // The D-Bus encodings of the Telepathy-Qt types, then the library's own.
    Tp::registerTypes();
    Server::registerTypes();

    EchoManager manager;
    // At build time vesko_generate_manager_file() asks for the .manager file.
    if (Server::isManagerFileRequested(app.arguments()))
        return Server::writeManagerFile(manager, app.arguments());
    manager.startService();
    //! [main]

    // Started by hand or activated by the bus, only one copy may run.
    if (!manager.isPublished()) {
        std::fprintf(stderr, "veskoecho: %s\n", qPrintable(manager.publishError()));
        return 1;
    }
    // A connection manager lives as long as its session bus: when the bus
    // goes, so does it.
    QDBusConnection bus(manager.getBusName());
    bus.connect(QString(), QStringLiteral("/org/freedesktop/DBus/Local"), QStringLiteral("org.freedesktop.DBus.Local"),
                QStringLiteral("Disconnected"), &app, SLOT(quit()));
    return app.exec();
}
