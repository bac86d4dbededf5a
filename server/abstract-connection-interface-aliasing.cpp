// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "abstract-connection-interface-aliasing.h"

#include "error-code.h"

#include <telepathy-vesko/adaptors/contact-attributes-p.h>

namespace Server {

AbstractConnectionInterfaceAliasing::~AbstractConnectionInterfaceAliasing() = default;

int AbstractConnectionInterfaceAliasing::GetAliasFlags(uint& Alias_Flags)
{
    Alias_Flags = 0;
    return 0;
}

int AbstractConnectionInterfaceAliasing::RequestAliases(const Tp::UIntList& Contacts, QStringList& Aliases)
{
    Tp::AliasMap known;
    if (const int code = GetAliases(Contacts, known))
        return code;
    // The map is sorted by handle, so the list is rebuilt in request order: Contacts 7, 3, 7 give
    // the aliases of 7, 3 and 7. Aliases is assigned only once all are found.
    QStringList ordered;
    ordered.reserve(Contacts.size());
    for (uint contact : Contacts) {
        const auto found = known.constFind(contact);
        if (found == known.constEnd())
            return ErrorCode::InvalidHandle;
        ordered << *found;
    }
    Aliases = ordered;
    return 0;
}

int AbstractConnectionInterfaceAliasing::SetAliases(const Tp::AliasMap&)
{
    return ErrorCode::NotImplemented;
}

int AbstractConnectionInterfaceAliasing::aliasAttributes(const Tp::UIntList& handles,
                                                         Tp::ContactAttributesMap& attributes)
{
    Tp::AliasMap aliases;
    if (const int code = GetAliases(handles, aliases))
        return code;
    addAliases(attributes, aliases);
    return 0;
}

} // namespace Server
