// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#ifndef VESKO_TESTS_ECHO_CHAT_HANDLER_H
#define VESKO_TESTS_ECHO_CHAT_HANDLER_H

#include <QList>

#include <TelepathyQt/AbstractClientHandler>
#include <TelepathyQt/Channel>
#include <TelepathyQt/ChannelClassSpec>
#include <TelepathyQt/ClientRegistrar>
#include <TelepathyQt/Feature>

// A Telepathy handler for text chats (or rooms): the channel dispatcher
// hands it the channels it was asked to make. It keeps them and accepts each
// at once.
class EchoChatHandler : public Tp::AbstractClientHandler
{
public:
    // A handler of @p filters: private text chats unless given.
    explicit EchoChatHandler(const Tp::ChannelClassSpecList& filters = {Tp::ChannelClassSpec::textChat()});

    // Makes a handler of @p filters and registers it as the client @p name
    // on the session bus, through a new @p registrar that the caller keeps
    // (it keeps the handler on the bus); the channels are made ready, with
    // @p features besides their immutable properties, before they reach it.
    // Null when the registration fails.
    static Tp::SharedPtr<EchoChatHandler> registerAs(
        const QString& name, Tp::ClientRegistrarPtr& registrar,
        const Tp::ChannelClassSpecList& filters = {Tp::ChannelClassSpec::textChat()},
        const Tp::Features& features = Tp::Features());

    bool bypassApproval() const override { return true; }
    void handleChannels(const Tp::MethodInvocationContextPtr<>& context, const Tp::AccountPtr& account,
                        const Tp::ConnectionPtr& connection, const QList<Tp::ChannelPtr>& channels,
                        const QList<Tp::ChannelRequestPtr>& requestsSatisfied, const QDateTime& userActionTime,
                        const HandlerInfo& handlerInfo) override;

    QList<Tp::ChannelPtr> handled;
};

#endif
