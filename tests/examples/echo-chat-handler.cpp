#include "echo-chat-handler.h"

#include <TelepathyQt/ChannelClassSpec>
#include <TelepathyQt/MethodInvocationContext>

EchoChatHandler::EchoChatHandler()
    : AbstractClientHandler(Tp::ChannelClassSpec::textChat())
{
}

void EchoChatHandler::handleChannels(const Tp::MethodInvocationContextPtr<>& context, const Tp::AccountPtr&,
                                     const Tp::ConnectionPtr&, const QList<Tp::ChannelPtr>& channels,
                                     const QList<Tp::ChannelRequestPtr>&, const QDateTime&, const HandlerInfo&)
{
    handled << channels;
    context->setFinished();
}
