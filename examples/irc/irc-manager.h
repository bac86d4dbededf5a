// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: BSD-3-Clause

#ifndef VESKOIRC_IRC_MANAGER_H
#define VESKOIRC_IRC_MANAGER_H

#include <telepathy-vesko/base/base-connection-manager.h>

// The connection manager "veskoirc" for the protocol "irc", with the
// parameters other IRC managers take, so that accounts and clients made
// for them work here too.
class IrcManager : public Server::BaseConnectionManager
{
    Q_OBJECT

public:
    IrcManager();

protected:
    Server::BaseConnection* createConnection(const QVariantMap& parameters, int& error) override;
};

#endif
