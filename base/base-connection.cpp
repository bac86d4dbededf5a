// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "base-connection.h"
#include "base-connection-p.h"

#include "base-password-channel.h"
#include "connection-parameters-p.h"

#include <telepathy-vesko/server/abstract-channel.h>
#include <telepathy-vesko/server/error-code.h>
#include <telepathy-vesko/server/logging-p.h>
#include <telepathy-vesko/server/pending-call.h>
#include <telepathy-vesko/server/pending-call-p.h>

#include <QPointer>
#include <QTimer>

#include <TelepathyQt/Constants>

namespace Server {

namespace {

const QString channelTypeProperty = QStringLiteral("org.freedesktop.Telepathy.Channel.ChannelType");
const QString targetHandleTypeProperty = QStringLiteral("org.freedesktop.Telepathy.Channel.TargetHandleType");
const QString targetHandleProperty = QStringLiteral("org.freedesktop.Telepathy.Channel.TargetHandle");
const QString targetIdProperty = QStringLiteral("org.freedesktop.Telepathy.Channel.TargetID");
const QString contactIdAttribute = QStringLiteral("org.freedesktop.Telepathy.Connection/contact-id");

// A channel's immutable properties as they were announced, kept as a list
// of pairs: the names are shared by every channel's properties, and a map of
// its own would take a block for each property of each channel.
class KeptProperties
{
public:
    KeptProperties() = default;
    explicit KeptProperties(const QVariantMap& map)
    {
        entries.reserve(map.size());
        for (auto it = map.constBegin(); it != map.constEnd(); ++it)
            entries.append({it.key(), it.value()});
    }

    QVariantMap map() const
    {
        QVariantMap map;
        // In order: each goes to the end of the map.
        for (const auto& entry : entries)
            map.insert(map.constEnd(), entry.first, entry.second);
        return map;
    }

    Tp::QualifiedPropertyValueMap qualified() const
    {
        Tp::QualifiedPropertyValueMap map;
        for (const auto& entry : entries)
            map.insert(map.constEnd(), entry.first, QDBusVariant(entry.second));
        return map;
    }

    QVariant value(const QString& name) const
    {
        for (const auto& entry : entries) {
            if (entry.first == name)
                return entry.second;
        }
        return QVariant();
    }

private:
    QVector<std::pair<QString, QVariant>> entries;
};

struct OpenChannel
{
    AbstractChannel* channel;
    QDBusObjectPath path;
    KeptProperties properties;
    QString channelType;
    uint targetHandleType;
    uint targetHandle;
};

// A client's request whose channel createChannel() makes later, and the
// calls waiting for it: the request's own, and EnsureChannel calls for the
// same target that came meanwhile.
struct DelayedRequest
{
    struct Caller
    {
        Server::PendingCall call;
        bool ensure; // answered as EnsureChannel, with Yours first
        bool yours;
    };

    uint id;
    BaseConnection::ChannelRequest request;
    QList<Caller> callers;
};

// Whether @p channelClass admits @p request: every fixed property has its
// value, and every property of the request is fixed or allowed.
bool admits(const RequestableChannelClass& channelClass, const QVariantMap& request)
{
    for (auto it = channelClass.fixedProperties.constBegin(); it != channelClass.fixedProperties.constEnd(); ++it) {
        auto found = request.constFind(it.key());
        if (found == request.constEnd() || *found != it.value())
            return false;
    }
    for (auto it = request.constBegin(); it != request.constEnd(); ++it) {
        if (!channelClass.fixedProperties.contains(it.key()) && !channelClass.allowedProperties.contains(it.key()))
            return false;
    }
    return true;
}

// Why no class admits @p request: no class fixes what it asks for, or it
// sets a property that the class it asks for leaves to the connection.
QString refusalOf(const QVariantMap& request)
{
    const QString type = request.value(channelTypeProperty).toString();
    const QString handleType = request.contains(targetHandleTypeProperty)
        ? QString::number(request.value(targetHandleTypeProperty).toUInt())
        : QStringLiteral("none given");
    return QStringLiteral("no requestable channel class admits a request for a channel of type %1 with target handle "
                          "type %2 and the properties %3")
        .arg(quotedName(type), handleType, shortened(QStringList(request.keys()).join(QStringLiteral(", "))));
}

} // namespace

class BaseConnectionPrivate
{
public:
    explicit BaseConnectionPrivate(BaseConnection* q)
        : q(q)
    {
    }

    static bool finishedOf(const BaseConnection* connection) { return connection->d->finished; }

    int checkConnected() const
    {
        return status == Tp::ConnectionStatusConnected ? 0 : ErrorCode::Disconnected;
    }

    int indexOf(const AbstractChannel* channel) const
    {
        for (int i = 0; i < open.size(); ++i) {
            if (open.at(i).channel == channel)
                return i;
        }
        return -1;
    }

    int request(const Tp::QualifiedPropertyValueMap& request, bool reuse, bool& yours, QDBusObjectPath& path,
                Tp::QualifiedPropertyValueMap& properties);
    AbstractChannel* openChannel(const BaseConnection::ChannelRequest& request, int& error, uint* delayedId = nullptr);
    const OpenChannel& list(AbstractChannel* channel, const BaseConnection::ChannelRequest& request);
    void discard(AbstractChannel* channel);
    void announce(const OpenChannel& channel);
    void closed(AbstractChannel* channel);
    bool endDelayed(uint id, AbstractChannel* channel, int error);

    int indexOfDelayed(uint id) const
    {
        for (int i = 0; i < delayed.size(); ++i) {
            if (delayed.at(i).id == id)
                return i;
        }
        return -1;
    }

    BaseConnection* q;
    HandleRepository handles;
    uint selfHandle = 0;
    uint status = Tp::ConnectionStatusDisconnected;
    bool finished = false;
    RequestableChannelClassList classes;
    QList<OpenChannel> open;
    uint nextChannel = 1;

    // Requests left open by createChannel(), oldest first.
    QList<DelayedRequest> delayed;
    uint lastDelayed = 0;
    // While createChannel() runs for a client's request: the id
    // delayChannelRequest() gave for it (0 before it is called), and the
    // outcome when the request was ended before createChannel() returned.
    struct Offer
    {
        uint id = 0;
        bool ended = false;
        AbstractChannel* channel = nullptr;
        int error = 0;
    };
    Offer* offer = nullptr;
    // The channel reopenChannel() is closing for its clients.
    AbstractChannel* reopening = nullptr;
};

int BaseConnectionPrivate::request(const Tp::QualifiedPropertyValueMap& request, bool reuse, bool& yours,
                                   QDBusObjectPath& path, Tp::QualifiedPropertyValueMap& properties)
{
    if (int error = checkConnected())
        return error;
    QVariantMap values;
    for (auto it = request.constBegin(); it != request.constEnd(); ++it)
        values.insert(it.key(), it.value().variant());

    // The connection's own refusals say what was wrong with the request,
    // in place of the adaptor's method in the error reply.
    if (values.value(channelTypeProperty).userType() != QMetaType::QString)
        return refuseCall(q, ErrorCode::NotImplemented, QStringLiteral("the request has no ChannelType string"));

    // A request that no class admits (an unknown property, another channel
    // type or handle type) can never succeed.
    bool admitted = false;
    for (const RequestableChannelClass& channelClass : qAsConst(classes)) {
        if (admits(channelClass, values)) {
            admitted = true;
            break;
        }
    }
    if (!admitted)
        return refuseCall(q, ErrorCode::NotImplemented, refusalOf(values));

    BaseConnection::ChannelRequest channelRequest;
    channelRequest.channelType = values.value(channelTypeProperty).toString();
    channelRequest.targetHandleType = values.value(targetHandleTypeProperty).toUInt();
    channelRequest.requested = true;
    channelRequest.properties = values;
    const bool byHandle = values.contains(targetHandleProperty);
    const bool byId = values.contains(targetIdProperty);
    if (channelRequest.targetHandleType == Tp::HandleTypeNone) {
        if (byHandle || byId) {
            return refuseCall(q, ErrorCode::InvalidArgument,
                              QStringLiteral("a channel without a target takes neither TargetHandle nor TargetID"));
        }
    } else {
        if (byHandle == byId) {
            return refuseCall(q, ErrorCode::InvalidArgument,
                              QStringLiteral("the request must name its target by either TargetHandle or TargetID"));
        }
        if (byHandle) {
            channelRequest.targetHandle = values.value(targetHandleProperty).toUInt();
            if (!handles.isValid(channelRequest.targetHandleType, channelRequest.targetHandle)) {
                return refuseCall(q, ErrorCode::InvalidHandle,
                                  QStringLiteral("%1 is no valid handle of type %2")
                                      .arg(channelRequest.targetHandle)
                                      .arg(channelRequest.targetHandleType));
            }
        } else {
            const QString id = values.value(targetIdProperty).toString();
            channelRequest.targetHandle = handles.ensureHandle(channelRequest.targetHandleType, id);
            if (!channelRequest.targetHandle) {
                return refuseCall(q, ErrorCode::InvalidHandle,
                                  QStringLiteral("%1 is no valid identifier of handle type %2")
                                      .arg(quotedName(id))
                                      .arg(channelRequest.targetHandleType));
            }
        }
    }

    DelayedRequest* coming = nullptr;
    for (DelayedRequest& waiting : delayed) {
        if (waiting.request.targetHandle == channelRequest.targetHandle
            && waiting.request.targetHandleType == channelRequest.targetHandleType
            && waiting.request.channelType == channelRequest.channelType) {
            coming = &waiting;
            break;
        }
    }
    AbstractChannel* existing =
        q->findChannel(channelRequest.channelType, channelRequest.targetHandleType, channelRequest.targetHandle);
    // One room is one channel: a second one cannot be created while it is
    // open or being joined.
    if (!reuse && channelRequest.targetHandleType == Tp::HandleTypeRoom && (existing || coming)) {
        return refuseCall(q, ErrorCode::NotAvailable,
                          QStringLiteral("the room %1 is open or being joined already; EnsureChannel gives its channel")
                              .arg(quotedName(handles.identifier(channelRequest.targetHandleType,
                                                                 channelRequest.targetHandle))));
    }
    AbstractChannel* channel = reuse ? existing : nullptr;
    if (!channel && reuse && coming) {
        // The channel to this target is on its way: wait for it as well.
        coming->callers.append({q->delayCurrentCall(), true, false});
        return 0;
    }
    yours = !channel;
    if (!channel) {
        int error = 0;
        uint delayedId = 0;
        channel = openChannel(channelRequest, error, &delayedId);
        if (delayedId) {
            delayed.append({delayedId, channelRequest, {{q->delayCurrentCall(), reuse, true}}});
            return 0;
        }
        if (!channel)
            return error;
        // Clients learn of a requested channel from the reply first, and
        // only then from NewChannels.
        QPointer<AbstractChannel> announced(channel);
        QTimer::singleShot(0, q, [this, announced]() {
            const int index = announced ? indexOf(announced) : -1;
            if (index >= 0)
                announce(open.at(index));
        });
    }
    const OpenChannel& entry = open.at(indexOf(channel));
    path = entry.path;
    properties = entry.properties.qualified();
    return 0;
}

AbstractChannel* BaseConnectionPrivate::openChannel(const BaseConnection::ChannelRequest& request, int& error,
                                                    uint* delayedId)
{
    // Only a client's request can wait; the network's channels are made at once.
    Offer mine;
    Offer* const outer = offer;
    offer = delayedId ? &mine : nullptr;
    AbstractChannel* channel = q->createChannel(request, error);
    offer = outer;
    if (mine.id && mine.ended) {
        // Delayed and ended at once: as if createChannel() had answered.
        if (channel && channel != mine.channel)
            discard(channel);
        channel = mine.channel;
        error = mine.error;
    }
    if (finished) {
        // The connection went while createChannel() waited on the network:
        // a channel comes too late for it, a refusal stands.
        if (channel) {
            discard(channel);
            error = 0;
        }
        if (!error)
            error = ErrorCode::Disconnected;
        return nullptr;
    }
    if (mine.id && !mine.ended && !channel && !error) {
        *delayedId = mine.id;
        return nullptr;
    }
    // Otherwise a channel or an error from createChannel() is its answer.
    if (!channel) {
        if (!error)
            error = ErrorCode::NotImplemented;
        return nullptr;
    }
    list(channel, request);
    return channel;
}

const OpenChannel& BaseConnectionPrivate::list(AbstractChannel* channel, const BaseConnection::ChannelRequest& request)
{
    channel->startService();
    OpenChannel entry{channel,
                      QDBusObjectPath(channel->getObjectPath()),
                      KeptProperties(channel->immutableProperties()),
                      request.channelType,
                      request.targetHandleType,
                      request.targetHandle};
    open.append(entry);
    QObject::connect(channel, &AbstractChannel::Closed, q, [this, channel]() { closed(channel); });
    // A channel deleted without closing goes from the list all the same, so
    // that no client and no lookup finds what is no longer there.
    QObject::connect(channel, &QObject::destroyed, q, [this, channel]() {
        const int index = indexOf(channel);
        if (index >= 0)
            emit q->ChannelClosed(open.takeAt(index).path);
    });
    return open.constLast();
}

void BaseConnectionPrivate::discard(AbstractChannel* channel)
{
    channel->Close();
    channel->leaveBus();
    channel->deleteWhenIdle();
}

bool BaseConnectionPrivate::endDelayed(uint id, AbstractChannel* channel, int error)
{
    if (offer && id && id == offer->id) {
        if (offer->ended) {
            if (channel)
                discard(channel);
            return false;
        }
        offer->ended = true;
        offer->channel = channel;
        offer->error = channel ? 0 : error;
        return true;
    }
    const int index = indexOfDelayed(id);
    if (index < 0 || finished) {
        if (channel)
            discard(channel);
        return false;
    }
    const DelayedRequest ended = delayed.takeAt(index);
    if (!channel) {
        for (DelayedRequest::Caller caller : ended.callers)
            caller.call.fail(error ? error : int(ErrorCode::NotImplemented));
        return true;
    }
    const OpenChannel entry = list(channel, ended.request);
    const Tp::QualifiedPropertyValueMap properties = entry.properties.qualified();
    for (DelayedRequest::Caller caller : ended.callers) {
        if (caller.ensure)
            caller.call.finish(caller.yours, entry.path, properties);
        else
            caller.call.finish(entry.path, properties);
    }
    // The replies have gone out: now the announcement.
    announce(entry);
    return true;
}

void BaseConnectionPrivate::announce(const OpenChannel& channel)
{
    emit q->NewChannels(Tp::ChannelDetailsList{Tp::ChannelDetails{channel.path, channel.properties.map()}});
    emit q->NewChannel(channel.path, channel.channelType, channel.targetHandleType, channel.targetHandle,
                       channel.properties.value(QStringLiteral("org.freedesktop.Telepathy.Channel.Requested")).toBool());
}

void BaseConnectionPrivate::closed(AbstractChannel* channel)
{
    const int index = indexOf(channel);
    if (index < 0)
        return;
    if (channel == reopening) {
        // Closed for its clients, and at once new to them again: the same
        // object at the same path, with its properties as they are now.
        OpenChannel& entry = open[index];
        emit q->ChannelClosed(entry.path);
        entry.properties = KeptProperties(channel->immutableProperties());
        announce(entry);
        return;
    }
    const QDBusObjectPath path = open.takeAt(index).path;
    emit q->ChannelClosed(path);
    // The channel leaves the bus for good once Closed and ChannelClosed have
    // gone out, and goes once no call on it is running.
    channel->leaveBus();
    channel->deleteWhenIdle();
}

bool hasFinished(const BaseConnection* connection)
{
    return BaseConnectionPrivate::finishedOf(connection);
}

BaseConnection::BaseConnection(const QString& connectionManagerName, const QString& protocol, const QString& name,
                               QObject* parent)
    : AbstractConnection(connectionManagerName, protocol, name, parent)
    , d(new BaseConnectionPrivate(this))
{
}

BaseConnection::~BaseConnection() = default;

HandleRepository& BaseConnection::handles()
{
    return d->handles;
}

const HandleRepository& BaseConnection::handles() const
{
    return d->handles;
}

uint BaseConnection::setSelfIdentifier(const QString& identifier)
{
    const uint handle = d->handles.ensureHandle(Tp::HandleTypeContact, identifier);
    if (handle && handle != d->selfHandle) {
        const bool changed = d->selfHandle != 0;
        d->selfHandle = handle;
        if (changed)
            emit SelfHandleChanged(handle);
    }
    return handle;
}

uint BaseConnection::status() const
{
    return d->status;
}

void BaseConnection::setStatus(uint status, uint reason)
{
    // Disconnected is also where a connection starts: leaving from there,
    // never connected, still takes it off the bus.
    if (d->finished || (status == d->status && status != Tp::ConnectionStatusDisconnected))
        return;
    if (status != Tp::ConnectionStatusDisconnected) {
        d->status = status;
        emit StatusChanged(status, reason);
        return;
    }
    d->status = status;
    d->finished = true;
    // Requests whose channels were on their way fail, as any request would now.
    const QList<DelayedRequest> delayed = std::move(d->delayed);
    d->delayed.clear();
    for (const DelayedRequest& request : delayed) {
        for (DelayedRequest::Caller caller : request.callers)
            caller.call.fail(ErrorCode::Disconnected);
    }
    while (!d->open.isEmpty()) {
        AbstractChannel* channel = d->open.constFirst().channel;
        channel->Close();
        if (!d->open.isEmpty() && d->open.constFirst().channel == channel)
            d->closed(channel); // a channel that did not report its closing
    }
    emit StatusChanged(status, reason);
    // A connection that has gone does not stay on the bus: clients see it
    // go, the same account can connect again under the same name, and the
    // bus connection closes with the last of its channels.
    leaveBus();
    emit finished();
}

void BaseConnection::disconnectWithError(const QString& error, uint reason, const QVariantMap& details)
{
    if (d->finished)
        return;
    emit ConnectionError(error, details);
    setStatus(Tp::ConnectionStatusDisconnected, reason);
}

RequestableChannelClass channelClassOf(const QString& channelType, uint targetHandleType)
{
    RequestableChannelClass channelClass;
    channelClass.fixedProperties.insert(channelTypeProperty, channelType);
    channelClass.fixedProperties.insert(targetHandleTypeProperty, targetHandleType);
    if (targetHandleType != Tp::HandleTypeNone)
        channelClass.allowedProperties << targetHandleProperty << targetIdProperty;
    return channelClass;
}

void BaseConnection::addRequestableChannelClass(const QString& channelType, uint targetHandleType)
{
    d->classes.append(channelClassOf(channelType, targetHandleType));
}

void BaseConnection::addRequestableChannelClass(const RequestableChannelClass& channelClass)
{
    d->classes.append(channelClass);
}

QList<AbstractChannel*> BaseConnection::channelObjects() const
{
    QList<AbstractChannel*> list;
    list.reserve(d->open.size());
    for (const OpenChannel& entry : qAsConst(d->open))
        list.append(entry.channel);
    return list;
}

AbstractChannel* BaseConnection::findChannel(const QString& channelType, uint targetHandleType,
                                             uint targetHandle) const
{
    for (const OpenChannel& entry : qAsConst(d->open)) {
        if (entry.targetHandle == targetHandle && entry.targetHandleType == targetHandleType
            && entry.channelType == channelType)
            return entry.channel;
    }
    return nullptr;
}

AbstractChannel* BaseConnection::ensureChannel(const QString& channelType, uint targetHandleType, uint targetHandle)
{
    if (AbstractChannel* channel = findChannel(channelType, targetHandleType, targetHandle))
        return channel;
    if (d->finished || (targetHandleType != Tp::HandleTypeNone && !d->handles.isValid(targetHandleType, targetHandle)))
        return nullptr;
    ChannelRequest request;
    request.channelType = channelType;
    request.targetHandleType = targetHandleType;
    request.targetHandle = targetHandle;
    int error = 0;
    AbstractChannel* channel = d->openChannel(request, error);
    if (channel)
        d->announce(d->open.constLast());
    return channel;
}

bool BaseConnection::reopenChannel(AbstractChannel* channel)
{
    if (d->finished || d->reopening || !channel || d->indexOf(channel) < 0)
        return false;
    d->reopening = channel;
    emit channel->Closed();
    d->reopening = nullptr;
    return true;
}

QString BaseConnection::channelName(const QString& prefix)
{
    return prefix + QString::number(d->nextChannel++);
}

uint BaseConnection::delayChannelRequest()
{
    if (!d->offer) {
        qCWarning(lcVesko).noquote() << "delayChannelRequest() on" << logged(getObjectPath())
                                     << "outside createChannel() for a client's request; nothing is delayed";
        return 0;
    }
    if (!d->offer->id) {
        do
            ++d->lastDelayed;
        while (d->lastDelayed == 0 || d->indexOfDelayed(d->lastDelayed) >= 0);
        d->offer->id = d->lastDelayed;
    }
    return d->offer->id;
}

bool BaseConnection::finishChannelRequest(uint request, AbstractChannel* channel)
{
    if (!channel)
        return failChannelRequest(request, ErrorCode::NotImplemented);
    return d->endDelayed(request, channel, 0);
}

bool BaseConnection::failChannelRequest(uint request, int error)
{
    return d->endDelayed(request, nullptr, error);
}

BasePasswordChannel* BaseConnection::requestPassword(BasePasswordChannel* channel)
{
    if (d->finished) {
        delete channel;
        return nullptr;
    }
    if (!channel)
        channel = new BasePasswordChannel(this);
    connect(channel, &BasePasswordChannel::failed, this,
            [this](const QString& error, uint reason, const QVariantMap& details) {
                // After the reply to the call that failed it has gone out.
                QTimer::singleShot(0, this, [this, error, reason, details]() {
                    if (d->finished)
                        return;
                    disconnectFromNetwork();
                    disconnectWithError(error, reason, details);
                });
            });
    BaseConnection::ChannelRequest request;
    request.channelType = channel->channelType();
    const OpenChannel entry = d->list(channel, request);
    d->announce(entry);
    return channel;
}

void BaseConnection::Connect()
{
    if (d->finished || d->status != Tp::ConnectionStatusDisconnected)
        return;
    setStatus(Tp::ConnectionStatusConnecting, Tp::ConnectionStatusReasonRequested);
    connectToNetwork();
}

void BaseConnection::Disconnect()
{
    if (d->finished)
        return;
    disconnectFromNetwork();
    setStatus(Tp::ConnectionStatusDisconnected, Tp::ConnectionStatusReasonRequested);
}

uint BaseConnection::GetStatus()
{
    return d->status;
}

uint BaseConnection::selfHandle()
{
    return d->selfHandle;
}

int BaseConnection::RequestHandles(uint Handle_Type, const QStringList& Identifiers, Tp::UIntList& list)
{
    if (int error = d->checkConnected())
        return error;
    return d->handles.requestHandles(Handle_Type, Identifiers, list);
}

int BaseConnection::HoldHandles(uint Handle_Type, const Tp::UIntList& Handles)
{
    if (int error = d->checkConnected())
        return error;
    return d->handles.holdHandles(Handle_Type, Handles);
}

int BaseConnection::InspectHandles(uint Handle_Type, const Tp::UIntList& Handles, QStringList& list)
{
    if (int error = d->checkConnected())
        return error;
    return d->handles.inspectHandles(Handle_Type, Handles, list);
}

int BaseConnection::ReleaseHandles(uint Handle_Type, const Tp::UIntList& Handles)
{
    if (int error = d->checkConnected())
        return error;
    return d->handles.releaseHandles(Handle_Type, Handles);
}

QStringList BaseConnection::contactAttributeInterfaces()
{
    return {QStringLiteral("org.freedesktop.Telepathy.Connection")};
}

int BaseConnection::GetContactAttributes(Tp::UIntList Handles, const QStringList& /*Interfaces*/, bool /*Hold*/,
                                         Tp::ContactAttributesMap& Attributes)
{
    if (int error = d->checkConnected())
        return error;
    for (uint handle : qAsConst(Handles)) {
        const QString identifier = d->handles.identifier(Tp::HandleTypeContact, handle);
        if (!identifier.isEmpty())
            Attributes[handle].insert(contactIdAttribute, identifier);
    }
    return 0;
}

int BaseConnection::CreateChannel(const Tp::QualifiedPropertyValueMap& Request, QDBusObjectPath& Channel,
                                  Tp::QualifiedPropertyValueMap& Properties)
{
    bool yours = false;
    return d->request(Request, false, yours, Channel, Properties);
}

int BaseConnection::EnsureChannel(const Tp::QualifiedPropertyValueMap& Request, bool& Yours,
                                  QDBusObjectPath& Channel, Tp::QualifiedPropertyValueMap& Properties)
{
    return d->request(Request, true, Yours, Channel, Properties);
}

ChannelDetailsList BaseConnection::channels()
{
    ChannelDetailsList list;
    list.reserve(d->open.size());
    for (const OpenChannel& entry : qAsConst(d->open))
        list.append(ChannelDetails{entry.path, entry.properties.map()});
    return list;
}

RequestableChannelClassList BaseConnection::requestableChannelClasses()
{
    return d->classes;
}

AbstractChannel* BaseConnection::createChannel(const ChannelRequest& /*request*/, int& error)
{
    error = ErrorCode::NotImplemented;
    return nullptr;
}

void BaseConnection::connectToNetwork()
{
    QTimer::singleShot(0, this, [this]() {
        if (d->status == Tp::ConnectionStatusConnecting)
            setStatus(Tp::ConnectionStatusConnected, Tp::ConnectionStatusReasonRequested);
    });
}

void BaseConnection::disconnectFromNetwork()
{
}

bool BaseConnection::hasImmortalHandles() const
{
    return true;
}

} // namespace Server
