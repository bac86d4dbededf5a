// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "abstract-connection-interface-contact-groups.h"

#include "error-code.h"

#include <telepathy-vesko/adaptors/contact-attributes-p.h>

namespace Server {

AbstractConnectionInterfaceContactGroups::~AbstractConnectionInterfaceContactGroups() = default;

bool AbstractConnectionInterfaceContactGroups::disjointGroups()
{
    return false;
}

// Override this together with the changing methods: the two are not linked here, so working
// overrides alone would still be announced with storage 0.
uint AbstractConnectionInterfaceContactGroups::groupStorage()
{
    return 0;
}

int AbstractConnectionInterfaceContactGroups::groupsAttributes(const Tp::UIntList& handles,
                                                               Tp::ContactAttributesMap& attributes)
{
    // Collected in a local map first, so an error from contactGroups() is returned before
    // attributes has been touched.
    QMap<uint, QStringList> groups;
    if (const int code = contactGroups(handles, groups))
        return code;
    addGroups(attributes, groups);
    return 0;
}

int AbstractConnectionInterfaceContactGroups::SetContactGroups(uint, const QStringList&)
{
    return ErrorCode::NotImplemented;
}

int AbstractConnectionInterfaceContactGroups::SetGroupMembers(const QString&, const Tp::UIntList&)
{
    return ErrorCode::NotImplemented;
}

int AbstractConnectionInterfaceContactGroups::AddToGroup(const QString&, const Tp::UIntList&)
{
    return ErrorCode::NotImplemented;
}

int AbstractConnectionInterfaceContactGroups::RemoveFromGroup(const QString&, const Tp::UIntList&)
{
    return ErrorCode::NotImplemented;
}

int AbstractConnectionInterfaceContactGroups::RemoveGroup(const QString&)
{
    return ErrorCode::NotImplemented;
}

int AbstractConnectionInterfaceContactGroups::RenameGroup(const QString&, const QString&)
{
    return ErrorCode::NotImplemented;
}

} // namespace Server
