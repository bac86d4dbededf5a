// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#ifndef TELEPATHY_VESKO_BASE_BASE_ROOM_CHANNEL_H
#define TELEPATHY_VESKO_BASE_BASE_ROOM_CHANNEL_H

#include <telepathy-vesko/base/base-text-channel.h>
#include <telepathy-vesko/base/member-store.h>
#include <telepathy-vesko/server/abstract-channel-interface-destroyable.h>
#include <telepathy-vesko/server/abstract-channel-interface-room.h>

#include <memory>

namespace Server {

class BaseRoomChannelPrivate;

/**
 * A chat room of a BaseConnection: a BaseTextChannel whose target is a room
 * (Tp::HandleTypeRoom), with its members (MemberStore, the Group interface),
 * its name (Room2) and Destroyable.
 *
 * Offer rooms in the connection's constructor (the room handle type and the
 * Text channel class for rooms, as in BaseConnection's example), and join
 * them in createChannel(), answering once the network has let the user in:
 *
 * @code
 * Server::AbstractChannel* MyConnection::createChannel(const ChannelRequest& request, int&)
 * {
 *     if (request.targetHandleType == Tp::HandleTypeRoom) {
 *         auto* room = new MyRoom(this, request.targetHandle, request.requested);
 *         m_joining.insert(request.targetHandle, {room, delayChannelRequest()});
 *         m_server->join(handles().identifier(Tp::HandleTypeRoom, request.targetHandle));
 *         return nullptr;
 *     }
 *     return new MyTextChannel(this, request.targetHandle, request.requested);
 * }
 *
 * // The network let the user in, and named who is there.
 * void MyConnection::onJoined(uint roomHandle, const Tp::UIntList& present)
 * {
 *     const Joining joining = m_joining.take(roomHandle);
 *     joining.room->setMembers(present);
 *     finishChannelRequest(joining.request, joining.room);
 * }
 *
 * // Later, from the network: Alice kicked Bob.
 * void MyConnection::onKicked(MyRoom* room, uint bob, uint alice)
 * {
 *     room->removeMembers({bob}, alice, Tp::ChannelGroupChangeReasonKicked, QStringLiteral("spam"));
 * }
 * @endcode
 *
 * An EnsureChannel for the room while it is being joined waits for the same
 * channel; a CreateChannel fails with NotAvailable. The user leaves with
 * RemoveMembers on the self handle, Destroy, or Close: each reaches
 * leaveRoom(), then the store announces the user's departure (actor: the
 * user) and the channel closes. Close keeps the user in the room while
 * messages wait, as text channels do: the channel closes and reopens at
 * once, unrequested, so that a handler gets them (Destroy drops them). When
 * the network removes the user (kicked, banned, ...), the channel closes
 * after the change; a rename or a split (Renamed, Separated) keeps it open.
 * When the connection goes, the channel closes without a member change.
 *
 * @ingroup base
 */
class TELEPATHY_VESKO_EXPORT BaseRoomChannel : public BaseTextChannel,
                                               public MemberStore,
                                               public AbstractChannelInterfaceRoom,
                                               public AbstractChannelInterfaceDestroyable
{
    Q_OBJECT

public:
    /**
     * The room @p roomHandle (a Tp::HandleTypeRoom handle) on @p connection,
     * its parent; @p requested tells whether the user asked for it, and
     * @p initiator is who did otherwise (the contact who invited the user;
     * 0 if unknown). The user's handle in the room is the connection's self
     * handle until setSelfHandle() says otherwise; there are no members yet.
     */
    BaseRoomChannel(BaseConnection* connection, uint roomHandle, bool requested, uint initiator = 0);
    ~BaseRoomChannel() override;

    // org.freedesktop.Telepathy.Channel
    /** The user for a requested room, otherwise the initiator given (or the sender of a waiting message once reopened). */
    uint initiatorHandle() override;
    /** The identifier of initiatorHandle(). */
    QString initiatorID() override;
    /** Whether the user asked for the room; false once it reopened. */
    bool requested() override;
    /** Tp::HandleTypeRoom. */
    uint targetHandleType() override;
    /**
     * Leaves the room and closes; while messages wait (and the connection is
     * connected), closes and reopens at once instead, still in the room.
     */
    int Close() override;

    // org.freedesktop.Telepathy.Channel.Interface.Room2
    /** The room's identifier (targetID()); override it where the protocol's rooms have another name. */
    QString roomName() override;

    // org.freedesktop.Telepathy.Channel.Interface.Destroyable
    /** Leaves the room and closes, dropping the messages that wait. */
    int Destroy() override;

    // org.freedesktop.Telepathy.Channel.Interface.Group
    /** The self handle among @p Contacts leaves the room with @p Message; the others go to MemberStore. */
    int RemoveMembersWithReason(const Tp::UIntList& Contacts, const QString& Message, uint Reason) override;

Q_SIGNALS:
    // The Group interface's signals; the store emits them.
    /** Members changed, with the details (Group). */
    void MembersChangedDetailed(const Tp::UIntList& Added, const Tp::UIntList& Removed,
                                const Tp::UIntList& Local_Pending, const Tp::UIntList& Remote_Pending,
                                const QVariantMap& Details);
    /** Members changed (Group), right after MembersChangedDetailed. */
    void MembersChanged(const QString& Message, const Tp::UIntList& Added, const Tp::UIntList& Removed,
                        const Tp::UIntList& Local_Pending, const Tp::UIntList& Remote_Pending, uint Actor,
                        uint Reason);
    /** Owners of channel-specific handles changed, with their identifiers (Group). */
    void HandleOwnersChangedDetailed(const Tp::HandleOwnerMap& Added, const Tp::UIntList& Removed,
                                     const Tp::HandleIdentifierMap& Identifiers);
    /** Owners of channel-specific handles changed (Group), right after HandleOwnersChangedDetailed. */
    void HandleOwnersChanged(const Tp::HandleOwnerMap& Added, const Tp::UIntList& Removed);
    /** The group flags changed (Group). */
    void GroupFlagsChanged(uint Added, uint Removed);
    /** The user's handle in the room changed (Group). */
    void SelfHandleChanged(uint Self_Handle);
    /** The user's handle in the room changed, with its identifier (Group), right after SelfHandleChanged. */
    void SelfContactChanged(uint Self_Handle, const QString& Self_ID);

protected:
    /**
     * The user leaves the room, with @p message (for the flag
     * Message_Depart; may be empty): tell the network. Called while the
     * connection is connected; the channel closes right after. The default
     * does nothing.
     */
    virtual void leaveRoom(const QString& message);
    /** Closes the channel: the user is no longer in the room. */
    void selfRemoved(uint actor, uint reason, const QString& message) override;

private:
    friend class BaseRoomChannelPrivate;
    std::unique_ptr<BaseRoomChannelPrivate> d;
};

} // namespace Server

#endif
