// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "abstract-channel-interface-group.h"

#include "error-code.h"

#include <TelepathyQt/Constants>

namespace Server {

AbstractChannelInterfaceGroup::~AbstractChannelInterfaceGroup() = default;

Tp::LocalPendingInfoList AbstractChannelInterfaceGroup::localPendingMembers()
{
    return Tp::LocalPendingInfoList();
}

Tp::UIntList AbstractChannelInterfaceGroup::remotePendingMembers()
{
    return Tp::UIntList();
}

Tp::HandleOwnerMap AbstractChannelInterfaceGroup::handleOwners()
{
    return Tp::HandleOwnerMap();
}

int AbstractChannelInterfaceGroup::AddMembers(const Tp::UIntList& Contacts, const QString&)
{
    const Tp::UIntList current = members();
    for (uint contact : Contacts) {
        if (!current.contains(contact))
            return ErrorCode::PermissionDenied;
    }
    return 0;
}

int AbstractChannelInterfaceGroup::RemoveMembers(const Tp::UIntList& Contacts, const QString& Message)
{
    return RemoveMembersWithReason(Contacts, Message, Tp::ChannelGroupChangeReasonNone);
}

int AbstractChannelInterfaceGroup::RemoveMembersWithReason(const Tp::UIntList&, const QString&, uint)
{
    return ErrorCode::PermissionDenied;
}

int AbstractChannelInterfaceGroup::GetAllMembers(Tp::UIntList& Members, Tp::UIntList& Local_Pending,
                                                 Tp::UIntList& Remote_Pending)
{
    Members = members();
    GetLocalPendingMembers(Local_Pending);
    Remote_Pending = remotePendingMembers();
    return 0;
}

int AbstractChannelInterfaceGroup::GetGroupFlags(uint& Group_Flags)
{
    Group_Flags = groupFlags();
    return 0;
}

int AbstractChannelInterfaceGroup::GetHandleOwners(const Tp::UIntList& Handles, Tp::UIntList& Owners)
{
    if (!(groupFlags() & Tp::ChannelGroupFlagChannelSpecificHandles))
        return ErrorCode::NotAvailable;
    const Tp::UIntList current = members();
    const Tp::UIntList remote = remotePendingMembers();
    Tp::UIntList local;
    GetLocalPendingMembers(local);
    const Tp::HandleOwnerMap owners = handleOwners();
    Tp::UIntList found;
    found.reserve(Handles.size());
    for (uint handle : Handles) {
        if (!current.contains(handle) && !local.contains(handle) && !remote.contains(handle))
            return ErrorCode::InvalidArgument;
        found.append(owners.value(handle, 0));
    }
    Owners = found;
    return 0;
}

int AbstractChannelInterfaceGroup::GetLocalPendingMembers(Tp::UIntList& Handles)
{
    const Tp::LocalPendingInfoList pending = localPendingMembers();
    Tp::UIntList handles;
    handles.reserve(pending.size());
    for (const Tp::LocalPendingInfo& info : pending)
        handles.append(info.toBeAdded);
    Handles = handles;
    return 0;
}

int AbstractChannelInterfaceGroup::GetLocalPendingMembersWithInfo(Tp::LocalPendingInfoList& Info)
{
    Info = localPendingMembers();
    return 0;
}

int AbstractChannelInterfaceGroup::GetMembers(Tp::UIntList& Handles)
{
    Handles = members();
    return 0;
}

int AbstractChannelInterfaceGroup::GetRemotePendingMembers(Tp::UIntList& Handles)
{
    Handles = remotePendingMembers();
    return 0;
}

int AbstractChannelInterfaceGroup::GetSelfHandle(uint& Self_Handle)
{
    Self_Handle = selfHandle();
    return 0;
}

} // namespace Server
