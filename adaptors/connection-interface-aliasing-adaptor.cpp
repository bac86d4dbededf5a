// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "connection-interface-aliasing-adaptor.h"

#include "adaptor-support-p.h"

#include <telepathy-vesko/server/abstract-connection-interface-aliasing.h>

namespace Server {

class ConnectionInterfaceAliasingAdaptorPrivate
{
public:
    InterfaceCheck<AbstractConnectionInterfaceAliasing> interface;
};

ConnectionInterfaceAliasingAdaptor::ConnectionInterfaceAliasingAdaptor(QObject* parent)
    : QDBusAbstractAdaptor(parent)
    , d(new ConnectionInterfaceAliasingAdaptorPrivate)
{
    relaySignals(this);
}

ConnectionInterfaceAliasingAdaptor::~ConnectionInterfaceAliasingAdaptor() = default;

AbstractConnectionInterfaceAliasing* ConnectionInterfaceAliasingAdaptor::getInterfaceOrFail() const
{
    return interfaceOrFail<AbstractConnectionInterfaceAliasing>(
        parent(), d->interface,
        "Server::AbstractConnectionInterfaceAliasing* Server::ConnectionInterfaceAliasingAdaptor::getInterfaceOrFail() const",
        "AbstractConnectionInterfaceAliasing");
}

uint ConnectionInterfaceAliasingAdaptor::GetAliasFlags(const QDBusMessage& message)
{
    // Starts at 0 because this value is returned as it stands when the arguments are refused,
    // before the connection is asked.
    uint flags = 0;
    if (refuseArguments(this, message))
        return flags;
    forward(this, message,
                  QStringLiteral("uint Server::ConnectionInterfaceAliasingAdaptor::GetAliasFlags(const QDBusMessage&)"),
                  [&] { return getInterfaceOrFail()->GetAliasFlags(flags); }, flags);
    return flags;
}

QStringList ConnectionInterfaceAliasingAdaptor::RequestAliases(const Tp::UIntList& Contacts,
                                                               const QDBusMessage& message)
{
    QStringList aliases;
    // The interface is resolved inside the lambda, so it is not looked up until forward() runs the
    // call.
    forward(this, message,
        QStringLiteral("QStringList Server::ConnectionInterfaceAliasingAdaptor::RequestAliases(const Tp::UIntList&, "
                       "const QDBusMessage&)"),
        [&] { return getInterfaceOrFail()->RequestAliases(Contacts, aliases); }, aliases);
    return aliases;
}

Tp::AliasMap ConnectionInterfaceAliasingAdaptor::GetAliases(const Tp::UIntList& Contacts, const QDBusMessage& message)
{
    // A map ties an alias to its contact handle, so a contact can be absent without shifting the
    // others, unlike in the plain list of RequestAliases().
    Tp::AliasMap aliases;
    forward(this, message,
        QStringLiteral("Tp::AliasMap Server::ConnectionInterfaceAliasingAdaptor::GetAliases(const Tp::UIntList&, "
                       "const QDBusMessage&)"),
        [&] { return getInterfaceOrFail()->GetAliases(Contacts, aliases); }, aliases);
    return aliases;
}

void ConnectionInterfaceAliasingAdaptor::SetAliases(const Tp::AliasMap& Aliases, const QDBusMessage& message)
{
    // There is no result to fill here; the returned code alone tells how the call went.
    forward(this, message,
        QStringLiteral("void Server::ConnectionInterfaceAliasingAdaptor::SetAliases(const Tp::AliasMap&, "
                       "const QDBusMessage&)"),
        [&] { return getInterfaceOrFail()->SetAliases(Aliases); });
}

} // namespace Server
