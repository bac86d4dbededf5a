// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "robust-channel.h"

#include "robust-connection.h"

#include <telepathy-vesko/adaptors/channel-interface-download-adaptor.h>
#include <telepathy-vesko/adaptors/channel-interface-message-adaptor.h>
#include <telepathy-vesko/adaptors/channel-interface-progress-adaptor.h>
#include <telepathy-vesko/adaptors/channel-type-text-adaptor.h>
#include <telepathy-vesko/server/error-code.h>

#include <QDateTime>
#include <QTimer>
#include <QUrl>

namespace {

// Room is made before a message is added, so the queue holds at most 64: with ids 1 to 64 waiting,
// message 65 pushes out id 1.
const int pendingLimit = 64;

const QString textPlain = QStringLiteral("text/plain");

QDBusVariant variant(const QVariant& value)
{
    return QDBusVariant(value);
}

} // namespace

RobustChannel::RobustChannel(const QString& name, uint target, const QString& targetId, bool requested,
                             RobustConnection* connection)
    : AbstractChannel(name, connection)
    , m_connection(connection)
    , m_target(target)
    , m_targetId(targetId)
    , m_requested(requested)
{
    new Server::ChannelTypeTextAdaptor(this);
    // The only adaptor kept in a field, because delayed SendMessage replies are sent through it
    // later.
    m_messages = new Server::ChannelInterfaceMessageAdaptor(this);
    new Server::ChannelInterfaceDownloadAdaptor(this);
    new Server::ChannelInterfaceProgressAdaptor(this);
    // Text is not added here: it is the channel type, which channelType reports, while these are
    // the extra interfaces that the connection publishes with the channel.
    addInterface(QStringLiteral("org.freedesktop.Telepathy.Channel.Interface.Messages"));
    addInterface(QStringLiteral("org.freedesktop.Telepathy.Channel.Interface.Download"));
    addInterface(QStringLiteral("org.freedesktop.Telepathy.Channel.Interface.Progress"));
}

QString RobustChannel::channelType()
{
    return QStringLiteral("org.freedesktop.Telepathy.Channel.Type.Text");
}

uint RobustChannel::initiatorHandle()
{
    return m_connection->selfHandle();
}

QString RobustChannel::initiatorID()
{
    return m_connection->identifierOf(m_connection->selfHandle());
}

bool RobustChannel::requested()
{
    return m_requested;
}

uint RobustChannel::targetHandle()
{
    return m_target;
}

// The same number as contactHandleType in the connection, whose requests accept no other type.
uint RobustChannel::targetHandleType()
{
    return 1;
}

QString RobustChannel::targetID()
{
    return m_targetId;
}

int RobustChannel::Close()
{
    // The object lives on until the event loop deletes it, so a second Close can still arrive. It
    // succeeds without another Closed signal.
    if (m_closed)
        return 0;
    m_closed = true;
    // A delayed SendMessage must still get its one answer when the channel
    // goes away first.
    for (Delayed& delayed : m_delayed)
        m_messages->sendReply(delayed.errorReply);
    // A timer of one of these messages may still fire before the deletion; it then finds no key
    // and sends nothing.
    m_delayed.clear();
    stopService();
    // The connection compares the pointer and reads the object path, so it has to be told while
    // the channel still exists.
    m_connection->channelClosed(this);
    emit Closed();
    deleteLater();
    return 0;
}

QString RobustChannel::GetChannelType()
{
    return channelType();
}

void RobustChannel::GetHandle(uint& Target_Handle_Type, uint& Target_Handle)
{
    Target_Handle_Type = targetHandleType();
    Target_Handle = m_target;
}

// All or nothing: the ids are checked before the first is removed. With 3 and 4 pending, a call
// for 3 and 9 fails and keeps both. An empty list succeeds without a signal.
int RobustChannel::AcknowledgePendingMessages(const Tp::UIntList& IDs)
{
    for (uint id : IDs) {
        if (!m_pending.contains(id))
            return Server::ErrorCode::InvalidArgument;
    }
    for (uint id : IDs)
        m_pending.remove(id);
    if (!IDs.isEmpty())
        emit PendingMessagesRemoved(IDs);
    return 0;
}

int RobustChannel::GetMessageTypes(Tp::UIntList& types)
{
    types << 0 << 1 << 2; // normal, action, notice
    return 0;
}

// Flattens the stored header and body parts into plain text messages. The map is sorted by id, so
// the list runs from the lowest id up.
int RobustChannel::ListPendingMessages(bool Clear, Tp::PendingTextMessageList& messages)
{
    Tp::UIntList ids;
    for (auto it = m_pending.cbegin(); it != m_pending.cend(); ++it) {
        const MessagePart& header = it.value().first();
        Tp::PendingTextMessage message;
        message.identifier = it.key();
        message.unixTimestamp = header.value(QStringLiteral("message-received")).variant().toUInt();
        message.sender = m_target;
        message.messageType = header.value(QStringLiteral("message-type")).variant().toUInt();
        message.flags = 0;
        // Part 1 is the body. value(1) yields an empty part instead of failing if there is none.
        message.text = it.value().value(1).value(QStringLiteral("content")).variant().toString();
        messages << message;
        ids << it.key();
    }
    if (Clear && !ids.isEmpty()) {
        m_pending.clear();
        emit PendingMessagesRemoved(ids);
    }
    return 0;
}

// Queues a message as if the contact had sent it and announces it twice, once for the Text
// interface and once as message parts.
void RobustChannel::receive(uint type, const QString& text)
{
    if (m_pending.size() >= pendingLimit) {
        // Ids are handed out in rising order, so the first key of the sorted map is the message
        // that has waited longest.
        const uint oldest = m_pending.firstKey();
        m_pending.remove(oldest);
        emit PendingMessagesRemoved(Tp::UIntList() << oldest);
        emit LostMessage();
    }
    const uint id = m_nextMessageId++;
    const uint now = uint(QDateTime::currentSecsSinceEpoch());
    MessagePart header;
    header.insert(QStringLiteral("pending-message-id"), variant(id));
    header.insert(QStringLiteral("message-received"), variant(now));
    header.insert(QStringLiteral("message-sender"), variant(m_target));
    header.insert(QStringLiteral("message-type"), variant(type));
    MessagePart body;
    body.insert(QStringLiteral("content-type"), variant(textPlain));
    body.insert(QStringLiteral("content"), variant(text));
    const MessagePartList message{header, body};
    // Stored before the signals go out, so that whoever reacts to them can already find the
    // message by its id.
    m_pending.insert(id, message);
    emit Received(id, now, m_target, type, 0, text);
    emit MessageReceived(message);
}

int RobustChannel::Send(uint Type, const QString& Text)
{
    if (Type > 2)
        return Server::ErrorCode::InvalidArgument;
    // Sent precedes the echo, so a listener sees the message leave before it comes back.
    emit Sent(uint(QDateTime::currentSecsSinceEpoch()), Type, Text);
    receive(Type, Text);
    return 0;
}

uint RobustChannel::deliveryReportingSupport()
{
    return 0;
}

uint RobustChannel::messagePartSupportFlags()
{
    return 0;
}

MessagePartListList RobustChannel::pendingMessages()
{
    return m_pending.values();
}

QStringList RobustChannel::supportedContentTypes()
{
    return QStringList{textPlain};
}

int RobustChannel::GetPendingMessageContent(uint Message_ID, const Tp::UIntList& Parts,
                                            Tp::MessagePartContentMap& content)
{
    const auto it = m_pending.constFind(Message_ID);
    if (it == m_pending.cend())
        return Server::ErrorCode::InvalidArgument;
    for (uint part : Parts) {
        // Part 0 is the header and cannot be asked for. A message made by receive has two parts,
        // so 1 is the only number that passes.
        if (part == 0 || part >= uint(it->size()))
            return Server::ErrorCode::InvalidArgument;
        content.insert(part, it->at(int(part)).value(QStringLiteral("content")));
    }
    return 0;
}

int RobustChannel::SendMessage(const MessagePartList& Message, uint Flags, QString& token)
{
    // A header part and one text part is all this channel sends.
    if (Message.size() != 2 || Message.at(1).value(QStringLiteral("content-type")).variant() != QVariant(textPlain))
        return Server::ErrorCode::InvalidArgument;
    const QVariant text = Message.at(1).value(QStringLiteral("content")).variant();
    if (text.userType() != QMetaType::QString)
        return Server::ErrorCode::InvalidArgument;
    // A missing type counts as 0. The value must arrive as an unsigned integer: a signed 1 is
    // refused although the number would fit.
    const QVariant type = Message.at(0).value(QStringLiteral("message-type"), variant(0u)).variant();
    if (type.userType() != QMetaType::UInt || type.toUInt() > 2)
        return Server::ErrorCode::InvalidArgument;

    token = QStringLiteral("robust-%1").arg(m_nextToken++);
    const uint messageType = type.toUInt();
    const QString body = text.toString();

    if (body == QLatin1String("stall")) {
        // No timer is set for this text, so the call stays open for as long as m_stalled holds it.
        m_stalled << delayCurrentCall();
        return 0;
    }
    // The network "accepts" the message a moment later: the reply waits for
    // it. The text "fail" is refused by the network.
    Delayed delayed;
    // On false nothing is stored or scheduled, and the call ends here with just the token set.
    if (!m_messages->delayRequest(delayed.reply, delayed.errorReply, Server::ErrorCode::Cancelled))
        return 0;
    delayed.token = token;
    delayed.fails = body == QLatin1String("fail");
    // The counter has already moved on, so token robust-1 is stored under key 2. The key only has
    // to be unique, which the rising counter gives.
    const quint64 key = m_nextToken;
    m_delayed.insert(key, delayed);
    QTimer::singleShot(1, this, [this, key, Message, Flags, messageType, body] {
        if (!m_delayed.contains(key))
            return;
        // finishSend takes the entry out of the map, so its fields are copied first.
        const bool fails = m_delayed.value(key).fails;
        const QString sent = m_delayed.value(key).token;
        // The reply with the token goes out before MessageSent names that token, and before the
        // echo.
        finishSend(key);
        if (fails)
            return;
        emit MessageSent(Message, Flags, sent);
        receive(messageType, body);
    });
    return 0;
}

// Taking the entry out while answering it keeps to one reply for one call. A refused message gets
// the prepared error reply, any other gets its token as the single argument.
void RobustChannel::finishSend(quint64 key)
{
    Delayed delayed = m_delayed.take(key);
    if (delayed.fails) {
        m_messages->sendReply(delayed.errorReply);
        return;
    }
    QList<QVariant> arguments{delayed.token};
    m_messages->sendReply(delayed.reply, arguments);
}

// The url needs a scheme: "picture.png" parses as a relative url but is refused. An id that is
// already running succeeds without a second start.
int RobustChannel::Download(const QString& Message_Id, const QString& url)
{
    const QUrl location(url, QUrl::StrictMode);
    if (Message_Id.isEmpty() || !location.isValid() || location.scheme().isEmpty())
        return Server::ErrorCode::InvalidArgument;
    if (m_downloads.contains(Message_Id))
        return 0;
    m_downloads.insert(Message_Id);
    emit Started(Message_Id);
    emit ActualProgressState(1, 0, Message_Id);
    // Long enough for a client to cancel it.
    QTimer::singleShot(500, this, [this, Message_Id] { finishDownload(Message_Id, 0); });
    return 0;
}

// Ends a download with status 0 for done or 1 for cancelled. Removing the id doubles as the test,
// so a call for an id that is not running emits nothing. Progress ends at 100 when done and at 0
// when cancelled.
void RobustChannel::finishDownload(const QString& id, uint status)
{
    if (!m_downloads.remove(id))
        return;
    emit ActualProgressState(2, status == 0 ? 100 : 0, id);
    emit Completed(id, status);
}

int RobustChannel::Cancel(const QString& Message_Id)
{
    if (!m_downloads.contains(Message_Id))
        return Server::ErrorCode::InvalidArgument;
    finishDownload(Message_Id, 1);
    return 0;
}

void RobustChannel::CancelAll()
{
    // A copy of the ids, since finishDownload changes the set during the loop.
    const auto ids = m_downloads.values();
    for (const QString& id : ids)
        finishDownload(id, 1);
}

// Only checks the arguments; nothing is stored or signalled.
int RobustChannel::SendReadReport(const QString& messageId, const QString& to, bool isRead)
{
    Q_UNUSED(isRead)
    if (messageId.isEmpty() || to.isEmpty())
        return Server::ErrorCode::InvalidArgument;
    return 0;
}
