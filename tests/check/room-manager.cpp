// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "room-manager.h"

#include <telepathy-vesko/base/base-connection.h>
#include <telepathy-vesko/base/base-room-channel.h>
#include <telepathy-vesko/base/base-text-channel.h>
#include <telepathy-vesko/base/contact-list-store.h>
#include <telepathy-vesko/base/subject-store.h>
#include <telepathy-vesko/server/manager-file.h>
#include <telepathy-vesko/server/name-escaping.h>

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTimer>

#include <TelepathyQt/Constants>

namespace {

const QString protocol = QStringLiteral("rooms");

class Chat : public Server::BaseTextChannel
{
public:
    using BaseTextChannel::BaseTextChannel;

protected:
    int sendMessage(const MessagePartList& message, uint, QString&) override
    {
        const QString text = textOf(message);
        QTimer::singleShot(0, this, [this, text]() { messageReceived(text); });
        return 0;
    }
};

// A room whose host repeats each message.
class Room : public Server::BaseRoomChannel
{
public:
    Room(Server::BaseConnection* connection, uint room, bool requested, uint host)
        : BaseRoomChannel(connection, room, requested)
        , m_host(host)
    {
        setGroupFlags(Tp::ChannelGroupFlagMessageDepart);
    }

protected:
    int sendMessage(const MessagePartList& message, uint, QString&) override
    {
        const QString text = textOf(message);
        QTimer::singleShot(0, this, [this, text]() { messageReceived(m_host, text); });
        return 0;
    }

private:
    uint m_host;
};

class SubjectRoom : public Room, public Server::SubjectStore
{
public:
    SubjectRoom(Server::BaseConnection* connection, uint room, bool requested, uint host)
        : Room(connection, room, requested, host)
        , SubjectStore(this)
    {
        setSubject(QStringLiteral("welcome"), host);
        setCanSet(true);
    }

protected:
    int sendSubject(const QString&) override { return 0; }
};

class Connection : public Server::BaseConnection, public Server::ContactListStore
{
public:
    Connection(const QString& manager, const QString& account, RoomManager::Fault fault, QStringList* chats,
               QObject* parent)
        : BaseConnection(manager, protocol, Server::escapeName(account), parent)
        , ContactListStore(this)
        , m_fault(fault)
        , m_chats(chats)
    {
        handles().addHandleType(Tp::HandleTypeContact, Server::HandleRepository::caseFolded);
        handles().addHandleType(Tp::HandleTypeRoom, Server::HandleRepository::caseFolded);
        setSelfIdentifier(account);
        m_host = handles().ensureHandle(Tp::HandleTypeContact, QStringLiteral("host"));
        addRequestableChannelClass(TP_QT_IFACE_CHANNEL_TYPE_TEXT, Tp::HandleTypeContact);
        addRequestableChannelClass(TP_QT_IFACE_CHANNEL_TYPE_TEXT, Tp::HandleTypeRoom);
        connect(this, &BaseConnection::StatusChanged, this, [this](uint status) {
            if (status != Tp::ConnectionStatusConnected)
                return;
            setSubscription(m_host, Tp::SubscriptionStateYes, Tp::SubscriptionStateYes);
            setContactListState(Tp::ContactListStateSuccess);
        });
    }

protected:
    Server::AbstractChannel* createChannel(const ChannelRequest& request, int&) override
    {
        if (request.targetHandleType == Tp::HandleTypeContact) {
            *m_chats << handles().identifier(Tp::HandleTypeContact, request.targetHandle);
            return new Chat(this, request.targetHandle, request.requested);
        }
        // The server lets the user in a moment later, with the host there.
        Room* room = m_fault == RoomManager::NoSubject
            ? new Room(this, request.targetHandle, request.requested, m_host)
            : new SubjectRoom(this, request.targetHandle, request.requested, m_host);
        const uint joining = delayChannelRequest();
        QPointer<Room> joined(room);
        QTimer::singleShot(10, this, [this, joined, joining]() {
            if (!joined)
                return;
            joined->setMembers(m_fault == RoomManager::UserNotMember ? Tp::UIntList{m_host}
                                                                     : Tp::UIntList{selfHandle(), m_host});
            finishChannelRequest(joining, joined);
        });
        return nullptr;
    }

private:
    RoomManager::Fault m_fault;
    QStringList* m_chats;
    uint m_host = 0;
};

} // namespace

RoomManager::RoomManager(const QString& name, Fault fault, const QString& dataFolder)
    : BaseConnectionManager(name, protocol,
                            {{QStringLiteral("account"), Tp::ConnMgrParamFlagRequired, QStringLiteral("s"),
                              QDBusVariant(QString())}})
    , m_fault(fault)
{
    const QString folder = dataFolder + QLatin1String("/telepathy/managers");
    QDir().mkpath(folder);
    QFile file(folder + QLatin1Char('/') + name + QLatin1String(".manager"));
    if (file.open(QIODevice::WriteOnly))
        file.write(Server::managerFileText(*this).toUtf8());
}

Server::BaseConnection* RoomManager::createConnection(const QVariantMap& parameters, int&)
{
    return new Connection(getName(), parameters.value(QStringLiteral("account")).toString(), m_fault, &chats, this);
}
