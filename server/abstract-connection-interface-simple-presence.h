// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#ifndef TELEPATHY_VESKO_SERVER_ABSTRACT_CONNECTION_INTERFACE_SIMPLE_PRESENCE_H
#define TELEPATHY_VESKO_SERVER_ABSTRACT_CONNECTION_INTERFACE_SIMPLE_PRESENCE_H

#include <telepathy-vesko/telepathy-vesko-export.h>

#include <QString>

#include <TelepathyQt/Types>

namespace Server {

/**
 * The operations of org.freedesktop.Telepathy.Connection.Interface.SimplePresence:
 * the user's own presence and that of the contacts.
 *
 * A connection derives from AbstractConnection first and from this class;
 * its startService() then exports the interface, lists it among the
 * connection's interfaces and adds the .../presence contact attribute (from
 * GetPresences()) to GetContactAttributes replies that ask for it. The
 * connection declares and emits PresencesChanged(Tp::SimpleContactPresences)
 * when the user's or a contact's presence changes.
 *
 * @ingroup interfaces
 */
class TELEPATHY_VESKO_EXPORT AbstractConnectionInterfaceSimplePresence
{
public:
    virtual ~AbstractConnectionInterfaceSimplePresence();

    /**
     * The statuses the user may set, by identifier (property Statuses). It is
     * read before Connect as well: return the statuses that may be set while
     * disconnected then.
     */
    virtual Tp::SimpleStatusSpecMap statuses() = 0;
    /**
     * The longest status message in characters, 0 for no limit (property
     * MaximumStatusMessageLength). The default is 0. The adaptor cuts longer
     * messages down to this length before SetPresence() sees them.
     */
    virtual uint maximumStatusMessageLength();
    /**
     * Publishes the user's presence, also when called before Connect (then on
     * connecting). The adaptor has already refused, with InvalidArgument, a
     * status that statuses() does not list as settable on the user, and a
     * message for a status that cannot have one. Emit PresencesChanged once
     * the presence is in effect.
     */
    virtual int SetPresence(const QString& Status, const QString& Status_Message) = 0;
    /** Fills @p Presence with an entry for every one of @p Contacts; fails with InvalidHandle (422) for an unknown handle. */
    virtual int GetPresences(const Tp::UIntList& Contacts, Tp::SimpleContactPresences& Presence) = 0;
    /**
     * Adds the .../presence attribute to the contacts of a GetContactAttributes
     * or GetContactListAttributes answer: @p handles are the keys of
     * @p attributes. The default takes the presences from GetPresences();
     * override it to write them straight in where rosters are large, and
     * leave an attribute the connection's GetContactAttributes put there.
     */
    virtual int presenceAttributes(const Tp::UIntList& handles, Tp::ContactAttributesMap& attributes);
};

} // namespace Server

#endif
