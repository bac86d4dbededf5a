// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#ifndef TELEPATHY_VESKO_BASE_ALIAS_STORE_H
#define TELEPATHY_VESKO_BASE_ALIAS_STORE_H

#include <telepathy-vesko/server/abstract-connection-interface-aliasing.h>

#include <memory>

namespace Server {

class BaseConnection;
class AliasStorePrivate;

/**
 * The names a BaseConnection's user and contacts are shown under, for the
 * Aliasing interface.
 *
 * A BaseConnection subclass derives from this class as well and hands
 * itself to its constructor (as with PresenceStore); it sets aliases with
 * setAlias() as the network reports them, and the store sends
 * AliasesChanged. Clients may set the user's own alias; with
 * Tp::ConnectionAliasFlagUserSet among the flags, the contacts' as well.
 *
 * @ingroup base
 */
class TELEPATHY_VESKO_EXPORT AliasStore : public AbstractConnectionInterfaceAliasing
{
public:
    /** Aliases for @p connection, with the Connection_Alias_Flags @p flags. */
    explicit AliasStore(BaseConnection* connection, uint flags = 0);
    ~AliasStore() override;
    AliasStore(const AliasStore&) = delete;
    AliasStore& operator=(const AliasStore&) = delete;

    /** Sets the alias of @p contact and announces it; an unknown contact or the same alias changes nothing. */
    void setAlias(uint contact, const QString& alias);
    /** The alias of @p contact: the one set, else the contact's identifier. */
    QString alias(uint contact) const;

    /** The flags given at construction. */
    int GetAliasFlags(uint& Alias_Flags) override;
    /** The aliases of @p Contacts; InvalidHandle (422) for a handle that is no contact. */
    int GetAliases(const Tp::UIntList& Contacts, Tp::AliasMap& Aliases) override;
    /**
     * Sets the aliases, each announced. InvalidHandle (422) for a handle
     * that is no contact, PermissionDenied (414) for a contact other than
     * the user without the UserSet flag; on failure nothing changes.
     */
    int SetAliases(const Tp::AliasMap& Aliases) override;

private:
    std::unique_ptr<AliasStorePrivate> const d;
};

} // namespace Server

#endif
