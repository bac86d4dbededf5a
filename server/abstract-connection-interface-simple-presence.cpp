// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "abstract-connection-interface-simple-presence.h"

#include <telepathy-vesko/adaptors/contact-attributes-p.h>

namespace Server {

AbstractConnectionInterfaceSimplePresence::~AbstractConnectionInterfaceSimplePresence() = default;

uint AbstractConnectionInterfaceSimplePresence::maximumStatusMessageLength()
{
    return 0;
}

int AbstractConnectionInterfaceSimplePresence::presenceAttributes(const Tp::UIntList& handles,
                                                                  Tp::ContactAttributesMap& attributes)
{
    // Filled apart from the reply, so an error from GetPresences() is returned with attributes
    // unchanged.
    Tp::SimpleContactPresences presences;
    if (const int code = GetPresences(handles, presences))
        return code;
    addPresences(attributes, presences);
    return 0;
}

} // namespace Server
