// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#ifndef TELEPATHY_VESKO_SERVER_ABSTRACT_CHANNEL_INTERFACE_GROUP_H
#define TELEPATHY_VESKO_SERVER_ABSTRACT_CHANNEL_INTERFACE_GROUP_H

#include <telepathy-vesko/telepathy-vesko-export.h>

#include <QString>

#include <TelepathyQt/Types>

namespace Server {

/**
 * The operations of org.freedesktop.Telepathy.Channel.Interface.Group: a
 * channel whose members change during its life, such as a chat room.
 *
 * A channel derives from AbstractChannel first and from this class; its
 * startService() then exports the interface and lists it among the
 * channel's interfaces. The channel declares and emits, spelled with these
 * type names:
 * - MembersChangedDetailed(Tp::UIntList,Tp::UIntList,Tp::UIntList,Tp::UIntList,QVariantMap)
 *   and right after it MembersChanged(QString,Tp::UIntList,Tp::UIntList,Tp::UIntList,Tp::UIntList,uint,uint)
 *   for every change of the three lists (the details map carries "actor",
 *   "change-reason", "message" and "contact-ids");
 * - HandleOwnersChangedDetailed(Tp::HandleOwnerMap,Tp::UIntList,Tp::HandleIdentifierMap)
 *   and right after it HandleOwnersChanged(Tp::HandleOwnerMap,Tp::UIntList),
 *   before a change that adds channel-specific handles and after one that
 *   removes them;
 * - GroupFlagsChanged(uint,uint);
 * - SelfHandleChanged(uint) and right after it SelfContactChanged(uint,QString).
 *
 * MemberStore does all of this for a channel of a BaseConnection.
 *
 * groupFlags() should include Properties (2048) and, where the channel
 * emits MembersChangedDetailed, Members_Changed_Detailed (4096), which
 * must never change. The adaptor refuses RemoveMembersWithReason with a
 * reason outside Channel_Group_Change_Reason (InvalidArgument) itself. The
 * defaults describe a group whose members the user cannot change: AddMembers
 * accepts only contacts that are members already, RemoveMembers and
 * RemoveMembersWithReason fail with PermissionDenied (414); the deprecated
 * getters answer from the properties.
 *
 * @ingroup interfaces
 */
class TELEPATHY_VESKO_EXPORT AbstractChannelInterfaceGroup
{
public:
    /** Destroys the interface part of the channel. */
    virtual ~AbstractChannelInterfaceGroup();

    /** Property GroupFlags: the Channel_Group_Flags (Tp::ChannelGroupFlag) that hold now. */
    virtual uint groupFlags() = 0;
    /** Property Members: the contacts in the group. */
    virtual Tp::UIntList members() = 0;
    /** Property LocalPendingMembers: contacts waiting for the user's approval, with who asked, why and the message; none by default. */
    virtual Tp::LocalPendingInfoList localPendingMembers();
    /** Property RemotePendingMembers: contacts invited who have not accepted yet; none by default. */
    virtual Tp::UIntList remotePendingMembers();
    /** Property SelfHandle: the user in this group (also while pending), or 0 if the user is in none of the lists. */
    virtual uint selfHandle() = 0;
    /** Property HandleOwners: the owners of the channel-specific handles (0 where unknown); none by default. */
    virtual Tp::HandleOwnerMap handleOwners();
    /**
     * Property MemberIdentifiers: the identifier of every handle of the group:
     * the self handle, the members, the pending members and their actors, and
     * the keys and values of handleOwners().
     */
    virtual Tp::HandleIdentifierMap memberIdentifiers() = 0;

    /**
     * Group.AddMembers: invite @p Contacts, or accept those waiting on the
     * local pending list, with @p Message where the flags allow one. Contacts
     * that are members already are no error. By default only those succeed;
     * any other fails with PermissionDenied (414).
     */
    virtual int AddMembers(const Tp::UIntList& Contacts, const QString& Message);
    /** Group.RemoveMembers: the same as RemoveMembersWithReason() with the reason None (0), which the default calls. */
    virtual int RemoveMembers(const Tp::UIntList& Contacts, const QString& Message);
    /**
     * Group.RemoveMembersWithReason: remove @p Contacts from the group, refuse
     * those waiting for approval, or rescind invitations, with @p Message and
     * @p Reason (a Channel_Group_Change_Reason the adaptor has checked). The
     * self handle among them means the user leaves, which a channel should
     * always allow. PermissionDenied (414) by default.
     */
    virtual int RemoveMembersWithReason(const Tp::UIntList& Contacts, const QString& Message, uint Reason);

    /** Group.GetAllMembers (deprecated): members(), and the handles of the two pending lists. */
    virtual int GetAllMembers(Tp::UIntList& Members, Tp::UIntList& Local_Pending, Tp::UIntList& Remote_Pending);
    /** Group.GetGroupFlags (deprecated): groupFlags(). */
    virtual int GetGroupFlags(uint& Group_Flags);
    /**
     * Group.GetHandleOwners (deprecated): the owner of each of @p Handles, in
     * their order, from handleOwners() (0 where unknown). NotAvailable (429)
     * unless groupFlags() has Channel_Specific_Handles (256), InvalidArgument
     * (428) for a handle in none of the lists.
     */
    virtual int GetHandleOwners(const Tp::UIntList& Handles, Tp::UIntList& Owners);
    /** Group.GetLocalPendingMembers (deprecated): the contacts of localPendingMembers(). */
    virtual int GetLocalPendingMembers(Tp::UIntList& Handles);
    /** Group.GetLocalPendingMembersWithInfo (deprecated): localPendingMembers(). */
    virtual int GetLocalPendingMembersWithInfo(Tp::LocalPendingInfoList& Info);
    /** Group.GetMembers (deprecated): members(). */
    virtual int GetMembers(Tp::UIntList& Handles);
    /** Group.GetRemotePendingMembers (deprecated): remotePendingMembers(). */
    virtual int GetRemotePendingMembers(Tp::UIntList& Handles);
    /** Group.GetSelfHandle (deprecated): selfHandle(). */
    virtual int GetSelfHandle(uint& Self_Handle);
};

} // namespace Server

#endif
