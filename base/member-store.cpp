// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "member-store.h"

#include "base-connection.h"
#include "base-room-channel.h"
#include "chat-state-store.h"
#include <telepathy-vesko/server/error-code.h>

#include <QSet>
#include <QVector>

#include <TelepathyQt/Constants>

#include <algorithm>

namespace Server {

namespace {

// The flags a store always has: every property is there, and
// MembersChangedDetailed goes out with every change.
const uint alwaysSet = Tp::ChannelGroupFlagProperties | Tp::ChannelGroupFlagMembersChangedDetailed;

// One of the group's lists in the order contacts joined it, with a set for
// lookups.
struct HandleList
{
    QVector<uint> order;
    QSet<uint> set;

    bool contains(uint handle) const { return set.contains(handle); }
    void append(uint handle)
    {
        if (!set.contains(handle)) {
            set.insert(handle);
            order.append(handle);
        }
    }
    // Takes out every handle of @p handles in one pass.
    void remove(const QSet<uint>& handles)
    {
        bool any = false;
        for (uint handle : handles)
            any = set.remove(handle) || any;
        if (any) {
            order.erase(std::remove_if(order.begin(), order.end(), [this](uint h) { return !set.contains(h); }),
                        order.end());
        }
    }
    Tp::UIntList list() const { return Tp::UIntList(order.toList()); }
};

QSet<uint> setOf(const Tp::UIntList& handles)
{
    return QSet<uint>(handles.cbegin(), handles.cend());
}

} // namespace

class MemberStorePrivate
{
public:
    const HandleRepository& handles() const { return channel->connection()->handles(); }
    bool isContact(uint handle) const { return handles().isValid(Tp::HandleTypeContact, handle); }
    bool inGroup(uint handle) const
    {
        return members.contains(handle) || local.contains(handle) || remote.contains(handle);
    }
    void addIdentifier(Tp::HandleIdentifierMap& identifiers, uint handle) const
    {
        if (!handle || identifiers.contains(handle))
            return;
        const QString identifier = handles().identifier(Tp::HandleTypeContact, handle);
        if (!identifier.isEmpty())
            identifiers.insert(handle, identifier);
    }
    void dropOwnersOutsideGroup();

    BaseRoomChannel* channel = nullptr;
    HandleList members;
    HandleList remote;
    HandleList local; // the order; the details are in localInfo
    QHash<uint, Tp::LocalPendingInfo> localInfo;
    uint self = 0;
    uint flags = alwaysSet;
    Tp::HandleOwnerMap owners;
};

void MemberStorePrivate::dropOwnersOutsideGroup()
{
    Tp::UIntList gone;
    for (auto it = owners.begin(); it != owners.end();) {
        if (!inGroup(it.key())) {
            gone.append(it.key());
            it = owners.erase(it);
        } else {
            ++it;
        }
    }
    if (gone.isEmpty())
        return;
    emit channel->HandleOwnersChangedDetailed(Tp::HandleOwnerMap(), gone, Tp::HandleIdentifierMap());
    emit channel->HandleOwnersChanged(Tp::HandleOwnerMap(), gone);
}

MemberStore::MemberStore(BaseRoomChannel* channel)
    : d(new MemberStorePrivate)
{
    d->channel = channel;
}

MemberStore::~MemberStore() = default;

void MemberStore::setMembers(const Tp::UIntList& contacts, uint actor, uint reason, const QString& message)
{
    const QSet<uint> wanted = setOf(contacts);
    Tp::UIntList leaving;
    for (uint member : qAsConst(d->members.order)) {
        if (!wanted.contains(member))
            leaving.append(member);
    }
    changeMembers(contacts, leaving, {}, {}, actor, reason, message);
}

void MemberStore::addMembers(const Tp::UIntList& contacts, uint actor, uint reason, const QString& message)
{
    changeMembers(contacts, {}, {}, {}, actor, reason, message);
}

void MemberStore::removeMembers(const Tp::UIntList& contacts, uint actor, uint reason, const QString& message)
{
    changeMembers({}, contacts, {}, {}, actor, reason, message);
}

void MemberStore::addLocalPendingMembers(const Tp::UIntList& contacts, uint actor, uint reason,
                                         const QString& message)
{
    changeMembers({}, {}, contacts, {}, actor, reason, message);
}

void MemberStore::addRemotePendingMembers(const Tp::UIntList& contacts, uint actor, uint reason,
                                          const QString& message)
{
    changeMembers({}, {}, {}, contacts, actor, reason, message);
}

void MemberStore::changeMembers(const Tp::UIntList& added, const Tp::UIntList& removed,
                                const Tp::UIntList& localPending, const Tp::UIntList& remotePending, uint actor,
                                uint reason, const QString& message)
{
    // What really moves: each contact once, into a list it is not on yet.
    QSet<uint> seen;
    const auto take = [this, &seen](const Tp::UIntList& handles, const HandleList& target) {
        Tp::UIntList moving;
        for (uint handle : handles) {
            if (!seen.contains(handle) && !target.contains(handle) && d->isContact(handle)) {
                seen.insert(handle);
                moving.append(handle);
            }
        }
        return moving;
    };
    const Tp::UIntList joined = take(added, d->members);
    const Tp::UIntList nowLocal = take(localPending, d->local);
    const Tp::UIntList nowRemote = take(remotePending, d->remote);
    Tp::UIntList left;
    for (uint handle : removed) {
        if (!seen.contains(handle) && d->inGroup(handle)) {
            seen.insert(handle);
            left.append(handle);
        }
    }
    if (joined.isEmpty() && left.isEmpty() && nowLocal.isEmpty() && nowRemote.isEmpty())
        return;

    const QSet<uint> joinedSet = setOf(joined);
    const QSet<uint> localSet = setOf(nowLocal);
    const QSet<uint> remoteSet = setOf(nowRemote);
    const QSet<uint> leftSet = setOf(left);
    d->members.remove(localSet + remoteSet + leftSet);
    d->local.remove(joinedSet + remoteSet + leftSet);
    d->remote.remove(joinedSet + localSet + leftSet);
    for (uint handle : joined)
        d->members.append(handle);
    for (uint handle : nowRemote)
        d->remote.append(handle);
    for (uint handle : nowLocal) {
        d->local.append(handle);
        d->localInfo.insert(handle, Tp::LocalPendingInfo{handle, actor, reason, message});
    }
    for (auto it = d->localInfo.begin(); it != d->localInfo.end();) {
        if (!d->local.contains(it.key()))
            it = d->localInfo.erase(it);
        else
            ++it;
    }

    Tp::HandleIdentifierMap identifiers;
    for (const Tp::UIntList* handles : std::initializer_list<const Tp::UIntList*>{&joined, &left, &nowLocal, &nowRemote}) {
        for (uint handle : *handles)
            d->addIdentifier(identifiers, handle);
    }
    d->addIdentifier(identifiers, actor);
    QVariantMap details{{QStringLiteral("actor"), actor},
                        {QStringLiteral("change-reason"), reason},
                        {QStringLiteral("contact-ids"), QVariant::fromValue(identifiers)}};
    if (!message.isEmpty())
        details.insert(QStringLiteral("message"), message);

    BaseRoomChannel* channel = d->channel;
    emit channel->MembersChangedDetailed(joined, left, nowLocal, nowRemote, details);
    emit channel->MembersChanged(message, joined, left, nowLocal, nowRemote, actor, reason);
    d->dropOwnersOutsideGroup();

    // Who has left stops typing.
    if (auto* states = dynamic_cast<ChatStateStore*>(channel)) {
        for (uint handle : left)
            states->setChatState(handle, Tp::ChannelChatStateInactive);
    }
    if (d->self && leftSet.contains(d->self) && reason != Tp::ChannelGroupChangeReasonRenamed
        && reason != Tp::ChannelGroupChangeReasonSeparated)
        selfRemoved(actor, reason, message);
}

void MemberStore::renameMember(uint from, uint to)
{
    if (from == to || !d->inGroup(from) || !d->isContact(to))
        return;
    Tp::UIntList added;
    Tp::UIntList local;
    Tp::UIntList remote;
    (d->members.contains(from) ? added : d->local.contains(from) ? local : remote).append(to);
    if (from == d->self)
        setSelfHandle(to);
    changeMembers(added, {from}, local, remote, to, Tp::ChannelGroupChangeReasonRenamed);
}

void MemberStore::setSelfHandle(uint handle)
{
    if (handle == d->self)
        return;
    d->self = handle;
    emit d->channel->SelfHandleChanged(handle);
    emit d->channel->SelfContactChanged(handle, d->handles().identifier(Tp::HandleTypeContact, handle));
}

void MemberStore::setGroupFlags(uint flags)
{
    flags |= alwaysSet;
    const uint added = flags & ~d->flags;
    const uint removed = d->flags & ~flags;
    if (!added && !removed)
        return;
    d->flags = flags;
    emit d->channel->GroupFlagsChanged(added, removed);
}

void MemberStore::setHandleOwners(const Tp::HandleOwnerMap& owners)
{
    Tp::HandleOwnerMap changed;
    Tp::HandleIdentifierMap identifiers;
    for (auto it = owners.cbegin(); it != owners.cend(); ++it) {
        if (!it.key() || (d->owners.contains(it.key()) && d->owners.value(it.key()) == it.value()))
            continue;
        d->owners.insert(it.key(), it.value());
        changed.insert(it.key(), it.value());
        d->addIdentifier(identifiers, it.key());
        d->addIdentifier(identifiers, it.value());
    }
    if (changed.isEmpty())
        return;
    emit d->channel->HandleOwnersChangedDetailed(changed, Tp::UIntList(), identifiers);
    emit d->channel->HandleOwnersChanged(changed, Tp::UIntList());
}

bool MemberStore::isMember(uint contact) const
{
    return d->members.contains(contact);
}

uint MemberStore::groupFlags()
{
    return d->flags;
}

Tp::UIntList MemberStore::members()
{
    return d->members.list();
}

Tp::LocalPendingInfoList MemberStore::localPendingMembers()
{
    Tp::LocalPendingInfoList pending;
    pending.reserve(d->local.order.size());
    for (uint handle : qAsConst(d->local.order))
        pending.append(d->localInfo.value(handle));
    return pending;
}

Tp::UIntList MemberStore::remotePendingMembers()
{
    return d->remote.list();
}

uint MemberStore::selfHandle()
{
    return d->self;
}

Tp::HandleOwnerMap MemberStore::handleOwners()
{
    return d->owners;
}

Tp::HandleIdentifierMap MemberStore::memberIdentifiers()
{
    Tp::HandleIdentifierMap identifiers;
    d->addIdentifier(identifiers, d->self);
    for (const HandleList* list : std::initializer_list<const HandleList*>{&d->members, &d->local, &d->remote}) {
        for (uint handle : list->order)
            d->addIdentifier(identifiers, handle);
    }
    for (const Tp::LocalPendingInfo& info : qAsConst(d->localInfo))
        d->addIdentifier(identifiers, info.actor);
    for (auto it = d->owners.cbegin(); it != d->owners.cend(); ++it) {
        d->addIdentifier(identifiers, it.key());
        d->addIdentifier(identifiers, it.value());
    }
    return identifiers;
}

int MemberStore::AddMembers(const Tp::UIntList& Contacts, const QString& Message)
{
    Tp::UIntList asked;
    bool invites = false;
    for (uint contact : Contacts) {
        if (!d->isContact(contact))
            return ErrorCode::InvalidHandle;
        if (d->members.contains(contact) || d->remote.contains(contact) || asked.contains(contact))
            continue;
        invites = invites || !d->local.contains(contact);
        asked.append(contact);
    }
    if (invites && !(d->flags & Tp::ChannelGroupFlagCanAdd))
        return ErrorCode::PermissionDenied;
    return asked.isEmpty() ? 0 : inviteMembers(asked, Message);
}

int MemberStore::RemoveMembersWithReason(const Tp::UIntList& Contacts, const QString& Message, uint Reason)
{
    Tp::UIntList asked;
    for (uint contact : Contacts) {
        if (!d->isContact(contact))
            return ErrorCode::InvalidHandle;
        if (!d->inGroup(contact) || asked.contains(contact))
            continue;
        if ((d->members.contains(contact) && !(d->flags & Tp::ChannelGroupFlagCanRemove))
            || (d->remote.contains(contact) && !(d->flags & Tp::ChannelGroupFlagCanRescind)))
            return ErrorCode::PermissionDenied;
        asked.append(contact);
    }
    return asked.isEmpty() ? 0 : kickMembers(asked, Message, Reason);
}

int MemberStore::inviteMembers(const Tp::UIntList&, const QString&)
{
    return ErrorCode::PermissionDenied;
}

int MemberStore::kickMembers(const Tp::UIntList&, const QString&, uint)
{
    return ErrorCode::PermissionDenied;
}

void MemberStore::selfRemoved(uint, uint, const QString&)
{
}

} // namespace Server
