// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "base-room-channel.h"

#include "base-connection.h"

#include <TelepathyQt/Constants>

namespace Server {

class BaseRoomChannelPrivate
{
public:
    bool connected() const { return q->connection()->status() == Tp::ConnectionStatusConnected; }
    // The user leaves: the network hears of it, the members see it, the
    // channel closes.
    void leave(const QString& message, uint reason);
    void closeForGood()
    {
        if (closed)
            return;
        closed = true;
        q->BaseTextChannel::Close();
    }

    BaseRoomChannel* q = nullptr;
    bool requested = false;
    uint initiator = 0;
    bool closed = false;
};

void BaseRoomChannelPrivate::leave(const QString& message, uint reason)
{
    if (closed)
        return;
    if (!connected()) {
        closeForGood();
        return;
    }
    q->leaveRoom(message);
    const uint self = q->selfHandle();
    if (self && (q->isMember(self) || q->remotePendingMembers().contains(self)))
        q->removeMembers({self}, self, reason, message); // closes through selfRemoved()
    closeForGood();
}

BaseRoomChannel::BaseRoomChannel(BaseConnection* connection, uint roomHandle, bool requested, uint initiator)
    : BaseTextChannel(connection, roomHandle, requested)
    , MemberStore(this)
    , d(new BaseRoomChannelPrivate)
{
    d->q = this;
    d->requested = requested;
    d->initiator = initiator;
    setSelfHandle(connection->selfHandle());
}

BaseRoomChannel::~BaseRoomChannel() = default;

uint BaseRoomChannel::initiatorHandle()
{
    return d->requested ? connection()->selfHandle() : d->initiator;
}

QString BaseRoomChannel::initiatorID()
{
    return connection()->handles().identifier(Tp::HandleTypeContact, initiatorHandle());
}

bool BaseRoomChannel::requested()
{
    return d->requested;
}

uint BaseRoomChannel::targetHandleType()
{
    return Tp::HandleTypeRoom;
}

int BaseRoomChannel::Close()
{
    if (d->closed)
        return 0;
    if (d->connected() && pendingMessageCount() > 0) {
        // Messages wait: the channel comes back for a handler, from the
        // sender of the first, and the user stays in the room.
        d->requested = false;
        const MessagePartListList waiting = pendingMessages();
        d->initiator = waiting.first().first().value(QStringLiteral("message-sender")).variant().toUInt();
        if (connection()->reopenChannel(this))
            return 0;
    }
    d->leave(QString(), Tp::ChannelGroupChangeReasonNone);
    return 0;
}

QString BaseRoomChannel::roomName()
{
    return targetID();
}

int BaseRoomChannel::Destroy()
{
    d->leave(QString(), Tp::ChannelGroupChangeReasonNone);
    return 0;
}

int BaseRoomChannel::RemoveMembersWithReason(const Tp::UIntList& Contacts, const QString& Message, uint Reason)
{
    const uint self = selfHandle();
    Tp::UIntList others;
    bool leaving = false;
    for (uint contact : Contacts) {
        if (self && contact == self)
            leaving = true;
        else
            others.append(contact);
    }
    if (!others.isEmpty()) {
        if (const int error = MemberStore::RemoveMembersWithReason(others, Message, Reason))
            return error;
    }
    if (leaving)
        d->leave(Message, Reason);
    return 0;
}

void BaseRoomChannel::leaveRoom(const QString&)
{
}

void BaseRoomChannel::selfRemoved(uint, uint, const QString&)
{
    d->closeForGood();
}

} // namespace Server
