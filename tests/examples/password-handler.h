// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#ifndef VESKO_TESTS_PASSWORD_HANDLER_H
#define VESKO_TESTS_PASSWORD_HANDLER_H

#include <QList>
#include <QString>

#include <TelepathyQt/AbstractClientHandler>
#include <TelepathyQt/Channel>
#include <TelepathyQt/ClientRegistrar>

// A Telepathy-Qt handler for password prompts (ServerAuthentication with
// SASLAuthentication): it takes each channel the dispatcher hands it; the
// test answers the channel. It bypasses approval, so Mission Control offers
// it the prompt before the handlers installed on the machine (Polari's,
// ktp-auth-handler), which do not.
class PasswordHandler : public Tp::AbstractClientHandler
{
public:
    PasswordHandler();

    // Makes a handler and registers it as the client @p name, through a new
    // @p registrar that the caller keeps. Null when the registration fails.
    static Tp::SharedPtr<PasswordHandler> registerAs(const QString& name, Tp::ClientRegistrarPtr& registrar);

    bool bypassApproval() const override { return true; }
    void handleChannels(const Tp::MethodInvocationContextPtr<>& context, const Tp::AccountPtr& account,
                        const Tp::ConnectionPtr& connection, const QList<Tp::ChannelPtr>& channels,
                        const QList<Tp::ChannelRequestPtr>& requestsSatisfied, const QDateTime& userActionTime,
                        const HandlerInfo& handlerInfo) override;

    QList<Tp::ChannelPtr> handled;
};

// Writes into @p folder an activation file for @p name that runs @p program
// with @p environment ("NAME=value ...") and appends what it prints to @p log,
// so that a test can read a service's output.
void writeLoggingActivationFile(const QString& folder, const QString& name, const QString& program,
                                const QString& environment, const QString& log);

#endif
