#ifndef TELEPATHY_VESKO_SERVER_ABSTRACT_CHANNEL_INTERFACE_MESSAGE_H
#define TELEPATHY_VESKO_SERVER_ABSTRACT_CHANNEL_INTERFACE_MESSAGE_H

#include <telepathy-vesko/telepathy-vesko-export.h>
#include <telepathy-vesko/types/message-part.h>

#include <QStringList>

#include <TelepathyQt/Types>

namespace Server {

/**
 * The operations of org.freedesktop.Telepathy.Channel.Interface.Messages.
 *
 * A channel derives from AbstractChannel first and from this class, creates
 * a ChannelInterfaceMessageAdaptor as its child, and declares and emits
 * MessageReceived(MessagePartList), MessageSent(MessagePartList,uint,QString)
 * and PendingMessagesRemoved(Tp::UIntList), spelled with these type names.
 * SendMessage() and GetPendingMessageContent() may answer later through the
 * adaptor's delayRequest() and sendReply().
 */
class TELEPATHY_VESKO_EXPORT AbstractChannelInterfaceMessage
{
public:
    virtual ~AbstractChannelInterfaceMessage();

    virtual uint deliveryReportingSupport() = 0;
    virtual uint messagePartSupportFlags() = 0;
    virtual MessagePartListList pendingMessages() = 0;
    virtual QStringList supportedContentTypes() = 0;
    virtual int GetPendingMessageContent(uint Message_ID, const Tp::UIntList& Parts,
                                         Tp::MessagePartContentMap& content) = 0;
    virtual int SendMessage(const MessagePartList& Message, uint Flags, QString& token) = 0;
    /**
     * The MessageTypes property: the Channel_Text_Message_Type values that
     * may be sent on the channel. By default, on a channel that is also an
     * AbstractChannelTypeText, the types its GetMessageTypes() gives (none
     * when it fails); none on any other channel. Override it to answer
     * otherwise.
     */
    virtual Tp::UIntList sendableMessageTypes() const;
};

} // namespace Server

#endif
