// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#ifndef TELEPATHY_VESKO_BASE_CONTACT_LIST_STORE_H
#define TELEPATHY_VESKO_BASE_CONTACT_LIST_STORE_H

#include <telepathy-vesko/server/abstract-connection-interface-contact-list.h>

#include <memory>

namespace Server {

class BaseConnection;
class ContactListStorePrivate;

/**
 * The roster of a BaseConnection, for the ContactList interface.
 *
 * A BaseConnection subclass derives from this class as well and hands
 * itself to its constructor (as with PresenceStore). It fills the list with
 * setSubscription() as the network reports it and calls
 * setContactListState(Tp::ContactListStateSuccess) once the list is there;
 * the store sends ContactsChangedWithID and ContactsChanged for every
 * change, and ContactListStateChanged. The list is the network's: clients
 * cannot change it (the interface's defaults).
 *
 * @ingroup base
 */
class TELEPATHY_VESKO_EXPORT ContactListStore : public AbstractConnectionInterfaceContactList
{
public:
    /** A list for @p connection, in the state None. */
    explicit ContactListStore(BaseConnection* connection);
    ~ContactListStore() override;
    ContactListStore(const ContactListStore&) = delete;
    ContactListStore& operator=(const ContactListStore&) = delete;

    /** Moves the list to @p state (a Tp::ContactListState) and announces it; the same state changes nothing. */
    void setContactListState(uint state);
    /**
     * Puts @p contact on the list with its subscribe and publish states
     * (Tp::SubscriptionState) and the message of a publish request, and
     * announces it; an unknown contact or the states it has change nothing.
     */
    void setSubscription(uint contact, uint subscribe, uint publish, const QString& publishRequest = QString());
    /** Takes @p contact off the list and announces it. */
    void removeContact(uint contact);

    /** The state set with setContactListState(). */
    uint contactListState() override;
    /** The contacts on the list with their states. */
    int contactList(Tp::ContactSubscriptionMap& contacts) override;

private:
    std::unique_ptr<ContactListStorePrivate> const d;
};

} // namespace Server

#endif
