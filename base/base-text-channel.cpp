// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "base-text-channel.h"
#include "base-text-channel-p.h"

#include "base-connection.h"
#include "base-connection-p.h"
#include <telepathy-vesko/server/error-code.h>
#include <telepathy-vesko/server/logging-p.h>
#include <telepathy-vesko/server/pending-call.h>

#include <telepathy-vesko/adaptors/channel-interface-message-adaptor.h>
#include <telepathy-vesko/adaptors/channel-type-text-adaptor.h>

#include <QDateTime>

#include <TelepathyQt/Constants>

#include <list>
#include <unordered_map>

namespace Server {

namespace {

// Tp::ChannelTextMessageType and Tp::ChannelTextMessageFlag values.
enum : uint {
    TypeNormal = 0,
    TypeAction = 1,
    TypeNotice = 2,
    FlagNonTextContent = 2,
};

const QString messagesInterface = QStringLiteral("org.freedesktop.Telepathy.Channel.Interface.Messages");
const QString textType = QStringLiteral("org.freedesktop.Telepathy.Channel.Type.Text");
const QString textPlain = QStringLiteral("text/plain");
const QString contentTypeKey = QStringLiteral("content-type");
const QString contentKey = QStringLiteral("content");
const QString messageTypeKey = QStringLiteral("message-type");

struct Pending
{
    MessagePartList parts;
    Tp::PendingTextMessage text; // its identifier is the pending id
};

// The messages waiting for acknowledgement in the order they arrived, found
// by pending id. Ids start again at 1 once the counter wraps around, so
// their order is not the arrival's.
class PendingQueue
{
public:
    using const_iterator = std::list<Pending>::const_iterator;

    const_iterator begin() const { return m_inOrder.cbegin(); }
    const_iterator end() const { return m_inOrder.cend(); }
    int size() const { return int(m_inOrder.size()); }
    bool contains(uint id) const { return m_byId.count(id) != 0; }
    const Pending* find(uint id) const
    {
        const auto found = m_byId.find(id);
        return found == m_byId.end() ? nullptr : &*found->second;
    }
    void append(Pending pending)
    {
        const uint id = pending.text.identifier;
        m_inOrder.push_back(std::move(pending));
        m_byId.emplace(id, std::prev(m_inOrder.end()));
    }
    bool remove(uint id)
    {
        const auto found = m_byId.find(id);
        if (found == m_byId.end())
            return false;
        m_inOrder.erase(found->second);
        m_byId.erase(found);
        return true;
    }
    void clear()
    {
        m_inOrder.clear();
        m_byId.clear();
    }

private:
    std::list<Pending> m_inOrder;
    std::unordered_map<uint, std::list<Pending>::iterator> m_byId;
};

// A message that sendMessage() left for the network to confirm, and its call.
struct DelayedSending
{
    uint id;
    MessagePartList message;
    bool textView; // sent with Text.Send, whose reply has no token
    Server::PendingCall call;
};

} // namespace

class BaseTextChannelPrivate
{
public:
    static void setLastId(BaseTextChannel* channel, uint id) { channel->d->lastId = id; }

    uint nextId()
    {
        // Ids are unique among the messages still queued, also once the
        // counter wraps around; the queue is bounded, so one is free.
        do
            ++lastId;
        while (lastId == 0 || queue.contains(lastId));
        return lastId;
    }

    void remove(const Tp::UIntList& ids, BaseTextChannel* q)
    {
        Tp::UIntList removed;
        for (uint id : ids) {
            if (queue.remove(id))
                removed.append(id);
        }
        if (!removed.isEmpty())
            emit q->PendingMessagesRemoved(removed);
    }

    // What every call gets once the channel has closed: Cancelled, or
    // Disconnected when its connection has disconnected for good.
    int closedError() const
    {
        return hasFinished(connection) ? int(ErrorCode::Disconnected) : int(ErrorCode::Cancelled);
    }

    int send(const MessagePartList& message, uint flags, QString& token, bool textView);
    void announceSent(const MessagePartList& message, const QString& token);
    int indexOfDelayed(uint id) const
    {
        for (int i = 0; i < delayed.size(); ++i) {
            if (delayed.at(i).id == id)
                return i;
        }
        return -1;
    }

    BaseTextChannel* q = nullptr;
    BaseConnection* connection;
    uint target;
    bool requested;
    bool closed = false;
    int maximum = 1000;
    uint lastId = 0;
    Tp::UIntList types{TypeNormal, TypeAction, TypeNotice};
    PendingQueue queue;

    // Sendings left open by sendMessage(), oldest first.
    QList<DelayedSending> delayed;
    uint lastSending = 0;
    // While sendMessage() runs: the id delaySending() gave (0 before it is
    // called), and the outcome when the sending ended before it returned.
    struct Offer
    {
        uint id = 0;
        bool ended = false;
        int error = 0;
        QString token;
    };
    Offer* offer = nullptr;
    // Send() is running and calls SendMessage().
    bool viaSend = false;
};

int BaseTextChannelPrivate::send(const MessagePartList& message, uint flags, QString& token, bool textView)
{
    if (closed)
        return closedError();
    if (message.size() < 2)
        return ErrorCode::InvalidArgument;
    const uint type = message.first().value(messageTypeKey).variant().toUInt();
    if (!types.contains(type))
        return ErrorCode::InvalidArgument;
    bool hasText = false;
    for (int i = 1; i < message.size() && !hasText; ++i)
        hasText = message.at(i).value(contentTypeKey).variant().toString() == textPlain;
    if (!hasText)
        return ErrorCode::NotImplemented;

    QString sentToken;
    Offer mine;
    Offer* const outer = offer;
    offer = &mine;
    int error = q->sendMessage(message, flags, sentToken);
    offer = outer;
    if (closed) {
        // Closed while sendMessage() waited on the network: nothing is
        // announced, and a sending it left open is forgotten.
        return error ? error : closedError();
    }
    if (mine.id && mine.ended) {
        // Delayed and ended at once: as if sendMessage() had answered.
        error = mine.error;
        sentToken = mine.token;
    } else if (mine.id && !error) {
        delayed.append({mine.id, message, textView, q->delayCurrentCall()});
        return 0;
    }
    if (error)
        return error;
    token = sentToken;
    announceSent(message, sentToken);
    return 0;
}

void BaseTextChannelPrivate::announceSent(const MessagePartList& message, const QString& token)
{
    MessagePartList sent = message;
    MessagePart& header = sent.first();
    if (!token.isEmpty())
        header.insert(QStringLiteral("message-token"), QDBusVariant(token));
    // Loggers and other clients that did not send the message learn from
    // the signal who sent it and when.
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const uint self = connection->selfHandle();
    if (!header.contains(QStringLiteral("message-sender")))
        header.insert(QStringLiteral("message-sender"), QDBusVariant(self));
    if (!header.contains(QStringLiteral("message-sender-id"))) {
        header.insert(QStringLiteral("message-sender-id"),
                      QDBusVariant(connection->handles().identifier(Tp::HandleTypeContact, self)));
    }
    if (!header.contains(QStringLiteral("message-sent")))
        header.insert(QStringLiteral("message-sent"), QDBusVariant(now));
    emit q->Sent(uint(now), message.first().value(messageTypeKey).variant().toUInt(), BaseTextChannel::textOf(message));
    // Delivery reports are not offered, so no sending flag was acted on.
    emit q->MessageSent(sent, 0, token);
}

void setLastPendingMessageId(BaseTextChannel* channel, uint id)
{
    BaseTextChannelPrivate::setLastId(channel, id);
}

BaseTextChannel::BaseTextChannel(BaseConnection* connection, uint targetHandle, bool requested)
    : AbstractChannel(connection->channelName(QStringLiteral("text")), connection)
    , d(new BaseTextChannelPrivate)
{
    d->q = this;
    d->connection = connection;
    d->target = targetHandle;
    d->requested = requested;
    new ChannelTypeTextAdaptor(this);
    new ChannelInterfaceMessageAdaptor(this);
    addInterface(messagesInterface);
}

BaseTextChannel::~BaseTextChannel() = default;

BaseConnection* BaseTextChannel::connection() const
{
    return d->connection;
}

QVariantMap BaseTextChannel::immutableProperties()
{
    // The names are made once and shared by every channel's properties.
    static const QString prefix = messagesInterface + QLatin1Char('.');
    static const QString messageTypes = prefix + QLatin1String("MessageTypes");
    static const QString contentTypes = prefix + QLatin1String("SupportedContentTypes");
    static const QString partFlags = prefix + QLatin1String("MessagePartSupportFlags");
    static const QString reporting = prefix + QLatin1String("DeliveryReportingSupport");
    QVariantMap properties = AbstractChannel::immutableProperties();
    properties.insert(messageTypes, QVariant::fromValue(d->types));
    properties.insert(contentTypes, supportedContentTypes());
    properties.insert(partFlags, messagePartSupportFlags());
    properties.insert(reporting, deliveryReportingSupport());
    return properties;
}

uint BaseTextChannel::messageReceived(const QString& text, uint type)
{
    return messageReceived(0, text, type);
}

uint BaseTextChannel::messageReceived(uint sender, const QString& text, uint type)
{
    MessagePart header;
    if (sender)
        header.insert(QStringLiteral("message-sender"), QDBusVariant(sender));
    if (type != TypeNormal)
        header.insert(messageTypeKey, QDBusVariant(type));
    MessagePart content;
    content.insert(contentTypeKey, QDBusVariant(textPlain));
    content.insert(contentKey, QDBusVariant(text));
    return messageReceived(MessagePartList{header, content});
}

uint BaseTextChannel::messageReceived(const MessagePartList& message)
{
    if (d->closed)
        return 0;
    if (d->queue.size() >= d->maximum) {
        emit LostMessage();
        return 0;
    }
    MessagePartList parts = message;
    if (parts.isEmpty())
        parts.append(MessagePart());
    MessagePart& header = parts.first();
    const uint id = d->nextId();
    header.insert(QStringLiteral("pending-message-id"), QDBusVariant(id));
    // Without a sender, a chat's message is from its contact; a room's has
    // none.
    if (!header.contains(QStringLiteral("message-sender")) && targetHandleType() == Tp::HandleTypeContact)
        header.insert(QStringLiteral("message-sender"), QDBusVariant(d->target));
    if (header.contains(QStringLiteral("message-sender")) && !header.contains(QStringLiteral("message-sender-id"))) {
        const uint sender = header.value(QStringLiteral("message-sender")).variant().toUInt();
        header.insert(QStringLiteral("message-sender-id"),
                      QDBusVariant(d->connection->handles().identifier(Tp::HandleTypeContact, sender)));
    }
    if (!header.contains(QStringLiteral("message-received")))
        header.insert(QStringLiteral("message-received"), QDBusVariant(QDateTime::currentSecsSinceEpoch()));

    uint flags = 0;
    for (int i = 1; i < parts.size(); ++i) {
        if (parts.at(i).value(contentTypeKey).variant().toString() != textPlain)
            flags |= FlagNonTextContent;
    }
    const Tp::PendingTextMessage text{id,
                                      uint(header.value(QStringLiteral("message-received")).variant().toLongLong()),
                                      header.value(QStringLiteral("message-sender")).variant().toUInt(),
                                      header.value(messageTypeKey).variant().toUInt(),
                                      flags,
                                      textOf(parts)};
    d->queue.append(Pending{parts, text});
    emit Received(text.identifier, text.unixTimestamp, text.sender, text.messageType, text.flags, text.text);
    emit MessageReceived(parts);
    return id;
}

int BaseTextChannel::pendingMessageCount() const
{
    return d->queue.size();
}

int BaseTextChannel::maximumPendingMessages() const
{
    return d->maximum;
}

void BaseTextChannel::setMaximumPendingMessages(int maximum)
{
    d->maximum = qMax(1, maximum);
}

void BaseTextChannel::setMessageTypes(const Tp::UIntList& types)
{
    d->types = types;
}

QString BaseTextChannel::textOf(const MessagePartList& message)
{
    for (int i = 1; i < message.size(); ++i) {
        const MessagePart& part = message.at(i);
        if (part.value(contentTypeKey).variant().toString() == textPlain)
            return part.value(contentKey).variant().toString();
    }
    return QString();
}

QString BaseTextChannel::channelType()
{
    return textType;
}

uint BaseTextChannel::initiatorHandle()
{
    return d->requested ? d->connection->selfHandle() : d->target;
}

QString BaseTextChannel::initiatorID()
{
    return d->connection->handles().identifier(Tp::HandleTypeContact, initiatorHandle());
}

bool BaseTextChannel::requested()
{
    return d->requested;
}

uint BaseTextChannel::targetHandle()
{
    return d->target;
}

uint BaseTextChannel::targetHandleType()
{
    return Tp::HandleTypeContact;
}

QString BaseTextChannel::targetID()
{
    return d->connection->handles().identifier(targetHandleType(), d->target);
}

int BaseTextChannel::Close()
{
    if (d->closed)
        return 0;
    d->closed = true;
    d->queue.clear();
    const QList<DelayedSending> delayed = std::move(d->delayed);
    d->delayed.clear();
    for (DelayedSending sending : delayed)
        sending.call.fail(d->closedError());
    emit Closed();
    return 0;
}

QString BaseTextChannel::GetChannelType()
{
    return textType;
}

void BaseTextChannel::GetHandle(uint& Target_Handle_Type, uint& Target_Handle)
{
    Target_Handle_Type = targetHandleType();
    Target_Handle = d->target;
}

int BaseTextChannel::AcknowledgePendingMessages(const Tp::UIntList& IDs)
{
    if (d->closed)
        return d->closedError();
    // All or nothing: one unknown id fails the whole call.
    for (uint id : IDs) {
        if (!d->queue.contains(id))
            return ErrorCode::InvalidArgument;
    }
    d->remove(IDs, this);
    return 0;
}

int BaseTextChannel::GetMessageTypes(Tp::UIntList& types)
{
    if (d->closed)
        return d->closedError();
    types = d->types;
    return 0;
}

int BaseTextChannel::ListPendingMessages(bool Clear, Tp::PendingTextMessageList& messages)
{
    if (d->closed)
        return d->closedError();
    Tp::UIntList ids;
    ids.reserve(d->queue.size());
    messages.reserve(d->queue.size());
    for (const Pending& pending : d->queue) {
        messages.append(pending.text);
        ids.append(pending.text.identifier);
    }
    if (Clear)
        d->remove(ids, this);
    return 0;
}

int BaseTextChannel::Send(uint Type, const QString& Text)
{
    if (d->closed)
        return d->closedError();
    MessagePart header;
    header.insert(messageTypeKey, QDBusVariant(Type));
    MessagePart content;
    content.insert(contentTypeKey, QDBusVariant(textPlain));
    content.insert(contentKey, QDBusVariant(Text));
    QString token;
    // Through SendMessage(), which a subclass may have taken over; the reply
    // of a delayed sending is then Send's, without a token.
    d->viaSend = true;
    const int error = SendMessage(MessagePartList{header, content}, 0, token);
    d->viaSend = false;
    return error;
}

uint BaseTextChannel::deliveryReportingSupport()
{
    return 0;
}

uint BaseTextChannel::messagePartSupportFlags()
{
    return 0;
}

MessagePartListList BaseTextChannel::pendingMessages()
{
    MessagePartListList messages;
    messages.reserve(d->queue.size());
    for (const Pending& pending : d->queue)
        messages.append(pending.parts);
    return messages;
}

QStringList BaseTextChannel::supportedContentTypes()
{
    static const QStringList types{textPlain};
    return types;
}

int BaseTextChannel::GetPendingMessageContent(uint Message_ID, const Tp::UIntList& Parts,
                                              Tp::MessagePartContentMap& content)
{
    if (d->closed)
        return d->closedError();
    const Pending* found = d->queue.find(Message_ID);
    if (!found)
        return ErrorCode::InvalidArgument;
    const MessagePartList& parts = found->parts;
    for (uint index : Parts) {
        // Part 0 is the header, which has no content.
        if (index == 0 || index >= uint(parts.size()))
            return ErrorCode::InvalidArgument;
    }
    for (uint index : Parts)
        content.insert(index, parts.at(int(index)).value(contentKey));
    return 0;
}

int BaseTextChannel::SendMessage(const MessagePartList& Message, uint Flags, QString& token)
{
    const bool textView = d->viaSend;
    d->viaSend = false;
    return d->send(Message, Flags, token, textView);
}

uint BaseTextChannel::delaySending()
{
    if (!d->offer) {
        qCWarning(lcVesko).noquote() << "delaySending() on" << logged(getObjectPath())
                                     << "outside sendMessage(); nothing is delayed";
        return 0;
    }
    if (!d->offer->id) {
        do
            ++d->lastSending;
        while (d->lastSending == 0 || d->indexOfDelayed(d->lastSending) >= 0);
        d->offer->id = d->lastSending;
    }
    return d->offer->id;
}

bool BaseTextChannel::finishSending(uint sending, const QString& token)
{
    if (d->offer && sending && sending == d->offer->id) {
        if (d->offer->ended)
            return false;
        d->offer->ended = true;
        d->offer->token = token;
        return true;
    }
    const int index = d->indexOfDelayed(sending);
    if (index < 0)
        return false;
    DelayedSending ended = d->delayed.takeAt(index);
    // The same order as for a message sent at once: the signals, then the reply.
    d->announceSent(ended.message, token);
    if (ended.textView)
        ended.call.finish();
    else
        ended.call.finish(token);
    return true;
}

bool BaseTextChannel::failSending(uint sending, int error)
{
    if (!error)
        error = ErrorCode::NetworkError;
    if (d->offer && sending && sending == d->offer->id) {
        if (d->offer->ended)
            return false;
        d->offer->ended = true;
        d->offer->error = error;
        return true;
    }
    const int index = d->indexOfDelayed(sending);
    if (index < 0)
        return false;
    d->delayed.takeAt(index).call.fail(error);
    return true;
}

} // namespace Server
