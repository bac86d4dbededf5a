// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: BSD-3-Clause

#include "irc-manager.h"

#include "irc-connection.h"

#include <telepathy-vesko/server/error-code.h>

#include <TelepathyQt/Constants>

namespace {

Tp::ParamSpecList parameters()
{
    const uint required = Tp::ConnMgrParamFlagRequired;
    const uint hasDefault = Tp::ConnMgrParamFlagHasDefault;
    const QDBusVariant none{QString()};
    return {
        {QStringLiteral("account"), required, QStringLiteral("s"), none},
        {QStringLiteral("server"), required, QStringLiteral("s"), none},
        {QStringLiteral("port"), hasDefault, QStringLiteral("q"), QDBusVariant(QVariant::fromValue(quint16(6667)))},
        {QStringLiteral("password"), Tp::ConnMgrParamFlagSecret, QStringLiteral("s"), none},
        {QStringLiteral("password-prompt"), hasDefault, QStringLiteral("b"), QDBusVariant(false)},
        {QStringLiteral("username"), 0, QStringLiteral("s"), none},
        {QStringLiteral("fullname"), 0, QStringLiteral("s"), none},
        {QStringLiteral("quit-message"), 0, QStringLiteral("s"), none},
        {QStringLiteral("use-ssl"), hasDefault, QStringLiteral("b"), QDBusVariant(false)},
        {QStringLiteral("keepalive-interval"), hasDefault, QStringLiteral("u"), QDBusVariant(30u)},
    };
}

} // namespace

IrcManager::IrcManager()
    : BaseConnectionManager(QStringLiteral("veskoirc"), QStringLiteral("irc"), parameters())
{
}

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
    account.passwordPrompt = parameters.value(QStringLiteral("password-prompt")).toBool();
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
