// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: BSD-3-Clause

#ifndef VESKO_ECHO_TEXT_CHANNEL_H
#define VESKO_ECHO_TEXT_CHANNEL_H

#include <telepathy-vesko/server/abstract-channel.h>
#include <telepathy-vesko/server/abstract-channel-interface-chat-state.h>
#include <telepathy-vesko/server/abstract-channel-interface-download.h>
#include <telepathy-vesko/server/abstract-channel-interface-message.h>
#include <telepathy-vesko/server/abstract-channel-type-text.h>

#include <QDBusMessage>
#include <QHash>
#include <QList>

namespace Server {
class ChannelInterfaceMessageAdaptor;
}
class EchoConnection;
class EchoDownloads;

// A text chat with one contact, who types for a moment and then sends
// every message straight back. The channel is the Text type with the
// Messages interface (both views of one queue of pending messages), the
// library's Download and Progress interfaces, which fetch a message's
// attachment into the cache folder, and ChatState, whose adaptor comes with
// its interface class.
class EchoTextChannel : public Server::AbstractChannel,
                        public Server::AbstractChannelTypeText,
                        public Server::AbstractChannelInterfaceMessage,
                        public Server::AbstractChannelInterfaceDownload,
                        public Server::AbstractChannelInterfaceChatState
{
    Q_OBJECT

public:
    EchoTextChannel(const QString& name, EchoConnection* connection, uint target, uint initiator,
                    bool requested);
    ~EchoTextChannel() override;

    // What clients learn of the channel at once, with the request's reply,
    // NewChannels and the Channels property.
    QVariantMap immutableProperties() override;

    // org.freedesktop.Telepathy.Channel
    QString channelType() override;
    uint initiatorHandle() override;
    QString initiatorID() override;
    bool requested() override;
    uint targetHandle() override;
    uint targetHandleType() override;
    QString targetID() override;
    int Close() override;
    QString GetChannelType() override;
    void GetHandle(uint& Target_Handle_Type, uint& Target_Handle) override;

    // org.freedesktop.Telepathy.Channel.Type.Text
    int AcknowledgePendingMessages(const Tp::UIntList& IDs) override;
    int GetMessageTypes(Tp::UIntList& types) override;
    int ListPendingMessages(bool Clear, Tp::PendingTextMessageList& messages) override;
    int Send(uint Type, const QString& Text) override;

    // org.freedesktop.Telepathy.Channel.Interface.Messages
    uint deliveryReportingSupport() override;
    uint messagePartSupportFlags() override;
    MessagePartListList pendingMessages() override;
    QStringList supportedContentTypes() override;
    int GetPendingMessageContent(uint Message_ID, const Tp::UIntList& Parts,
                                 Tp::MessagePartContentMap& content) override;
    int SendMessage(const MessagePartList& Message, uint Flags, QString& token) override;

    // org.freedesktop.Telepathy.Channel.Interface.Download
    int Download(const QString& Message_Id, const QString& url) override;
    int Cancel(const QString& Message_Id) override;
    void CancelAll() override;
    int SendReadReport(const QString& messageId, const QString& to, bool isRead) override;

    // org.freedesktop.Telepathy.Channel.Interface.ChatState
    Tp::ChatStateMap chatStates() override;
    int SetChatState(uint State) override;

Q_SIGNALS:
    // Text
    void LostMessage();
    void Received(uint ID, uint Timestamp, uint Sender, uint Type, uint Flags, const QString& Text);
    void SendError(uint Error, uint Timestamp, uint Type, const QString& Text);
    void Sent(uint Timestamp, uint Type, const QString& Text);
    // Messages
    void MessageReceived(const MessagePartList& Message);
    void MessageSent(const MessagePartList& Content, uint Flags, const QString& Message_Token);
    void PendingMessagesRemoved(const Tp::UIntList& Message_IDs);
    // Download
    void Started(const QString& Message_Id);
    void Completed(const QString& Message_Id, uint Status_Code);
    // Progress
    void ActualProgressState(uint progressStage, uint progressValue, const QString& progressToken);
    // ChatState
    void ChatStateChanged(uint Contact, uint State);
    // After Closed: the channel has left the bus and may be deleted.
    void withdrawn();

protected:
    EchoConnection* connection() const { return m_connection; }
    bool isClosed() const { return m_closed; }
    int pendingCount() const { return m_pending.size(); }
    // Who sent the first message that waits; 0 when none waits.
    uint firstPendingSender() const { return m_pending.isEmpty() ? 0 : m_pending.first().sender; }
    // Comes back unrequested, opened by @p initiator.
    void reopenedBy(uint initiator);
    // What the other side does with a message the user sent: the contact
    // types, then sends it back at the next turn of the event loop.
    virtual void respond(uint type, const QString& text);
    // A message from @p sender arrives.
    void deliver(uint sender, uint type, const QString& text);
    // @p contact is now in @p state (a Tp::ChannelChatState).
    void setChatState(uint contact, uint state);

private:
    struct Message
    {
        uint id;
        uint timestamp;
        uint type;
        QString text;
        QString token;
        uint sender;
    };
    // A SendMessage call whose answer waits for the next turn of the loop.
    struct DelayedSend
    {
        QDBusMessage reply;
        QDBusMessage errorReply;
    };

    static Tp::UIntList messageTypes();
    MessagePartList partsOf(const Message& message) const;
    void sent(uint type, const QString& text, const MessagePartList& parts, uint flags, const QString& token);
    void acknowledge(const Tp::UIntList& ids);
    bool namesMessage(const QString& messageId) const;

    EchoConnection* m_connection;
    Server::ChannelInterfaceMessageAdaptor* m_messages;
    EchoDownloads* m_downloads;
    uint m_target;
    uint m_initiator;
    bool m_requested;
    bool m_closed = false;
    QList<Message> m_pending;
    QHash<QString, DelayedSend> m_delayedSends; // by token
    uint m_nextMessage = 1;
    Tp::ChatStateMap m_states; // of those not Inactive
};

#endif
