// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#ifndef TELEPATHY_VESKO_BASE_BASE_TEXT_CHANNEL_H
#define TELEPATHY_VESKO_BASE_BASE_TEXT_CHANNEL_H

#include <telepathy-vesko/server/abstract-channel.h>
#include <telepathy-vesko/server/abstract-channel-interface-message.h>
#include <telepathy-vesko/server/abstract-channel-type-text.h>

#include <QVariantMap>

#include <memory>

namespace Server {

class BaseConnection;
class BaseTextChannelPrivate;

/**
 * A text chat with one contact of a BaseConnection, with the Text type and
 * the Messages interface over one queue of pending messages.
 *
 * A subclass implements sendMessage(), which hands a message to the
 * network (at once, or confirmed later: delaySending()), and calls
 * messageReceived() when one arrives; the channel keeps the queue until
 * clients acknowledge the messages, and sends every signal of both
 * interfaces. Make it in BaseConnection::createChannel() (as in
 * BaseRoomChannel's example); its sendMessage() may be this short:
 *
 * @code
 * int MyTextChannel::sendMessage(const MessagePartList& message, uint, QString&)
 * {
 *     // The contact's answer comes back through messageReceived().
 *     static_cast<MyConnection*>(connection())->send(targetID(), textOf(message));
 *     return 0;
 * }
 * @endcode
 *
 * The queue is bounded: once it holds maximumPendingMessages() messages
 * (1000 unless set), a further message is dropped and LostMessage() tells
 * clients so.
 *
 * @ingroup base
 */
class TELEPATHY_VESKO_EXPORT BaseTextChannel : public AbstractChannel,
                                               public AbstractChannelTypeText,
                                               public AbstractChannelInterfaceMessage
{
    Q_OBJECT

public:
    /**
     * A chat on @p connection, its parent, with the contact @p targetHandle;
     * @p requested tells whether the user asked for it (the initiator is
     * then the user, otherwise the contact). Creates the adaptors of both
     * interfaces; the connection starts the channel.
     */
    BaseTextChannel(BaseConnection* connection, uint targetHandle, bool requested);
    ~BaseTextChannel() override;

    /** The connection the channel belongs to. */
    BaseConnection* connection() const;
    /** The properties that never change, by fully qualified name, as clients get them with the channel. */
    QVariantMap immutableProperties() override;

    /**
     * Queues a plain-text message from the contact, of @p type (a
     * Tp::ChannelTextMessageType), and announces it. Returns its pending id,
     * or 0 when the queue was full and the message was lost.
     */
    uint messageReceived(const QString& text, uint type = 0);
    /**
     * Queues a plain-text message from @p sender (a contact handle: in a room,
     * the member who wrote it), of @p type, and announces it. Returns its
     * pending id, or 0 when the queue was full and the message was lost.
     */
    uint messageReceived(uint sender, const QString& text, uint type = 0);
    /**
     * Queues @p message (a header part, then content parts) and announces
     * it. The header gets the pending id, and the sender (in a chat with a
     * contact: the contact; give a room's sender in "message-sender"), its
     * identifier and the time of receipt where it lacks them. Returns the
     * pending id, or 0 when the queue was full and the message was lost.
     */
    uint messageReceived(const MessagePartList& message);
    /** How many messages wait for acknowledgement. */
    int pendingMessageCount() const;
    /** The most messages the queue holds. */
    int maximumPendingMessages() const;
    /** Sets the most messages the queue holds (at least 1); messages already queued stay. */
    void setMaximumPendingMessages(int maximum);
    /** Sets the message types the channel sends and receives (Tp::ChannelTextMessageType); Normal, Action and Notice unless set. */
    void setMessageTypes(const Tp::UIntList& types);

    /** The text of a message's text/plain content parts, joined; empty when it has none. */
    static QString textOf(const MessagePartList& message);

    /**
     * Called in sendMessage(): leaves the sending open, for a network that
     * confirms a message later. sendMessage() then returns 0 and the caller
     * waits; later end it with finishSending() or failSending() and the id
     * returned here. Returns 0, and changes nothing, outside sendMessage().
     */
    uint delaySending();
    /**
     * Ends the sending @p sending that delaySending() left open: the message
     * went out, with @p token as the network's id for it, if any. Sent and
     * MessageSent follow, as for a message sent at once, and the caller gets
     * its reply. Returns false for an unknown or ended sending (a closed
     * channel fails those that are open).
     */
    bool finishSending(uint sending, const QString& token = QString());
    /**
     * Ends the sending @p sending that delaySending() left open with the
     * error @p error (an error code; NetworkError when 0) for the caller.
     * Returns false for an unknown or ended sending.
     */
    bool failSending(uint sending, int error);

    // org.freedesktop.Telepathy.Channel
    /** org.freedesktop.Telepathy.Channel.Type.Text. */
    QString channelType() override;
    /** The user for a requested channel, otherwise the contact. */
    uint initiatorHandle() override;
    /** The identifier of initiatorHandle(). */
    QString initiatorID() override;
    /** Whether the user asked for the channel. */
    bool requested() override;
    /** The contact. */
    uint targetHandle() override;
    /** Tp::HandleTypeContact. */
    uint targetHandleType() override;
    /** The identifier of the target handle. */
    QString targetID() override;
    /**
     * Emits Closed(); the connection then withdraws and deletes the channel.
     * Pending messages are dropped, and open sendings fail with Cancelled
     * (Disconnected when the connection has gone). From then on every call
     * of the Text and Messages interfaces fails the same way, also one that
     * was on its way or whose sendMessage() was running; Close() again does
     * nothing.
     */
    int Close() override;
    /** channelType(). */
    QString GetChannelType() override;
    /** targetHandleType() and the target handle. */
    void GetHandle(uint& Target_Handle_Type, uint& Target_Handle) override;

    // org.freedesktop.Telepathy.Channel.Type.Text
    /** Removes the messages from the queue; one unknown id fails the call (InvalidArgument, 428) and removes none. */
    int AcknowledgePendingMessages(const Tp::UIntList& IDs) override;
    /** The types given to setMessageTypes(). */
    int GetMessageTypes(Tp::UIntList& types) override;
    /** The queue in the Text view; with @p Clear true it is acknowledged as well. */
    int ListPendingMessages(bool Clear, Tp::PendingTextMessageList& messages) override;
    /** Sends plain text through sendMessage(); an unknown type fails with InvalidArgument (428). */
    int Send(uint Type, const QString& Text) override;

    // org.freedesktop.Telepathy.Channel.Interface.Messages
    /** 0: no delivery reports. */
    uint deliveryReportingSupport() override;
    /** 0: messages of one plain-text part. */
    uint messagePartSupportFlags() override;
    /** The queue in the Messages view. */
    MessagePartListList pendingMessages() override;
    /** text/plain. */
    QStringList supportedContentTypes() override;
    /** Content parts of a pending message; an unknown id or part index fails with InvalidArgument (428). */
    int GetPendingMessageContent(uint Message_ID, const Tp::UIntList& Parts,
                                 Tp::MessagePartContentMap& content) override;
    /**
     * Checks @p Message (a header, a known type, a text/plain part) and
     * sends it through sendMessage(); a malformed one fails with
     * InvalidArgument (428), one without text/plain with NotImplemented (411).
     */
    int SendMessage(const MessagePartList& Message, uint Flags, QString& token) override;

Q_SIGNALS:
    /** A received message was lost: the queue was full. */
    void LostMessage();
    /** A message arrived (the Text view). */
    void Received(uint ID, uint Timestamp, uint Sender, uint Type, uint Flags, const QString& Text);
    /** Kept for the Text type; the channel itself never emits it. */
    void SendError(uint Error, uint Timestamp, uint Type, const QString& Text);
    /** A message went out (the Text view). */
    void Sent(uint Timestamp, uint Type, const QString& Text);
    /** A message arrived (the Messages view). */
    void MessageReceived(const MessagePartList& Message);
    /** A message went out (the Messages view). */
    void MessageSent(const MessagePartList& Content, uint Flags, const QString& Message_Token);
    /** Messages left the queue. */
    void PendingMessagesRemoved(const Tp::UIntList& Message_IDs);
    /** A contact's chat state changed (ChatState; ChatStateStore emits it). */
    void ChatStateChanged(uint Contact, uint State);

protected:
    /**
     * Hands @p message (a header part, then content parts; textOf() gives
     * its text) to the network with the Messages interface's @p flags.
     * Set @p token to the network's id for it, if any, and return 0, or
     * return an error code, which becomes the caller's error reply. A
     * network that answers later: call delaySending() and return 0.
     */
    virtual int sendMessage(const MessagePartList& message, uint flags, QString& token) = 0;

private:
    friend class BaseTextChannelPrivate;
    std::unique_ptr<BaseTextChannelPrivate> const d;
};

} // namespace Server

#endif
