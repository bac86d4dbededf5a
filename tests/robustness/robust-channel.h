// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#ifndef VESKO_TESTS_ROBUST_CHANNEL_H
#define VESKO_TESTS_ROBUST_CHANNEL_H

#include <telepathy-vesko/server/abstract-channel.h>
#include <telepathy-vesko/server/abstract-channel-interface-download.h>
#include <telepathy-vesko/server/abstract-channel-interface-message.h>
#include <telepathy-vesko/server/abstract-channel-type-text.h>
#include <telepathy-vesko/server/pending-call.h>

#include <QMap>
#include <QSet>

namespace Server {
class ChannelInterfaceMessageAdaptor;
}

class RobustConnection;

// A text channel with every channel adaptor of the library: Text, Messages
// (SendMessage answers later, through the delayed reply), Download and
// Progress. What is sent comes back as a received message; the queue of
// unacknowledged messages is bounded, so no client can grow it for ever.
class RobustChannel : public Server::AbstractChannel,
                      public Server::AbstractChannelTypeText,
                      public Server::AbstractChannelInterfaceMessage,
                      public Server::AbstractChannelInterfaceDownload
{
    Q_OBJECT

public:
    // The connection is kept as a plain pointer and is used by the initiator getters and by Close,
    // so it has to be alive whenever those run.
    RobustChannel(const QString& name, uint target, const QString& targetId, bool requested,
                  RobustConnection* connection);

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

    // Removes messages from the queue only if all the ids are pending.
    int AcknowledgePendingMessages(const Tp::UIntList& IDs) override;
    int GetMessageTypes(Tp::UIntList& types) override;
    int ListPendingMessages(bool Clear, Tp::PendingTextMessageList& messages) override;
    int Send(uint Type, const QString& Text) override;

    uint deliveryReportingSupport() override;
    uint messagePartSupportFlags() override;
    MessagePartListList pendingMessages() override;
    QStringList supportedContentTypes() override;
    // Part numbers start at 1 for the body, as 0 is the header.
    int GetPendingMessageContent(uint Message_ID, const Tp::UIntList& Parts,
                                 Tp::MessagePartContentMap& content) override;
    // For a normal text the method returns before the message counts as sent; the caller gets the
    // token or an error from a later reply.
    int SendMessage(const MessagePartList& Message, uint Flags, QString& token) override;

    int Download(const QString& Message_Id, const QString& url) override;
    // Fails for an id that is not running, which includes one that has already completed.
    int Cancel(const QString& Message_Id) override;
    void CancelAll() override;
    int SendReadReport(const QString& messageId, const QString& to, bool isRead) override;

Q_SIGNALS:
    void Received(uint ID, uint Timestamp, uint Sender, uint Type, uint Flags, const QString& Text);
    void Sent(uint Timestamp, uint Type, const QString& Text);
    void SendError(uint Error, uint Timestamp, uint Type, const QString& Text);
    void LostMessage();
    void MessageReceived(const MessagePartList& Message);
    void MessageSent(const MessagePartList& Content, uint Flags, const QString& Message_Token);
    void PendingMessagesRemoved(const Tp::UIntList& Message_IDs);
    void Started(const QString& Message_Id);
    void Completed(const QString& Message_Id, uint Status_Code);
    void ActualProgressState(uint progressStage, uint progressValue, const QString& progressToken);

private:
    // A SendMessage call that waits for its answer. Both replies are prepared when the call comes
    // in and just one of them is sent: the error if the text is refused or the channel closes
    // first, else the normal reply with the token.
    struct Delayed
    {
        QDBusMessage reply;
        QDBusMessage errorReply;
        QString token;
        bool fails = false;
    };

    void receive(uint type, const QString& text);
    // The key must be present in m_delayed; the timer checks this before it calls.
    void finishSend(quint64 key);
    void finishDownload(const QString& id, uint status);

    RobustConnection* m_connection;
    Server::ChannelInterfaceMessageAdaptor* m_messages;
    uint m_target;
    QString m_targetId;
    bool m_requested;
    // Set by the first Close, and makes later ones do nothing.
    bool m_closed = false;
    uint m_nextMessageId = 1;
    // Supplies both the token text and, after its increment, the key in m_delayed.
    quint64 m_nextToken = 1;
    QMap<uint, MessagePartList> m_pending; // by message id
    // Holds only calls that are still unanswered.
    QMap<quint64, Delayed> m_delayed;
    // SendMessage calls with the text "stall", which the network never
    // confirms: they go with the channel, which answers them with an error.
    QList<Server::PendingCall> m_stalled;
    // Ids of running downloads; an id leaves on completion or cancelling.
    QSet<QString> m_downloads;
};

#endif
