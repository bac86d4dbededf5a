// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "echo-chat-handler.h"

#include <TelepathyQt/AccountFactory>
#include <TelepathyQt/ChannelClassSpec>
#include <TelepathyQt/ChannelFactory>
#include <TelepathyQt/ConnectionFactory>
#include <TelepathyQt/ContactFactory>
#include <TelepathyQt/MethodInvocationContext>

EchoChatHandler::EchoChatHandler(const Tp::ChannelClassSpecList& filters)
    : AbstractClientHandler(filters)
{
}

void EchoChatHandler::handleChannels(const Tp::MethodInvocationContextPtr<>& context, const Tp::AccountPtr&,
                                     const Tp::ConnectionPtr&, const QList<Tp::ChannelPtr>& channels,
                                     const QList<Tp::ChannelRequestPtr>&, const QDateTime&, const HandlerInfo&)
{
    // Stored before the context is finished, so the list already holds the channels when the
    // dispatcher gets its answer.
    handled << channels;
    context->setFinished();
}

Tp::SharedPtr<EchoChatHandler> EchoChatHandler::registerAs(const QString& name, Tp::ClientRegistrarPtr& registrar,
                                                           const Tp::ChannelClassSpecList& filters,
                                                           const Tp::Features& features)
{
    const QDBusConnection bus = QDBusConnection::sessionBus();
    Tp::ChannelFactoryPtr channels = Tp::ChannelFactory::create(bus);
    channels->addCommonFeatures(Tp::Features(Tp::Channel::FeatureCore) | features);
    registrar = Tp::ClientRegistrar::create(Tp::AccountFactory::create(bus), Tp::ConnectionFactory::create(bus),
                                            channels, Tp::ContactFactory::create());
    Tp::SharedPtr<EchoChatHandler> handler(new EchoChatHandler(filters));
    if (!registrar->registerClient(Tp::AbstractClientPtr::dynamicCast(handler), name))
        return Tp::SharedPtr<EchoChatHandler>();
    return handler;
}
