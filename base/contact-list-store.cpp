// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "contact-list-store.h"

#include "base-connection.h"

#include <TelepathyQt/Constants>

namespace Server {

class ContactListStorePrivate
{
public:
    BaseConnection* connection;
    uint state = Tp::ContactListStateNone;
    Tp::ContactSubscriptionMap contacts;
};

ContactListStore::ContactListStore(BaseConnection* connection)
    : d(new ContactListStorePrivate)
{
    d->connection = connection;
}

ContactListStore::~ContactListStore() = default;

void ContactListStore::setContactListState(uint state)
{
    if (state == d->state)
        return;
    d->state = state;
    emit d->connection->ContactListStateChanged(state);
}

void ContactListStore::setSubscription(uint contact, uint subscribe, uint publish, const QString& publishRequest)
{
    const QString identifier = d->connection->handles().identifier(Tp::HandleTypeContact, contact);
    if (identifier.isEmpty())
        return;
    auto found = d->contacts.constFind(contact);
    if (found != d->contacts.constEnd() && found->subscribe == subscribe && found->publish == publish
        && found->publishRequest == publishRequest)
        return;
    const Tp::ContactSubscriptions states{subscribe, publish, publishRequest};
    d->contacts.insert(contact, states);
    const Tp::ContactSubscriptionMap changes{{contact, states}};
    emit d->connection->ContactsChangedWithID(changes, Tp::HandleIdentifierMap{{contact, identifier}},
                                              Tp::HandleIdentifierMap());
    emit d->connection->ContactsChanged(changes, Tp::UIntList());
}

void ContactListStore::removeContact(uint contact)
{
    if (!d->contacts.remove(contact))
        return;
    const QString identifier = d->connection->handles().identifier(Tp::HandleTypeContact, contact);
    emit d->connection->ContactsChangedWithID(Tp::ContactSubscriptionMap(), Tp::HandleIdentifierMap(),
                                              Tp::HandleIdentifierMap{{contact, identifier}});
    emit d->connection->ContactsChanged(Tp::ContactSubscriptionMap(), Tp::UIntList{contact});
}

uint ContactListStore::contactListState()
{
    return d->state;
}

int ContactListStore::contactList(Tp::ContactSubscriptionMap& contacts)
{
    contacts = d->contacts;
    return 0;
}

} // namespace Server
