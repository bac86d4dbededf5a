// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#ifndef TELEPATHY_VESKO_BASE_CONTACT_GROUPS_STORE_H
#define TELEPATHY_VESKO_BASE_CONTACT_GROUPS_STORE_H

#include <telepathy-vesko/server/abstract-connection-interface-contact-groups.h>

#include <memory>

namespace Server {

class BaseConnection;
class ContactGroupsStorePrivate;

/**
 * The groups of the contacts of a BaseConnection, for the ContactGroups
 * interface.
 *
 * A BaseConnection subclass that also carries a ContactListStore derives
 * from this class as well and hands itself to its constructor (as with
 * PresenceStore). It sets each contact's groups with setContactGroups() as
 * the network reports them, and clears them when it takes the contact off
 * the list; the store sends GroupsCreated, GroupsRemoved and GroupsChanged
 * for every change. The groups are the network's: clients cannot change
 * them (the interface's defaults).
 *
 * @ingroup base
 */
class TELEPATHY_VESKO_EXPORT ContactGroupsStore : public AbstractConnectionInterfaceContactGroups
{
public:
    /** Groups for @p connection; none at first. */
    explicit ContactGroupsStore(BaseConnection* connection);
    ~ContactGroupsStore() override;
    ContactGroupsStore(const ContactGroupsStore&) = delete;
    ContactGroupsStore& operator=(const ContactGroupsStore&) = delete;

    /**
     * Puts @p contact into exactly @p groups (empty names are left out),
     * creating the groups that are new, and announces it; an unknown contact
     * or the groups it has change nothing. Groups that become empty stay.
     */
    void setContactGroups(uint contact, const QStringList& groups);
    /** Removes @p group and announces it, and the change of its members' groups; an unknown group changes nothing. */
    void removeGroup(const QString& group);

    /** Every group there is, in order of name. */
    QStringList groups() override;
    /** The groups of each of @p handles, in order of name; empty for a contact in none. */
    int contactGroups(const Tp::UIntList& handles, QMap<uint, QStringList>& groups) override;

private:
    std::unique_ptr<ContactGroupsStorePrivate> const d;
};

} // namespace Server

#endif
