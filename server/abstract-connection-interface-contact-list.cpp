// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "abstract-connection-interface-contact-list.h"

#include "error-code.h"

#include <telepathy-vesko/adaptors/contact-attributes-p.h>

namespace Server {

namespace {

// Failure (2) differs from this as well, so in that state the attributes are left out and the
// error of contactList() is not asked for.
constexpr uint contactListSuccess = 3;
constexpr uint subscriptionNo = 1;

} // namespace

AbstractConnectionInterfaceContactList::~AbstractConnectionInterfaceContactList() = default;

bool AbstractConnectionInterfaceContactList::contactListPersists()
{
    return true;
}

bool AbstractConnectionInterfaceContactList::canChangeContactList()
{
    return false;
}

bool AbstractConnectionInterfaceContactList::requestUsesMessage()
{
    return false;
}

bool AbstractConnectionInterfaceContactList::downloadAtConnection()
{
    return true;
}

int AbstractConnectionInterfaceContactList::contactSubscriptions(const Tp::UIntList& handles,
                                                                 Tp::ContactSubscriptionMap& states)
{
    // Until the list is there, the attributes are left out rather than
    // reported as unknown.
    if (contactListState() != contactListSuccess)
        return 0;
    // GetContactListAttributes has just fetched the list: it is not asked
    // for twice in one call.
    Tp::ContactSubscriptionMap list;
    // A null pointer means there is no list from the current call to reuse; then contactList() is
    // asked, and its error ends the call with states untouched.
    if (const Tp::ContactSubscriptionMap* fetched = fetchedContactList(this)) {
        list = *fetched;
    } else if (const int code = contactList(list)) {
        return code;
    }
    // Asked for just the contacts on the list (the whole roster), the
    // states are the list itself, shared rather than copied.
    if (states.isEmpty() && handles.size() == list.size()) {
        // Both are walked in step, relying on the map's ascending keys: handles 2, 5, 9 match keys
        // 2, 5, 9, but 2, 9, 5 stop at the second and take the loop further down. The equal sizes
        // keep the iterator from passing the end.
        auto contact = list.constBegin();
        for (const uint handle : handles) {
            if (handle != contact.key())
                break;
            ++contact;
        }
        if (contact == list.constEnd()) {
            states = list;
            return 0;
        }
    }
    // One lookup per handle; with only 2 on the list, handles 2 and 4 give the stored state for 2
    // and No in both directions for 4.
    for (uint handle : handles) {
        const auto found = list.constFind(handle);
        states.insert(handle, found != list.constEnd() ? *found
                                                       : Tp::ContactSubscriptions{subscriptionNo, subscriptionNo, QString()});
    }
    return 0;
}

int AbstractConnectionInterfaceContactList::contactListAttributes(const Tp::UIntList& handles,
                                                                  Tp::ContactAttributesMap& attributes)
{
    Tp::ContactSubscriptionMap states;
    if (const int code = contactSubscriptions(handles, states))
        return code;
    // Before the list has arrived, states is empty here and the call still succeeds.
    addSubscriptions(attributes, states);
    return 0;
}

int AbstractConnectionInterfaceContactList::RequestSubscription(const Tp::UIntList&, const QString&)
{
    return ErrorCode::NotImplemented;
}

int AbstractConnectionInterfaceContactList::AuthorizePublication(const Tp::UIntList&)
{
    return ErrorCode::NotImplemented;
}

int AbstractConnectionInterfaceContactList::RemoveContacts(const Tp::UIntList&)
{
    return ErrorCode::NotImplemented;
}

int AbstractConnectionInterfaceContactList::Unsubscribe(const Tp::UIntList&)
{
    return ErrorCode::NotImplemented;
}

int AbstractConnectionInterfaceContactList::Unpublish(const Tp::UIntList&)
{
    return ErrorCode::NotImplemented;
}

int AbstractConnectionInterfaceContactList::Download()
{
    return 0;
}

} // namespace Server
