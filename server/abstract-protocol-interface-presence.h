// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#ifndef TELEPATHY_VESKO_SERVER_ABSTRACT_PROTOCOL_INTERFACE_PRESENCE_H
#define TELEPATHY_VESKO_SERVER_ABSTRACT_PROTOCOL_INTERFACE_PRESENCE_H

#include <telepathy-vesko/telepathy-vesko-export.h>

#include <TelepathyQt/Types>

namespace Server {

/**
 * org.freedesktop.Telepathy.Protocol.Interface.Presence: the statuses a
 * connection to the protocol may have, known before any account connects,
 * so that account dialogs can offer them.
 *
 * A Protocol object derives from AbstractProtocol first and from this
 * class; its startService() then exports the interface and lists it among
 * the object's interfaces.
 *
 * @ingroup interfaces
 */
class TELEPATHY_VESKO_EXPORT AbstractProtocolInterfacePresence
{
public:
    virtual ~AbstractProtocolInterfacePresence();

    /** The statuses a connection may offer (property Statuses). */
    virtual Tp::SimpleStatusSpecMap statuses() = 0;
};

} // namespace Server

#endif
