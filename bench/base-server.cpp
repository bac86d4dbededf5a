// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

// The base classes against the abstract path: one connection manager's
// connection and text channel, written once on BaseConnection and
// BaseTextChannel (default) and once by hand on the abstract classes
// (--abstract), doing the same work: contact handles normalised by case
// folding, InspectHandles, RequestHandles, and SendMessage announced with
// Sent and MessageSent. With --channels N the base connection opens N text
// channels (to N contacts) and Emit hands the last one received messages;
// CreateChannel opens more.
//   vesko-bench-base [--abstract] [--channels N]
#include "bench-support.h"

#include <telepathy-vesko/adaptors/channel-interface-message-adaptor.h>
#include <telepathy-vesko/adaptors/channel-type-text-adaptor.h>
#include <telepathy-vesko/server/abstract-channel-interface-message.h>
#include <telepathy-vesko/server/abstract-channel-type-text.h>
#include <telepathy-vesko/server/abstract-channel.h>
#include <telepathy-vesko/server/abstract-connection.h>
#include <telepathy-vesko/base/base-connection.h>
#include <telepathy-vesko/base/base-text-channel.h>
#include <telepathy-vesko/server/register-types.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QHash>
#include <QVector>

#include <TelepathyQt/Constants>
#include <TelepathyQt/Types>

namespace {

// ---- on the base classes ---------------------------------------------------

class BaseChannel : public Server::BaseTextChannel
{
public:
    using BaseTextChannel::BaseTextChannel;

protected:
    // Filling in the token and returning 0 for success is all this override does. It emits no
    // signal, whereas the hand-written SendMessage further down makes its own checks and emits
    // Sent and MessageSent itself.
    int sendMessage(const MessagePartList&, uint, QString& token) override
    {
        token = Bench::messageToken();
        return 0;
    }
};

class BaseBenchConnection : public Server::BaseConnection
{
public:
    // The order matters: the contact type and its normaliser are added before identifiers are
    // stored under it, and the identifiers are stored before one of them is named as self. That
    // one is at index 1, the second, in line with the self handle 2 of the abstract connection.
    explicit BaseBenchConnection(QObject* parent)
        : BaseConnection(QStringLiteral("benchcm"), QStringLiteral("bench"), QStringLiteral("base"), parent)
    {
        handles().addHandleType(Tp::HandleTypeContact, Server::HandleRepository::caseFolded);
        for (const QString& id : Bench::identifiers())
            handles().ensureHandle(Tp::HandleTypeContact, id);
        setSelfIdentifier(Bench::identifiers().at(1));
        addRequestableChannelClass(TP_QT_IFACE_CHANNEL_TYPE_TEXT, Tp::HandleTypeContact);
    }

protected:
    // A channel is returned for every request, so the error argument is left unnamed and
    // untouched.
    Server::AbstractChannel* createChannel(const ChannelRequest& request, int&) override
    {
        return new BaseChannel(this, request.targetHandle, request.requested);
    }
};

// ---- by hand on the abstract classes ---------------------------------------

// The handle table every connection manager on the abstract classes writes.
class Contacts
{
public:
    static QString normalize(const QString& id)
    {
        const QString folded = id.trimmed().toLower();
        for (const QChar c : folded) {
            if (c.isSpace())
                return QString();
        }
        return folded;
    }
    // Returns 0 for a refused identifier. Real handles start at 1, so 0 cannot be mistaken for
    // one.
    uint ensure(const QString& id)
    {
        const QString normalized = normalize(id);
        return normalized.isEmpty() ? 0 : ensureNormalized(normalized);
    }
    // Expects an identifier that normalize() has already accepted; it does not check again. A
    // known one gets its old handle back. A new one is appended first, and its handle is the size
    // after that: with two identifiers stored, the third lands at index 2 and gets handle 3.
    uint ensureNormalized(const QString& normalized)
    {
        auto found = m_handles.constFind(normalized);
        if (found != m_handles.constEnd())
            return *found;
        m_ids.append(normalized);
        m_handles.insert(normalized, uint(m_ids.size()));
        return uint(m_ids.size());
    }
    // Handles run from 1 to the number of identifiers without gaps, since none is ever removed, so
    // a range check is enough.
    bool valid(uint handle) const { return handle >= 1 && handle <= uint(m_ids.size()); }
    // The handle must have passed valid(): handle 0 would turn into index -1.
    QString id(uint handle) const { return m_ids.at(int(handle - 1)); }

private:
    // The two containers are inverses of each other: m_handles maps an identifier to its handle,
    // and m_ids holds it at that handle minus one. ensureNormalized() adds to both together, and
    // they must stay in step.
    QHash<QString, uint> m_handles;
    QVector<QString> m_ids;
};

class AbstractBenchConnection : public Server::AbstractConnection
{
public:
    // Filling the table here is what gives meaning to the fixed handles used below: 2 for self and
    // 3 for the target of the channel.
    explicit AbstractBenchConnection(QObject* parent)
        : AbstractConnection(QStringLiteral("benchcm"), QStringLiteral("bench"), QStringLiteral("abstract"), parent)
    {
        for (const QString& id : Bench::identifiers())
            contacts.ensure(id);
    }

    Contacts contacts;

    void Connect() override {}
    void Disconnect() override {}
    uint GetStatus() override { return Tp::ConnectionStatusConnected; }
    uint selfHandle() override { return 2; }
    // Works in two passes, so that a refused identifier leaves the table as it was. For "A@x"
    // followed by "b c" the call returns 422 and no handle is created for "a@x". The output list
    // is assigned only on success.
    int RequestHandles(uint Handle_Type, const QStringList& Identifiers, Tp::UIntList& list) override
    {
        if (Handle_Type != Tp::HandleTypeContact)
            return 411;
        QVector<QString> normalized;
        normalized.reserve(Identifiers.size());
        for (const QString& id : Identifiers) {
            normalized.append(Contacts::normalize(id));
            if (normalized.constLast().isEmpty())
                return 422;
        }
        Tp::UIntList handles;
        handles.reserve(normalized.size());
        // qAsConst keeps the range loop from detaching the implicitly shared vector. Handles come
        // out in the order of the identifiers, and two spellings of one contact give the same
        // handle twice.
        for (const QString& id : qAsConst(normalized))
            handles.append(contacts.ensureNormalized(id));
        list = handles;
        return 0;
    }
    int HoldHandles(uint, const Tp::UIntList&) override { return 0; }
    // All handles are checked before any is looked up, because Contacts::id() relies on a valid
    // one. One bad handle therefore fails the whole call and leaves the output list untouched.
    int InspectHandles(uint Handle_Type, const Tp::UIntList& Handles, QStringList& list) override
    {
        if (Handle_Type != Tp::HandleTypeContact)
            return Bench::invalidArgumentCode;
        for (uint handle : Handles) {
            if (!contacts.valid(handle))
                return 422;
        }
        QStringList ids;
        ids.reserve(Handles.size());
        for (uint handle : Handles)
            ids.append(contacts.id(handle));
        list = ids;
        return 0;
    }
    int ReleaseHandles(uint, const Tp::UIntList&) override { return 0; }
    QStringList contactAttributeInterfaces() override { return {}; }
    int GetContactAttributes(Tp::UIntList, const QStringList&, bool, Tp::ContactAttributesMap&) override { return 411; }
    // Channel requests over the bus are refused with a nonzero code, and so are those to
    // EnsureChannel; main constructs the one channel directly.
    int CreateChannel(const Tp::QualifiedPropertyValueMap&, QDBusObjectPath&, Tp::QualifiedPropertyValueMap&) override
    {
        return 411;
    }
    int EnsureChannel(const Tp::QualifiedPropertyValueMap&, bool&, QDBusObjectPath&,
                      Tp::QualifiedPropertyValueMap&) override
    {
        return 411;
    }
    ChannelDetailsList channels() override { return {}; }
    RequestableChannelClassList requestableChannelClasses() override { return {}; }
};

// One object implements the channel itself and two of its interfaces: the abstract bases supply
// the virtual methods overridden here, and the two adaptors made in the constructor are given this
// object to work on.
class AbstractBenchChannel : public Server::AbstractChannel,
                             public Server::AbstractChannelTypeText,
                             public Server::AbstractChannelInterfaceMessage
{
    Q_OBJECT

public:
    explicit AbstractBenchChannel(AbstractBenchConnection* connection)
        : AbstractChannel(QStringLiteral("text1"), connection)
        , m_connection(connection)
    {
        // Both adaptors are created in the constructor, so they exist by the time main calls
        // startService() on the channel. Messages has to be added to the interface list by hand;
        // Text is reported through channelType() instead.
        new Server::ChannelTypeTextAdaptor(this);
        new Server::ChannelInterfaceMessageAdaptor(this);
        addInterface(TP_QT_IFACE_CHANNEL_INTERFACE_MESSAGES);
    }

    QString channelType() override { return TP_QT_IFACE_CHANNEL_TYPE_TEXT; }
    uint initiatorHandle() override { return 2; }
    QString initiatorID() override { return m_connection->contacts.id(2); }
    bool requested() override { return true; }
    // The same contact that main requests on the base-class path, so both variants serve a channel
    // to handle 3.
    uint targetHandle() override { return 3; }
    uint targetHandleType() override { return Tp::HandleTypeContact; }
    QString targetID() override { return m_connection->contacts.id(3); }
    int Close() override { return 0; }
    QString GetChannelType() override { return channelType(); }
    void GetHandle(uint& Target_Handle_Type, uint& Target_Handle) override
    {
        Target_Handle_Type = targetHandleType();
        Target_Handle = targetHandle();
    }

    int AcknowledgePendingMessages(const Tp::UIntList&) override { return 0; }
    int GetMessageTypes(Tp::UIntList& types) override
    {
        types = m_types;
        return 0;
    }
    int ListPendingMessages(bool, Tp::PendingTextMessageList&) override { return 0; }
    int Send(uint, const QString&) override { return 0; }

    uint deliveryReportingSupport() override { return 0; }
    uint messagePartSupportFlags() override { return 0; }
    MessagePartListList pendingMessages() override { return {}; }
    QStringList supportedContentTypes() override { return {QStringLiteral("text/plain")}; }
    int GetPendingMessageContent(uint, const Tp::UIntList&, Tp::MessagePartContentMap&) override { return 0; }
    // Part 0 is the header and the rest are bodies, so fewer than two parts cannot form a message.
    // Every refusal comes before the token is set or a signal is emitted, so a rejected message
    // has no outward effect but its error code.
    int SendMessage(const MessagePartList& Message, uint, QString& token) override
    {
        // The checks and announcements every text channel makes.
        if (Message.size() < 2)
            return 428;
        // A header without "message-type" yields a default variant, which converts to 0. As 0 is
        // in m_types, such a message is accepted as type 0.
        const uint type = Message.first().value(QStringLiteral("message-type")).variant().toUInt();
        if (!m_types.contains(type))
            return 428;
        QString text;
        bool hasText = false;
        // Starts at 1 to skip the header and stops at the first text/plain part. The separate flag
        // lets an empty text count as found: content "" is sent, while a message with just
        // text/html is refused.
        for (int i = 1; i < Message.size() && !hasText; ++i) {
            if (Message.at(i).value(QStringLiteral("content-type")).variant().toString() == QLatin1String("text/plain")) {
                text = Message.at(i).value(QStringLiteral("content")).variant().toString();
                hasText = true;
            }
        }
        if (!hasText)
            return 411;
        token = Bench::messageToken();
        // The argument is const, so the token goes into a copy. insert() replaces an existing
        // entry: a header that arrives with "client-token-0001" is announced with the server's
        // token, the same one the caller gets back.
        MessagePartList sent = Message;
        sent.first().insert(QStringLiteral("message-token"), QDBusVariant(token));
        Q_EMIT Sent(uint(QDateTime::currentSecsSinceEpoch()), type, text);
        Q_EMIT MessageSent(sent, 0, token);
        return 0;
    }

Q_SIGNALS:
    void LostMessage();
    void Received(uint ID, uint Timestamp, uint Sender, uint Type, uint Flags, const QString& Text);
    void SendError(uint Error, uint Timestamp, uint Type, const QString& Text);
    void Sent(uint Timestamp, uint Type, const QString& Text);
    void MessageReceived(const MessagePartList& Message);
    void MessageSent(const MessagePartList& Content, uint Flags, const QString& Message_Token);
    void PendingMessagesRemoved(const Tp::UIntList& Message_IDs);

private:
    AbstractBenchConnection* m_connection;
    // Both what GetMessageTypes reports and what SendMessage accepts, so a type added here is
    // advertised and allowed at once.
    Tp::UIntList m_types{0, 1, 2};
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Bench::quitWhenStdinCloses(&app);
    Tp::registerTypes();
    Server::registerTypes();

    Server::AbstractConnection* connection = nullptr;
    Server::AbstractChannel* channel = nullptr;
    if (app.arguments().contains(QStringLiteral("--abstract"))) {
        auto* abstract = new AbstractBenchConnection(&app);
        abstract->startService();
        channel = new AbstractBenchChannel(abstract);
        channel->startService();
        connection = abstract;
    } else {
        auto* base = new BaseBenchConnection(&app);
        base->startService();
        base->Connect();
        while (base->status() != Tp::ConnectionStatusConnected)
            QCoreApplication::processEvents();
        // As in the other servers: one channel first, untimed.
        channel = base->ensureChannel(TP_QT_IFACE_CHANNEL_TYPE_TEXT, Tp::HandleTypeContact, 3);
        const int channelCount = Bench::intOption(app.arguments(), QStringLiteral("--channels"), 0);
        Bench::StartMeter meter(channelCount);
        for (int i = 0; i < channelCount; ++i) {
            const uint contact =
                base->handles().ensureHandle(Tp::HandleTypeContact, QStringLiteral("peer%1@example.com").arg(i));
            channel = base->ensureChannel(TP_QT_IFACE_CHANNEL_TYPE_TEXT, Tp::HandleTypeContact, contact);
            meter.started(i + 1);
        }
        if (channelCount > 1)
            meter.report("channels", channelCount);
        connection = base;
    }
    auto* text = qobject_cast<Server::BaseTextChannel*>(channel);
    if (text)
        text->setMaximumPendingMessages(1 << 30);
    Bench::Control control([channel, text](uint count) {
        const MessagePartList message = Bench::receivedMessage<MessagePart, MessagePartList>();
        for (uint i = 0; i < count; ++i) {
            if (text)
                text->messageReceived(message);
            else
                emit static_cast<AbstractBenchChannel*>(channel)->MessageReceived(message);
        }
    });
    control.publish(QDBusConnection(connection->getBusName()));
    Bench::reportReady(connection->getBusName(), connection->getObjectPath(), channel->getObjectPath());
    return app.exec();
}

#include "base-server.moc"
