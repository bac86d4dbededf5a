// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

// The floor: hand-written QDBusAbstractAdaptors with the same members as the
// library's server, straight on QtDBus, with no layer in between. Beside its
// reply, SendMessage sends MessageSent and Type.Text's Sent, as the other two
// servers do. It registers Telepathy-Qt's D-Bus types as the library's server
// does, and uses them only for that and for NewChannels' list of channels.
// CreateChannel opens a text channel as a hand-written connection manager
// does: it registers the channel, keeps it in its list with its immutable
// properties, answers, and announces it with NewChannels and NewChannel from
// the next turn of the event loop, after the reply.
//   vesko-bench-bare [--channels N] [--unregistered]
#include "bench-support.h"

#include <QCoreApplication>
#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QMap>
#include <QTimer>

#include <TelepathyQt/Types>

namespace {

// BarePart marshals as a{sv}, BarePartList as aa{sv} and BarePartListList as aaa{sv}. A whole
// message is therefore a BarePartList, and the PendingMessages property, a list of messages, needs
// the third level.
typedef QMap<QString, QDBusVariant> BarePart;
typedef QList<BarePart> BarePartList;
typedef QList<BarePartList> BarePartListList;

} // namespace

// Q_DECLARE_METATYPE specialises a template of Qt's in the global namespace, so these lines have
// to stand between the two unnamed namespace blocks. The properties below and
// qDBusRegisterMetaType in main depend on them.
Q_DECLARE_METATYPE(BarePart)
Q_DECLARE_METATYPE(BarePartList)
Q_DECLARE_METATYPE(BarePartListList)

namespace {

const QString busName = QStringLiteral("org.freedesktop.Telepathy.Connection.benchcm.bench.bare");
const QString connectionPath = QStringLiteral("/org/freedesktop/Telepathy/Connection/benchcm/bench/bare");

class BareConnectionAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Telepathy.Connection")
    Q_PROPERTY(uint SelfHandle READ selfHandle)
    Q_PROPERTY(QStringList Interfaces READ interfaces)
    Q_PROPERTY(uint Status READ status)
    Q_PROPERTY(bool HasImmortalHandles READ hasImmortalHandles)
    Q_PROPERTY(QString SelfID READ selfID)

public:
    explicit BareConnectionAdaptor(QObject* parent)
        : QDBusAbstractAdaptor(parent)
    {
    }

    uint selfHandle() const { return 1; }
    QStringList interfaces() const { return Bench::connectionInterfaces(); }
    uint status() const { return 0; }
    bool hasImmortalHandles() const { return false; }
    // Derived from selfHandle(), so the two properties cannot disagree. value(0) gives an empty
    // string where the list is empty, while at(0) would assert.
    QString selfID() const { return Bench::inspect({selfHandle()}).value(0); }

public Q_SLOTS:
    QStringList GetInterfaces() { return Bench::connectionInterfaces(); }

    // QtDBus fills in the trailing QDBusMessage itself and leaves it out of the D-Bus signature,
    // so callers pass just a uint and an array of uints. The slot needs the message to answer by
    // hand on two of its three paths.
    QStringList InspectHandles(uint Handle_Type, const QList<uint>& Handles, const QDBusMessage& message)
    {
        // Marking the reply as delayed makes QtDBus drop the returned empty list. The real answer
        // goes out from the queued lambda, on a later turn of the event loop. The lambda holds
        // copies of the message and of the looked-up identifiers, since both references end with
        // this call.
        if (Handle_Type == Bench::delayedHandleType) {
            message.setDelayedReply(true);
            QMetaObject::invokeMethod(
                this, [call = message, identifiers = Bench::inspect(Handles)]() {
                    QDBusConnection::sessionBus().send(call.createReply(identifiers));
                },
                Qt::QueuedConnection);
            return {};
        }
        // Here the delayed flag is not for waiting: the error is sent at once. Without the flag
        // QtDBus would also send the empty list returned below, as a second reply to the same
        // call.
        if (Handle_Type != Bench::contactHandleType) {
            message.setDelayedReply(true);
            QDBusConnection::sessionBus().send(message.createErrorReply(
                QLatin1String(Bench::invalidArgumentName),
                QStringLiteral("QStringList BareConnectionAdaptor::InspectHandles(uint, const QList<uint>&, "
                               "const QDBusMessage&)")));
            return {};
        }
        return Bench::inspect(Handles);
    }

Q_SIGNALS:
    void NewChannel(const QDBusObjectPath& Object_Path, const QString& Channel_Type, uint Handle_Type, uint Handle,
                    bool Suppress_Handler);
};

// Type.Text, down to what SendMessage needs of it: the Sent signal.
class BareTextAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Telepathy.Channel.Type.Text")

public:
    explicit BareTextAdaptor(QObject* parent)
        : QDBusAbstractAdaptor(parent)
    {
    }

Q_SIGNALS:
    // This signal has an adaptor of its own because QtDBus sends a signal under the interface
    // named in the class info of the adaptor that declares it. BareMessagesAdaptor emits it
    // through its pointer.
    void Sent(uint Timestamp, uint Type, const QString& Text);
};

class BareMessagesAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Telepathy.Channel.Interface.Messages")
    Q_PROPERTY(uint DeliveryReportingSupport READ deliveryReportingSupport)
    Q_PROPERTY(uint MessagePartSupportFlags READ messagePartSupportFlags)
    Q_PROPERTY(QStringList SupportedContentTypes READ supportedContentTypes)
    Q_PROPERTY(BarePartListList PendingMessages READ pendingMessages)
    Q_PROPERTY(QList<uint> MessageTypes READ messageTypes)

public:
    BareMessagesAdaptor(BareTextAdaptor* text, QObject* parent)
        : QDBusAbstractAdaptor(parent)
        , m_text(text)
    {
    }

    uint deliveryReportingSupport() const { return 0; }
    uint messagePartSupportFlags() const { return 0; }
    QStringList supportedContentTypes() const { return {QStringLiteral("text/plain")}; }
    BarePartListList pendingMessages() const { return {}; }
    QList<uint> messageTypes() const { return {Bench::normalMessageType}; }

    // The message is built once before the loop, so that each further signal costs its sending and
    // not its construction. A count of 0 emits nothing.
    void emitReceived(uint count)
    {
        const BarePartList message = Bench::receivedMessage<BarePart, BarePartList>();
        for (uint i = 0; i < count; ++i)
            Q_EMIT MessageReceived(message);
    }

public Q_SLOTS:
    // Both signals are emitted before the return, so they are sent ahead of the reply, which
    // QtDBus sends once the slot has returned. The reply and MessageSent carry the same token, and
    // Flags is passed on unchanged.
    QString SendMessage(const BarePartList& Message, uint Flags)
    {
        const QString token = Bench::messageToken();
        const Bench::SentMessage<BarePartList> sent = Bench::sentMessage(Message);
        Q_EMIT m_text->Sent(sent.timestamp, sent.type, sent.text);
        Q_EMIT MessageSent(sent.content, Flags, token);
        return token;
    }

Q_SIGNALS:
    void MessageReceived(const BarePartList& Message);
    void MessageSent(const BarePartList& Content, uint Flags, const QString& Message_Token);

private:
    // Not owned: newChannel makes both adaptors children of the same channel object, which deletes
    // them together.
    BareTextAdaptor* m_text;
};

// Adaptors are found as children of the exported object, so both must exist before the caller
// passes the channel to registerObject. The out parameter is written only if given; the warm-up
// channel does without it.
QObject* newChannel(QObject* parent, BareMessagesAdaptor** messages = nullptr)
{
    auto* channel = new QObject(parent);
    auto* adaptor = new BareMessagesAdaptor(new BareTextAdaptor(channel), channel);
    if (messages)
        *messages = adaptor;
    return channel;
}

// Requests, down to CreateChannel and NewChannels.
class BareRequestsAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Telepathy.Connection.Interface.Requests")

public:
    BareRequestsAdaptor(BareConnectionAdaptor* connection, QObject* parent)
        : QDBusAbstractAdaptor(parent)
        , m_connection(connection)
    {
    }

public Q_SLOTS:
    QDBusObjectPath CreateChannel(const QVariantMap& Request, QVariantMap& Properties)
    {
        const QString prefix = QStringLiteral("org.freedesktop.Telepathy.Channel.");
        const QString id = Request.value(prefix + QLatin1String("TargetID")).toString();
        const uint handle = uint(Bench::identifiers().indexOf(id));
        const QDBusObjectPath path(connectionPath + QStringLiteral("/created%1").arg(++m_created));
        QDBusConnection::sessionBus().registerObject(path.path(), newChannel(parent()),
                                                     QDBusConnection::ExportAdaptors);
        const QString messages = QStringLiteral("org.freedesktop.Telepathy.Channel.Interface.Messages.");
        Properties = QVariantMap{
            {prefix + QLatin1String("ChannelType"), QStringLiteral("org.freedesktop.Telepathy.Channel.Type.Text")},
            {prefix + QLatin1String("TargetHandleType"), Bench::contactHandleType},
            {prefix + QLatin1String("TargetHandle"), handle},
            {prefix + QLatin1String("TargetID"), id},
            {prefix + QLatin1String("InitiatorHandle"), 1u},
            {prefix + QLatin1String("InitiatorID"), Bench::identifiers().at(1)},
            {prefix + QLatin1String("Requested"), true},
            {prefix + QLatin1String("Interfaces"),
             QStringList{QStringLiteral("org.freedesktop.Telepathy.Channel.Interface.Messages")}},
            {messages + QLatin1String("MessageTypes"), QVariant::fromValue(QList<uint>{Bench::normalMessageType})},
            {messages + QLatin1String("SupportedContentTypes"), QStringList{QStringLiteral("text/plain")}},
            {messages + QLatin1String("MessagePartSupportFlags"), 0u},
            {messages + QLatin1String("DeliveryReportingSupport"), 0u},
        };
        m_channels.append(Tp::ChannelDetails{path, Properties});
        const Tp::ChannelDetails created = m_channels.constLast();
        QTimer::singleShot(0, this, [this, created, handle]() {
            Q_EMIT NewChannels(Tp::ChannelDetailsList{created});
            Q_EMIT m_connection->NewChannel(created.channel, QStringLiteral("org.freedesktop.Telepathy.Channel.Type.Text"),
                                            Bench::contactHandleType, handle, true);
        });
        return path;
    }

Q_SIGNALS:
    void NewChannels(const Tp::ChannelDetailsList& Channels);

private:
    BareConnectionAdaptor* m_connection;
    Tp::ChannelDetailsList m_channels;
    int m_created = 0;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Bench::quitWhenStdinCloses(&app);
    // Registrations like the library's server: Telepathy-Qt's D-Bus types,
    // then the server's own records. Qt finds a property's type by its name in
    // the list of registered types, so the list is as long here as there.
    Tp::registerTypes();
    qDBusRegisterMetaType<BarePart>();
    qDBusRegisterMetaType<BarePartList>();
    qDBusRegisterMetaType<BarePartListList>();

    QDBusConnection bus = QDBusConnection::sessionBus();
    QObject connection;
    new BareRequestsAdaptor(new BareConnectionAdaptor(&connection), &connection);
    bus.registerObject(connectionPath, &connection, QDBusConnection::ExportAdaptors);
    bus.registerService(busName);

    const int channelCount = Bench::intOption(app.arguments(), QStringLiteral("--channels"), 1);
    // --unregistered: the channels' objects and adaptors alone, never on the
    // bus, so that what QtDBus keeps for each registered object shows apart.
    const bool registered = !app.arguments().contains(QStringLiteral("--unregistered"));
    // As in the library's server: one channel first, untimed.
    QObject* warmup = newChannel(&app);
    bus.registerObject(connectionPath + QStringLiteral("/warmup"), warmup, QDBusConnection::ExportAdaptors);
    Bench::StartMeter meter(channelCount);
    QObject* channel = nullptr;
    BareMessagesAdaptor* messages = nullptr;
    QString channelPath;
    for (int i = 0; i < channelCount; ++i) {
        channel = newChannel(&app, &messages);
        channelPath = connectionPath + QStringLiteral("/chan%1").arg(i);
        if (registered)
            bus.registerObject(channelPath, channel, QDBusConnection::ExportAdaptors);
        meter.started(i + 1);
    }
    if (channelCount > 1)
        meter.report("channels", channelCount);

    Bench::Control control([messages](uint count) { messages->emitReceived(count); });
    control.publish(bus);

    Bench::reportReady(busName, connectionPath, channelPath);
    return app.exec();
}

#include "bare-server.moc"
