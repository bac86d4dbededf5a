// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: BSD-3-Clause

#include "irc-manager.h"

#include "irc-connection.h"
#include "irc-room-list.h"
#include "irc-line.h"

#include <telepathy-vesko/server/error-code.h>

#include <TelepathyQt/Constants>

namespace {

//! [protocol]
// The parameters other IRC managers take, the statuses and channels an IRC
// connection has, and how nicknames compare: the manager's Protocol object
// and its .manager file are made from this.
Server::ProtocolDefinition ircProtocol()
{
    Server::ProtocolDefinition irc(QStringLiteral("irc"));
    irc.setEnglishName(QStringLiteral("IRC"));
    irc.setIcon(QStringLiteral("im-irc"));
    irc.setVCardField(QStringLiteral("x-irc"));
    irc.addParameter(QStringLiteral("account"), QStringLiteral("s"), Tp::ConnMgrParamFlagRequired);
    irc.addParameter(QStringLiteral("server"), QStringLiteral("s"), Tp::ConnMgrParamFlagRequired);
    irc.addParameter(QStringLiteral("port"), QStringLiteral("q"), 0, 6667);
    irc.addParameter(QStringLiteral("password"), QStringLiteral("s"), Tp::ConnMgrParamFlagSecret);
    // No default: an account that says nothing is asked for a password when
    // the server wants one; one that says false is not (a client whose user
    // declined the prompt sets it so).
    irc.addParameter(QStringLiteral("password-prompt"), QStringLiteral("b"));
    irc.addParameter(QStringLiteral("username"), QStringLiteral("s"));
    irc.addParameter(QStringLiteral("fullname"), QStringLiteral("s"));
    irc.addParameter(QStringLiteral("quit-message"), QStringLiteral("s"));
    irc.addParameter(QStringLiteral("use-ssl"), QStringLiteral("b"), 0, false);
    irc.addParameter(QStringLiteral("keepalive-interval"), QStringLiteral("u"), 0, 30u);
    irc.setStatuses(ircStatuses());
    irc.addRequestableChannelClass(TP_QT_IFACE_CHANNEL_TYPE_TEXT, Tp::HandleTypeContact);
    irc.addRequestableChannelClass(TP_QT_IFACE_CHANNEL_TYPE_TEXT, Tp::HandleTypeRoom);
    irc.addRequestableChannelClass(roomListClass());
    irc.setAuthenticationTypes({TP_QT_IFACE_CHANNEL_INTERFACE_SASL_AUTHENTICATION});
    irc.setNormalizer(normalizeNick);
    // The same nickname on another server is another account.
    irc.setAccountIdentifier([](const QVariantMap& parameters) {
        const QString nick = normalizeNick(parameters.value(QStringLiteral("account")).toString().trimmed());
        const QString server = parameters.value(QStringLiteral("server")).toString().trimmed().toLower();
        return nick.isEmpty() || server.isEmpty() ? QString() : nick + QLatin1Char('@') + server;
    });
    return irc;
}
//! [protocol]

} // namespace

IrcManager::IrcManager()
    : BaseConnectionManager(QStringLiteral("veskoirc"), {ircProtocol()})
{
}

//! [create-connection]
Server::BaseConnection* IrcManager::createConnection(const QVariantMap& parameters, int& error)
{
    IrcAccount account;
    account.nick = parameters.value(QStringLiteral("account")).toString().trimmed();
    account.server = parameters.value(QStringLiteral("server")).toString().trimmed();
    if (normalizeNick(account.nick).isEmpty() || account.server.isEmpty()) {
        error = Server::ErrorCode::InvalidHandle;
        return nullptr;
    }
    account.port = parameters.value(QStringLiteral("port")).value<quint16>();
    account.password = parameters.value(QStringLiteral("password")).toString();
    if (parameters.contains(QStringLiteral("password-prompt")))
        account.passwordPrompt = parameters.value(QStringLiteral("password-prompt")).toBool() ? IrcAccount::Prompt
                                                                                              : IrcAccount::NeverPrompt;
    account.username = parameters.value(QStringLiteral("username")).toString();
    if (account.username.isEmpty())
        account.username = account.nick;
    account.fullname = parameters.value(QStringLiteral("fullname")).toString();
    if (account.fullname.isEmpty())
        account.fullname = account.nick;
    account.quitMessage = parameters.value(QStringLiteral("quit-message")).toString();
    account.useSsl = parameters.value(QStringLiteral("use-ssl")).toBool();
    account.keepaliveInterval = parameters.value(QStringLiteral("keepalive-interval")).toUInt();
    return new IrcConnection(account, this);
}
//! [create-connection]
