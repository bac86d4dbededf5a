// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#ifndef TELEPATHY_VESKO_SERVER_ABSTRACT_CONNECTION_INTERFACE_ALIASING_H
#define TELEPATHY_VESKO_SERVER_ABSTRACT_CONNECTION_INTERFACE_ALIASING_H

#include <telepathy-vesko/telepathy-vesko-export.h>

#include <QStringList>

#include <TelepathyQt/Types>

namespace Server {

/**
 * The operations of org.freedesktop.Telepathy.Connection.Interface.Aliasing:
 * the names contacts and the user are shown under.
 *
 * A connection derives from AbstractConnection first and from this class;
 * its startService() then exports the interface, lists it among the
 * connection's interfaces and adds the .../alias contact attribute (from
 * GetAliases()) to GetContactAttributes replies that ask for it. The
 * connection declares and emits AliasesChanged(Tp::AliasPairList) when an
 * alias changes or is first known.
 *
 * @ingroup interfaces
 */
class TELEPATHY_VESKO_EXPORT AbstractConnectionInterfaceAliasing
{
public:
    virtual ~AbstractConnectionInterfaceAliasing();

    /** Sets @p Alias_Flags to the Connection_Alias_Flags of the connection; the default sets 0 and succeeds. */
    virtual int GetAliasFlags(uint& Alias_Flags);
    /**
     * Fills @p Aliases with the aliases of @p Contacts, in their order. The
     * default takes them from GetAliases() and fails with InvalidHandle (422)
     * for a contact it leaves out.
     */
    virtual int RequestAliases(const Tp::UIntList& Contacts, QStringList& Aliases);
    /**
     * Fills @p Aliases with an alias for every one of @p Contacts: the known
     * alias or else the contact's identifier. Fails with InvalidHandle (422)
     * for an unknown handle.
     */
    virtual int GetAliases(const Tp::UIntList& Contacts, Tp::AliasMap& Aliases) = 0;
    /**
     * Sets aliases (the user's own, and the contacts' where the flags allow)
     * and emits AliasesChanged for them. The default fails with
     * NotImplemented (411).
     */
    virtual int SetAliases(const Tp::AliasMap& Aliases);
    /**
     * Adds the .../alias attribute to the contacts of a GetContactAttributes
     * or GetContactListAttributes answer: @p handles are the keys of
     * @p attributes. The default takes the aliases from GetAliases();
     * override it to write them straight in where rosters are large, and
     * leave an attribute the connection's GetContactAttributes put there.
     */
    virtual int aliasAttributes(const Tp::UIntList& handles, Tp::ContactAttributesMap& attributes);
};

} // namespace Server

#endif
