// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#ifndef TELEPATHY_VESKO_ADAPTORS_CONNECTION_INTERFACE_CONTACT_LIST_ADAPTOR_H
#define TELEPATHY_VESKO_ADAPTORS_CONNECTION_INTERFACE_CONTACT_LIST_ADAPTOR_H

#include <telepathy-vesko/telepathy-vesko-export.h>

#include <QDBusAbstractAdaptor>
#include <QDBusMessage>
#include <QStringList>

#include <TelepathyQt/Types>

#include <memory>

namespace Server {

class AbstractConnectionInterfaceContactList;
class ConnectionInterfaceContactListAdaptorPrivate;

/**
 * Exports org.freedesktop.Telepathy.Connection.Interface.ContactList on a
 * connection that implements AbstractConnectionInterfaceContactList;
 * AbstractConnection::startService() creates it.
 *
 * GetContactListAttributes answers with the attributes of the contacts of
 * contactList(), gathered like those of GetContactAttributes. While the
 * list's state is None or Waiting, GetContactListAttributes,
 * RequestSubscription, AuthorizePublication, RemoveContacts and Unpublish
 * are answered with org.freedesktop.Telepathy.Error.NotYet.
 *
 * @ingroup adaptors
 */
class TELEPATHY_VESKO_EXPORT ConnectionInterfaceContactListAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Telepathy.Connection.Interface.ContactList")
    /** The read-only D-Bus property ContactListState (see contactListState()). */
    Q_PROPERTY(uint ContactListState READ contactListState)
    /** The read-only D-Bus property ContactListPersists (see contactListPersists()). */
    Q_PROPERTY(bool ContactListPersists READ contactListPersists)
    /** The read-only D-Bus property CanChangeContactList (see canChangeContactList()). */
    Q_PROPERTY(bool CanChangeContactList READ canChangeContactList)
    /** The read-only D-Bus property RequestUsesMessage (see requestUsesMessage()). */
    Q_PROPERTY(bool RequestUsesMessage READ requestUsesMessage)
    /** The read-only D-Bus property DownloadAtConnection (see downloadAtConnection()). */
    Q_PROPERTY(bool DownloadAtConnection READ downloadAtConnection)

public:
    /** Serves @p parent, an AbstractConnection that implements AbstractConnectionInterfaceContactList. */
    explicit ConnectionInterfaceContactListAdaptor(QObject* parent);
    ~ConnectionInterfaceContactListAdaptor() override;

    /** The parent as the interface class; a parent without it ends the process. */
    AbstractConnectionInterfaceContactList* getInterfaceOrFail() const;
    /** Property ContactListState: the connection's contactListState(). */
    uint contactListState() const;
    /** Property ContactListPersists: the connection's contactListPersists(). */
    bool contactListPersists() const;
    /** Property CanChangeContactList: the connection's canChangeContactList(). */
    bool canChangeContactList() const;
    /** Property RequestUsesMessage: the connection's requestUsesMessage(). */
    bool requestUsesMessage() const;
    /** Property DownloadAtConnection: the connection's downloadAtConnection(). */
    bool downloadAtConnection() const;

public Q_SLOTS:
    /** D-Bus method GetContactListAttributes. */
    Tp::ContactAttributesMap GetContactListAttributes(const QStringList& Interfaces, bool Hold,
                                                      const QDBusMessage& message);
    /** D-Bus method RequestSubscription. */
    void RequestSubscription(const Tp::UIntList& Contacts, const QString& Message, const QDBusMessage& message);
    /** D-Bus method AuthorizePublication. */
    void AuthorizePublication(const Tp::UIntList& Contacts, const QDBusMessage& message);
    /** D-Bus method RemoveContacts. */
    void RemoveContacts(const Tp::UIntList& Contacts, const QDBusMessage& message);
    /** D-Bus method Unsubscribe. */
    void Unsubscribe(const Tp::UIntList& Contacts, const QDBusMessage& message);
    /** D-Bus method Unpublish. */
    void Unpublish(const Tp::UIntList& Contacts, const QDBusMessage& message);
    /** D-Bus method Download. */
    void Download(const QDBusMessage& message);

Q_SIGNALS:
    /** Relayed from the connection's signal of the same name. */
    void ContactListStateChanged(uint Contact_List_State);
    /** Relayed from the connection's signal of the same name. */
    void ContactsChangedWithID(const Tp::ContactSubscriptionMap& Changes, const Tp::HandleIdentifierMap& Identifiers,
                               const Tp::HandleIdentifierMap& Removals);
    /** Relayed from the connection's signal of the same name; emit it right after ContactsChangedWithID. */
    void ContactsChanged(const Tp::ContactSubscriptionMap& Changes, const Tp::UIntList& Removals);

private:
    bool refuseBeforeList(const QDBusMessage& message, const QString& text);
    std::unique_ptr<ConnectionInterfaceContactListAdaptorPrivate> const d;
};

} // namespace Server

#endif
