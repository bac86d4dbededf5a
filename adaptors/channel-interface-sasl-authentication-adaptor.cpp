// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "channel-interface-sasl-authentication-adaptor.h"

#include "adaptor-support-p.h"

#include <telepathy-vesko/server/abstract-channel-interface-sasl-authentication.h>

namespace Server {

class ChannelInterfaceSASLAuthenticationAdaptorPrivate
{
public:
    InterfaceCheck<AbstractChannelInterfaceSASLAuthentication> interface;
};

ChannelInterfaceSASLAuthenticationAdaptor::ChannelInterfaceSASLAuthenticationAdaptor(QObject* parent)
    : QDBusAbstractAdaptor(parent)
    , d(new ChannelInterfaceSASLAuthenticationAdaptorPrivate)
{
    relaySignals(this);
}

ChannelInterfaceSASLAuthenticationAdaptor::~ChannelInterfaceSASLAuthenticationAdaptor() = default;

AbstractChannelInterfaceSASLAuthentication* ChannelInterfaceSASLAuthenticationAdaptor::getInterfaceOrFail() const
{
    return interfaceOrFail<AbstractChannelInterfaceSASLAuthentication>(
        parent(), d->interface,
        "Server::AbstractChannelInterfaceSASLAuthentication* "
        "Server::ChannelInterfaceSASLAuthenticationAdaptor::getInterfaceOrFail() const",
        "AbstractChannelInterfaceSASLAuthentication");
}

QStringList ChannelInterfaceSASLAuthenticationAdaptor::availableMechanisms() const
{
    traceForward(this, "availableMechanisms");
    return getInterfaceOrFail()->availableMechanisms();
}

bool ChannelInterfaceSASLAuthenticationAdaptor::hasInitialData() const
{
    traceForward(this, "hasInitialData");
    return getInterfaceOrFail()->hasInitialData();
}

bool ChannelInterfaceSASLAuthenticationAdaptor::canTryAgain() const
{
    traceForward(this, "canTryAgain");
    return getInterfaceOrFail()->canTryAgain();
}

uint ChannelInterfaceSASLAuthenticationAdaptor::saslStatus() const
{
    traceForward(this, "saslStatus");
    return getInterfaceOrFail()->saslStatus();
}

QString ChannelInterfaceSASLAuthenticationAdaptor::saslError() const
{
    traceForward(this, "saslError");
    return getInterfaceOrFail()->saslError();
}

QVariantMap ChannelInterfaceSASLAuthenticationAdaptor::saslErrorDetails() const
{
    traceForward(this, "saslErrorDetails");
    return getInterfaceOrFail()->saslErrorDetails();
}

QString ChannelInterfaceSASLAuthenticationAdaptor::authorizationIdentity() const
{
    traceForward(this, "authorizationIdentity");
    return getInterfaceOrFail()->authorizationIdentity();
}

QString ChannelInterfaceSASLAuthenticationAdaptor::defaultUsername() const
{
    traceForward(this, "defaultUsername");
    return getInterfaceOrFail()->defaultUsername();
}

QString ChannelInterfaceSASLAuthenticationAdaptor::defaultRealm() const
{
    traceForward(this, "defaultRealm");
    return getInterfaceOrFail()->defaultRealm();
}

bool ChannelInterfaceSASLAuthenticationAdaptor::maySaveResponse() const
{
    traceForward(this, "maySaveResponse");
    return getInterfaceOrFail()->maySaveResponse();
}

void ChannelInterfaceSASLAuthenticationAdaptor::StartMechanism(const QString& Mechanism, const QDBusMessage& message)
{
    forward(this, message,
            QStringLiteral("void Server::ChannelInterfaceSASLAuthenticationAdaptor::StartMechanism(const QString&, "
                           "const QDBusMessage&)"),
            [&] { return getInterfaceOrFail()->StartMechanism(Mechanism); });
}

void ChannelInterfaceSASLAuthenticationAdaptor::StartMechanismWithData(const QString& Mechanism,
                                                                       const QByteArray& Initial_Data,
                                                                       const QDBusMessage& message)
{
    forward(this, message,
            QStringLiteral("void Server::ChannelInterfaceSASLAuthenticationAdaptor::StartMechanismWithData("
                           "const QString&, const QByteArray&, const QDBusMessage&)"),
            [&] { return getInterfaceOrFail()->StartMechanismWithData(Mechanism, Initial_Data); });
}

void ChannelInterfaceSASLAuthenticationAdaptor::Respond(const QByteArray& Response_Data, const QDBusMessage& message)
{
    forward(this, message,
            QStringLiteral("void Server::ChannelInterfaceSASLAuthenticationAdaptor::Respond(const QByteArray&, "
                           "const QDBusMessage&)"),
            [&] { return getInterfaceOrFail()->Respond(Response_Data); });
}

void ChannelInterfaceSASLAuthenticationAdaptor::AcceptSASL(const QDBusMessage& message)
{
    if (refuseArguments(this, message))
        return;
    forward(this, message,
            QStringLiteral("void Server::ChannelInterfaceSASLAuthenticationAdaptor::AcceptSASL(const QDBusMessage&)"),
            [&] { return getInterfaceOrFail()->AcceptSASL(); });
}

void ChannelInterfaceSASLAuthenticationAdaptor::AbortSASL(uint Reason, const QString& Debug_Message,
                                                          const QDBusMessage& message)
{
    forward(this, message,
            QStringLiteral("void Server::ChannelInterfaceSASLAuthenticationAdaptor::AbortSASL(uint, const QString&, "
                           "const QDBusMessage&)"),
            [&] { return getInterfaceOrFail()->AbortSASL(Reason, Debug_Message); });
}

} // namespace Server
