// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "connection-interface-contact-groups-adaptor.h"

#include "adaptor-support-p.h"

#include <telepathy-vesko/server/abstract-connection-interface-contact-groups.h>
#include <telepathy-vesko/server/abstract-connection-interface-contact-list.h>

namespace Server {

class ConnectionInterfaceContactGroupsAdaptorPrivate
{
public:
    InterfaceCheck<AbstractConnectionInterfaceContactGroups> interface;
};

ConnectionInterfaceContactGroupsAdaptor::ConnectionInterfaceContactGroupsAdaptor(QObject* parent)
    : QDBusAbstractAdaptor(parent)
    , d(new ConnectionInterfaceContactGroupsAdaptorPrivate)
{
    relaySignals(this);
}

ConnectionInterfaceContactGroupsAdaptor::~ConnectionInterfaceContactGroupsAdaptor() = default;

AbstractConnectionInterfaceContactGroups* ConnectionInterfaceContactGroupsAdaptor::getInterfaceOrFail() const
{
    return interfaceOrFail<AbstractConnectionInterfaceContactGroups>(
        parent(), d->interface,
        "Server::AbstractConnectionInterfaceContactGroups* "
        "Server::ConnectionInterfaceContactGroupsAdaptor::getInterfaceOrFail() const",
        "AbstractConnectionInterfaceContactGroups");
}

bool ConnectionInterfaceContactGroupsAdaptor::disjointGroups() const
{
    traceForward(this, "disjointGroups");
    return getInterfaceOrFail()->disjointGroups();
}

uint ConnectionInterfaceContactGroupsAdaptor::groupStorage() const
{
    traceForward(this, "groupStorage");
    return getInterfaceOrFail()->groupStorage();
}

QStringList ConnectionInterfaceContactGroupsAdaptor::groups() const
{
    traceForward(this, "groups");
    return getInterfaceOrFail()->groups();
}

// True means that the error reply has been sent and the caller must not forward; false means that
// nothing was sent and the call still needs its answer.
bool ConnectionInterfaceContactGroupsAdaptor::refuseBeforeList(const QDBusMessage& message, const QString& text)
{
    // The groups are those of the contact list: None (0) and Waiting (1)
    // mean there is nothing to change yet.
    auto* list = dynamic_cast<AbstractConnectionInterfaceContactList*>(parent());
    // The null test must come first: a parent without a contact list makes the cast give null, and
    // its calls are let through. With a list, state 1 fails the test 1 > 1 and gets NotYet, while
    // state 2 passes and the call goes on.
    if (!list || list->contactListState() > 1)
        return false;
    sendErrorReply(this, message, QStringLiteral("org.freedesktop.Telepathy.Error.NotYet"), text);
    return true;
}

void ConnectionInterfaceContactGroupsAdaptor::SetContactGroups(uint Contact, const QStringList& Groups,
                                                               const QDBusMessage& message)
{
    // Kept in a variable because the refusal and the forwarding both use it. The text is written
    // by hand, so it has to be changed together with the method's signature.
    const QString text = QStringLiteral(
        "void Server::ConnectionInterfaceContactGroupsAdaptor::SetContactGroups(uint, const QStringList&, "
        "const QDBusMessage&)");
    if (!refuseBeforeList(message, text))
        forward(this, message, text, [&] { return getInterfaceOrFail()->SetContactGroups(Contact, Groups); });
}

void ConnectionInterfaceContactGroupsAdaptor::SetGroupMembers(const QString& Group, const Tp::UIntList& Members,
                                                              const QDBusMessage& message)
{
    const QString text = QStringLiteral(
        "void Server::ConnectionInterfaceContactGroupsAdaptor::SetGroupMembers(const QString&, const Tp::UIntList&, "
        "const QDBusMessage&)");
    if (!refuseBeforeList(message, text))
        forward(this, message, text, [&] { return getInterfaceOrFail()->SetGroupMembers(Group, Members); });
}

// Takes the same parameter types as SetGroupMembers and RemoveFromGroup, so a mix-up between them
// would compile; the name in the lambda alone decides which operation the connection performs.
void ConnectionInterfaceContactGroupsAdaptor::AddToGroup(const QString& Group, const Tp::UIntList& Members,
                                                         const QDBusMessage& message)
{
    const QString text = QStringLiteral(
        "void Server::ConnectionInterfaceContactGroupsAdaptor::AddToGroup(const QString&, const Tp::UIntList&, "
        "const QDBusMessage&)");
    if (!refuseBeforeList(message, text))
        forward(this, message, text, [&] { return getInterfaceOrFail()->AddToGroup(Group, Members); });
}

void ConnectionInterfaceContactGroupsAdaptor::RemoveFromGroup(const QString& Group, const Tp::UIntList& Members,
                                                              const QDBusMessage& message)
{
    const QString text = QStringLiteral(
        "void Server::ConnectionInterfaceContactGroupsAdaptor::RemoveFromGroup(const QString&, const Tp::UIntList&, "
        "const QDBusMessage&)");
    if (!refuseBeforeList(message, text))
        forward(this, message, text, [&] { return getInterfaceOrFail()->RemoveFromGroup(Group, Members); });
}

// Sends no signal of its own after a successful call: GroupsRemoved, and GroupsChanged for the
// members, have to come from the connection.
void ConnectionInterfaceContactGroupsAdaptor::RemoveGroup(const QString& Group, const QDBusMessage& message)
{
    const QString text = QStringLiteral(
        "void Server::ConnectionInterfaceContactGroupsAdaptor::RemoveGroup(const QString&, const QDBusMessage&)");
    if (!refuseBeforeList(message, text))
        forward(this, message, text, [&] { return getInterfaceOrFail()->RemoveGroup(Group); });
}

void ConnectionInterfaceContactGroupsAdaptor::RenameGroup(const QString& Old_Name, const QString& New_Name,
                                                          const QDBusMessage& message)
{
    const QString text = QStringLiteral(
        "void Server::ConnectionInterfaceContactGroupsAdaptor::RenameGroup(const QString&, const QString&, "
        "const QDBusMessage&)");
    // Both names are strings, so exchanging them would compile and ask for the opposite rename.
    // Equal or unknown names are left for the connection to judge.
    if (!refuseBeforeList(message, text))
        forward(this, message, text, [&] { return getInterfaceOrFail()->RenameGroup(Old_Name, New_Name); });
}

} // namespace Server
