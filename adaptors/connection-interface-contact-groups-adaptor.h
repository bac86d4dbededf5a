// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#ifndef TELEPATHY_VESKO_ADAPTORS_CONNECTION_INTERFACE_CONTACT_GROUPS_ADAPTOR_H
#define TELEPATHY_VESKO_ADAPTORS_CONNECTION_INTERFACE_CONTACT_GROUPS_ADAPTOR_H

#include <telepathy-vesko/telepathy-vesko-export.h>

#include <QDBusAbstractAdaptor>
#include <QDBusMessage>
#include <QStringList>

#include <TelepathyQt/Types>

#include <memory>

namespace Server {

class AbstractConnectionInterfaceContactGroups;
class ConnectionInterfaceContactGroupsAdaptorPrivate;

/**
 * Exports org.freedesktop.Telepathy.Connection.Interface.ContactGroups on a
 * connection that implements AbstractConnectionInterfaceContactGroups;
 * AbstractConnection::startService() creates it.
 *
 * While the state of the connection's contact list
 * (AbstractConnectionInterfaceContactList::contactListState()) is None or
 * Waiting, every method is answered with
 * org.freedesktop.Telepathy.Error.NotYet without reaching the connection.
 *
 * @ingroup adaptors
 */
class TELEPATHY_VESKO_EXPORT ConnectionInterfaceContactGroupsAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Telepathy.Connection.Interface.ContactGroups")
    /** The read-only D-Bus property DisjointGroups (see disjointGroups()). */
    Q_PROPERTY(bool DisjointGroups READ disjointGroups)
    /** The read-only D-Bus property GroupStorage (see groupStorage()). */
    Q_PROPERTY(uint GroupStorage READ groupStorage)
    /** The read-only D-Bus property Groups (see groups()). */
    Q_PROPERTY(QStringList Groups READ groups)

public:
    /** Serves @p parent, an AbstractConnection that implements AbstractConnectionInterfaceContactGroups. */
    explicit ConnectionInterfaceContactGroupsAdaptor(QObject* parent);
    ~ConnectionInterfaceContactGroupsAdaptor() override;

    /** The parent as the interface class; a parent without it ends the process. */
    AbstractConnectionInterfaceContactGroups* getInterfaceOrFail() const;
    /** Property DisjointGroups: the connection's disjointGroups(). */
    bool disjointGroups() const;
    /** Property GroupStorage: the connection's groupStorage(). */
    uint groupStorage() const;
    /** Property Groups: the connection's groups(). */
    QStringList groups() const;

public Q_SLOTS:
    /** D-Bus method SetContactGroups. */
    void SetContactGroups(uint Contact, const QStringList& Groups, const QDBusMessage& message);
    /** D-Bus method SetGroupMembers. */
    void SetGroupMembers(const QString& Group, const Tp::UIntList& Members, const QDBusMessage& message);
    /** D-Bus method AddToGroup. */
    void AddToGroup(const QString& Group, const Tp::UIntList& Members, const QDBusMessage& message);
    /** D-Bus method RemoveFromGroup. */
    void RemoveFromGroup(const QString& Group, const Tp::UIntList& Members, const QDBusMessage& message);
    /** D-Bus method RemoveGroup. */
    void RemoveGroup(const QString& Group, const QDBusMessage& message);
    /** D-Bus method RenameGroup. */
    void RenameGroup(const QString& Old_Name, const QString& New_Name, const QDBusMessage& message);

Q_SIGNALS:
    /** Relayed from the connection's signal of the same name. */
    void GroupsChanged(const Tp::UIntList& Contact, const QStringList& Added, const QStringList& Removed);
    /** Relayed from the connection's signal of the same name. */
    void GroupsCreated(const QStringList& Names);
    /** Relayed from the connection's signal of the same name; emit GroupsCreated and GroupsRemoved right after it. */
    void GroupRenamed(const QString& Old_Name, const QString& New_Name);
    /** Relayed from the connection's signal of the same name; emit GroupsChanged for the members right after it. */
    void GroupsRemoved(const QStringList& Names);

private:
    bool refuseBeforeList(const QDBusMessage& message, const QString& text);
    std::unique_ptr<ConnectionInterfaceContactGroupsAdaptorPrivate> const d;
};

} // namespace Server

#endif
