// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#ifndef VESKO_TESTS_ROOM_MANAGER_H
#define VESKO_TESTS_ROOM_MANAGER_H

#include <telepathy-vesko/base/base-connection-manager.h>

#include <QStringList>

// A connection manager on the library's base classes with rooms: protocol
// "rooms", a contact list of one ("host"), chats that echo, and rooms that
// take a moment to join, where the host repeats what is said and the
// subject may be set. One fault may be switched on. It writes its .manager
// file below a data folder of the test's.
class RoomManager : public Server::BaseConnectionManager
{
public:
    enum Fault {
        NoFault,
        UserNotMember, // the rooms' member list leaves out the user
        NoSubject,     // the rooms have no Subject2
    };

    RoomManager(const QString& name, Fault fault, const QString& dataFolder);

    // The targets of the chats the connections opened.
    QStringList chats;

protected:
    Server::BaseConnection* createConnection(const QVariantMap& parameters, int& error) override;

private:
    Fault m_fault;
};

#endif
