// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "alias-store.h"

#include "base-connection.h"
#include <telepathy-vesko/server/error-code.h>

#include <QHash>

#include <TelepathyQt/Constants>

namespace Server {

class AliasStorePrivate
{
public:
    BaseConnection* connection;
    uint flags;
    QHash<uint, QString> aliases;
};

AliasStore::AliasStore(BaseConnection* connection, uint flags)
    : d(new AliasStorePrivate)
{
    d->connection = connection;
    d->flags = flags;
}

AliasStore::~AliasStore() = default;

void AliasStore::setAlias(uint contact, const QString& alias)
{
    if (!d->connection->handles().isValid(Tp::HandleTypeContact, contact) || this->alias(contact) == alias)
        return;
    d->aliases.insert(contact, alias);
    emit d->connection->AliasesChanged(Tp::AliasPairList{Tp::AliasPair{contact, alias}});
}

QString AliasStore::alias(uint contact) const
{
    auto found = d->aliases.constFind(contact);
    if (found != d->aliases.constEnd())
        return *found;
    return d->connection->handles().identifier(Tp::HandleTypeContact, contact);
}

int AliasStore::GetAliasFlags(uint& Alias_Flags)
{
    Alias_Flags = d->flags;
    return 0;
}

int AliasStore::GetAliases(const Tp::UIntList& Contacts, Tp::AliasMap& Aliases)
{
    if (!d->connection->handles().areValid(Tp::HandleTypeContact, Contacts))
        return ErrorCode::InvalidHandle;
    for (uint contact : Contacts)
        Aliases.insert(contact, alias(contact));
    return 0;
}

int AliasStore::SetAliases(const Tp::AliasMap& Aliases)
{
    for (auto it = Aliases.constBegin(); it != Aliases.constEnd(); ++it) {
        if (!d->connection->handles().isValid(Tp::HandleTypeContact, it.key()))
            return ErrorCode::InvalidHandle;
        if (it.key() != d->connection->selfHandle() && !(d->flags & Tp::ConnectionAliasFlagUserSet))
            return ErrorCode::PermissionDenied;
    }
    for (auto it = Aliases.constBegin(); it != Aliases.constEnd(); ++it)
        setAlias(it.key(), it.value());
    return 0;
}

} // namespace Server
