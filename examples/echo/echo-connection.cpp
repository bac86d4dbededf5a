#include "echo-connection.h"

#include "echo-presence-adaptor.h"
#include "echo-text-channel.h"

#include <telepathy-vesko/server/name-escaping.h>

#include <QDBusConnection>
#include <QPointer>
#include <QTimer>

#include <TelepathyQt/Constants>

namespace {

// Error codes, as the library numbers them (Server::TelepathyErrorString()).
enum : int {
    NotImplemented = 411,
    InvalidHandle = 422,
    InvalidArgument = 428,
    Disconnected = 436,
};

const QString contactIdAttribute = TP_QT_IFACE_CONNECTION + QLatin1String("/contact-id");
const QString presenceAttribute = TP_QT_IFACE_CONNECTION_INTERFACE_SIMPLE_PRESENCE + QLatin1String("/presence");

// Contacts are the only handles of the echo protocol; the other handle
// types of Telepathy (room, list, group) exist but are not offered here.
int checkHandleType(uint type)
{
    if (type == Tp::HandleTypeContact)
        return 0;
    if (type > Tp::HandleTypeNone && type < uint(Tp::NUM_HANDLE_TYPES))
        return NotImplemented;
    return InvalidArgument;
}

Tp::SimplePresence presence(const QString& status, const QString& message = QString())
{
    return Tp::SimplePresence{EchoConnection::statuses().value(status).type, status, message};
}

} // namespace

EchoConnection::EchoConnection(const QString& account, QObject* parent)
    : AbstractConnection(QStringLiteral("veskoecho"), QStringLiteral("echo"),
                         Server::escapeName(EchoContacts::normalize(account)), parent)
    , m_status(Tp::ConnectionStatusDisconnected)
    , m_requestedPresence(presence(QStringLiteral("available")))
{
    m_selfHandle = m_contacts.ensureHandle(account);
}

EchoConnection::~EchoConnection() = default;

void EchoConnection::startService()
{
    new EchoPresenceAdaptor(this);
    addInterface(TP_QT_IFACE_CONNECTION_INTERFACE_SIMPLE_PRESENCE);
    AbstractConnection::startService();
}

// ---- status ---------------------------------------------------------------

void EchoConnection::Connect()
{
    if (m_status != Tp::ConnectionStatusDisconnected || m_finished)
        return;
    setStatus(Tp::ConnectionStatusConnecting);
    // The echo network needs no login; it is reached at the next turn of the
    // event loop, after Connect has been answered.
    QTimer::singleShot(0, this, [this]() {
        if (m_status != Tp::ConnectionStatusConnecting)
            return;
        setStatus(Tp::ConnectionStatusConnected);
        emit PresencesChanged(Tp::SimpleContactPresences{{{m_selfHandle, presenceOf(m_selfHandle)}}});
    });
}

void EchoConnection::Disconnect()
{
    if (m_finished)
        return;
    m_finished = true;
    const QList<EchoTextChannel*> open = m_channels;
    for (EchoTextChannel* channel : open)
        channel->Close();
    setStatus(Tp::ConnectionStatusDisconnected);
    // A connection that has gone does not stay on the bus: the library
    // withdraws the object (once StatusChanged has gone out), and the bus
    // name, which it leaves claimed, is released here so that clients see
    // the connection go and the same account can connect again.
    stopService();
    QDBusConnection(getBusName()).unregisterService(getBusName());
    emit finished();
}

uint EchoConnection::GetStatus()
{
    return m_status;
}

void EchoConnection::setStatus(uint status)
{
    m_status = status;
    emit StatusChanged(status, Tp::ConnectionStatusReasonRequested);
}

uint EchoConnection::selfHandle()
{
    return m_selfHandle;
}

// ---- handles --------------------------------------------------------------

int EchoConnection::RequestHandles(uint Handle_Type, const QStringList& Identifiers, Tp::UIntList& list)
{
    if (int error = checkHandleType(Handle_Type))
        return error;
    Tp::UIntList handles;
    for (const QString& identifier : Identifiers) {
        const uint handle = m_contacts.ensureHandle(identifier);
        if (!handle)
            return InvalidHandle;
        handles << handle;
    }
    list = handles;
    return 0;
}

int EchoConnection::HoldHandles(uint Handle_Type, const Tp::UIntList& Handles)
{
    // Handles live as long as the connection, so holding only checks them.
    if (int error = checkHandleType(Handle_Type))
        return error;
    return m_contacts.areValid(Handles) ? 0 : InvalidHandle;
}

int EchoConnection::InspectHandles(uint Handle_Type, const Tp::UIntList& Handles, QStringList& list)
{
    if (int error = checkHandleType(Handle_Type))
        return error;
    if (!m_contacts.areValid(Handles))
        return InvalidHandle;
    for (uint handle : Handles)
        list << m_contacts.identifier(handle);
    return 0;
}

int EchoConnection::ReleaseHandles(uint Handle_Type, const Tp::UIntList& Handles)
{
    return HoldHandles(Handle_Type, Handles);
}

// ---- contacts -------------------------------------------------------------

QStringList EchoConnection::contactAttributeInterfaces()
{
    return {TP_QT_IFACE_CONNECTION, TP_QT_IFACE_CONNECTION_INTERFACE_SIMPLE_PRESENCE};
}

int EchoConnection::GetContactAttributes(Tp::UIntList Handles, const QStringList& Interfaces, bool /*Hold*/,
                                         Tp::ContactAttributesMap& Attributes)
{
    // Unknown handles are left out of the answer rather than failing it.
    const bool withPresence = Interfaces.contains(TP_QT_IFACE_CONNECTION_INTERFACE_SIMPLE_PRESENCE);
    for (uint handle : Handles) {
        if (!m_contacts.isValid(handle))
            continue;
        QVariantMap attributes;
        attributes.insert(contactIdAttribute, m_contacts.identifier(handle));
        if (withPresence)
            attributes.insert(presenceAttribute, QVariant::fromValue(presenceOf(handle)));
        Attributes.insert(handle, attributes);
    }
    return 0;
}

// ---- presence -------------------------------------------------------------

Tp::SimpleStatusSpecMap EchoConnection::statuses()
{
    Tp::SimpleStatusSpecMap statuses;
    statuses.insert(QStringLiteral("available"), Tp::SimpleStatusSpec{Tp::ConnectionPresenceTypeAvailable, true, true});
    statuses.insert(QStringLiteral("away"), Tp::SimpleStatusSpec{Tp::ConnectionPresenceTypeAway, true, true});
    statuses.insert(QStringLiteral("busy"), Tp::SimpleStatusSpec{Tp::ConnectionPresenceTypeBusy, true, true});
    statuses.insert(QStringLiteral("offline"), Tp::SimpleStatusSpec{Tp::ConnectionPresenceTypeOffline, false, false});
    return statuses;
}

Tp::SimplePresence EchoConnection::presenceOf(uint contact) const
{
    if (contact != m_selfHandle)
        return presence(QStringLiteral("available")); // echo contacts are always there
    if (m_status != Tp::ConnectionStatusConnected)
        return presence(QStringLiteral("offline"));
    return m_requestedPresence;
}

int EchoConnection::SetPresence(const QString& status, const QString& statusMessage)
{
    const Tp::SimpleStatusSpecMap known = statuses();
    if (!known.contains(status) || !known.value(status).maySetOnSelf)
        return InvalidArgument;
    // Set before connecting, the presence is published once connected.
    m_requestedPresence = presence(status, statusMessage);
    if (m_status == Tp::ConnectionStatusConnected)
        emit PresencesChanged(Tp::SimpleContactPresences{{{m_selfHandle, m_requestedPresence}}});
    return 0;
}

int EchoConnection::GetPresences(const Tp::UIntList& contacts, Tp::SimpleContactPresences& presences)
{
    if (!m_contacts.areValid(contacts))
        return InvalidHandle;
    for (uint contact : contacts)
        presences.insert(contact, presenceOf(contact));
    return 0;
}

// ---- channels -------------------------------------------------------------

RequestableChannelClassList EchoConnection::requestableChannelClasses()
{
    RequestableChannelClass textChat;
    textChat.fixedProperties.insert(TP_QT_IFACE_CHANNEL + QLatin1String(".ChannelType"), TP_QT_IFACE_CHANNEL_TYPE_TEXT);
    textChat.fixedProperties.insert(TP_QT_IFACE_CHANNEL + QLatin1String(".TargetHandleType"),
                                    uint(Tp::HandleTypeContact));
    textChat.allowedProperties << TP_QT_IFACE_CHANNEL + QLatin1String(".TargetHandle")
                               << TP_QT_IFACE_CHANNEL + QLatin1String(".TargetID");
    return {textChat};
}

ChannelDetailsList EchoConnection::channels()
{
    ChannelDetailsList list;
    for (EchoTextChannel* channel : qAsConst(m_channels))
        list << ChannelDetails{QDBusObjectPath(channel->getObjectPath()), channel->immutableProperties()};
    return list;
}

int EchoConnection::CreateChannel(const Tp::QualifiedPropertyValueMap& Request, QDBusObjectPath& Channel,
                                  Tp::QualifiedPropertyValueMap& Properties)
{
    bool yours = false;
    return requestTextChannel(Request, false, yours, Channel, Properties);
}

int EchoConnection::EnsureChannel(const Tp::QualifiedPropertyValueMap& Request, bool& Yours,
                                  QDBusObjectPath& Channel, Tp::QualifiedPropertyValueMap& Properties)
{
    return requestTextChannel(Request, true, Yours, Channel, Properties);
}

int EchoConnection::requestTextChannel(const Tp::QualifiedPropertyValueMap& request, bool reuse, bool& yours,
                                       QDBusObjectPath& path, Tp::QualifiedPropertyValueMap& properties)
{
    const QString channelType = TP_QT_IFACE_CHANNEL + QLatin1String(".ChannelType");
    const QString handleType = TP_QT_IFACE_CHANNEL + QLatin1String(".TargetHandleType");
    const QString targetHandle = TP_QT_IFACE_CHANNEL + QLatin1String(".TargetHandle");
    const QString targetId = TP_QT_IFACE_CHANNEL + QLatin1String(".TargetID");

    if (m_status != Tp::ConnectionStatusConnected)
        return Disconnected;
    // A request with a property this connection does not understand must
    // fail without side effects.
    for (auto it = request.constBegin(); it != request.constEnd(); ++it) {
        if (it.key() != channelType && it.key() != handleType && it.key() != targetHandle && it.key() != targetId)
            return NotImplemented;
    }
    if (request.value(channelType).variant().toString() != TP_QT_IFACE_CHANNEL_TYPE_TEXT)
        return NotImplemented;
    if (!request.contains(handleType) || request.value(handleType).variant().toUInt() != Tp::HandleTypeContact)
        return NotImplemented;

    uint contact = 0;
    if (request.contains(targetHandle) == request.contains(targetId))
        return InvalidArgument; // exactly one of the two names the contact
    if (request.contains(targetHandle)) {
        contact = request.value(targetHandle).variant().toUInt();
        if (!m_contacts.isValid(contact))
            return InvalidHandle;
    } else {
        contact = m_contacts.ensureHandle(request.value(targetId).variant().toString());
        if (!contact)
            return InvalidHandle;
    }

    EchoTextChannel* channel = reuse ? channelTo(contact) : nullptr;
    yours = !channel;
    if (!channel) {
        channel = new EchoTextChannel(QStringLiteral("text%1").arg(m_nextChannel++), this, contact,
                                      m_selfHandle, true);
        connect(channel, &Server::AbstractChannel::Closed, this, [this, channel]() {
            m_channels.removeOne(channel);
            emit ChannelClosed(QDBusObjectPath(channel->getObjectPath()));
        });
        connect(channel, &EchoTextChannel::withdrawn, channel, &QObject::deleteLater);
        channel->startService();
        m_channels << channel;
        // Clients learn of a requested channel from the reply first, and only
        // then from NewChannels.
        QPointer<EchoTextChannel> announced(channel);
        QTimer::singleShot(0, this, [this, announced]() {
            if (announced)
                announce(announced);
        });
    }
    path = QDBusObjectPath(channel->getObjectPath());
    const QVariantMap immutable = channel->immutableProperties();
    for (auto it = immutable.constBegin(); it != immutable.constEnd(); ++it)
        properties.insert(it.key(), QDBusVariant(it.value()));
    return 0;
}

EchoTextChannel* EchoConnection::channelTo(uint contact) const
{
    for (EchoTextChannel* channel : m_channels) {
        if (channel->targetHandle() == contact)
            return channel;
    }
    return nullptr;
}

void EchoConnection::announce(EchoTextChannel* channel)
{
    const QDBusObjectPath path(channel->getObjectPath());
    emit NewChannels(Tp::ChannelDetailsList{Tp::ChannelDetails{path, channel->immutableProperties()}});
    emit NewChannel(path, channel->channelType(), channel->targetHandleType(), channel->targetHandle(),
                    channel->requested());
}
