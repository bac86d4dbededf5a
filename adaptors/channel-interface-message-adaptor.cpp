// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "channel-interface-message-adaptor.h"

#include "adaptor-support-p.h"

#include <telepathy-vesko/server/abstract-channel-interface-message.h>
#include <telepathy-vesko/server/error-reply-p.h>
#include <telepathy-vesko/server/logging-p.h>

namespace Server {

class ChannelInterfaceMessageAdaptorPrivate
{
public:
    InterfaceCheck<AbstractChannelInterfaceMessage> interface;
    // The call SendMessage or GetPendingMessageContent is forwarding, for
    // the delayRequest() of an operation it runs.
    const QDBusMessage* currentCall = nullptr;
};

ChannelInterfaceMessageAdaptor::ChannelInterfaceMessageAdaptor(QObject* parent)
    : QDBusAbstractAdaptor(parent)
    , d(new ChannelInterfaceMessageAdaptorPrivate)
{
    relaySignals(this);
}

ChannelInterfaceMessageAdaptor::~ChannelInterfaceMessageAdaptor() = default;

AbstractChannelInterfaceMessage* ChannelInterfaceMessageAdaptor::getInterfaceOrFail() const
{
    return interfaceOrFail<AbstractChannelInterfaceMessage>(
        parent(), d->interface,
        "Server::AbstractChannelInterfaceMessage* Server::ChannelInterfaceMessageAdaptor::getInterfaceOrFail() const",
        "AbstractChannelInterfaceMessage");
}

uint ChannelInterfaceMessageAdaptor::deliveryReportingSupport() const
{
    traceForward(this, "deliveryReportingSupport");
    return getInterfaceOrFail()->deliveryReportingSupport();
}

uint ChannelInterfaceMessageAdaptor::messagePartSupportFlags() const
{
    traceForward(this, "messagePartSupportFlags");
    return getInterfaceOrFail()->messagePartSupportFlags();
}

QStringList ChannelInterfaceMessageAdaptor::supportedContentTypes() const
{
    traceForward(this, "supportedContentTypes");
    return getInterfaceOrFail()->supportedContentTypes();
}

MessagePartListList ChannelInterfaceMessageAdaptor::pendingMessages() const
{
    traceForward(this, "pendingMessages");
    return getInterfaceOrFail()->pendingMessages();
}

Tp::UIntList ChannelInterfaceMessageAdaptor::messageTypes() const
{
    traceForward(this, "messageTypes");
    return getInterfaceOrFail()->sendableMessageTypes();
}

bool ChannelInterfaceMessageAdaptor::isPossibleToDelay()
{
    return d->currentCall != nullptr;
}

bool ChannelInterfaceMessageAdaptor::delayRequest(QDBusMessage& reply, QDBusMessage& errorReply, int code)
{
    if (!d->currentCall)
        return false;
    d->currentCall->setDelayedReply(true);
    errorReply = d->currentCall->createErrorReply(
        errorNameForReply(code),
        QStringLiteral("bool Server::ChannelInterfaceMessageAdaptor::delayRequest(QDBusMessage&, QDBusMessage&, int)"));
    reply = d->currentCall->createReply();
    return true;
}

void ChannelInterfaceMessageAdaptor::sendReply(QDBusMessage& reply)
{
    if (AbstractService* service = qobject_cast<AbstractService*>(parent()))
        service->sendReply(reply);
    else
        qCWarning(lcVesko) << "ChannelInterfaceMessageAdaptor is not a child of a service; the reply is dropped";
}

// Replaces any arguments the reply had. They must be the method's results in reply order: for
// SendMessage, one string with the token.
void ChannelInterfaceMessageAdaptor::sendReply(QDBusMessage& reply, QList<QVariant>& arguments)
{
    reply.setArguments(arguments);
    sendReply(reply);
}

Tp::MessagePartContentMap ChannelInterfaceMessageAdaptor::GetPendingMessageContent(uint Message_ID,
                                                                                   const Tp::UIntList& Parts,
                                                                                   const QDBusMessage& message)
{
    // A nested event loop may deliver another call meanwhile; this one is
    // current again once that one is done.
    const QDBusMessage* const outer = d->currentCall;
    d->currentCall = &message;
    Tp::MessagePartContentMap result;
    forward(this, message,
        QStringLiteral("Tp::MessagePartContentMap Server::ChannelInterfaceMessageAdaptor::GetPendingMessageContent("
                       "uint, const Tp::UIntList&, const QDBusMessage&)"),
        [&] { return getInterfaceOrFail()->GetPendingMessageContent(Message_ID, Parts, result); }, result);
    d->currentCall = outer;
    return result;
}

QString ChannelInterfaceMessageAdaptor::SendMessage(const MessagePartList& Message, uint Flags,
                                                    const QDBusMessage& message)
{
    const QDBusMessage* const outer = d->currentCall;
    d->currentCall = &message;
    QString token;
    forward(this, message,
        QStringLiteral("QString Server::ChannelInterfaceMessageAdaptor::SendMessage(const MessagePartList&, uint, const QDBusMessage&)"),
        [&] { return getInterfaceOrFail()->SendMessage(Message, Flags, token); }, token);
    d->currentCall = outer;
    return token;
}

} // namespace Server
