// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: BSD-3-Clause

// The examples of the public headers' documentation, compiled (never run)
// so that they keep compiling. Between two "//! [<header>]" lines is the
// text of that header's @code block ("//! [<header> 2]" for its second);
// the test header-examples checks that each header shows exactly that. The
// code around the markers gives the examples what they take for granted:
// a connection manager's classes and a network to talk to. Nothing here
// says `using namespace Server;`, so the examples name what they use as a
// program's own code must.

#include <telepathy-vesko/adaptors/channel-interface-message-adaptor.h>
#include <telepathy-vesko/base/base-connection-manager.h>
#include <telepathy-vesko/base/base-connection.h>
#include <telepathy-vesko/base/base-password-channel.h>
#include <telepathy-vesko/base/base-room-channel.h>
#include <telepathy-vesko/base/base-room-list-channel.h>
#include <telepathy-vesko/base/base-text-channel.h>
#include <telepathy-vesko/base/chat-state-store.h>
#include <telepathy-vesko/base/handle-repository.h>
#include <telepathy-vesko/base/presence-store.h>
#include <telepathy-vesko/base/protocol-definition.h>
#include <telepathy-vesko/base/subject-store.h>
#include <telepathy-vesko/client/channel-interface-download-proxy.h>
#include <telepathy-vesko/server/abstract-channel-interface-message.h>
#include <telepathy-vesko/server/abstract-channel.h>
#include <telepathy-vesko/server/error-code.h>
#include <telepathy-vesko/server/manager-file.h>
#include <telepathy-vesko/server/name-escaping.h>
#include <telepathy-vesko/server/pending-call.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusPendingCallWatcher>
#include <QHash>
#include <QPointer>

#include <TelepathyQt/Constants>

#include <functional>

// The network the examples talk to.
struct Network
{
    void lookUp(const QStringList& ids, const std::function<void(bool, const Tp::UIntList&)>& done);
    void logIn(const QString& password, const std::function<void(bool)>& done);
    void join(const QString& room);
    void list();
};

Server::ProtocolDefinition myProtocol();

class MyRoom;

class MyConnection : public Server::BaseConnection
{
public:
    MyConnection(const QString& account, QObject* parent);
    void send(const QString& to, const QString& text);

    int RequestHandles(uint type, const QStringList& ids, Tp::UIntList& handles) override;
    void onJoined(uint roomHandle, const Tp::UIntList& present);
    void onKicked(MyRoom* room, uint bob, uint alice);

protected:
    void connectToNetwork() override;
    Server::AbstractChannel* createChannel(const ChannelRequest& request, int& error) override;

private:
    struct Joining
    {
        MyRoom* room = nullptr;
        uint request = 0;
    };
    Network* m_server = nullptr;
    QHash<uint, Joining> m_joining;
};

class MyTextChannel : public Server::BaseTextChannel
{
public:
    using BaseTextChannel::BaseTextChannel;

protected:
    int sendMessage(const MessagePartList& message, uint flags, QString& token) override;
};

//! [base/chat-state-store.h]
class MyChannel : public Server::BaseTextChannel, public Server::ChatStateStore
{
public:
    MyChannel(Server::BaseConnection* connection, uint contact, bool requested)
        : BaseTextChannel(connection, contact, requested)
        , ChatStateStore(this)
    {
    }

protected:
    int sendMessage(const MessagePartList& message, uint flags, QString& token) override;
    int sendChatState(uint state) override; // to the network
};
//! [base/chat-state-store.h]

//! [base/subject-store.h]
class MyRoom : public Server::BaseRoomChannel, public Server::SubjectStore
{
public:
    MyRoom(Server::BaseConnection* connection, uint room, bool requested)
        : BaseRoomChannel(connection, room, requested)
        , SubjectStore(this)
    {
    }

protected:
    int sendMessage(const MessagePartList& message, uint flags, QString& token) override;
    int sendSubject(const QString& subject) override; // to the network
};
//! [base/subject-store.h]

class MyRoomList : public Server::BaseRoomListChannel
{
public:
    using BaseRoomListChannel::BaseRoomListChannel;

protected:
    int startListing() override;

private:
    Network* m_server = nullptr;
};

//! [base/base-connection-manager.h]
class MyManager : public Server::BaseConnectionManager
{
public:
    MyManager()
        : BaseConnectionManager(QStringLiteral("mycm"), {myProtocol()})
    {
    }

protected:
    Server::BaseConnection* createConnection(const QVariantMap& parameters, int&) override
    {
        return new MyConnection(parameters.value(QStringLiteral("account")).toString(), this);
    }
};
//! [base/base-connection-manager.h]

// The presence store's example has a connection of its own.
namespace presence {

//! [base/presence-store.h]
class MyConnection : public Server::BaseConnection, public Server::PresenceStore
{
public:
    MyConnection(const QString& account, QObject* parent)
        : BaseConnection(QStringLiteral("mycm"), QStringLiteral("myproto"), Server::escapeName(account), parent)
        , PresenceStore(this)
    {
    }

protected:
    Server::AbstractChannel* createChannel(const ChannelRequest& request, int& error) override;
};
//! [base/presence-store.h]

} // namespace presence

//! [base/base-connection.h]
MyConnection::MyConnection(const QString& account, QObject* parent)
    : BaseConnection(QStringLiteral("mycm"), QStringLiteral("myproto"), Server::escapeName(account), parent)
{
    handles().addHandleType(Tp::HandleTypeContact, Server::HandleRepository::caseFolded);
    handles().addHandleType(Tp::HandleTypeRoom, Server::HandleRepository::caseFolded);
    setSelfIdentifier(account);
    addRequestableChannelClass(TP_QT_IFACE_CHANNEL_TYPE_TEXT, Tp::HandleTypeContact);
    addRequestableChannelClass(TP_QT_IFACE_CHANNEL_TYPE_TEXT, Tp::HandleTypeRoom);
}
//! [base/base-connection.h]

//! [server/pending-call.h]
int MyConnection::RequestHandles(uint type, const QStringList& ids, Tp::UIntList&)
{
    if (type != Tp::HandleTypeContact)
        return Server::ErrorCode::NotImplemented;
    Server::PendingCall call = delayCurrentCall();
    m_server->lookUp(ids, [call](bool found, const Tp::UIntList& handles) mutable {
        found ? call.finish(handles) : call.fail(Server::ErrorCode::InvalidHandle);
    });
    return 0;
}
//! [server/pending-call.h]

//! [base/base-password-channel.h]
void MyConnection::connectToNetwork()
{
    QPointer<Server::BasePasswordChannel> prompt = requestPassword();
    connect(prompt, &Server::BasePasswordChannel::passwordProvided, this, [this, prompt](const QString& password) {
        m_server->logIn(password, [prompt](bool ok) {
            if (prompt) // the handler may have closed it meanwhile
                ok ? prompt->acceptPassword() : prompt->rejectPassword();
        });
    });
    connect(prompt, &Server::BasePasswordChannel::succeeded, this, [this]() {
        setStatus(Tp::ConnectionStatusConnected, Tp::ConnectionStatusReasonRequested);
    });
}
//! [base/base-password-channel.h]

//! [base/base-room-channel.h]
Server::AbstractChannel* MyConnection::createChannel(const ChannelRequest& request, int&)
{
    if (request.targetHandleType == Tp::HandleTypeRoom) {
        auto* room = new MyRoom(this, request.targetHandle, request.requested);
        m_joining.insert(request.targetHandle, {room, delayChannelRequest()});
        m_server->join(handles().identifier(Tp::HandleTypeRoom, request.targetHandle));
        return nullptr;
    }
    return new MyTextChannel(this, request.targetHandle, request.requested);
}

// The network let the user in, and named who is there.
void MyConnection::onJoined(uint roomHandle, const Tp::UIntList& present)
{
    const Joining joining = m_joining.take(roomHandle);
    joining.room->setMembers(present);
    finishChannelRequest(joining.request, joining.room);
}

// Later, from the network: Alice kicked Bob.
void MyConnection::onKicked(MyRoom* room, uint bob, uint alice)
{
    room->removeMembers({bob}, alice, Tp::ChannelGroupChangeReasonKicked, QStringLiteral("spam"));
}
//! [base/base-room-channel.h]

//! [base/base-text-channel.h]
int MyTextChannel::sendMessage(const MessagePartList& message, uint, QString&)
{
    // The contact's answer comes back through messageReceived().
    static_cast<MyConnection*>(connection())->send(targetID(), textOf(message));
    return 0;
}
//! [base/base-text-channel.h]

//! [base/base-room-list-channel.h]
int MyRoomList::startListing()
{
    m_server->list(); // later: roomsFound(rooms) as they come, then listingFinished()
    return 0;
}
//! [base/base-room-list-channel.h]

Server::ProtocolDefinition myProtocol()
{
    //! [base/protocol-definition.h]
    Server::ProtocolDefinition irc(QStringLiteral("irc"));
    irc.setEnglishName(QStringLiteral("IRC"));
    irc.setIcon(QStringLiteral("im-irc"));
    irc.addParameter(QStringLiteral("account"), QStringLiteral("s"), Tp::ConnMgrParamFlagRequired);
    irc.addParameter(QStringLiteral("port"), QStringLiteral("q"), 0, 6667); // a default: Has_Default
    irc.addParameter(QStringLiteral("password"), QStringLiteral("s"), Tp::ConnMgrParamFlagSecret);
    irc.setStatuses(Server::PresenceStore::defaultStatuses());
    irc.setNormalizer(Server::HandleRepository::caseFolded);
    //! [base/protocol-definition.h]
    return irc;
}

QString handleRepositoryExample()
{
    //! [base/handle-repository.h]
    Server::HandleRepository handles;
    handles.addHandleType(Tp::HandleTypeContact, Server::HandleRepository::caseFolded);
    const uint alice = handles.ensureHandle(Tp::HandleTypeContact, QStringLiteral("Alice"));
    const QString id = handles.identifier(Tp::HandleTypeContact, alice); // "alice"
    //! [base/handle-repository.h]
    return id;
}

QString nameEscapingExample()
{
    //! [server/name-escaping.h]
    const QString name = Server::escapeName(QStringLiteral("alice@example.com")); // "alice_40example_2ecom"
    //! [server/name-escaping.h]
    return name;
}

int managerFileExample(QCoreApplication& app)
{
    //! [server/manager-file.h]
    MyManager manager;
    if (Server::isManagerFileRequested(app.arguments()))
        return Server::writeManagerFile(manager, app.arguments());
    manager.startService();
    //! [server/manager-file.h]
    return app.exec();
}

// A channel that sends on the abstract classes, with the Messages adaptor
// it made for itself.
class MyMessagesChannel : public Server::AbstractChannel, public Server::AbstractChannelInterfaceMessage
{
public:
    using AbstractChannel::AbstractChannel;

    int SendMessage(const MessagePartList& message, uint flags, QString& token) override;

private:
    Server::ChannelInterfaceMessageAdaptor* m_messages = nullptr;
    QDBusMessage m_reply;
    QDBusMessage m_errorReply;
};

//! [adaptors/channel-interface-message-adaptor.h]
int MyMessagesChannel::SendMessage(const MessagePartList&, uint, QString&)
{
    // Later: m_messages->sendReply(m_reply, arguments), or m_messages->sendReply(m_errorReply).
    m_messages->delayRequest(m_reply, m_errorReply, Server::ErrorCode::Cancelled);
    return 0;
}
//! [adaptors/channel-interface-message-adaptor.h]

// A client of the Download interface.
class Client : public QObject
{
public:
    void download(const QString& busName, const QString& channelPath, const QString& messageId, const QString& url);
    void onCompleted(const QString& messageId, uint status);
    void onAnswered(QDBusPendingCallWatcher* watcher);
};

void Client::download(const QString& busName, const QString& channelPath, const QString& messageId,
                      const QString& url)
{
    //! [client/channel-interface-download-proxy.h]
    auto* download = new ChannelInterfaceDownloadProxy(busName, channelPath, QDBusConnection::sessionBus(), this);
    connect(download, &ChannelInterfaceDownloadProxy::Completed, this, &Client::onCompleted);
    auto* watcher = new QDBusPendingCallWatcher(download->Download(messageId, url), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, &Client::onAnswered);
    //! [client/channel-interface-download-proxy.h]
}
