// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: BSD-3-Clause

#include "echo-contacts.h"

uint EchoContacts::ensureHandle(const QString& identifier)
{
    const QString id = normalizedId(identifier);
    if (id.isEmpty())
        return 0;
    auto found = m_handles.constFind(id);
    if (found != m_handles.constEnd())
        return *found;
    m_identifiers.append(id);
    const uint handle = uint(m_identifiers.size());
    m_handles.insert(id, handle);
    return handle;
}

bool EchoContacts::isValid(uint handle) const
{
    return handle >= 1 && handle <= uint(m_identifiers.size());
}

bool EchoContacts::areValid(const Tp::UIntList& handles) const
{
    for (uint handle : handles) {
        if (!isValid(handle))
            return false;
    }
    return true;
}

QString EchoContacts::identifier(uint handle) const
{
    return isValid(handle) ? m_identifiers.at(int(handle - 1)) : QString();
}

QString EchoContacts::normalize(const QString& identifier)
{
    return identifier.trimmed().toLower();
}

QString EchoContacts::normalizedId(const QString& identifier)
{
    const QString id = normalize(identifier);
    return id.contains(QLatin1Char(' ')) || id.contains(QLatin1Char('\t')) ? QString() : id;
}
