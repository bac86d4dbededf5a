// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: BSD-3-Clause

#ifndef VESKO_ECHO_ROOM_CHANNEL_H
#define VESKO_ECHO_ROOM_CHANNEL_H

#include "echo-text-channel.h"

#include <telepathy-vesko/server/abstract-channel-interface-destroyable.h>
#include <telepathy-vesko/server/abstract-channel-interface-group.h>
#include <telepathy-vesko/server/abstract-channel-interface-room.h>
#include <telepathy-vesko/server/abstract-channel-interface-subject.h>

// A chat room on the echo network. Every echo friend is in it with the user,
// and each of them types, then repeats what is said there. Contacts the user
// invites join at once; a member the user removes is kicked. The room has a
// subject anyone may set. Deriving from the interface classes of Group,
// Room2, Subject2 and Destroyable is all it takes for the library to export
// them (and ChatState, from the text chat) and to list Room2's properties
// among the immutable ones.
//
// Closing the channel leaves the room, unless messages wait: then the
// channel closes and comes back at once, unrequested, still in the room, so
// that a handler gets them. Destroy always leaves.
class EchoRoomChannel : public EchoTextChannel,
                        public Server::AbstractChannelInterfaceGroup,
                        public Server::AbstractChannelInterfaceRoom,
                        public Server::AbstractChannelInterfaceSubject,
                        public Server::AbstractChannelInterfaceDestroyable
{
    Q_OBJECT

public:
    EchoRoomChannel(const QString& name, EchoConnection* connection, uint room);
    ~EchoRoomChannel() override;

    QVariantMap immutableProperties() override;

    // org.freedesktop.Telepathy.Channel
    uint targetHandleType() override;
    QString targetID() override;
    int Close() override;

    // org.freedesktop.Telepathy.Channel.Interface.Group
    uint groupFlags() override;
    Tp::UIntList members() override;
    uint selfHandle() override;
    Tp::HandleIdentifierMap memberIdentifiers() override;
    int AddMembers(const Tp::UIntList& Contacts, const QString& Message) override;
    int RemoveMembersWithReason(const Tp::UIntList& Contacts, const QString& Message, uint Reason) override;

    // org.freedesktop.Telepathy.Channel.Interface.Room2
    QString roomName() override;

    // org.freedesktop.Telepathy.Channel.Interface.Subject2
    QString subject() override;
    QString actor() override;
    uint actorHandle() override;
    qlonglong timestamp() override;
    bool canSet() override;
    int SetSubject(const QString& Subject) override;

    // org.freedesktop.Telepathy.Channel.Interface.Destroyable
    int Destroy() override;

Q_SIGNALS:
    // Group
    void MembersChangedDetailed(const Tp::UIntList& Added, const Tp::UIntList& Removed,
                                const Tp::UIntList& Local_Pending, const Tp::UIntList& Remote_Pending,
                                const QVariantMap& Details);
    void MembersChanged(const QString& Message, const Tp::UIntList& Added, const Tp::UIntList& Removed,
                        const Tp::UIntList& Local_Pending, const Tp::UIntList& Remote_Pending, uint Actor,
                        uint Reason);
    // After Closed for a channel that reopens: announce it again.
    void reopened();

protected:
    void respond(uint type, const QString& text) override;

private:
    // Members join or leave, by @p actor for @p reason: both signals, in
    // the order clients expect, with every identifier in the details.
    void changeMembers(const Tp::UIntList& added, const Tp::UIntList& removed, uint actor, uint reason,
                       const QString& message);
    void leave(const QString& message);

    Tp::UIntList m_members; // in the order they joined
    QString m_subject;
    uint m_subjectActor = 0;
    qlonglong m_subjectTime;
};

#endif
