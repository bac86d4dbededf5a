// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#ifndef TELEPATHY_VESKO_BASE_MEMBER_STORE_H
#define TELEPATHY_VESKO_BASE_MEMBER_STORE_H

#include <telepathy-vesko/server/abstract-channel-interface-group.h>

#include <memory>

namespace Server {

class BaseRoomChannel;
class MemberStorePrivate;

/**
 * The members of a BaseRoomChannel, for the Group interface; the room
 * channel derives from it.
 *
 * The connection manager tells the store what the network reports: the
 * members present when the user joins (setMembers()), contacts who join and
 * leave (addMembers(), removeMembers(), with who did it, why and the
 * message), contacts waiting on either side (addLocalPendingMembers(),
 * addRemotePendingMembers()), renames (renameMember()), the user's own
 * handle in the room (setSelfHandle()), the flags and the owners of
 * channel-specific handles. For every change the store emits
 * MembersChangedDetailed, with the details "actor", "change-reason",
 * "message" (when there is one) and "contact-ids" (the identifier of every
 * handle in the change), and then MembersChanged.
 *
 * Clients that call AddMembers or RemoveMembers reach inviteMembers() and
 * kickMembers() once the store has checked the handles and the flags; the
 * network's answer then comes through the calls above. The Properties and
 * Members_Changed_Detailed flags are always set.
 *
 * @ingroup base
 */
class TELEPATHY_VESKO_EXPORT MemberStore : public AbstractChannelInterfaceGroup
{
public:
    /** The members of @p channel, which derives from the store; none at first, and no self handle. */
    explicit MemberStore(BaseRoomChannel* channel);
    ~MemberStore() override;
    MemberStore(const MemberStore&) = delete;
    MemberStore& operator=(const MemberStore&) = delete;

    /**
     * Makes @p contacts exactly the members: the others leave, the new ones
     * join (also from the pending lists), in one change by @p actor for
     * @p reason (a Tp::ChannelGroupChangeReason) with @p message.
     */
    void setMembers(const Tp::UIntList& contacts, uint actor = 0, uint reason = 0, const QString& message = QString());
    /** @p contacts join (from a pending list, or anew) by @p actor, for @p reason, with @p message. */
    void addMembers(const Tp::UIntList& contacts, uint actor = 0, uint reason = 0, const QString& message = QString());
    /**
     * @p contacts leave whichever list they are on, by @p actor (the contact
     * itself when it left, the kicker when kicked), for @p reason, with
     * @p message. The user among them has left the room (see
     * BaseRoomChannel): for Renamed and Separated it stays open, for every
     * other reason it closes after the change.
     */
    void removeMembers(const Tp::UIntList& contacts, uint actor = 0, uint reason = 0,
                       const QString& message = QString());
    /** @p contacts ask to join and wait for the user (local pending), asked for by @p actor, for @p reason, with @p message. */
    void addLocalPendingMembers(const Tp::UIntList& contacts, uint actor = 0, uint reason = 0,
                                const QString& message = QString());
    /** @p contacts are invited and have not accepted yet (remote pending), by @p actor, for @p reason, with @p message. */
    void addRemotePendingMembers(const Tp::UIntList& contacts, uint actor = 0, uint reason = 0,
                                 const QString& message = QString());
    /**
     * One change of all four kinds, as the others make it: @p added join,
     * @p removed leave, @p localPending and @p remotePending move to those
     * lists. Contacts already where they are to go, and handles that are no
     * valid contact, are left out; a change that is left empty sends nothing.
     */
    void changeMembers(const Tp::UIntList& added, const Tp::UIntList& removed, const Tp::UIntList& localPending,
                       const Tp::UIntList& remotePending, uint actor, uint reason,
                       const QString& message = QString());
    /**
     * @p from is known as @p to now (a nickname change): one change with
     * the reason Renamed that removes @p from and puts @p to where it was;
     * the self handle follows the user's own rename.
     */
    void renameMember(uint from, uint to);
    /** Makes @p handle the user in this room and announces it (SelfHandleChanged, then SelfContactChanged). */
    void setSelfHandle(uint handle);
    /** Sets the Channel_Group_Flags (Tp::ChannelGroupFlag) and announces what changed; Properties and Members_Changed_Detailed stay. */
    void setGroupFlags(uint flags);
    /**
     * Records the owners of channel-specific handles (0 where unknown) and
     * announces them; call it before adding those handles. Handles that
     * leave the group lose their entry, announced after the change.
     */
    void setHandleOwners(const Tp::HandleOwnerMap& owners);
    /** Whether @p contact is a member (not pending). */
    bool isMember(uint contact) const;

    /** The flags set, with Properties and Members_Changed_Detailed. */
    uint groupFlags() override;
    /** The members, in the order they joined. */
    Tp::UIntList members() override;
    /** The contacts waiting for the user, with who asked, why and the message. */
    Tp::LocalPendingInfoList localPendingMembers() override;
    /** The contacts invited. */
    Tp::UIntList remotePendingMembers() override;
    /** The handle setSelfHandle() gave; 0 before. */
    uint selfHandle() override;
    /** The owners given to setHandleOwners() of handles still in the group. */
    Tp::HandleOwnerMap handleOwners() override;
    /** The identifier of every handle of the group, the actors of local pending members and the owners included. */
    Tp::HandleIdentifierMap memberIdentifiers() override;
    /**
     * Checks @p Contacts (InvalidHandle, 422, for one that is no contact),
     * then: members already are no change; those waiting on the local
     * pending list may always be accepted, others need the Can_Add flag
     * (PermissionDenied, 414, without it). The rest go to inviteMembers().
     */
    int AddMembers(const Tp::UIntList& Contacts, const QString& Message) override;
    /**
     * Checks @p Contacts (InvalidHandle for one that is no contact; contacts
     * in none of the lists are no change), then: local pending ones may
     * always be refused, members need Can_Remove and remote pending ones
     * Can_Rescind (PermissionDenied without). The rest go to kickMembers().
     * BaseRoomChannel takes the user's own handle out first: that is leaving.
     */
    int RemoveMembersWithReason(const Tp::UIntList& Contacts, const QString& Message, uint Reason) override;

protected:
    /**
     * A client asks to add @p contacts (invite them, or accept their
     * requests) with @p message: ask the network and return 0, or return an
     * error code. Report the outcome with addMembers() or
     * addRemotePendingMembers(). PermissionDenied (414) by default.
     */
    virtual int inviteMembers(const Tp::UIntList& contacts, const QString& message);
    /**
     * A client asks to remove @p contacts other than the user (kick them,
     * refuse their requests, withdraw their invitations) with @p message and
     * @p reason: ask the network and return 0, or return an error code.
     * Report the outcome with removeMembers(). PermissionDenied (414) by
     * default.
     */
    virtual int kickMembers(const Tp::UIntList& contacts, const QString& message, uint reason);
    /**
     * Called after a change in which the self handle left all three lists,
     * by @p actor for @p reason (not Renamed or Separated), with @p message.
     * BaseRoomChannel closes then. The default does nothing.
     */
    virtual void selfRemoved(uint actor, uint reason, const QString& message);

private:
    friend class MemberStorePrivate;
    std::unique_ptr<MemberStorePrivate> d;
};

} // namespace Server

#endif
