// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "contact-groups-store.h"

#include "base-connection.h"

#include <TelepathyQt/Constants>

#include <QHash>

#include <algorithm>

namespace Server {

class ContactGroupsStorePrivate
{
public:
    BaseConnection* connection;
    QMap<QString, bool> groups;
    QHash<uint, QStringList> memberships;
};

ContactGroupsStore::ContactGroupsStore(BaseConnection* connection)
    : d(new ContactGroupsStorePrivate)
{
    d->connection = connection;
}

ContactGroupsStore::~ContactGroupsStore() = default;

void ContactGroupsStore::setContactGroups(uint contact, const QStringList& groups)
{
    if (d->connection->handles().identifier(Tp::HandleTypeContact, contact).isEmpty())
        return;
    QStringList wanted = groups;
    wanted.removeAll(QString());
    wanted.sort();
    wanted.removeDuplicates();
    const QStringList before = d->memberships.value(contact);
    if (wanted == before)
        return;

    QStringList created;
    for (const QString& name : wanted) {
        if (!d->groups.contains(name)) {
            d->groups.insert(name, true);
            created << name;
        }
    }
    if (!created.isEmpty())
        emit d->connection->GroupsCreated(created);

    QStringList added;
    QStringList removed;
    for (const QString& name : wanted) {
        if (!before.contains(name))
            added << name;
    }
    for (const QString& name : before) {
        if (!wanted.contains(name))
            removed << name;
    }
    if (wanted.isEmpty())
        d->memberships.remove(contact);
    else
        d->memberships.insert(contact, wanted);
    emit d->connection->GroupsChanged(Tp::UIntList{contact}, added, removed);
}

void ContactGroupsStore::removeGroup(const QString& group)
{
    if (!d->groups.remove(group))
        return;
    Tp::UIntList members;
    for (auto it = d->memberships.begin(); it != d->memberships.end();) {
        if (it->removeAll(group) > 0) {
            members << it.key();
            if (it->isEmpty()) {
                it = d->memberships.erase(it);
                continue;
            }
        }
        ++it;
    }
    emit d->connection->GroupsRemoved(QStringList{group});
    if (!members.isEmpty()) {
        std::sort(members.begin(), members.end());
        emit d->connection->GroupsChanged(members, QStringList(), QStringList{group});
    }
}

QStringList ContactGroupsStore::groups()
{
    return d->groups.keys();
}

int ContactGroupsStore::contactGroups(const Tp::UIntList& handles, QMap<uint, QStringList>& groups)
{
    for (uint handle : handles)
        groups.insert(handle, d->memberships.value(handle));
    return 0;
}

} // namespace Server
