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
#include <vector>

namespace Server {

namespace {

// The flags a store always has: every property is there, and
// MembersChangedDetailed goes out with every change.
const uint alwaysSet = Tp::ChannelGroupFlagProperties | Tp::ChannelGroupFlagMembersChangedDetailed;

// One of the group's lists in the order contacts joined it, with a table
// for lookups: open addressing over the handles, 0 for a free slot (no
// contact has handle 0) and ~0 for one whose handle left, so that a room of
// thousands joining and leaving allocates nothing per contact. Removals
// leave the order to be compacted once a change is done.
struct HandleList
{
    static constexpr uint freeSlot = 0;
    static constexpr uint leftSlot = ~0u;

    QVector<uint> order;
    std::vector<uint> table; // a power of two, at most half of them taken
    int bits = 0;
    int count = 0; // handles in the table
    int left = 0; // table marked leftSlot
    bool dirty = false;

    int home(uint handle) const { return int((handle * 0x9E3779B1u) >> (32 - bits)); }
    int mask() const { return int(table.size()) - 1; }
    // The slot holding @p handle, or -1.
    int find(uint handle) const
    {
        if (!count || !handle || handle == leftSlot)
            return -1;
        for (int i = home(handle);; i = (i + 1) & mask()) {
            if (table[size_t(i)] == handle)
                return i;
            if (table[size_t(i)] == freeSlot)
                return -1;
        }
    }
    bool contains(uint handle) const { return find(handle) >= 0; }
    void place(uint handle)
    {
        int i = home(handle);
        while (table[size_t(i)] != freeSlot)
            i = (i + 1) & mask();
        table[size_t(i)] = handle;
    }
    // Rebuilds the table with 2^@p newBits table, dropping the marks of
    // handles that left.
    void rebuild(int newBits)
    {
        std::vector<uint> old(size_t(1) << newBits, freeSlot);
        old.swap(table);
        bits = newBits;
        left = 0;
        for (uint handle : old) {
            if (handle != freeSlot && handle != leftSlot)
                place(handle);
        }
    }
    // Whether @p handle is new here.
    bool add(uint handle)
    {
        if (contains(handle))
            return false;
        if (size_t(count + left + 1) * 2 > table.size())
            rebuild(size_t(count + 1) * 2 > table.size() ? std::max(bits + 1, 4) : bits);
        place(handle);
        ++count;
        order.append(handle);
        return true;
    }
    // Whether @p handle was here.
    bool erase(uint handle)
    {
        const int i = find(handle);
        if (i < 0)
            return false;
        table[size_t(i)] = leftSlot;
        --count;
        ++left;
        dirty = true;
        return true;
    }
    void compact()
    {
        if (!dirty)
            return;
        order.erase(std::remove_if(order.begin(), order.end(), [this](uint h) { return !contains(h); }),
                    order.end());
        dirty = false;
        // A table keeps its size for the next crowd, up to 4096 table.
        if (!count) {
            if (bits > 12)
                *this = HandleList();
            else
                std::fill(table.begin(), table.end(), freeSlot);
            left = 0;
        } else if (bits > 12 && size_t(count) * 16 < table.size()) {
            int fit = 4;
            while ((size_t(1) << fit) < size_t(count) * 4)
                ++fit;
            rebuild(fit);
        } else if (size_t(left) * 4 > table.size()) {
            rebuild(bits);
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
    // A contact named in more than one list moves once, to the first of
    // them; a change of one kind needs no book of who moved.
    const int kinds = int(!added.isEmpty()) + int(!removed.isEmpty()) + int(!localPending.isEmpty())
        + int(!remotePending.isEmpty());
    QSet<uint> seen;
    const auto first = [kinds, &seen](uint handle) {
        if (kinds < 2)
            return true;
        const int before = seen.size();
        seen.insert(handle);
        return seen.size() > before;
    };
    const HandleRepository& handles = d->handles();
    Tp::HandleIdentifierMap identifiers;
    const auto name = [&handles, &identifiers](uint handle) {
        identifiers.insert(handle, handles.identifier(Tp::HandleTypeContact, handle));
    };

    // What really moves: each contact into a list it is not on yet, out of
    // the others.
    const auto move = [this, &first, &name](const Tp::UIntList& contacts, HandleList& to, Tp::UIntList& moved) {
        for (uint handle : contacts) {
            if (!d->isContact(handle) || to.contains(handle) || !first(handle))
                continue;
            for (HandleList* from : {&d->members, &d->local, &d->remote}) {
                if (from != &to && from->erase(handle) && from == &d->local)
                    d->localInfo.remove(handle);
            }
            to.add(handle);
            moved.append(handle);
            name(handle);
        }
    };
    Tp::UIntList joined;
    move(added, d->members, joined);
    Tp::UIntList nowLocal;
    move(localPending, d->local, nowLocal);
    for (uint handle : qAsConst(nowLocal))
        d->localInfo.insert(handle, Tp::LocalPendingInfo{handle, actor, reason, message});
    Tp::UIntList nowRemote;
    move(remotePending, d->remote, nowRemote);
    Tp::UIntList left;
    bool selfLeft = false;
    for (uint handle : removed) {
        if (!d->inGroup(handle) || !first(handle))
            continue;
        if (!d->members.erase(handle) && !d->remote.erase(handle) && d->local.erase(handle))
            d->localInfo.remove(handle);
        left.append(handle);
        selfLeft = selfLeft || (d->self && handle == d->self);
        name(handle);
    }
    d->members.compact();
    d->local.compact();
    d->remote.compact();
    if (joined.isEmpty() && left.isEmpty() && nowLocal.isEmpty() && nowRemote.isEmpty())
        return;

    if (actor)
        name(actor);
    identifiers.remove(0);
    QVariantMap details{{QStringLiteral("actor"), actor},
                        {QStringLiteral("change-reason"), reason},
                        {QStringLiteral("contact-ids"), QVariant::fromValue(identifiers)}};
    if (!message.isEmpty())
        details.insert(QStringLiteral("message"), message);

    BaseRoomChannel* channel = d->channel;
    emit channel->MembersChangedDetailed(joined, left, nowLocal, nowRemote, details);
    emit channel->MembersChanged(message, joined, left, nowLocal, nowRemote, actor, reason);
    if (!d->owners.isEmpty())
        d->dropOwnersOutsideGroup();

    // Who has left stops typing.
    if (!left.isEmpty()) {
        if (auto* states = dynamic_cast<ChatStateStore*>(channel)) {
            for (uint handle : qAsConst(left))
                states->setChatState(handle, Tp::ChannelChatStateInactive);
        }
    }
    if (selfLeft && reason != Tp::ChannelGroupChangeReasonRenamed && reason != Tp::ChannelGroupChangeReasonSeparated)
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
