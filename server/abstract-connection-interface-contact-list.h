// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#ifndef TELEPATHY_VESKO_SERVER_ABSTRACT_CONNECTION_INTERFACE_CONTACT_LIST_H
#define TELEPATHY_VESKO_SERVER_ABSTRACT_CONNECTION_INTERFACE_CONTACT_LIST_H

#include <telepathy-vesko/telepathy-vesko-export.h>

#include <QString>

#include <TelepathyQt/Types>

namespace Server {

/**
 * The operations of org.freedesktop.Telepathy.Connection.Interface.ContactList:
 * the user's roster and the presence subscriptions in both directions.
 *
 * A connection derives from AbstractConnection first and from this class;
 * its startService() then exports the interface, lists it among the
 * connection's interfaces and adds the .../subscribe, .../publish and
 * .../publish-request contact attributes (from contactSubscriptions()) to
 * GetContactAttributes replies that ask for them. GetContactListAttributes
 * needs no code of its own: the library takes the contacts from
 * contactList() and their attributes from the connection's
 * GetContactAttributes() and the other interface classes.
 *
 * The connection declares and emits ContactListStateChanged(uint) and, for
 * every change of the list, ContactsChangedWithID(Tp::ContactSubscriptionMap,
 * Tp::HandleIdentifierMap,Tp::HandleIdentifierMap) followed by
 * ContactsChanged(Tp::ContactSubscriptionMap,Tp::UIntList), before the
 * method that caused the change returns. While contactListState() is None
 * (0) or Waiting (1) the adaptor answers the list's methods with NotYet
 * itself.
 *
 * The defaults describe a list kept by the server (contactListPersists()
 * true) that the user cannot change (canChangeContactList() false, the
 * changing methods fail with NotImplemented, 411) and that is downloaded at
 * connection.
 *
 * @ingroup interfaces
 */
class TELEPATHY_VESKO_EXPORT AbstractConnectionInterfaceContactList
{
public:
    virtual ~AbstractConnectionInterfaceContactList();

    /** The Contact_List_State: 0 None, 1 Waiting, 2 Failure, 3 Success (property ContactListState). */
    virtual uint contactListState() = 0;
    /** Whether the server stores the subscriptions (property ContactListPersists); true by default. */
    virtual bool contactListPersists();
    /** Whether RequestSubscription() and the others can change the list (property CanChangeContactList); false by default. */
    virtual bool canChangeContactList();
    /** Whether RequestSubscription() sends its message on (property RequestUsesMessage); false by default. */
    virtual bool requestUsesMessage();
    /** Whether the list is fetched on connecting (property DownloadAtConnection); true by default. */
    virtual bool downloadAtConnection();

    /**
     * Fills @p contacts with every contact on the list and its subscribe,
     * publish and publish-request states. Called only in the state Failure
     * or Success; in Failure return the error that explains it.
     */
    virtual int contactList(Tp::ContactSubscriptionMap& contacts) = 0;
    /**
     * Fills @p states for @p handles, the contacts of a GetContactAttributes
     * reply. The default takes them from contactList() (in
     * GetContactListAttributes, from the list that call has just fetched),
     * gives contacts not on the list No and No, and leaves every contact out
     * before the state is Success. Override it where the whole list is
     * costly to build.
     */
    virtual int contactSubscriptions(const Tp::UIntList& handles, Tp::ContactSubscriptionMap& states);
    /**
     * Adds the .../subscribe, .../publish and (where there is a message)
     * .../publish-request attributes to the contacts of a GetContactAttributes
     * or GetContactListAttributes answer: @p handles are the keys of
     * @p attributes. The default takes the states from contactSubscriptions();
     * override it to write them straight in where rosters are large, and
     * leave an attribute the connection's GetContactAttributes put there.
     */
    virtual int contactListAttributes(const Tp::UIntList& handles, Tp::ContactAttributesMap& attributes);

    /** Asks @p Contacts to let the user see their presence; NotImplemented (411) by default. */
    virtual int RequestSubscription(const Tp::UIntList& Contacts, const QString& Message);
    /** Lets @p Contacts see the user's presence; NotImplemented (411) by default. */
    virtual int AuthorizePublication(const Tp::UIntList& Contacts);
    /** Removes @p Contacts from the list; NotImplemented (411) by default. */
    virtual int RemoveContacts(const Tp::UIntList& Contacts);
    /** Stops receiving the presence of @p Contacts; NotImplemented (411) by default. */
    virtual int Unsubscribe(const Tp::UIntList& Contacts);
    /** Stops sending the user's presence to @p Contacts; NotImplemented (411) by default. */
    virtual int Unpublish(const Tp::UIntList& Contacts);
    /** Fetches the list where downloadAtConnection() is false; the default does nothing and succeeds. */
    virtual int Download();
};

} // namespace Server

#endif
