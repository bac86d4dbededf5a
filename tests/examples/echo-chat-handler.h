#ifndef VESKO_TESTS_ECHO_CHAT_HANDLER_H
#define VESKO_TESTS_ECHO_CHAT_HANDLER_H

#include <QList>

#include <TelepathyQt/AbstractClientHandler>
#include <TelepathyQt/Channel>

// A Telepathy handler for text chats: the channel dispatcher hands it the
// channels it was asked to make. It keeps them and accepts each at once.
class EchoChatHandler : public Tp::AbstractClientHandler
{
public:
    EchoChatHandler();

    bool bypassApproval() const override { return true; }
    void handleChannels(const Tp::MethodInvocationContextPtr<>& context, const Tp::AccountPtr& account,
                        const Tp::ConnectionPtr& connection, const QList<Tp::ChannelPtr>& channels,
                        const QList<Tp::ChannelRequestPtr>& requestsSatisfied, const QDateTime& userActionTime,
                        const HandlerInfo& handlerInfo) override;

    QList<Tp::ChannelPtr> handled;
};

#endif
