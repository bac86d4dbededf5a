// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "handle-repository.h"

#include <telepathy-vesko/server/error-code.h>

#include <QHash>
#include <QVector>

#include <array>

namespace Server {

namespace {

// Telepathy's handle types: None (0), Contact, Room, List, Group.
constexpr uint handleTypeCount = 5;

struct HandleTable
{
    HandleRepository::Normalizer normalizer;
    QHash<QString, uint> handles;
    QVector<QString> identifiers; // handle n is identifiers[n - 1]
};

} // namespace

class HandleRepositoryPrivate
{
public:
    HandleTable* table(uint handleType) const
    {
        return handleType < handleTypeCount ? tables[handleType].get() : nullptr;
    }

    int checkType(uint handleType) const
    {
        if (table(handleType))
            return 0;
        return handleType > 0 && handleType < handleTypeCount ? ErrorCode::NotImplemented : ErrorCode::InvalidArgument;
    }

    static QString normalize(const HandleTable& table, const QString& identifier)
    {
        return table.normalizer ? table.normalizer(identifier) : identifier;
    }

    static uint ensure(HandleTable& table, const QString& normalized)
    {
        auto found = table.handles.constFind(normalized);
        if (found != table.handles.constEnd())
            return *found;
        table.identifiers.append(normalized);
        const uint handle = uint(table.identifiers.size());
        table.handles.insert(normalized, handle);
        return handle;
    }

    static bool exists(const HandleTable& table, uint handle)
    {
        return handle >= 1 && handle <= uint(table.identifiers.size());
    }

    int check(uint handleType, const Tp::UIntList& handles) const
    {
        if (int error = checkType(handleType))
            return error;
        const HandleTable& handleTable = *table(handleType);
        for (uint handle : handles) {
            if (!exists(handleTable, handle))
                return ErrorCode::InvalidHandle;
        }
        return 0;
    }

    std::array<std::unique_ptr<HandleTable>, handleTypeCount> tables;
};

HandleRepository::HandleRepository()
    : d(new HandleRepositoryPrivate)
{
}

HandleRepository::~HandleRepository() = default;

void HandleRepository::addHandleType(uint handleType, const Normalizer& normalizer)
{
    if (handleType == 0 || handleType >= handleTypeCount)
        return;
    if (!d->tables[handleType])
        d->tables[handleType].reset(new HandleTable);
    d->tables[handleType]->normalizer = normalizer;
}

bool HandleRepository::hasHandleType(uint handleType) const
{
    return d->table(handleType) != nullptr;
}

QString HandleRepository::normalize(uint handleType, const QString& identifier) const
{
    const HandleTable* table = d->table(handleType);
    return table ? HandleRepositoryPrivate::normalize(*table, identifier) : QString();
}

uint HandleRepository::ensureHandle(uint handleType, const QString& identifier)
{
    HandleTable* table = d->table(handleType);
    if (!table)
        return 0;
    const QString normalized = HandleRepositoryPrivate::normalize(*table, identifier);
    return normalized.isEmpty() ? 0 : HandleRepositoryPrivate::ensure(*table, normalized);
}

uint HandleRepository::handle(uint handleType, const QString& identifier) const
{
    const HandleTable* table = d->table(handleType);
    if (!table)
        return 0;
    const QString normalized = HandleRepositoryPrivate::normalize(*table, identifier);
    return normalized.isEmpty() ? 0 : table->handles.value(normalized);
}

QString HandleRepository::identifier(uint handleType, uint handle) const
{
    const HandleTable* table = d->table(handleType);
    if (!table || !HandleRepositoryPrivate::exists(*table, handle))
        return QString();
    return table->identifiers.at(int(handle - 1));
}

bool HandleRepository::isValid(uint handleType, uint handle) const
{
    const HandleTable* table = d->table(handleType);
    return table && HandleRepositoryPrivate::exists(*table, handle);
}

bool HandleRepository::areValid(uint handleType, const Tp::UIntList& handles) const
{
    return d->table(handleType) && d->check(handleType, handles) == 0;
}

int HandleRepository::count(uint handleType) const
{
    const HandleTable* table = d->table(handleType);
    return table ? table->identifiers.size() : 0;
}

int HandleRepository::requestHandles(uint handleType, const QStringList& identifiers, Tp::UIntList& handles)
{
    HandleTable* table = d->table(handleType);
    if (!table)
        return ErrorCode::NotImplemented; // None and unknown types included: no handle can be made for them
    // Every identifier is checked before any handle is made: a request that
    // fails leaves nothing behind.
    QVector<QString> normalized;
    normalized.reserve(identifiers.size());
    for (const QString& identifier : identifiers) {
        normalized.append(HandleRepositoryPrivate::normalize(*table, identifier));
        if (normalized.constLast().isEmpty())
            return ErrorCode::InvalidHandle;
    }
    Tp::UIntList result;
    result.reserve(normalized.size());
    for (const QString& identifier : qAsConst(normalized))
        result.append(HandleRepositoryPrivate::ensure(*table, identifier));
    handles = result;
    return 0;
}

int HandleRepository::inspectHandles(uint handleType, const Tp::UIntList& handles, QStringList& identifiers) const
{
    if (int error = d->check(handleType, handles))
        return error;
    const HandleTable& table = *d->table(handleType);
    QStringList result;
    result.reserve(handles.size());
    for (uint handle : handles)
        result.append(table.identifiers.at(int(handle - 1)));
    identifiers = result;
    return 0;
}

int HandleRepository::holdHandles(uint handleType, const Tp::UIntList& handles) const
{
    return d->check(handleType, handles);
}

int HandleRepository::releaseHandles(uint handleType, const Tp::UIntList& handles) const
{
    return d->check(handleType, handles);
}

QString HandleRepository::caseFolded(const QString& identifier)
{
    const QString folded = identifier.trimmed().toLower();
    for (const QChar c : folded) {
        if (c.isSpace())
            return QString();
    }
    return folded;
}

} // namespace Server
