// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "scripted-manager.h"

#include <QDBusConnectionInterface>
#include <QDBusMetaType>
#include <QDateTime>
#include <QDir>
#include <QFile>

#include <TelepathyQt/Constants>
#include <TelepathyQt/Types>

namespace {

const QString managerInterface = TP_QT_IFACE_CONNECTION_MANAGER;
const QString connectionInterface = TP_QT_IFACE_CONNECTION;
const QString contactsInterface = TP_QT_IFACE_CONNECTION_INTERFACE_CONTACTS;
const QString requestsInterface = TP_QT_IFACE_CONNECTION_INTERFACE_REQUESTS;
const QString channelInterface = TP_QT_IFACE_CHANNEL;
const QString textInterface = TP_QT_IFACE_CHANNEL_TYPE_TEXT;
const QString messagesInterface = TP_QT_IFACE_CHANNEL_INTERFACE_MESSAGES;
const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");

const QString protocol = QStringLiteral("talk");
const QString protocolInterface = TP_QT_IFACE_PROTOCOL;
const QString debugInterface = TP_QT_IFACE_DEBUG;
const QString debugPath = QStringLiteral("/org/freedesktop/Telepathy/debug");

Tp::ParamSpecList parameterSpecs()
{
    return {Tp::ParamSpec{QStringLiteral("account"), Tp::ConnMgrParamFlagRequired, QStringLiteral("s"),
                          QDBusVariant(QString())},
            Tp::ParamSpec{QStringLiteral("password"), Tp::ConnMgrParamFlagSecret, QStringLiteral("s"),
                          QDBusVariant(QString())}};
}
const uint selfHandle = 1;
const QString selfId = QStringLiteral("me@talk");

QString channelPathOf(const QString& connectionPath)
{
    return connectionPath + QLatin1String("/chat");
}

} // namespace

// The bus connection gets a name of its own, scripted- plus the manager's name, so two managers in
// one process need different names to stay separate peers. The destructor builds the same string
// again, so both places must change together.
ScriptedManager::ScriptedManager(const QString& name, Fault fault, const QString& dataFolder)
    : m_name(name)
    , m_fault(fault)
    , m_bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, QLatin1String("scripted-") + name))
{
    Tp::registerTypes();
    m_connectionBus = QLatin1String("org.freedesktop.Telepathy.Connection.") + name + QLatin1String(".talk.me");
    // replace() edits its string in place, hence the copy: the name keeps its dots while the path
    // gets slashes. For scriptedid the name is
    // org.freedesktop.Telepathy.Connection.scriptedid.talk.me and the path
    // /org/freedesktop/Telepathy/Connection/scriptedid/talk/me.
    m_connectionPath = QLatin1Char('/') + QString(m_connectionBus).replace(QLatin1Char('.'), QLatin1Char('/'));
    writeManagerFile(dataFolder);
}

ScriptedManager::~ScriptedManager()
{
    m_bus.unregisterObject(QStringLiteral("/org/freedesktop/Telepathy"), QDBusConnection::UnregisterTree);
    m_bus.unregisterService(QLatin1String("org.freedesktop.Telepathy.ConnectionManager.") + m_name);
    if (m_connectionOnBus)
        m_bus.unregisterService(m_connectionBus);
    QDBusConnection::disconnectFromBus(QLatin1String("scripted-") + m_name);
}

void ScriptedManager::writeManagerFile(const QString& dataFolder) const
{
    QDir().mkpath(dataFolder + QLatin1String("/telepathy/managers"));
    QFile file(dataFolder + QLatin1String("/telepathy/managers/") + m_name + QLatin1String(".manager"));
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    QByteArray text = "[ConnectionManager]\nName=" + m_name.toUtf8() + "\nInterfaces=\n\n[Protocol talk]\n"
                      "Interfaces=\nConnectionInterfaces=\nRequestableChannelClasses=\nAuthenticationTypes=\n"
                      "EnglishName=Talk\nIcon=im-talk\nparam-account=s required\nparam-password=s secret\n";
    if (m_fault == ManagerFileDiffers)
        text += "param-server=s required\n";
    if (m_fault == BogusParameters) {
        for (int i = 0; i < 200000; ++i)
            text += "param-bogus" + QByteArray::number(i) + "=s\n";
    }
    file.write(text);
}

// The object is registered before the name is claimed, so a client that sees the name appear
// already finds something that answers. If the first step fails, the name stays unclaimed. SubPath
// also routes calls for the connection and channel paths here, without registering those
// separately.
bool ScriptedManager::start()
{
    return m_bus.registerVirtualObject(QStringLiteral("/org/freedesktop/Telepathy"), this,
                                       QDBusConnection::SubPath)
        && m_bus.registerService(QLatin1String("org.freedesktop.Telepathy.ConnectionManager.") + m_name);
}

bool ScriptedManager::connectionOnBus() const
{
    return m_connectionOnBus;
}

QString ScriptedManager::introspect(const QString&) const
{
    return QString();
}

// Sends at once and keeps no record of what was answered, so a handler can call this and then
// error for one message. DoubleReply relies on that.
void ScriptedManager::reply(const QDBusMessage& call, const QVariantList& arguments)
{
    QDBusMessage answer = call.createReply();
    answer.setArguments(arguments);
    m_bus.send(answer);
}

void ScriptedManager::error(const QDBusMessage& call, const QString& name)
{
    m_bus.send(call.createErrorReply(name, QStringLiteral("scripted")));
}

void ScriptedManager::emitSignal(const QString& path, const QString& interface, const QString& member,
                                 const QVariantList& arguments)
{
    QDBusMessage signal = QDBusMessage::createSignal(path, interface, member);
    signal.setArguments(arguments);
    m_bus.send(signal);
}

bool ScriptedManager::handleMessage(const QDBusMessage& message, const QDBusConnection&)
{
    if (message.interface() == QLatin1String("org.freedesktop.DBus.Introspectable")) {
        reply(message, {QStringLiteral("<node/>")});
        return true;
    }
    if (message.interface() == propertiesInterface && message.member() == QLatin1String("GetAll")) {
        reply(message, {properties(message.path(), message.arguments().value(0).toString())});
        return true;
    }
    if (message.path().startsWith(QLatin1String("/org/freedesktop/Telepathy/ConnectionManager/")))
        return handleManager(message);
    if (message.path() == debugPath)
        return handleDebug(message);
    if (m_connectionOnBus && message.path() == m_connectionPath)
        return handleConnection(message);
    if (m_channelOpen && message.path() == channelPathOf(m_connectionPath))
        return handleChannel(message);
    return false;
}

bool ScriptedManager::handleManager(const QDBusMessage& message)
{
    const QString member = message.member();
    if (member == QLatin1String("ListProtocols")) {
        reply(message, {QStringList{protocol}});
    } else if (member == QLatin1String("GetParameters")) {
        if (message.arguments().value(0).toString() != protocol) {
            error(message, m_fault == InvalidErrorName ? QStringLiteral("org.freedesktop.Telepathy.Error.NoSuchProtocol")
                                                       : TP_QT_ERROR_NOT_IMPLEMENTED);
            return true;
        }
        reply(message, {QVariant::fromValue(parameterSpecs())});
    } else if (member == QLatin1String("IdentifyAccount")) {
        reply(message, {selfId});
    } else if (member == QLatin1String("RequestConnection")) {
        if (m_fault == NeverAnswers) {
            message.setDelayedReply(true);
            return true;
        }
        m_bus.registerService(m_connectionBus);
        m_connectionOnBus = true;
        reply(message, {m_connectionBus, QVariant::fromValue(QDBusObjectPath(m_connectionPath))});
        emitSignal(message.path(), managerInterface, QStringLiteral("NewConnection"),
                   {m_connectionBus, QVariant::fromValue(QDBusObjectPath(m_connectionPath)), protocol});
    } else {
        return false;
    }
    return true;
}

bool ScriptedManager::handleConnection(const QDBusMessage& message)
{
    const QString member = message.member();
    // m_status uses Telepathy's values: 0 connected, 1 connecting, 2 disconnected. A Connect in a
    // state other than 2 is answered but changes nothing.
    if (member == QLatin1String("Connect")) {
        reply(message);
        if (m_fault == DoubleReply)
            error(message, TP_QT_ERROR_NOT_AVAILABLE);
        if (m_status != 2)
            return true;
        // The state changes whatever the fault, so with NoStatusChanged a client that polls
        // GetStatus reads 0 although nothing was announced. Connecting exists only as a signal:
        // m_status itself is never 1.
        m_status = 0;
        if (m_fault != NoStatusChanged) {
            emitSignal(m_connectionPath, connectionInterface, QStringLiteral("StatusChanged"), {1u, 1u});
            emitSignal(m_connectionPath, connectionInterface, QStringLiteral("StatusChanged"), {0u, 1u});
        }
    } else if (member == QLatin1String("Disconnect")) {
        reply(message);
        m_status = 2;
        emitSignal(m_connectionPath, connectionInterface, QStringLiteral("StatusChanged"), {2u, 1u});
        // The reply and the last StatusChanged are sent while the name is still owned, so clients
        // get them before it vanishes.
        m_bus.unregisterService(m_connectionBus);
        m_connectionOnBus = false;
    } else if (member == QLatin1String("GetStatus")) {
        reply(message, {m_status});
    } else if (member == QLatin1String("GetInterfaces")) {
        reply(message, {properties(m_connectionPath, connectionInterface).value(QStringLiteral("Interfaces"))});
    } else if (member == QLatin1String("InspectHandles")) {
        reply(message, {QStringList{selfId}});
    } else if (member == QLatin1String("GetContactAttributes")) {
        Tp::ContactAttributesMap attributes;
        QVariantMap self;
        // With the fault, handle 1 is still in the map but has no attributes: the attribute is
        // missing, not the contact.
        if (m_fault != NoContactId)
            self.insert(connectionInterface + QLatin1String("/contact-id"), selfId);
        attributes.insert(selfHandle, self);
        reply(message, {QVariant::fromValue(attributes)});
    } else if (member == QLatin1String("EnsureChannel")) {
        // Taken before the flag is set: the first call yields true and announces NewChannels, a
        // repeated call yields false with the same path and no signal. After Close the next call
        // counts as first again.
        const bool yours = !m_channelOpen;
        m_channelOpen = true;
        const QDBusObjectPath path(channelPathOf(m_connectionPath));
        reply(message, {yours, QVariant::fromValue(path), channelProperties()});
        if (yours) {
            emitSignal(m_connectionPath, requestsInterface, QStringLiteral("NewChannels"),
                       {QVariant::fromValue(Tp::ChannelDetailsList{Tp::ChannelDetails{path, channelProperties()}})});
        }
    } else {
        return false;
    }
    return true;
}

bool ScriptedManager::handleChannel(const QDBusMessage& message)
{
    const QString member = message.member();
    if (member == QLatin1String("SendMessage")) {
        // The reply and MessageSent carry the same token, which lets a client match them: token-1
        // for the first message, token-2 for the next. The counter carries on after Close, so
        // tokens are not reused.
        const QString token = QStringLiteral("token-%1").arg(++m_sent);
        reply(message, {token});
        Tp::MessagePartList parts{
            Tp::MessagePart{{QStringLiteral("message-sender"), QDBusVariant(selfHandle)},
                            {QStringLiteral("message-sender-id"), QDBusVariant(selfId)},
                            {QStringLiteral("message-sent"), QDBusVariant(QDateTime::currentSecsSinceEpoch())}},
            Tp::MessagePart{{QStringLiteral("content-type"), QDBusVariant(QStringLiteral("text/plain"))},
                            {QStringLiteral("content"), QDBusVariant(QStringLiteral("sent"))}}};
        emitSignal(message.path(), messagesInterface, QStringLiteral("MessageSent"),
                   {QVariant::fromValue(parts), 0u, token});
    } else if (member == QLatin1String("Close")) {
        reply(message);
        m_channelOpen = false;
        emitSignal(message.path(), channelInterface, QStringLiteral("Closed"), {});
        emitSignal(m_connectionPath, requestsInterface, QStringLiteral("ChannelClosed"),
                   {QVariant::fromValue(QDBusObjectPath(message.path()))});
    } else {
        return false;
    }
    return true;
}

bool ScriptedManager::handleDebug(const QDBusMessage& message)
{
    if (message.member() != QLatin1String("GetMessages"))
        return false;
    Tp::DebugMessageList messages{Tp::DebugMessage{1.5, QStringLiteral("scripted"), 3, QStringLiteral("started")}};
    if (m_fault == DebugLeaksSecret)
        messages << Tp::DebugMessage{2.5, QStringLiteral("scripted"), 5, QStringLiteral("logging in with s3cret-pass")};
    reply(message, {QVariant::fromValue(messages)});
    return true;
}

QVariantMap ScriptedManager::protocolProperties(bool forProtocolsMap) const
{
    const QString englishName = forProtocolsMap && m_fault == ProtocolsDiffer ? QStringLiteral("Talk (old)")
                                                                              : QStringLiteral("Talk");
    return {{QStringLiteral("Interfaces"), QStringList()},
            {QStringLiteral("Parameters"), QVariant::fromValue(parameterSpecs())},
            {QStringLiteral("ConnectionInterfaces"), QStringList()},
            {QStringLiteral("RequestableChannelClasses"), QVariant::fromValue(Tp::RequestableChannelClassList())},
            {QStringLiteral("VCardField"), QString()},
            {QStringLiteral("EnglishName"), englishName},
            {QStringLiteral("Icon"), QStringLiteral("im-talk")},
            {QStringLiteral("AuthenticationTypes"), QStringList()}};
}

// Shared by the EnsureChannel reply, NewChannels and the Channels property, so the three
// descriptions agree. The handle type is cast to uint because D-Bus carries it as u, which a bare
// enum in a QVariant would not give.
QVariantMap ScriptedManager::channelProperties() const
{
    return {{channelInterface + QLatin1String(".ChannelType"), textInterface},
            {channelInterface + QLatin1String(".TargetHandleType"), uint(Tp::HandleTypeContact)},
            {channelInterface + QLatin1String(".TargetHandle"), selfHandle},
            {channelInterface + QLatin1String(".TargetID"), selfId},
            {channelInterface + QLatin1String(".Requested"), true},
            {channelInterface + QLatin1String(".InitiatorHandle"), selfHandle},
            {channelInterface + QLatin1String(".InitiatorID"), selfId},
            {channelInterface + QLatin1String(".Interfaces"), QStringList{messagesInterface}}};
}

QVariantMap ScriptedManager::properties(const QString& path, const QString& interface) const
{
    const QString managerPath = QLatin1String("/org/freedesktop/Telepathy/ConnectionManager/") + m_name;
    if (path == managerPath && interface == managerInterface) {
        QVariantMap qualified;
        const QVariantMap properties = protocolProperties(true);
        for (auto it = properties.cbegin(); it != properties.cend(); ++it)
            qualified.insert(protocolInterface + QLatin1Char('.') + it.key(), it.value());
        Tp::ProtocolPropertiesMap protocols;
        protocols.insert(protocol, qualified);
        return {{QStringLiteral("Interfaces"), QStringList()}, {QStringLiteral("Protocols"), QVariant::fromValue(protocols)}};
    }
    if (path == managerPath + QLatin1Char('/') + protocol && interface == protocolInterface)
        return protocolProperties(false);
    if (path == debugPath && interface == debugInterface)
        return {{QStringLiteral("Enabled"), false}};
    if (path == m_connectionPath && interface == connectionInterface) {
        return {{QStringLiteral("Interfaces"), QStringList{contactsInterface, requestsInterface}},
                {QStringLiteral("SelfHandle"), selfHandle},
                {QStringLiteral("SelfID"), selfId},
                {QStringLiteral("Status"), m_status},
                {QStringLiteral("HasImmortalHandles"), true}};
    }
    if (path == m_connectionPath && interface == requestsInterface) {
        Tp::RequestableChannelClass text;
        text.fixedProperties.insert(channelInterface + QLatin1String(".ChannelType"), textInterface);
        text.fixedProperties.insert(channelInterface + QLatin1String(".TargetHandleType"), uint(Tp::HandleTypeContact));
        text.allowedProperties << channelInterface + QLatin1String(".TargetID");
        Tp::ChannelDetailsList channels;
        if (m_channelOpen)
            channels << Tp::ChannelDetails{QDBusObjectPath(channelPathOf(m_connectionPath)), channelProperties()};
        return {{QStringLiteral("Channels"), QVariant::fromValue(channels)},
                {QStringLiteral("RequestableChannelClasses"),
                 QVariant::fromValue(Tp::RequestableChannelClassList{text})}};
    }
    if (interface == messagesInterface) {
        return {{QStringLiteral("SupportedContentTypes"), QStringList{QStringLiteral("text/plain")}},
                {QStringLiteral("MessageTypes"), QVariant::fromValue(Tp::UIntList{0})},
                {QStringLiteral("MessagePartSupportFlags"), 0u},
                {QStringLiteral("PendingMessages"), QVariant::fromValue(Tp::MessagePartListList())},
                {QStringLiteral("DeliveryReportingSupport"), 0u}};
    }
    return {};
}
