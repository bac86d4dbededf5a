// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: BSD-3-Clause

#include "irc-connection.h"

#include "irc-chat.h"
#include "irc-room-list.h"
#include "irc-room.h"

#include <telepathy-vesko/base/base-password-channel.h>
#include <telepathy-vesko/server/error-code.h>
#include <telepathy-vesko/server/name-escaping.h>

#include <QSslSocket>

#include <TelepathyQt/Constants>

using namespace Server;

Tp::SimpleStatusSpecMap ircStatuses()
{
    return {{QStringLiteral("available"), {Tp::ConnectionPresenceTypeAvailable, true, true}},
            {QStringLiteral("away"), {Tp::ConnectionPresenceTypeAway, true, true}},
            {QStringLiteral("offline"), {Tp::ConnectionPresenceTypeOffline, false, false}},
            {QStringLiteral("unknown"), {Tp::ConnectionPresenceTypeUnknown, false, false}}};
}

namespace {

// Room for the prefix a server puts before a line it relays: 512 bytes in all.
const int maximumPayload = 400;


// @p text cut into pieces of at most maximumPayload bytes of UTF-8, at
// character boundaries.
QStringList pieces(const QString& text)
{
    QStringList found;
    QString piece;
    int bytes = 0;
    for (int i = 0; i < text.size(); ++i) {
        const int length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString character = text.mid(i, length);
        const int size = character.toUtf8().size();
        if (bytes + size > maximumPayload) {
            found << piece;
            piece.clear();
            bytes = 0;
        }
        piece += character;
        bytes += size;
        i += length - 1;
    }
    if (!piece.isEmpty() || found.isEmpty())
        found << piece;
    return found;
}

} // namespace

IrcConnection::IrcConnection(const IrcAccount& account, QObject* parent)
    : BaseConnection(QStringLiteral("veskoirc"), QStringLiteral("irc"),
                     escapeName(normalizeNick(account.nick) + QLatin1Char('@') + account.server.toLower()), parent)
    , PresenceStore(this, ircStatuses())
    , AliasStore(this)
    , m_account(account)
{
    handles().addHandleType(Tp::HandleTypeContact, normalizeNick);
    handles().addHandleType(Tp::HandleTypeRoom, normalizeChannel);
    setSelfIdentifier(account.nick);
    setAlias(selfHandle(), account.nick);
    addRequestableChannelClass(TP_QT_IFACE_CHANNEL_TYPE_TEXT, Tp::HandleTypeContact);
    addRequestableChannelClass(TP_QT_IFACE_CHANNEL_TYPE_TEXT, Tp::HandleTypeRoom);
    addRequestableChannelClass(roomListClass());
    connect(&m_keepalive, &QTimer::timeout, this, &IrcConnection::keepAlive);
}

IrcConnection::~IrcConnection() = default;

// ---- logging in and out ---------------------------------------------------

//! [connect]
void IrcConnection::connectToNetwork()
{
    if (m_account.passwordPrompt == IrcAccount::Prompt && m_account.password.isEmpty()) {
        askForPassword();
        return;
    }
    m_password = m_account.password;
    openSocket();
}
//! [connect]

//! [password]
void IrcConnection::askForPassword()
{
    auto* prompt = new BasePasswordChannel(this);
    prompt->setCanTryAgain(true);
    m_prompt = requestPassword(prompt);
    if (!m_prompt)
        return;
    connect(m_prompt, &BasePasswordChannel::passwordProvided, this, [this](const QString& password) {
        m_password = password;
        openSocket();
    });
    // The server took the password and the handler has confirmed.
    connect(m_prompt, &BasePasswordChannel::succeeded, this, [this]() {
        setStatus(Tp::ConnectionStatusConnected, Tp::ConnectionStatusReasonRequested);
        sendAway();
    });
}
//! [password]

//! [open-socket]
void IrcConnection::openSocket()
{
    if (m_socket) {
        m_socket->disconnect(this);
        m_socket->abort();
        m_socket->deleteLater();
    }
    m_socket = new QSslSocket(this);
    m_buffer.clear();
    m_registered = false;
    connect(m_socket, &QIODevice::readyRead, this, &IrcConnection::readLines);
    connect(m_socket, &QAbstractSocket::errorOccurred, this, &IrcConnection::socketFailed);
    connect(m_socket, &QAbstractSocket::disconnected, this, &IrcConnection::socketFailed);
    const auto logIn = [this]() {
        if (!m_password.isEmpty())
            sendLine(QStringLiteral("PASS"), {m_password});
        sendLine(QStringLiteral("NICK"), {m_account.nick});
        sendLine(QStringLiteral("USER"), {m_account.username, QStringLiteral("0"), QStringLiteral("*"),
                                          m_account.fullname});
    };
    if (m_account.useSsl) {
        connect(m_socket, &QSslSocket::encrypted, this, logIn);
        m_socket->connectToHostEncrypted(m_account.server, m_account.port);
    } else {
        connect(m_socket, &QAbstractSocket::connected, this, logIn);
        m_socket->connectToHost(m_account.server, m_account.port);
    }
}
//! [open-socket]

void IrcConnection::disconnectFromNetwork()
{
    m_quitting = true;
    m_keepalive.stop();
    if (!m_socket)
        return;
    // The connection goes at once; its socket stays until the server has
    // seen the QUIT.
    m_socket->disconnect(this);
    m_socket->setParent(parent());
    if (m_socket->state() == QAbstractSocket::ConnectedState)
        sendLine(QStringLiteral("QUIT"), {m_account.quitMessage});
    connect(m_socket, &QAbstractSocket::disconnected, m_socket, &QObject::deleteLater);
    QTimer::singleShot(5000, m_socket, &QObject::deleteLater);
    m_socket->disconnectFromHost();
    m_socket = nullptr;
}

//! [socket-failed]
void IrcConnection::socketFailed()
{
    if (m_quitting || !m_socket)
        return;
    // A server that wants a password closes the connection after saying so.
    if (m_prompt && !m_registered) {
        m_socket->disconnect(this);
        return;
    }
    const QAbstractSocket::SocketError error = m_socket->error();
    if (error == QAbstractSocket::SslHandshakeFailedError)
        certificateFailed();
    else if (status() == Tp::ConnectionStatusConnected)
        fail(TP_QT_ERROR_CONNECTION_LOST, Tp::ConnectionStatusReasonNetworkError);
    else if (error == QAbstractSocket::ConnectionRefusedError)
        fail(TP_QT_ERROR_CONNECTION_REFUSED, Tp::ConnectionStatusReasonNetworkError);
    else
        fail(TP_QT_ERROR_CONNECTION_FAILED, Tp::ConnectionStatusReasonNetworkError);
}
//! [socket-failed]

void IrcConnection::certificateFailed()
{
    // The server's certificate as Telepathy's reasons tell it; one the user
    // could still accept would need a ServerTLSConnection channel.
    static const QHash<int, QPair<QString, uint>> reasons{
        {QSslError::SelfSignedCertificate, {TP_QT_ERROR_CERT_SELF_SIGNED, Tp::ConnectionStatusReasonCertSelfSigned}},
        {QSslError::SelfSignedCertificateInChain, {TP_QT_ERROR_CERT_SELF_SIGNED, Tp::ConnectionStatusReasonCertSelfSigned}},
        {QSslError::CertificateExpired, {TP_QT_ERROR_CERT_EXPIRED, Tp::ConnectionStatusReasonCertExpired}},
        {QSslError::CertificateNotYetValid, {TP_QT_ERROR_CERT_NOT_ACTIVATED, Tp::ConnectionStatusReasonCertNotActivated}},
        {QSslError::HostNameMismatch, {TP_QT_ERROR_CERT_HOSTNAME_MISMATCH, Tp::ConnectionStatusReasonCertHostnameMismatch}},
        {QSslError::CertificateRevoked, {TP_QT_ERROR_CERT_REVOKED, Tp::ConnectionStatusReasonCertRevoked}},
        {QSslError::NoPeerCertificate, {TP_QT_ERROR_CERT_NOT_PROVIDED, Tp::ConnectionStatusReasonCertNotProvided}},
    };
    const QList<QSslError> errors = m_socket->sslHandshakeErrors();
    if (errors.isEmpty()) {
        fail(TP_QT_ERROR_ENCRYPTION_ERROR, Tp::ConnectionStatusReasonEncryptionError);
        return;
    }
    const auto found = reasons.value(errors.first().error(),
                                     {TP_QT_ERROR_CERT_UNTRUSTED, Tp::ConnectionStatusReasonCertUntrusted});
    fail(found.first, found.second);
}

//! [fail]
void IrcConnection::fail(const QString& error, uint reason)
{
    if (m_quitting)
        return;
    m_quitting = true;
    m_keepalive.stop();
    if (m_socket) {
        m_socket->disconnect(this);
        m_socket->abort();
    }
    disconnectWithError(error, reason);
}
//! [fail]

void IrcConnection::keepAlive()
{
    if (!m_heard) {
        fail(TP_QT_ERROR_CONNECTION_LOST, Tp::ConnectionStatusReasonNetworkError);
        return;
    }
    m_heard = false;
    sendLine(QStringLiteral("PING"), {m_account.server});
}

// ---- lines ----------------------------------------------------------------

void IrcConnection::sendLine(const QString& command, const QStringList& params)
{
    if (m_socket)
        m_socket->write(IrcLine::format(command, params));
}

void IrcConnection::sendText(const QString& target, uint type, const QString& text)
{
    const QString command = type == Tp::ChannelTextMessageTypeNotice ? QStringLiteral("NOTICE") : QStringLiteral("PRIVMSG");
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        for (const QString& piece : pieces(line)) {
            sendLine(command, {target, type == Tp::ChannelTextMessageTypeAction
                                           ? QLatin1String("\001ACTION ") + piece + QLatin1Char('\001')
                                           : piece});
        }
    }
}

//! [read-lines]
void IrcConnection::readLines()
{
    m_buffer += m_socket->readAll();
    m_heard = true;
    int end;
    while (!m_quitting && (end = m_buffer.indexOf('\n')) >= 0) {
        QByteArray raw = m_buffer.left(end);
        m_buffer.remove(0, end + 1);
        if (raw.endsWith('\r'))
            raw.chop(1);
        const IrcLine line = IrcLine::parse(raw);
        if (const Handler handler = handlers().value(line.command))
            (this->*handler)(line);
    }
    // A server that never ends its line is not kept in memory.
    if (m_buffer.size() > 65536)
        m_buffer.clear();
}
//! [read-lines]

const QHash<QString, IrcConnection::Handler>& IrcConnection::handlers()
{
    static const QHash<QString, Handler> table{
        {QStringLiteral("001"), &IrcConnection::onWelcome},
        {QStringLiteral("432"), &IrcConnection::onNickInUse},
        {QStringLiteral("433"), &IrcConnection::onNickInUse},
        {QStringLiteral("464"), &IrcConnection::onPasswordRefused},
        {QStringLiteral("PING"), &IrcConnection::onPing},
        {QStringLiteral("ERROR"), &IrcConnection::onError},
        {QStringLiteral("PRIVMSG"), &IrcConnection::onMessage},
        {QStringLiteral("NOTICE"), &IrcConnection::onMessage},
        {QStringLiteral("NICK"), &IrcConnection::onNick},
        {QStringLiteral("JOIN"), &IrcConnection::onJoin},
        {QStringLiteral("PART"), &IrcConnection::onPart},
        {QStringLiteral("KICK"), &IrcConnection::onKick},
        {QStringLiteral("QUIT"), &IrcConnection::onQuit},
        {QStringLiteral("TOPIC"), &IrcConnection::onTopic},
        {QStringLiteral("332"), &IrcConnection::onTopicReply},
        {QStringLiteral("333"), &IrcConnection::onTopicSetter},
        {QStringLiteral("353"), &IrcConnection::onNames},
        {QStringLiteral("366"), &IrcConnection::onEndOfNames},
        {QStringLiteral("403"), &IrcConnection::onJoinRefused}, // no such channel
        {QStringLiteral("405"), &IrcConnection::onJoinRefused}, // too many channels
        {QStringLiteral("471"), &IrcConnection::onJoinRefused}, // full
        {QStringLiteral("473"), &IrcConnection::onJoinRefused}, // invite only
        {QStringLiteral("474"), &IrcConnection::onJoinRefused}, // banned
        {QStringLiteral("475"), &IrcConnection::onJoinRefused}, // needs a key
        {QStringLiteral("482"), &IrcConnection::onNotOperator},
        {QStringLiteral("322"), &IrcConnection::onListed},
        {QStringLiteral("323"), &IrcConnection::onListEnd},
    };
    return table;
}

//! [welcome]
void IrcConnection::onWelcome(const IrcLine& line)
{
    m_registered = true;
    m_password.clear();
    m_account.password.clear();
    // The server may have shortened the nick.
    setSelfIdentifier(line.param(0));
    setAlias(selfHandle(), line.param(0));
    if (m_account.keepaliveInterval)
        m_keepalive.start(int(m_account.keepaliveInterval) * 1000);
    // A password the user typed: Connected once the handler has confirmed.
    if (m_prompt) {
        m_prompt->acceptPassword();
        return;
    }
    setStatus(Tp::ConnectionStatusConnected, Tp::ConnectionStatusReasonRequested);
    sendAway();
}

void IrcConnection::onNickInUse(const IrcLine& line)
{
    // Once registered, a refused NICK leaves the nick as it was.
    if (m_registered)
        return;
    if (line.command == QLatin1String("433"))
        fail(TP_QT_ERROR_ALREADY_CONNECTED, Tp::ConnectionStatusReasonNameInUse);
    else
        fail(TP_QT_ERROR_INVALID_HANDLE, Tp::ConnectionStatusReasonNoneSpecified);
}

void IrcConnection::onPasswordRefused(const IrcLine&)
{
    m_password.clear();
    if (m_prompt)
        m_prompt->rejectPassword();
    else if (m_account.password.isEmpty() && m_account.passwordPrompt == IrcAccount::PromptWhenAsked)
        askForPassword(); // the server wants a password, the account has none
    else
        fail(TP_QT_ERROR_AUTHENTICATION_FAILED, Tp::ConnectionStatusReasonAuthenticationFailed);
}
//! [welcome]

void IrcConnection::onPing(const IrcLine& line)
{
    sendLine(QStringLiteral("PONG"), line.params);
}

void IrcConnection::onError(const IrcLine& line)
{
    // Some servers (ngircd) refuse a password with ERROR alone, no 464.
    if (!m_registered && line.param(0).contains(QLatin1String("password"), Qt::CaseInsensitive))
        onPasswordRefused(line);
    // Otherwise the server closes the connection next; socketFailed() tells why.
}

//! [message]
void IrcConnection::onMessage(const IrcLine& line)
{
    // Servers send notices of their own while one logs in.
    if (!line.prefix.contains(QLatin1Char('!')))
        return;
    QString text = line.param(1);
    uint type = line.command == QLatin1String("NOTICE") ? Tp::ChannelTextMessageTypeNotice
                                                        : Tp::ChannelTextMessageTypeNormal;
    if (isCtcp(text)) {
        const QString command = ctcpCommand(text);
        if (command != QLatin1String("ACTION")) {
            // Clients ask each other for their version and their lag.
            if (line.command == QLatin1String("PRIVMSG")
                && (command == QLatin1String("VERSION") || command == QLatin1String("PING"))) {
                const QString answer = command == QLatin1String("VERSION") ? QStringLiteral("veskoirc") : ctcpText(text);
                sendLine(QStringLiteral("NOTICE"),
                         {line.nick(), QLatin1Char('\001') + command + QLatin1Char(' ') + answer + QLatin1Char('\001')});
            }
            return;
        }
        type = Tp::ChannelTextMessageTypeAction;
        text = ctcpText(text);
    }
    const uint sender = contact(line.nick());
    if (!sender)
        return;
    if (IrcRoom* in = room(line.param(0))) {
        in->messageReceived(sender, text, type);
        return;
    }
    if (!normalizeChannel(line.param(0)).isEmpty())
        return; // a room the user is not in (any more)
    auto* chat = static_cast<IrcChat*>(ensureChannel(TP_QT_IFACE_CHANNEL_TYPE_TEXT, Tp::HandleTypeContact, sender));
    if (chat)
        chat->messageReceived(text, type);
}
//! [message]

void IrcConnection::onNick(const IrcLine& line)
{
    const uint from = contact(line.nick());
    const uint to = contact(line.param(0));
    if (!from || !to || from == to)
        return;
    for (IrcRoom* in : rooms()) {
        if (in->isMember(from))
            in->renameMember(from, to);
    }
    if (from == selfHandle())
        setSelfIdentifier(line.param(0));
}

// ---- rooms ----------------------------------------------------------------

void IrcConnection::onJoin(const IrcLine& line)
{
    const uint who = contact(line.nick());
    const uint handle = handles().ensureHandle(Tp::HandleTypeRoom, line.param(0));
    if (!who || !handle)
        return;
    if (who != selfHandle()) {
        if (IrcRoom* in = room(line.param(0)))
            in->addMembers({who}, who);
        return;
    }
    // The user is in; the names follow. A room the server put the user in
    // opens as the network's.
    if (!room(line.param(0)))
        ensureChannel(TP_QT_IFACE_CHANNEL_TYPE_TEXT, Tp::HandleTypeRoom, handle);
}

//! [part]
void IrcConnection::onPart(const IrcLine& line)
{
    const uint who = contact(line.nick());
    if (IrcRoom* in = room(line.param(0)))
        in->removeMembers({who}, who, Tp::ChannelGroupChangeReasonNone, line.param(1));
}

void IrcConnection::onKick(const IrcLine& line)
{
    const uint victim = contact(line.param(1));
    if (IrcRoom* in = room(line.param(0)))
        in->removeMembers({victim}, contact(line.nick()), Tp::ChannelGroupChangeReasonKicked, line.param(2));
}

void IrcConnection::onQuit(const IrcLine& line)
{
    const uint who = contact(line.nick());
    for (IrcRoom* in : rooms()) {
        if (in->isMember(who))
            in->removeMembers({who}, who, Tp::ChannelGroupChangeReasonOffline, line.param(0));
    }
}
//! [part]

void IrcConnection::onTopic(const IrcLine& line)
{
    if (IrcRoom* in = room(line.param(0)))
        in->topicChanged(line.param(1), contact(line.nick()));
}

void IrcConnection::onTopicReply(const IrcLine& line)
{
    // RPL_TOPIC: me #room :topic, on joining; who set it follows (333).
    if (IrcRoom* in = room(line.param(1)))
        in->topicChanged(line.param(2), 0, QDateTime());
}

void IrcConnection::onTopicSetter(const IrcLine& line)
{
    // RPL_TOPICWHOTIME: me #room setter time; the setter may be nick!user@host.
    if (IrcRoom* in = room(line.param(1))) {
        const QString setter = line.param(2).section(QLatin1Char('!'), 0, 0);
        in->topicChanged(in->subject(), handles().ensureHandle(Tp::HandleTypeContact, setter),
                         QDateTime::fromSecsSinceEpoch(line.param(3).toLongLong(), Qt::UTC));
    }
}

void IrcConnection::onNames(const IrcLine& line)
{
    // RPL_NAMREPLY: me = #room :@op +voiced nick
    IrcRoom* in = room(line.param(2));
    if (!in)
        return;
    for (const QString& name : line.param(3).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        int at = 0;
        while (at < name.size() && QStringLiteral("~&@%+").contains(name.at(at)))
            ++at;
        if (const uint member = contact(name.mid(at)))
            in->names << member;
    }
}

//! [names]
void IrcConnection::onEndOfNames(const IrcLine& line)
{
    IrcRoom* in = room(line.param(1));
    if (!in)
        return;
    in->setMembers(in->names);
    in->names.clear();
    if (const uint request = in->joinRequest) {
        in->joinRequest = 0;
        m_joining.remove(in->targetHandle());
        finishChannelRequest(request, in);
    }
}

void IrcConnection::onJoinRefused(const IrcLine& line)
{
    IrcRoom* in = room(line.param(1));
    if (!in || !in->joinRequest)
        return;
    static const QHash<QString, int> errors{{QStringLiteral("403"), ErrorCode::DoesNotExist},
                                            {QStringLiteral("405"), ErrorCode::NotAvailable},
                                            {QStringLiteral("471"), ErrorCode::ChannelFull},
                                            {QStringLiteral("473"), ErrorCode::ChannelInviteOnly},
                                            {QStringLiteral("474"), ErrorCode::ChannelBanned},
                                            {QStringLiteral("475"), ErrorCode::PermissionDenied}};
    const uint request = in->joinRequest;
    m_joining.remove(in->targetHandle());
    failChannelRequest(request, errors.value(line.command));
    delete in;
}
//! [names]

void IrcConnection::onNotOperator(const IrcLine& line)
{
    // A TOPIC (or a KICK) the server refused.
    if (IrcRoom* in = room(line.param(1)))
        in->topicRefused();
}

void IrcConnection::onListed(const IrcLine& line)
{
    // RPL_LIST: me #room visible :topic
    const uint handle = handles().ensureHandle(Tp::HandleTypeRoom, line.param(1));
    if (!handle)
        return;
    const Tp::RoomInfo info{handle, TP_QT_IFACE_CHANNEL_TYPE_TEXT,
                            {{QStringLiteral("handle-name"), line.param(1)},
                             {QStringLiteral("members"), line.param(2).toUInt()},
                             {QStringLiteral("subject"), line.param(3)}}};
    for (AbstractChannel* channel : channelObjects()) {
        if (auto* list = qobject_cast<IrcRoomList*>(channel))
            list->roomsFound({info});
    }
}

void IrcConnection::onListEnd(const IrcLine&)
{
    for (AbstractChannel* channel : channelObjects()) {
        if (auto* list = qobject_cast<IrcRoomList*>(channel))
            list->listingFinished();
    }
}

IrcRoom* IrcConnection::room(const QString& name) const
{
    const uint handle = handles().handle(Tp::HandleTypeRoom, name);
    if (!handle)
        return nullptr;
    if (IrcRoom* joining = m_joining.value(handle).data())
        return joining;
    return qobject_cast<IrcRoom*>(findChannel(TP_QT_IFACE_CHANNEL_TYPE_TEXT, Tp::HandleTypeRoom, handle));
}

QList<IrcRoom*> IrcConnection::rooms() const
{
    QList<IrcRoom*> found;
    for (AbstractChannel* channel : channelObjects()) {
        if (auto* in = qobject_cast<IrcRoom*>(channel))
            found << in;
    }
    return found;
}

uint IrcConnection::contact(const QString& nick)
{
    const uint handle = handles().ensureHandle(Tp::HandleTypeContact, nick);
    if (handle)
        setAlias(handle, nick);
    return handle;
}

// ---- presence and nick ----------------------------------------------------

int IrcConnection::SetPresence(const QString& Status, const QString& Status_Message)
{
    if (const int error = PresenceStore::SetPresence(Status, Status_Message))
        return error;
    if (status() == Tp::ConnectionStatusConnected)
        sendAway();
    return 0;
}

void IrcConnection::sendAway()
{
    const Tp::SimplePresence own = presence(selfHandle());
    if (own.status == QLatin1String("away"))
        sendLine(QStringLiteral("AWAY"), {own.statusMessage.isEmpty() ? QStringLiteral("Away") : own.statusMessage});
    else
        sendLine(QStringLiteral("AWAY"));
}

//! [set-aliases]
int IrcConnection::SetAliases(const Tp::AliasMap& Aliases)
{
    if (Aliases.size() != 1 || !Aliases.contains(selfHandle()))
        return AliasStore::SetAliases(Aliases);
    // The user's alias is the nick: it changes once the server agrees.
    const QString nick = Aliases.value(selfHandle());
    if (normalizeNick(nick).isEmpty())
        return ErrorCode::InvalidArgument;
    if (status() != Tp::ConnectionStatusConnected)
        return ErrorCode::Disconnected;
    if (nick != alias(selfHandle()))
        sendLine(QStringLiteral("NICK"), {nick});
    return 0;
}
//! [set-aliases]

// ---- channels ---------------------------------------------------------------

//! [create-channel]
AbstractChannel* IrcConnection::createChannel(const ChannelRequest& request, int& error)
{
    if (request.channelType == TP_QT_IFACE_CHANNEL_TYPE_ROOM_LIST)
        return new IrcRoomList(this, m_account.server);
    if (request.targetHandleType == Tp::HandleTypeContact)
        return new IrcChat(this, request.targetHandle, request.requested);
    if (request.targetHandleType != Tp::HandleTypeRoom) {
        error = ErrorCode::NotImplemented;
        return nullptr;
    }
    auto* joined = new IrcRoom(this, request.targetHandle, request.requested);
    // The server put the user in: the room is there already.
    if (!request.requested)
        return joined;
    // The user asks to join: the room opens once the server has let the
    // user in and listed the members.
    joined->joinRequest = delayChannelRequest();
    m_joining.insert(request.targetHandle, joined);
    sendLine(QStringLiteral("JOIN"), {handles().identifier(Tp::HandleTypeRoom, request.targetHandle)});
    return nullptr;
}
//! [create-channel]
