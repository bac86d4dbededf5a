// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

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
 *
 * @ingroup interfaces
 */
class TELEPATHY_VESKO_EXPORT AbstractChannelInterfaceMessage
{
public:
    /** Destroys the interface part of the channel. */
    virtual ~AbstractChannelInterfaceMessage();

    /** The DeliveryReportingSupport property: Tp::DeliveryReportingSupportFlags, 0 if no delivery reports come. */
    virtual uint deliveryReportingSupport() = 0;
    /** The MessagePartSupportFlags property: Tp::MessagePartSupportFlags, 0 for plain single-part messages. */
    virtual uint messagePartSupportFlags() = 0;
    /** The PendingMessages property: the received messages not acknowledged yet, each a list of parts. */
    virtual MessagePartListList pendingMessages() = 0;
    /** The SupportedContentTypes property: the MIME types SendMessage() accepts, e.g. "text/plain". */
    virtual QStringList supportedContentTypes() = 0;
    /**
     * Messages.GetPendingMessageContent: the content of the parts @p Parts
     * of the pending message @p Message_ID, by part number, into @p content.
     * InvalidArgument for an unknown message or part.
     */
    virtual int GetPendingMessageContent(uint Message_ID, const Tp::UIntList& Parts,
                                         Tp::MessagePartContentMap& content) = 0;
    /**
     * Messages.SendMessage: send @p Message (part 0 the header, then the
     * content parts) and set @p token to a token identifying it (may be
     * empty); emit MessageSent (and Type.Text's Sent) once sent. To answer
     * later, take the call with the adaptor's delayRequest() and return its
     * result. InvalidArgument for a malformed message, NotImplemented for a
     * content type not supported.
     */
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
