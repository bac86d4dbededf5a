// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "connection-interface-contact-list-adaptor.h"

#include "adaptor-support-p.h"
#include "contact-attributes-p.h"

#include <telepathy-vesko/server/abstract-connection-interface-contact-list.h>
#include <telepathy-vesko/server/abstract-connection.h>

#include <QPointer>

namespace Server {

class ConnectionInterfaceContactListAdaptorPrivate
{
public:
    InterfaceCheck<AbstractConnectionInterfaceContactList> interface;
    // The handle list of the last GetContactListAttributes, kept for the next.
    Tp::UIntList handles;
};

ConnectionInterfaceContactListAdaptor::ConnectionInterfaceContactListAdaptor(QObject* parent)
    : QDBusAbstractAdaptor(parent)
    , d(new ConnectionInterfaceContactListAdaptorPrivate)
{
    relaySignals(this);
}

ConnectionInterfaceContactListAdaptor::~ConnectionInterfaceContactListAdaptor() = default;

AbstractConnectionInterfaceContactList* ConnectionInterfaceContactListAdaptor::getInterfaceOrFail() const
{
    return interfaceOrFail<AbstractConnectionInterfaceContactList>(
        parent(), d->interface,
        "Server::AbstractConnectionInterfaceContactList* "
        "Server::ConnectionInterfaceContactListAdaptor::getInterfaceOrFail() const",
        "AbstractConnectionInterfaceContactList");
}

uint ConnectionInterfaceContactListAdaptor::contactListState() const
{
    traceForward(this, "contactListState");
    return getInterfaceOrFail()->contactListState();
}

bool ConnectionInterfaceContactListAdaptor::contactListPersists() const
{
    traceForward(this, "contactListPersists");
    return getInterfaceOrFail()->contactListPersists();
}

bool ConnectionInterfaceContactListAdaptor::canChangeContactList() const
{
    traceForward(this, "canChangeContactList");
    return getInterfaceOrFail()->canChangeContactList();
}

bool ConnectionInterfaceContactListAdaptor::requestUsesMessage() const
{
    traceForward(this, "requestUsesMessage");
    return getInterfaceOrFail()->requestUsesMessage();
}

bool ConnectionInterfaceContactListAdaptor::downloadAtConnection() const
{
    traceForward(this, "downloadAtConnection");
    return getInterfaceOrFail()->downloadAtConnection();
}

// Returns true once the NotYet reply has been sent, after which the caller must not forward. The
// state is read afresh on each call, so a list that moves from 1 to 2 lets the very next call
// through.
bool ConnectionInterfaceContactListAdaptor::refuseBeforeList(const QDBusMessage& message, const QString& text)
{
    // None (0) and Waiting (1): there is no list to answer from or change yet.
    if (getInterfaceOrFail()->contactListState() > 1)
        return false;
    sendErrorReply(this, message, QStringLiteral("org.freedesktop.Telepathy.Error.NotYet"), text);
    return true;
}

Tp::ContactAttributesMap ConnectionInterfaceContactListAdaptor::GetContactListAttributes(
    const QStringList& Interfaces, bool Hold, const QDBusMessage& message)
{
    const QString text = QStringLiteral(
        "Tp::ContactAttributesMap Server::ConnectionInterfaceContactListAdaptor::GetContactListAttributes("
        "const QStringList&, bool, const QDBusMessage&)");
    Tp::ContactAttributesMap attributes;
    if (refuseBeforeList(message, text))
        return attributes;

    // The list's own interface is always asked for.
    QStringList interfaces = Interfaces;
    const QString contactList = QStringLiteral("org.freedesktop.Telepathy.Connection.Interface.ContactList");
    if (!interfaces.contains(contactList))
        interfaces << contactList;
    AbstractConnection* connection = static_cast<AbstractConnection*>(parent());
    // A call taken by the connection (in either operation) gets the
    // interface classes' attributes added to its answer when it comes.
    const QPointer<AbstractConnection> owner(connection);
    forwardCompleted(this, message, text,
        [owner, interfaces](QVariantList& results) {
            return owner ? addInterfaceAttributes(owner, interfaces, results) : 0;
        },
        [&] {
            // The list is fetched once: the attribute operations are handed
            // it and the handles the connection was asked for.
            Tp::ContactSubscriptionMap contacts;
            int code = getInterfaceOrFail()->contactList(contacts);
            if (code != 0)
                return code;
            // The handle list is kept from call to call: a roster's list is
            // a block large enough that getting a new one makes the
            // allocator first merge all the small blocks the last answer
            // freed, which then serve this answer's values more slowly.
            Tp::UIntList handles;
            handles.swap(d->handles);
            if (handles.isDetached())
                handles.erase(handles.begin(), handles.end());
            else
                handles = Tp::UIntList();
            handles.reserve(contacts.size());
            for (auto it = contacts.cbegin(); it != contacts.cend(); ++it)
                handles.append(it.key());
            code = connection->GetContactAttributes(qAsConst(handles), interfaces, Hold, attributes);
            if (code == 0)
                code = addInterfaceAttributes(connection, interfaces, attributes, &handles, &contacts);
            if (handles.isDetached())
                d->handles.swap(handles);
            return code;
        },
        attributes);
    return attributes;
}

void ConnectionInterfaceContactListAdaptor::RequestSubscription(const Tp::UIntList& Contacts, const QString& Message,
                                                                const QDBusMessage& message)
{
    const QString text = QStringLiteral(
        "void Server::ConnectionInterfaceContactListAdaptor::RequestSubscription(const Tp::UIntList&, const QString&, "
        "const QDBusMessage&)");
    if (!refuseBeforeList(message, text))
        forward(this, message, text, [&] { return getInterfaceOrFail()->RequestSubscription(Contacts, Message); });
}

void ConnectionInterfaceContactListAdaptor::AuthorizePublication(const Tp::UIntList& Contacts,
                                                                 const QDBusMessage& message)
{
    const QString text = QStringLiteral(
        "void Server::ConnectionInterfaceContactListAdaptor::AuthorizePublication(const Tp::UIntList&, "
        "const QDBusMessage&)");
    if (!refuseBeforeList(message, text))
        forward(this, message, text, [&] { return getInterfaceOrFail()->AuthorizePublication(Contacts); });
}

void ConnectionInterfaceContactListAdaptor::RemoveContacts(const Tp::UIntList& Contacts, const QDBusMessage& message)
{
    const QString text = QStringLiteral(
        "void Server::ConnectionInterfaceContactListAdaptor::RemoveContacts(const Tp::UIntList&, const QDBusMessage&)");
    if (!refuseBeforeList(message, text))
        forward(this, message, text, [&] { return getInterfaceOrFail()->RemoveContacts(Contacts); });
}

// Does not ask refuseBeforeList(), so the call reaches the connection in states 0 and 1 too.
void ConnectionInterfaceContactListAdaptor::Unsubscribe(const Tp::UIntList& Contacts, const QDBusMessage& message)
{
    forward(this, message,
        QStringLiteral("void Server::ConnectionInterfaceContactListAdaptor::Unsubscribe(const Tp::UIntList&, "
                       "const QDBusMessage&)"),
        [&] { return getInterfaceOrFail()->Unsubscribe(Contacts); });
}

void ConnectionInterfaceContactListAdaptor::Unpublish(const Tp::UIntList& Contacts, const QDBusMessage& message)
{
    const QString text = QStringLiteral(
        "void Server::ConnectionInterfaceContactListAdaptor::Unpublish(const Tp::UIntList&, const QDBusMessage&)");
    if (!refuseBeforeList(message, text))
        forward(this, message, text, [&] { return getInterfaceOrFail()->Unpublish(Contacts); });
}

void ConnectionInterfaceContactListAdaptor::Download(const QDBusMessage& message)
{
    // A call refused here ends at once. Otherwise it is forwarded whatever the list state, so it
    // can be made while the state is still 0.
    if (refuseArguments(this, message))
        return;
    forward(this, message,
                  QStringLiteral("void Server::ConnectionInterfaceContactListAdaptor::Download(const QDBusMessage&)"),
                  [&] { return getInterfaceOrFail()->Download(); });
}

} // namespace Server
