// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: BSD-3-Clause

#include "echo-roster.h"

#include <QCryptographicHash>

#include <TelepathyQt/Constants>

QMap<QString, QString> EchoRoster::friends()
{
    return {{QStringLiteral("alice@echo.example"), QStringLiteral("Alice Echo")},
            {QStringLiteral("bob@echo.example"), QStringLiteral("Bob Echo")},
            {QStringLiteral("carol@echo.example"), QStringLiteral("Carol Echo")}};
}

QString EchoRoster::startingGroup(const QString& identifier)
{
    return identifier.startsWith(QLatin1String("carol@")) ? QStringLiteral("Work") : QStringLiteral("Friends");
}

Tp::ContactSubscriptionMap EchoRoster::contacts() const
{
    Tp::ContactSubscriptionMap list;
    for (auto it = m_contacts.constBegin(); it != m_contacts.constEnd(); ++it)
        list.insert(it.key(), Tp::ContactSubscriptions{Tp::SubscriptionStateYes, Tp::SubscriptionStateYes, QString()});
    return list;
}

bool EchoRoster::add(uint handle)
{
    if (m_contacts.contains(handle))
        return false;
    m_contacts.insert(handle, true);
    return true;
}

bool EchoRoster::remove(uint handle)
{
    // Memberships go even if the handle is not on the list; its alias and picture stay.
    m_memberships.remove(handle);
    return m_contacts.remove(handle) > 0;
}

void EchoRoster::setGroupsOf(uint handle, const QStringList& names)
{
    QStringList sorted = names;
    // {"Work", "Friends", "Work"} becomes {"Friends", "Work"}. An empty list drops the entry, and
    // groupsOf() then returns an empty list.
    sorted.sort();
    sorted.removeDuplicates();
    if (sorted.isEmpty())
        m_memberships.remove(handle);
    else
        m_memberships.insert(handle, sorted);
}

void EchoRoster::setAvatar(uint handle, const QByteArray& data, const QString& mimeType)
{
    // Tokens must tell pictures apart across accounts: a hash of the data does.
    const QString token = data.isEmpty()
        ? QString()
        : QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Sha1).toHex());
    // Empty data is stored too: the entry makes hasKnownAvatar() true, which tells "no picture"
    // from "not known".
    m_avatars.insert(handle, Avatar{data, mimeType, token});
}
