// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: BSD-3-Clause

#ifndef VESKOIRC_IRC_CONNECTION_H
#define VESKOIRC_IRC_CONNECTION_H

#include "irc-line.h"

#include <telepathy-vesko/base/alias-store.h>
#include <telepathy-vesko/base/base-connection.h>
#include <telepathy-vesko/base/presence-store.h>

#include <QHash>
#include <QPointer>
#include <QTimer>

class IrcRoom;
class QSslSocket;

namespace Server {
class BasePasswordChannel;
}

// What an account says about the server and the user.
struct IrcAccount
{
    QString nick;
    QString server;
    quint16 port = 6667;
    QString password;
    QString username;
    QString fullname;
    QString quitMessage;
    bool useSsl = false;
    // Whether to ask the user for the password: first, never, or when the
    // server wants one and the account has none.
    enum PasswordPrompt { PromptWhenAsked, Prompt, NeverPrompt } passwordPrompt = PromptWhenAsked;
    uint keepaliveInterval = 30; // seconds between PINGs; 0: none
};

// The statuses of an IRC connection.
Tp::SimpleStatusSpecMap ircStatuses();

//! [class]
// One account's session with an IRC server. Everything comes through one
// socket: each line the server sends is parsed and dispatched on its
// command to one handler below, which feeds the library's stores and
// channels. Contacts are nicks; their aliases are the nicks as the server
// spells them.
class IrcConnection : public Server::BaseConnection, public Server::PresenceStore, public Server::AliasStore
{
    Q_OBJECT

public:
    IrcConnection(const IrcAccount& account, QObject* parent);
    ~IrcConnection() override;

    // Sends a message of @p type (a Tp::ChannelTextMessageType) to a nick
    // or channel, as many lines as it takes.
    void sendText(const QString& target, uint type, const QString& text);
    void sendLine(const QString& command, const QStringList& params = QStringList());

    int SetPresence(const QString& Status, const QString& Status_Message) override;
    int SetAliases(const Tp::AliasMap& Aliases) override;

protected:
    void connectToNetwork() override;
    void disconnectFromNetwork() override;
    Server::AbstractChannel* createChannel(const ChannelRequest& request, int& error) override;
//! [class]

private:
    using Handler = void (IrcConnection::*)(const IrcLine&);
    static const QHash<QString, Handler>& handlers();

    void openSocket();
    void readLines();
    void socketFailed();
    void certificateFailed();
    void keepAlive();
    void askForPassword();
    void fail(const QString& error, uint reason);
    uint contact(const QString& nick);
    IrcRoom* room(const QString& name) const;
    QList<IrcRoom*> rooms() const;
    void sendAway();

    // The server's lines, one handler each.
    void onWelcome(const IrcLine& line);
    void onNickInUse(const IrcLine& line);
    void onPasswordRefused(const IrcLine& line);
    void onPing(const IrcLine& line);
    void onError(const IrcLine& line);
    void onMessage(const IrcLine& line);
    void onNick(const IrcLine& line);
    void onJoin(const IrcLine& line);
    void onPart(const IrcLine& line);
    void onKick(const IrcLine& line);
    void onQuit(const IrcLine& line);
    void onTopic(const IrcLine& line);
    void onTopicReply(const IrcLine& line);
    void onTopicSetter(const IrcLine& line);
    void onNames(const IrcLine& line);
    void onEndOfNames(const IrcLine& line);
    void onJoinRefused(const IrcLine& line);
    void onNotOperator(const IrcLine& line);
    void onListed(const IrcLine& line);
    void onListEnd(const IrcLine& line);

    IrcAccount m_account;
    QSslSocket* m_socket = nullptr;
    QByteArray m_buffer;
    QString m_password; // the password of this login attempt
    QPointer<Server::BasePasswordChannel> m_prompt;
    QHash<uint, QPointer<IrcRoom>> m_joining; // rooms the user asked to join, by handle
    bool m_registered = false;
    bool m_quitting = false;
    bool m_heard = true; // the server said something since the last PING
    QTimer m_keepalive;
};

#endif
