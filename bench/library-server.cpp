// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

// The benchmark server built on this library: a connection answering
// InspectHandles, GetInterfaces and its properties, and a channel with the
// Messages interface answering SendMessage and its properties, all through
// the library's adaptors. Beside its reply, SendMessage sends MessageSent and
// Type.Text's Sent, as Telepathy-Qt's service classes do.
//   vesko-bench-library [--channels N] [--connections N]
#include "bench-support.h"

#include <telepathy-vesko/adaptors/channel-interface-message-adaptor.h>
#include <telepathy-vesko/adaptors/channel-type-text-adaptor.h>
#include <telepathy-vesko/server/abstract-channel-interface-message.h>
#include <telepathy-vesko/server/abstract-channel-type-text.h>
#include <telepathy-vesko/server/abstract-channel.h>
#include <telepathy-vesko/server/abstract-connection.h>
#include <telepathy-vesko/server/register-types.h>

#include <QCoreApplication>

#include <TelepathyQt/Types>

namespace {

// Only InspectHandles does any work here; the other methods return constants, so that a measured
// call shows the cost of the layer around it. The methods with an int result return 0 for success
// and an error code otherwise, and those that return an error leave their out-parameters
// untouched.
class BenchConnection : public Server::AbstractConnection
{
    Q_OBJECT

public:
    BenchConnection(const QString& name, QObject* parent)
        : Server::AbstractConnection(QStringLiteral("benchcm"), QStringLiteral("bench"), name, parent)
    {
    }

    void Connect() override {}
    void Disconnect() override {}
    uint GetStatus() override { return 0; }
    uint selfHandle() override { return 1; }
    int RequestHandles(uint, const QStringList&, Tp::UIntList&) override { return 411; }
    int HoldHandles(uint, const Tp::UIntList&) override { return 0; }
    // Has three outcomes, chosen by the handle type: a list answered at once, the same list
    // answered later, or an error code. The type is checked before the handles are looked at, so a
    // wrong type fails even with an empty list.
    int InspectHandles(uint Handle_Type, const Tp::UIntList& Handles, QStringList& list) override
    {
        if (Handle_Type == Bench::delayedHandleType) {
            // Both captures are evaluated now, while the call is still being handled:
            // delayCurrentCall() has to run before this method returns, and the identifiers are
            // computed while the reference to Handles is still valid. The queued connection then
            // runs finish() from the event loop, with this object as context, so the lambda is
            // dropped if the connection is destroyed first.
            QMetaObject::invokeMethod(
                this, [call = delayCurrentCall(), identifiers = Bench::inspect(Handles)]() mutable {
                    call.finish(identifiers);
                },
                Qt::QueuedConnection);
            // The list stays unfilled here; the identifiers reach the caller through finish().
            return 0;
        }
        if (Handle_Type != Bench::contactHandleType)
            return Bench::invalidArgumentCode;
        list = Bench::inspect(Handles);
        return 0;
    }
    int ReleaseHandles(uint, const Tp::UIntList&) override { return 0; }
    QStringList contactAttributeInterfaces() override { return {}; }
    int GetContactAttributes(Tp::UIntList, const QStringList&, bool, Tp::ContactAttributesMap&) override
    {
        return 411;
    }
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

// Qt allows only one QObject base and wants it listed first, so AbstractChannel leads and the
// signals of the text and message interfaces are declared in this class.
class BenchChannel : public Server::AbstractChannel,
                     public Server::AbstractChannelTypeText,
                     public Server::AbstractChannelInterfaceMessage
{
    Q_OBJECT

public:
    BenchChannel(const QString& name, BenchConnection* connection)
        : Server::AbstractChannel(name, connection)
    {
        // Attached in the constructor, so both adaptors are in place before main() calls
        // startService().
        new Server::ChannelTypeTextAdaptor(this);
        new Server::ChannelInterfaceMessageAdaptor(this);
        addInterface(QStringLiteral("org.freedesktop.Telepathy.Channel.Interface.Messages"));
    }

    void emitReceived(uint count)
    {
        // Built once, outside the loop, so that each further signal adds the cost of sending and
        // not of building the message. A count of 0 sends nothing.
        const MessagePartList message = Bench::receivedMessage<MessagePart, MessagePartList>();
        for (uint i = 0; i < count; ++i)
            Q_EMIT MessageReceived(message);
    }

    QString channelType() override { return QStringLiteral("org.freedesktop.Telepathy.Channel.Type.Text"); }
    uint initiatorHandle() override { return 1; }
    QString initiatorID() override { return Bench::identifiers().at(1); }
    bool requested() override { return true; }
    uint targetHandle() override { return 2; }
    uint targetHandleType() override { return Bench::contactHandleType; }
    QString targetID() override { return Bench::identifiers().at(2); }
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
        types = sendableMessageTypes();
        return 0;
    }
    int ListPendingMessages(bool, Tp::PendingTextMessageList&) override { return 0; }
    int Send(uint, const QString&) override { return 0; }

    Tp::UIntList sendableMessageTypes() const override { return {Bench::normalMessageType}; }
    uint deliveryReportingSupport() override { return 0; }
    uint messagePartSupportFlags() override { return 0; }
    MessagePartListList pendingMessages() override { return {}; }
    QStringList supportedContentTypes() override { return {QStringLiteral("text/plain")}; }
    int GetPendingMessageContent(uint, const Tp::UIntList&, Tp::MessagePartContentMap&) override { return 0; }
    // The token is set first because MessageSent carries it too. The incoming message is const, so
    // sentMessage() stamps a copy, and both signals carry the timestamp of that one stamp. A
    // message with type 0 in its header and a text/plain part "hi" gives Sent with type 0 and
    // "hi"; without such a part the text is empty.
    int SendMessage(const MessagePartList& Message, uint Flags, QString& token) override
    {
        token = Bench::messageToken();
        const Bench::SentMessage<MessagePartList> sent = Bench::sentMessage(Message);
        Q_EMIT Sent(sent.timestamp, sent.type, sent.text);
        Q_EMIT MessageSent(sent.content, Flags, token);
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
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The notifier needs a running event loop, so closed input takes effect only once app.exec()
    // runs, after the start-up measurements.
    Bench::quitWhenStdinCloses(&app);
    // The integrator registers Telepathy-Qt's D-Bus types, then the library's.
    Tp::registerTypes();
    Server::registerTypes();

    const QStringList arguments = app.arguments();
    const int channelCount = Bench::intOption(arguments, QStringLiteral("--channels"), 1);
    const int connectionCount = Bench::intOption(arguments, QStringLiteral("--connections"), 1);

    // Keeps the last connection created, which then owns every channel: with --connections 3 the
    // channels belong to c2.
    BenchConnection* connection = nullptr;
    Bench::StartMeter connectionsMeter(connectionCount);
    for (int i = 0; i < connectionCount; ++i) {
        connection = new BenchConnection(QStringLiteral("c%1").arg(i), &app);
        connection->startService();
        // started() expects the number of objects already up, hence i + 1: the hundredth object
        // closes the first batch.
        connectionsMeter.started(i + 1);
    }
    if (connectionCount > 1)
        connectionsMeter.report("connections", connectionCount);

    // One channel first, untimed: what the first channel of a class costs
    // once (meta-object and QtDBus caches) is not a cost per channel.
    (new BenchChannel(QStringLiteral("warmup"), connection))->startService();
    // Constructed after the warm-up channel, because the constructor takes the baselines for time
    // and memory.
    Bench::StartMeter channelsMeter(channelCount);
    BenchChannel* channel = nullptr;
    for (int i = 0; i < channelCount; ++i) {
        channel = new BenchChannel(QStringLiteral("chan%1").arg(i), connection);
        channel->startService();
        channelsMeter.started(i + 1);
    }
    if (channelCount > 1)
        channelsMeter.report("channels", channelCount);

    // The lambda holds the pointer to the last channel, so Emit sends from that one however many
    // were started. The control object lives on the stack of main() and stays registered while
    // app.exec() runs.
    Bench::Control control([channel](uint count) { channel->emitReceived(count); });
    // This constructor looks up an open connection by name instead of opening a new one, so it has
    // to come after startService().
    control.publish(QDBusConnection(connection->getBusName()));

    // Comes after publish(), so the driver can call /bench as soon as it reads the line.
    Bench::reportReady(connection->getBusName(), connection->getObjectPath(), channel->getObjectPath());
    return app.exec();
}

#include "library-server.moc"
