#include "connection-interface-aliasing-adaptor.h"

#include "adaptor-support-p.h"

#include <telepathy-vesko/server/abstract-connection-interface-aliasing.h>

namespace Server {

ConnectionInterfaceAliasingAdaptor::ConnectionInterfaceAliasingAdaptor(QObject* parent)
    : QDBusAbstractAdaptor(parent)
{
    setAutoRelaySignals(true);
}

ConnectionInterfaceAliasingAdaptor::~ConnectionInterfaceAliasingAdaptor() = default;

AbstractConnectionInterfaceAliasing* ConnectionInterfaceAliasingAdaptor::getInterfaceOrFail() const
{
    return interfaceOrFail<AbstractConnectionInterfaceAliasing>(
        parent(),
        "Server::AbstractConnectionInterfaceAliasing* Server::ConnectionInterfaceAliasingAdaptor::getInterfaceOrFail() const",
        "AbstractConnectionInterfaceAliasing");
}

uint ConnectionInterfaceAliasingAdaptor::GetAliasFlags(const QDBusMessage& message)
{
    uint flags = 0;
    if (refuseArguments(this, message))
        return flags;
    checkForError(this, getInterfaceOrFail()->GetAliasFlags(flags), message,
                  QStringLiteral("uint Server::ConnectionInterfaceAliasingAdaptor::GetAliasFlags(const QDBusMessage&)"));
    return flags;
}

QStringList ConnectionInterfaceAliasingAdaptor::RequestAliases(const Tp::UIntList& Contacts,
                                                               const QDBusMessage& message)
{
    QStringList aliases;
    checkForError(this, getInterfaceOrFail()->RequestAliases(Contacts, aliases), message,
        QStringLiteral("QStringList Server::ConnectionInterfaceAliasingAdaptor::RequestAliases(const Tp::UIntList&, "
                       "const QDBusMessage&)"));
    return aliases;
}

Tp::AliasMap ConnectionInterfaceAliasingAdaptor::GetAliases(const Tp::UIntList& Contacts, const QDBusMessage& message)
{
    Tp::AliasMap aliases;
    checkForError(this, getInterfaceOrFail()->GetAliases(Contacts, aliases), message,
        QStringLiteral("Tp::AliasMap Server::ConnectionInterfaceAliasingAdaptor::GetAliases(const Tp::UIntList&, "
                       "const QDBusMessage&)"));
    return aliases;
}

void ConnectionInterfaceAliasingAdaptor::SetAliases(const Tp::AliasMap& Aliases, const QDBusMessage& message)
{
    checkForError(this, getInterfaceOrFail()->SetAliases(Aliases), message,
        QStringLiteral("void Server::ConnectionInterfaceAliasingAdaptor::SetAliases(const Tp::AliasMap&, "
                       "const QDBusMessage&)"));
}

} // namespace Server
