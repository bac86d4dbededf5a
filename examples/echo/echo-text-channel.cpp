// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: BSD-3-Clause

#include "echo-text-channel.h"

#include "echo-connection.h"
#include "echo-downloads.h"

#include <telepathy-vesko/adaptors/channel-interface-download-adaptor.h>
#include <telepathy-vesko/adaptors/channel-interface-message-adaptor.h>
#include <telepathy-vesko/adaptors/channel-interface-progress-adaptor.h>
#include <telepathy-vesko/adaptors/channel-type-text-adaptor.h>
#include <telepathy-vesko/server/error-code.h>

#include <QDateTime>
#include <QTimer>

#include <TelepathyQt/Constants>

#include <algorithm>

namespace {

// The stage ActualProgressState reports while a download runs; the value is
// the percentage done.
const uint progressDownloading = 1;

// The most messages waiting for acknowledgement: a client that never
// acknowledges does not make the queue grow without end. A message that
// arrives while it is full is lost, and LostMessage says so.
const int maximumPending = 1000;

const QString interfaceDownload = QStringLiteral("org.freedesktop.Telepathy.Channel.Interface.Download");
const QString interfaceProgress = QStringLiteral("org.freedesktop.Telepathy.Channel.Interface.Progress");

QDBusVariant wrap(const QVariant& value)
{
    return QDBusVariant(value);
}

uint now()
{
    return uint(QDateTime::currentSecsSinceEpoch());
}

} // namespace

EchoTextChannel::EchoTextChannel(const QString& name, EchoConnection* connection, uint target, uint initiator,
                                 bool requested)
    : AbstractChannel(name, connection)
    , m_connection(connection)
    , m_downloads(new EchoDownloads(this))
    , m_target(target)
    , m_initiator(initiator)
    , m_requested(requested)
{
    // The adaptors of the channel type and of the optional interfaces are
    // the integrator's to create, before the channel is started; the
    // library adds the Channel adaptor itself.
    new Server::ChannelTypeTextAdaptor(this);
    // Kept in a member because SendMessage() holds its reply back through this adaptor, and
    // Close() answers the calls still held.
    m_messages = new Server::ChannelInterfaceMessageAdaptor(this);
    new Server::ChannelInterfaceDownloadAdaptor(this);
    new Server::ChannelInterfaceProgressAdaptor(this);
    addInterface(TP_QT_IFACE_CHANNEL_INTERFACE_MESSAGES);
    addInterface(interfaceDownload);
    addInterface(interfaceProgress);

    connect(m_downloads, &EchoDownloads::started, this, &EchoTextChannel::Started);
    // ActualProgressState takes the stage first and the message id last, so the arguments are
    // reordered here: 25 percent of message "7" goes out as (1, 25, "7").
    connect(m_downloads, &EchoDownloads::progress, this, [this](const QString& messageId, uint percent) {
        emit ActualProgressState(progressDownloading, percent, messageId);
    });
    connect(m_downloads, &EchoDownloads::finished, this, &EchoTextChannel::Completed);
}

EchoTextChannel::~EchoTextChannel() = default;

//! [immutable-properties]
QVariantMap EchoTextChannel::immutableProperties()
{
    // Keys are full D-Bus property names, the interface, a dot and the property.
    const QString channel = TP_QT_IFACE_CHANNEL + QLatin1Char('.');
    const QString messages = TP_QT_IFACE_CHANNEL_INTERFACE_MESSAGES + QLatin1Char('.');
    return {
        {channel + QLatin1String("ChannelType"), channelType()},
        {channel + QLatin1String("TargetHandleType"), targetHandleType()},
        {channel + QLatin1String("TargetHandle"), targetHandle()},
        {channel + QLatin1String("TargetID"), targetID()},
        {channel + QLatin1String("InitiatorHandle"), initiatorHandle()},
        {channel + QLatin1String("InitiatorID"), initiatorID()},
        {channel + QLatin1String("Requested"), requested()},
        {channel + QLatin1String("Interfaces"), interfaces()},
        {messages + QLatin1String("MessageTypes"), QVariant::fromValue(messageTypes())},
        {messages + QLatin1String("SupportedContentTypes"), supportedContentTypes()},
        {messages + QLatin1String("MessagePartSupportFlags"), messagePartSupportFlags()},
        {messages + QLatin1String("DeliveryReportingSupport"), deliveryReportingSupport()},
    };
}
//! [immutable-properties]

// ---- Channel --------------------------------------------------------------

QString EchoTextChannel::channelType()
{
    return TP_QT_IFACE_CHANNEL_TYPE_TEXT;
}

uint EchoTextChannel::initiatorHandle()
{
    return m_initiator;
}

QString EchoTextChannel::initiatorID()
{
    // Looked up by handle on each call; a handle the connection has not issued gives an empty
    // string.
    return m_connection->contacts().identifier(m_initiator);
}

bool EchoTextChannel::requested()
{
    return m_requested;
}

uint EchoTextChannel::targetHandle()
{
    return m_target;
}

uint EchoTextChannel::targetHandleType()
{
    return Tp::HandleTypeContact;
}

QString EchoTextChannel::targetID()
{
    return m_connection->contacts().identifier(m_target);
}

QString EchoTextChannel::GetChannelType()
{
    return channelType();
}

void EchoTextChannel::GetHandle(uint& Target_Handle_Type, uint& Target_Handle)
{
    Target_Handle_Type = targetHandleType();
    Target_Handle = targetHandle();
}

int EchoTextChannel::Close()
{
    // Closing twice succeeds and does nothing, so Closed and withdrawn are emitted once.
    if (m_closed)
        return 0;
    // Set before anything is signalled: a slot that calls Close() again returns at once, and an
    // echo() still queued adds no message to a closed channel.
    m_closed = true;
    // Runs before Closed, so each unfinished download still reports Completed with the Cancelled
    // code while the channel is open to its clients.
    m_downloads->cancelAll();
    // Messages still waiting for their answer will not be sent any more.
    for (DelayedSend& send : m_delayedSends)
        m_messages->sendReply(send.errorReply);
    // Emptying the map also stops the sends: a timer queued by SendMessage() finds its token gone
    // and returns, so no call is answered twice.
    m_delayedSends.clear();
    emit Closed();
    // The connection has announced ChannelClosed; the channel leaves the bus
    // for good (once both signals have gone out) and is deleted then.
    leaveBus();
    emit withdrawn();
    return 0;
}

// ---- the queue of pending messages ---------------------------------------

Tp::UIntList EchoTextChannel::messageTypes()
{
    return {Tp::ChannelTextMessageTypeNormal, Tp::ChannelTextMessageTypeAction, Tp::ChannelTextMessageTypeNotice};
}

MessagePartList EchoTextChannel::partsOf(const Message& message) const
{
    MessagePart header;
    header.insert(QStringLiteral("pending-message-id"), wrap(message.id));
    header.insert(QStringLiteral("message-token"), wrap(message.token));
    header.insert(QStringLiteral("message-sender"), wrap(message.sender));
    header.insert(QStringLiteral("message-sender-id"), wrap(m_connection->contacts().identifier(message.sender)));
    header.insert(QStringLiteral("message-received"), wrap(qint64(message.timestamp)));
    header.insert(QStringLiteral("message-type"), wrap(message.type));
    MessagePart content;
    content.insert(QStringLiteral("content-type"), wrap(QStringLiteral("text/plain")));
    content.insert(QStringLiteral("content"), wrap(message.text));
    return {header, content};
}

void EchoTextChannel::sent(uint type, const QString& text, const MessagePartList& parts, uint flags,
                           const QString& token)
{
    // Loggers and other clients that did not send the message learn from
    // the signal who sent it and when.
    const uint timestamp = now();
    const uint self = m_connection->selfHandle();
    MessagePartList signalled = parts;
    MessagePart& header = signalled.first();
    header.insert(QStringLiteral("message-sender"), wrap(self));
    header.insert(QStringLiteral("message-sender-id"), wrap(m_connection->contacts().identifier(self)));
    header.insert(QStringLiteral("message-sent"), wrap(qint64(timestamp)));
    emit Sent(timestamp, type, text);
    emit MessageSent(signalled, flags, token);
    respond(type, text);
}

void EchoTextChannel::respond(uint type, const QString& text)
{
    m_connection->messaged(m_target);
    setChatState(m_target, Tp::ChannelChatStateComposing);
    QTimer::singleShot(0, this, [this, type, text]() {
        deliver(m_target, type, text);
        setChatState(m_target, Tp::ChannelChatStateActive);
    });
}

void EchoTextChannel::deliver(uint sender, uint type, const QString& text)
{
    if (m_closed)
        return;
    if (m_pending.size() >= maximumPending) {
        emit LostMessage();
        return;
    }
    Message message{m_nextMessage++, now(), type, text, QString(), sender};
    message.token = QStringLiteral("echo-%1").arg(message.id);
    m_pending << message;
    emit Received(message.id, message.timestamp, sender, message.type, 0, message.text);
    emit MessageReceived(partsOf(message));
}

void EchoTextChannel::setChatState(uint contact, uint state)
{
    if (m_closed || m_states.value(contact, Tp::ChannelChatStateInactive) == state)
        return;
    if (state == Tp::ChannelChatStateInactive)
        m_states.remove(contact);
    else
        m_states.insert(contact, state);
    emit ChatStateChanged(contact, state);
}

void EchoTextChannel::reopenedBy(uint initiator)
{
    m_requested = false;
    m_initiator = initiator;
}

bool EchoTextChannel::namesMessage(const QString& messageId) const
{
    // Ids and tokens carry the message's number: "7", "echo-7", "sent-7".
    QString number = messageId;
    // Prefixes are tested against the original id, so just one is removed: "echo-sent-7" leaves
    // "sent-7", which is no number and fails below.
    for (const QLatin1String prefix : {QLatin1String("echo-"), QLatin1String("sent-")}) {
        if (messageId.startsWith(prefix))
            number = messageId.mid(prefix.size());
    }
    bool isNumber = false;
    const uint id = number.toUInt(&isNumber);
    // The number must have been handed out already. With m_nextMessage at 8, "7" and "sent-7"
    // pass, "8" and "echo-0" do not. This does not say that the message is still pending.
    return isNumber && id >= 1 && id < m_nextMessage;
}

void EchoTextChannel::acknowledge(const Tp::UIntList& ids)
{
    // No signal for an empty list, which ListPendingMessages() passes when it clears an empty
    // queue.
    if (ids.isEmpty())
        return;
    for (uint id : ids) {
        for (int i = 0; i < m_pending.size(); ++i) {
            if (m_pending.at(i).id == id) {
                m_pending.removeAt(i);
                // Ids are unique in the queue, so the search ends with the first match; going on
                // after removeAt() would also skip the element that moved into its place.
                break;
            }
        }
    }
    emit PendingMessagesRemoved(ids);
}

// ---- Text -----------------------------------------------------------------

int EchoTextChannel::AcknowledgePendingMessages(const Tp::UIntList& IDs)
{
    // A closed channel answers every call with an error until it is gone:
    // calls sent before the client saw Closed may still reach it.
    if (m_closed)
        return Server::ErrorCode::Cancelled;
    // All or nothing: one unknown id fails the whole call.
    for (uint id : IDs) {
        const bool pending = std::any_of(m_pending.cbegin(), m_pending.cend(),
                                         [id](const Message& message) { return message.id == id; });
        if (!pending)
            return Server::ErrorCode::InvalidArgument;
    }
    acknowledge(IDs);
    return 0;
}

int EchoTextChannel::GetMessageTypes(Tp::UIntList& types)
{
    if (m_closed)
        return Server::ErrorCode::Cancelled;
    types = messageTypes();
    return 0;
}

int EchoTextChannel::ListPendingMessages(bool Clear, Tp::PendingTextMessageList& messages)
{
    if (m_closed)
        return Server::ErrorCode::Cancelled;
    Tp::UIntList ids;
    for (const Message& message : qAsConst(m_pending)) {
        messages << Tp::PendingTextMessage{message.id, message.timestamp, message.sender, message.type, 0,
                                           message.text};
        ids << message.id;
    }
    if (Clear)
        acknowledge(ids);
    return 0;
}

int EchoTextChannel::Send(uint Type, const QString& Text)
{
    if (m_closed)
        return Server::ErrorCode::Cancelled;
    if (!messageTypes().contains(Type))
        return Server::ErrorCode::InvalidArgument;
    MessagePart header;
    header.insert(QStringLiteral("message-type"), wrap(Type));
    MessagePart content;
    content.insert(QStringLiteral("content-type"), wrap(QStringLiteral("text/plain")));
    content.insert(QStringLiteral("content"), wrap(Text));
    sent(Type, Text, {header, content}, 0, QString());
    return 0;
}

// ---- Messages -------------------------------------------------------------

uint EchoTextChannel::deliveryReportingSupport()
{
    return 0; // no delivery reports
}

uint EchoTextChannel::messagePartSupportFlags()
{
    return 0; // plain text only, one part
}

QStringList EchoTextChannel::supportedContentTypes()
{
    return {QStringLiteral("text/plain")};
}

MessagePartListList EchoTextChannel::pendingMessages()
{
    MessagePartListList messages;
    for (const Message& message : qAsConst(m_pending))
        messages << partsOf(message);
    return messages;
}

int EchoTextChannel::GetPendingMessageContent(uint Message_ID, const Tp::UIntList& Parts,
                                              Tp::MessagePartContentMap& content)
{
    if (m_closed)
        return Server::ErrorCode::Cancelled;
    auto message = std::find_if(m_pending.cbegin(), m_pending.cend(),
                                [Message_ID](const Message& pending) { return pending.id == Message_ID; });
    if (message == m_pending.cend())
        return Server::ErrorCode::InvalidArgument;
    const MessagePartList parts = partsOf(*message);
    for (uint index : Parts) {
        // The first part (index 0) is the header, which has no content.
        if (index == 0 || index >= uint(parts.size()))
            return Server::ErrorCode::InvalidArgument;
    }
    for (uint index : Parts)
        content.insert(index, parts.at(int(index)).value(QStringLiteral("content")));
    return 0;
}

int EchoTextChannel::SendMessage(const MessagePartList& Message, uint Flags, QString& token)
{
    if (Message.size() < 2)
        return Server::ErrorCode::InvalidArgument;
    const uint type = Message.first().value(QStringLiteral("message-type"), wrap(0u)).variant().toUInt();
    if (!messageTypes().contains(type))
        return Server::ErrorCode::InvalidArgument;
    QString text;
    bool hasText = false;
    for (int i = 1; i < Message.size() && !hasText; ++i) {
        const MessagePart& part = Message.at(i);
        if (part.value(QStringLiteral("content-type")).variant().toString() == QLatin1String("text/plain")) {
            text = part.value(QStringLiteral("content")).variant().toString();
            hasText = true;
        }
    }
    if (!hasText)
        return Server::ErrorCode::NotImplemented; // only text/plain can be sent

    const QString messageToken = QStringLiteral("sent-%1").arg(m_nextMessage++);
    MessagePartList parts = Message;
    parts.first().insert(QStringLiteral("message-token"), wrap(messageToken));

    // A real network answers when it has taken the message; the echo network
    // takes it at the next turn of the event loop. The reply is held back
    // meanwhile, and its error form is sent if the channel closes first.
    //! [delayed-reply]
    // A call that reaches the channel after Close (sent before the client
    // saw Closed) would wait for an answer that never comes: refuse it.
    if (m_closed)
        return Server::ErrorCode::Cancelled;
    DelayedSend delayed;
    if (!m_messages->delayRequest(delayed.reply, delayed.errorReply, Server::ErrorCode::Cancelled)) {
        token = messageToken; // called directly, not through the bus: answer at once
        sent(type, text, parts, Flags, messageToken);
        return 0;
    }
    m_delayedSends.insert(messageToken, delayed);
    QTimer::singleShot(0, this, [this, type, text, parts, Flags, messageToken]() {
        if (!m_delayedSends.contains(messageToken))
            return;
        DelayedSend send = m_delayedSends.take(messageToken);
        QList<QVariant> arguments{messageToken};
        m_messages->sendReply(send.reply, arguments);
        sent(type, text, parts, Flags, messageToken);
    });
    return 0;
    //! [delayed-reply]
}

// ---- Download -------------------------------------------------------------

int EchoTextChannel::Download(const QString& Message_Id, const QString& url)
{
    if (m_closed)
        return Server::ErrorCode::Cancelled;
    return m_downloads->start(Message_Id, url);
}

int EchoTextChannel::Cancel(const QString& Message_Id)
{
    // Completed is emitted with the Cancelled code before this returns 0; an id without a running
    // download is an invalid argument.
    return m_downloads->cancel(Message_Id);
}

void EchoTextChannel::CancelAll()
{
    m_downloads->cancelAll();
}

int EchoTextChannel::SendReadReport(const QString& messageId, const QString& to, bool isRead)
{
    if (m_closed)
        return Server::ErrorCode::Cancelled;
    // A read report goes to the contact of this chat and names one of its
    // messages, by pending id or token; a message read while it still waits
    // in the queue is acknowledged.
    if (EchoContacts::normalize(to) != targetID() || !namesMessage(messageId))
        return Server::ErrorCode::InvalidArgument;
    auto message = std::find_if(m_pending.cbegin(), m_pending.cend(), [&messageId](const Message& pending) {
        return QString::number(pending.id) == messageId || pending.token == messageId;
    });
    if (isRead && message != m_pending.cend())
        acknowledge({message->id});
    return 0;
}

// ---- ChatState ------------------------------------------------------------

Tp::ChatStateMap EchoTextChannel::chatStates()
{
    return m_states;
}

int EchoTextChannel::SetChatState(uint State)
{
    if (m_closed)
        return Server::ErrorCode::Cancelled;
    // The library has refused Gone and states that do not exist. The echo
    // network takes every state; the user's own is shown like the others'.
    setChatState(m_connection->selfHandle(), State);
    return 0;
}
