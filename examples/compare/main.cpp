// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: BSD-3-Clause

// veskotwin: the minimal example's connection manager (examples/minimal)
// written on Telepathy-Qt's service classes, to compare the two. Same
// protocol: every account has the same two friends, always available, who
// send each message straight back.

#include <QCoreApplication>
#include <QHash>
#include <QTimer>

#include <TelepathyQt/BaseChannel>
#include <TelepathyQt/BaseConnection>
#include <TelepathyQt/BaseConnectionManager>
#include <TelepathyQt/BaseProtocol>
#include <TelepathyQt/Constants>
#include <TelepathyQt/DBusError>
#include <TelepathyQt/ProtocolParameterList>
#include <TelepathyQt/RequestableChannelClassSpec>
#include <TelepathyQt/Types>

namespace {

QString normalized(const QString& id)
{
    const QString folded = id.trimmed().toLower();
    return folded.isEmpty() || folded.contains(QLatin1Char(' ')) ? QString() : folded;
}

// Telepathy-Qt keeps no handles: the connection manager keeps its own.
class Handles
{
public:
    // Returns the handle already allotted to the identifier or allots the next one; 0, which is no
    // handle in Telepathy, marks an identifier that normalized() refuses. Nothing is removed, so a
    // handle keeps its meaning for as long as the table exists.
    uint ensure(const QString& identifier)
    {
        const QString id = normalized(identifier);
        if (id.isEmpty())
            return 0;
        if (!m_handles.contains(id)) {
            m_ids << id;
            // The size is taken after the append, so the first identifier sits at index 0 and gets
            // handle 1, the second sits at index 1 and gets handle 2.
            m_handles.insert(id, uint(m_ids.size()));
        }
        return m_handles.value(id);
    }
    bool valid(uint handle) const { return handle >= 1 && handle <= uint(m_ids.size()); }
    QString id(uint handle) const { return valid(handle) ? m_ids.at(int(handle - 1)) : QString(); }

private:
    // Both containers grow together: the identifier at index i of m_ids maps to handle i + 1 here.
    QHash<QString, uint> m_handles;
    QStringList m_ids;
};

// Kept in the form normalized() produces, because presenceOf() and attributes() compare these
// strings with stored identifiers letter for letter.
const QStringList friends{QStringLiteral("alice@example.com"), QStringLiteral("bob@example.com")};

} // namespace

// Connection for one account. The constructor installs callbacks that answer from m_handles and
// m_self; connectToNetwork() later brings the status to Connected and pushes presence and contact
// list state through the interfaces kept in m_presence and m_list.
class TwinConnection : public Tp::BaseConnection
{
public:
    TwinConnection(const QDBusConnection& bus, const QString& cm, const QString& protocol, const QVariantMap& parameters)
        : BaseConnection(bus, cm, protocol, parameters)
    {
        // main() has already refused accounts that normalise to nothing, so this first entry in an
        // empty table gives the account handle 1.
        const QString account = normalized(parameters.value(QStringLiteral("account")).toString());
        setSelfContact(m_handles.ensure(account), account);
        m_self = Tp::SimplePresence{Tp::ConnectionPresenceTypeAvailable, QStringLiteral("available"), QString()};
        setConnectCallback(ConnectCallback([this](Tp::DBusError*) { connectToNetwork(); }));
        // All or nothing: one unsuitable identifier sets the error and empties the answer, though
        // identifiers before it keep the handles they were allotted. The second ensure() finds the
        // entry made by the first and gives the same handle.
        setRequestHandlesCallback(RequestHandlesCallback([this](uint type, const QStringList& ids, Tp::DBusError* e) {
            Tp::UIntList handles;
            for (const QString& id : ids) {
                if (type != Tp::HandleTypeContact || !m_handles.ensure(id)) {
                    e->set(TP_QT_ERROR_INVALID_HANDLE, id);
                    return Tp::UIntList();
                }
                handles << m_handles.ensure(id);
            }
            return handles;
        }));
        setInspectHandlesCallback(InspectHandlesCallback([this](uint type, const Tp::UIntList& handles, Tp::DBusError* e) {
            QStringList ids;
            for (uint handle : handles) {
                if (type != Tp::HandleTypeContact || !m_handles.valid(handle)) {
                    e->set(TP_QT_ERROR_INVALID_HANDLE, QString::number(handle));
                    return QStringList();
                }
                ids << m_handles.id(handle);
            }
            return ids;
        }));
        setCreateChannelCallback(CreateChannelCallback([this](const QVariantMap& request, Tp::DBusError* e) {
            return createTextChannel(request, e);
        }));
        // Gone for good: clients see the bus name go.
        connect(this, &BaseConnection::disconnected, this, [this]() {
            // The status changes while the bus name is still held, so clients can see the reason
            // before the name disappears.
            setStatus(Tp::ConnectionStatusDisconnected, Tp::ConnectionStatusReasonRequested);
            dbusConnection().unregisterService(busName());
        });

        Tp::BaseConnectionRequestsInterfacePtr requests = Tp::BaseConnectionRequestsInterface::create(this);
        requests->requestableChannelClasses << Tp::RequestableChannelClassSpec::textChat().bareClass();
        plugInterface(Tp::AbstractConnectionInterfacePtr::dynamicCast(requests));

        Tp::BaseConnectionContactsInterfacePtr contacts = Tp::BaseConnectionContactsInterface::create();
        // This list has to agree with attributes(), which fills in the contact id for each known
        // handle and the other two interfaces on request.
        contacts->setContactAttributeInterfaces({TP_QT_IFACE_CONNECTION, TP_QT_IFACE_CONNECTION_INTERFACE_SIMPLE_PRESENCE,
                                                 TP_QT_IFACE_CONNECTION_INTERFACE_CONTACT_LIST});
        contacts->setGetContactAttributesCallback(Tp::BaseConnectionContactsInterface::GetContactAttributesCallback(
            [this](const Tp::UIntList& handles, const QStringList& interfaces, Tp::DBusError*) {
                return attributes(handles, interfaces);
            }));
        plugInterface(Tp::AbstractConnectionInterfacePtr::dynamicCast(contacts));

        m_presence = Tp::BaseConnectionSimplePresenceInterface::create();
        Tp::SimpleStatusSpecMap statuses;
        statuses.insert(QStringLiteral("available"), {Tp::ConnectionPresenceTypeAvailable, true, true});
        statuses.insert(QStringLiteral("away"), {Tp::ConnectionPresenceTypeAway, true, true});
        statuses.insert(QStringLiteral("offline"), {Tp::ConnectionPresenceTypeOffline, false, false});
        m_presence->setStatuses(statuses);
        // Without a limit Telepathy-Qt cuts every status message to nothing.
        m_presence->setMaximumStatusMessageLength(1024);
        m_presence->setSetPresenceCallback(Tp::BaseConnectionSimplePresenceInterface::SetPresenceCallback(
            [this, statuses](const QString& name, const QString& message, Tp::DBusError*) {
                // The lambda holds its own copy of statuses, since the constructor's local is gone
                // by the time a client sets a presence. Before the connection is up the choice is
                // just remembered, and connectToNetwork() publishes it.
                m_self = Tp::SimplePresence{statuses.value(name).type, name, message};
                if (status() == Tp::ConnectionStatusConnected)
                    m_presence->setPresences({{selfHandle(), m_self}});
                return selfHandle();
            }));
        plugInterface(Tp::AbstractConnectionInterfacePtr::dynamicCast(m_presence));

        m_list = Tp::BaseConnectionContactListInterface::create();
        m_list->setGetContactListAttributesCallback(Tp::BaseConnectionContactListInterface::GetContactListAttributesCallback(
            [this](const QStringList& interfaces, bool, Tp::DBusError*) {
                Tp::UIntList handles;
                for (const QString& id : friends)
                    handles << m_handles.ensure(id);
                // The contact list interface is appended so that subscription states are in the
                // answer even when the caller does not name it. Naming it twice changes nothing,
                // as attributes() tests with contains().
                return attributes(handles, interfaces + QStringList{TP_QT_IFACE_CONNECTION_INTERFACE_CONTACT_LIST});
            }));
        plugInterface(Tp::AbstractConnectionInterfacePtr::dynamicCast(m_list));
    }

private:
    void connectToNetwork()
    {
        setStatus(Tp::ConnectionStatusConnecting, Tp::ConnectionStatusReasonRequested);
        // Connected waits for the next turn of the event loop, so the connect callback can return
        // first and Connecting is a state of its own. With this as context, a connection deleted
        // in between drops the timer.
        QTimer::singleShot(0, this, [this]() {
            setStatus(Tp::ConnectionStatusConnected, Tp::ConnectionStatusReasonRequested);
            m_list->setContactListState(Tp::ContactListStateSuccess);
            m_presence->setPresences({{selfHandle(), m_self}});
        });
    }

    Tp::SimplePresence presenceOf(uint handle) const
    {
        if (handle == selfHandle())
            return m_self;
        if (friends.contains(m_handles.id(handle)))
            return Tp::SimplePresence{Tp::ConnectionPresenceTypeAvailable, QStringLiteral("available"), QString()};
        return Tp::SimplePresence{Tp::ConnectionPresenceTypeUnknown, QStringLiteral("unknown"), QString()};
    }

    // Builds one map per known handle. Unknown handles are left out and do not fail the request,
    // so the result can hold fewer entries than were asked for.
    Tp::ContactAttributesMap attributes(const Tp::UIntList& handles, const QStringList& interfaces) const
    {
        Tp::ContactAttributesMap result;
        for (uint handle : handles) {
            if (!m_handles.valid(handle))
                continue;
            QVariantMap& contact = result[handle];
            contact.insert(TP_QT_IFACE_CONNECTION + QLatin1String("/contact-id"), m_handles.id(handle));
            if (interfaces.contains(TP_QT_IFACE_CONNECTION_INTERFACE_SIMPLE_PRESENCE)) {
                contact.insert(TP_QT_IFACE_CONNECTION_INTERFACE_SIMPLE_PRESENCE + QLatin1String("/presence"),
                               QVariant::fromValue(presenceOf(handle)));
            }
            if (interfaces.contains(TP_QT_IFACE_CONNECTION_INTERFACE_CONTACT_LIST)) {
                // Both directions share one state: Yes for the listed friends, No for others, such
                // as a stranger whose handle was requested by name.
                const uint state = friends.contains(m_handles.id(handle)) ? Tp::SubscriptionStateYes
                                                                          : Tp::SubscriptionStateNo;
                contact.insert(TP_QT_IFACE_CONNECTION_INTERFACE_CONTACT_LIST + QLatin1String("/subscribe"), state);
                contact.insert(TP_QT_IFACE_CONNECTION_INTERFACE_CONTACT_LIST + QLatin1String("/publish"), state);
            }
        }
        return result;
    }

    // Makes a text chat for a request that names its contact by handle or by identifier; a request
    // it cannot serve sets the error and returns a null pointer. The interfaces are plugged in
    // before the channel is handed back.
    Tp::BaseChannelPtr createTextChannel(const QVariantMap& request, Tp::DBusError* error)
    {
        // A missing TargetHandle reads as 0, which leads to TargetID. A missing or unsuitable
        // TargetID also ends as 0, and valid() then refuses the request.
        uint target = request.value(TP_QT_IFACE_CHANNEL + QLatin1String(".TargetHandle")).toUInt();
        if (!target)
            target = m_handles.ensure(request.value(TP_QT_IFACE_CHANNEL + QLatin1String(".TargetID")).toString());
        if (request.value(TP_QT_IFACE_CHANNEL + QLatin1String(".ChannelType")) != TP_QT_IFACE_CHANNEL_TYPE_TEXT
            || !m_handles.valid(target)) {
            error->set(TP_QT_ERROR_NOT_IMPLEMENTED, QStringLiteral("only text chats with contacts"));
            return Tp::BaseChannelPtr();
        }
        Tp::BaseChannelPtr channel = Tp::BaseChannel::create(this, TP_QT_IFACE_CHANNEL_TYPE_TEXT, Tp::HandleTypeContact, target);
        channel->setTargetID(m_handles.id(target));
        Tp::BaseChannelTextTypePtr text = Tp::BaseChannelTextType::create(channel.data());
        channel->plugInterface(Tp::AbstractChannelInterfacePtr::dynamicCast(text));
        Tp::BaseChannelMessagesInterfacePtr messages = Tp::BaseChannelMessagesInterface::create(
            text.data(), {QStringLiteral("text/plain")},
            {Tp::ChannelTextMessageTypeNormal, Tp::ChannelTextMessageTypeAction, Tp::ChannelTextMessageTypeNotice}, 0, 0);
        // The echo: the same content, from the contact, at the next turn.
        messages->setSendMessageCallback(Tp::BaseChannelMessagesInterface::SendMessageCallback(
            [this, target, text](const Tp::MessagePartList& message, uint, Tp::DBusError*) {
                // Part 0 of a Telepathy message holds its headers, so the sender and time go there
                // and the body parts return unchanged.
                Tp::MessagePartList echo = message;
                echo[0].insert(QStringLiteral("message-sender"), QDBusVariant(target));
                echo[0].insert(QStringLiteral("message-sender-id"), QDBusVariant(m_handles.id(target)));
                echo[0].insert(QStringLiteral("message-received"), QDBusVariant(QDateTime::currentSecsSinceEpoch()));
                // Delivered after this callback has returned its token. The captured text keeps
                // the object alive until the timer fires.
                QTimer::singleShot(0, text.data(), [text, echo]() { text->addReceivedMessage(echo); });
                // Tokens count over the whole connection, not per channel: the first message gets
                // "1", the next "2", even in another chat.
                return QString::number(++m_sent);
            }));
        channel->plugInterface(Tp::AbstractChannelInterfacePtr::dynamicCast(messages));
        return channel;
    }

    Handles m_handles;
    Tp::SimplePresence m_self;
    Tp::BaseConnectionSimplePresenceInterfacePtr m_presence;
    Tp::BaseConnectionContactListInterfacePtr m_list;
    uint m_sent = 0;
};

// Sets up the protocol, then the manager, and registers on the bus last, since calls can arrive
// from then on. Returns 1 if registration fails.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Tp::registerTypes();

    Tp::BaseProtocolPtr protocol = Tp::BaseProtocol::create(QStringLiteral("minimal"));
    Tp::ProtocolParameterList parameters;
    parameters << Tp::ProtocolParameter(QStringLiteral("account"), QStringLiteral("s"), Tp::ConnMgrParamFlagRequired);
    protocol->setParameters(parameters);
    protocol->setRequestableChannelClasses(Tp::RequestableChannelClassSpecList{Tp::RequestableChannelClassSpec::textChat()});
    protocol->setCreateConnectionCallback(Tp::BaseProtocol::CreateConnectionCallback(
        [](const QVariantMap& parameters, Tp::DBusError* error) {
            // Refuses accounts such as "" or "a b" before a connection exists, as the
            // TwinConnection constructor has no way to report an error.
            if (normalized(parameters.value(QStringLiteral("account")).toString()).isEmpty()) {
                error->set(TP_QT_ERROR_INVALID_ARGUMENT, QStringLiteral("no account"));
                return Tp::BaseConnectionPtr();
            }
            return Tp::BaseConnectionPtr(Tp::BaseConnection::create<TwinConnection>(
                QStringLiteral("veskotwin"), QStringLiteral("minimal"), parameters));
        }));
    Tp::BaseConnectionManagerPtr manager = Tp::BaseConnectionManager::create(QStringLiteral("veskotwin"));
    // Has to precede registerObject(), after which Telepathy-Qt takes no more protocols.
    manager->addProtocol(protocol);
    if (!manager->registerObject())
        return 1;
    // A connection manager lives as long as its session bus.
    QDBusConnection::sessionBus().connect(QString(), "/org/freedesktop/DBus/Local", "org.freedesktop.DBus.Local",
                                          "Disconnected", &app, SLOT(quit()));
    return app.exec();
}
