// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#ifndef TELEPATHY_VESKO_SERVER_ABSTRACT_CONNECTION_INTERFACE_CONTACT_GROUPS_H
#define TELEPATHY_VESKO_SERVER_ABSTRACT_CONNECTION_INTERFACE_CONTACT_GROUPS_H

#include <telepathy-vesko/telepathy-vesko-export.h>

#include <QMap>
#include <QString>
#include <QStringList>

#include <TelepathyQt/Types>

namespace Server {

/**
 * The operations of org.freedesktop.Telepathy.Connection.Interface.ContactGroups:
 * the user-defined groups that the contacts of the contact list are put in.
 *
 * A connection derives from AbstractConnection first, from
 * AbstractConnectionInterfaceContactList (the groups are those of the
 * contact list) and from this class; its startService() then exports the
 * interface, lists it among the connection's interfaces and adds the
 * .../groups contact attribute (from contactGroups()) to the replies of
 * GetContactAttributes and GetContactListAttributes that ask for it.
 *
 * The connection declares and emits GroupsCreated(QStringList) for new
 * groups, GroupRenamed(QString,QString) for a renamed one (followed by
 * GroupsCreated and GroupsRemoved), GroupsRemoved(QStringList) for removed
 * groups, and GroupsChanged(Tp::UIntList,QStringList,QStringList) for every
 * change of the contacts' groups, even one that the others imply; all of
 * them before the method that caused the change returns. While the contact
 * list's state is None (0) or Waiting (1) the adaptor answers the changing
 * methods with NotYet itself; in the state Failure they should fail with
 * the error of contactList().
 *
 * The defaults describe groups that the user cannot change: groupStorage()
 * is None (0) and the changing methods fail with NotImplemented (411).
 *
 * @ingroup interfaces
 */
class TELEPATHY_VESKO_EXPORT AbstractConnectionInterfaceContactGroups
{
public:
    virtual ~AbstractConnectionInterfaceContactGroups();

    /** Whether a contact can be in one group at most (property DisjointGroups); false by default. */
    virtual bool disjointGroups();
    /**
     * The Contact_Metadata_Storage_Type of the groups (property
     * GroupStorage): 0 None (they cannot be changed), 1 Subscribers, 2
     * Anyone. None by default; a connection that implements the changing
     * methods returns one of the others.
     */
    virtual uint groupStorage();
    /** The names of every group there is, empty ones included (property Groups). */
    virtual QStringList groups() = 0;
    /**
     * Fills @p groups with the names of the groups of each of @p handles
     * (valid contact handles). A contact left out gets no .../groups
     * attribute; give the contacts of the list that are in no group an empty
     * list.
     */
    virtual int contactGroups(const Tp::UIntList& handles, QMap<uint, QStringList>& groups) = 0;
    /**
     * Adds the .../groups attribute to the contacts of a GetContactAttributes
     * or GetContactListAttributes answer: @p handles are the keys of
     * @p attributes. The default takes the groups from contactGroups();
     * override it to write them straight in where rosters are large, and
     * leave an attribute the connection's GetContactAttributes put there.
     */
    virtual int groupsAttributes(const Tp::UIntList& handles, Tp::ContactAttributesMap& attributes);

    /**
     * Puts @p Contact into exactly @p Groups, creating the groups that are
     * new. Where disjointGroups() is true, more than one group fails with
     * NotAvailable (429). NotImplemented (411) by default.
     */
    virtual int SetContactGroups(uint Contact, const QStringList& Groups);
    /** Makes @p Members the members of @p Group, creating it if needed; NotImplemented (411) by default. */
    virtual int SetGroupMembers(const QString& Group, const Tp::UIntList& Members);
    /** Adds @p Members to @p Group, creating it if needed; NotImplemented (411) by default. */
    virtual int AddToGroup(const QString& Group, const Tp::UIntList& Members);
    /**
     * Takes @p Members out of @p Group; members not in it, and a group that
     * does not exist, are no error. NotImplemented (411) by default.
     */
    virtual int RemoveFromGroup(const QString& Group, const Tp::UIntList& Members);
    /** Removes @p Group and its memberships; a group that does not exist is no error. NotImplemented (411) by default. */
    virtual int RemoveGroup(const QString& Group);
    /**
     * Renames @p Old_Name to @p New_Name: DoesNotExist (410) where there is no
     * group @p Old_Name, NotAvailable (429) where @p New_Name exists.
     * NotImplemented (411) by default.
     */
    virtual int RenameGroup(const QString& Old_Name, const QString& New_Name);
};

} // namespace Server

#endif
