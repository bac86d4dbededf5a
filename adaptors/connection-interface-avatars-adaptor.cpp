// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "connection-interface-avatars-adaptor.h"

#include "adaptor-support-p.h"

#include <telepathy-vesko/server/abstract-connection-interface-avatars.h>

namespace Server {

class ConnectionInterfaceAvatarsAdaptorPrivate
{
public:
    InterfaceCheck<AbstractConnectionInterfaceAvatars> interface;
};

ConnectionInterfaceAvatarsAdaptor::ConnectionInterfaceAvatarsAdaptor(QObject* parent)
    : QDBusAbstractAdaptor(parent)
    , d(new ConnectionInterfaceAvatarsAdaptorPrivate)
{
    relaySignals(this);
}

ConnectionInterfaceAvatarsAdaptor::~ConnectionInterfaceAvatarsAdaptor() = default;

AbstractConnectionInterfaceAvatars* ConnectionInterfaceAvatarsAdaptor::getInterfaceOrFail() const
{
    return interfaceOrFail<AbstractConnectionInterfaceAvatars>(
        parent(), d->interface,
        "Server::AbstractConnectionInterfaceAvatars* Server::ConnectionInterfaceAvatarsAdaptor::getInterfaceOrFail() const",
        "AbstractConnectionInterfaceAvatars");
}

QStringList ConnectionInterfaceAvatarsAdaptor::supportedAvatarMimeTypes() const
{
    traceForward(this, "supportedAvatarMimeTypes");
    return getInterfaceOrFail()->supportedAvatarMimeTypes();
}

// The size getters return the parent's numbers as they are: nothing here checks that minimum,
// recommended and maximum are in order, and 0 is passed on like any other value.
uint ConnectionInterfaceAvatarsAdaptor::minimumAvatarHeight() const
{
    traceForward(this, "minimumAvatarHeight");
    return getInterfaceOrFail()->minimumAvatarHeight();
}

uint ConnectionInterfaceAvatarsAdaptor::minimumAvatarWidth() const
{
    traceForward(this, "minimumAvatarWidth");
    return getInterfaceOrFail()->minimumAvatarWidth();
}

uint ConnectionInterfaceAvatarsAdaptor::recommendedAvatarHeight() const
{
    traceForward(this, "recommendedAvatarHeight");
    return getInterfaceOrFail()->recommendedAvatarHeight();
}

uint ConnectionInterfaceAvatarsAdaptor::recommendedAvatarWidth() const
{
    traceForward(this, "recommendedAvatarWidth");
    return getInterfaceOrFail()->recommendedAvatarWidth();
}

uint ConnectionInterfaceAvatarsAdaptor::maximumAvatarHeight() const
{
    traceForward(this, "maximumAvatarHeight");
    return getInterfaceOrFail()->maximumAvatarHeight();
}

uint ConnectionInterfaceAvatarsAdaptor::maximumAvatarWidth() const
{
    traceForward(this, "maximumAvatarWidth");
    return getInterfaceOrFail()->maximumAvatarWidth();
}

uint ConnectionInterfaceAvatarsAdaptor::maximumAvatarBytes() const
{
    traceForward(this, "maximumAvatarBytes");
    return getInterfaceOrFail()->maximumAvatarBytes();
}

Tp::AvatarTokenMap ConnectionInterfaceAvatarsAdaptor::GetKnownAvatarTokens(const Tp::UIntList& Contacts,
                                                                          const QDBusMessage& message)
{
    // Still empty when it is named as the last argument of forward; the lambda fills it during the
    // call, so both must refer to this same local.
    Tp::AvatarTokenMap tokens;
    forward(this, message,
        QStringLiteral("Tp::AvatarTokenMap Server::ConnectionInterfaceAvatarsAdaptor::GetKnownAvatarTokens("
                       "const Tp::UIntList&, const QDBusMessage&)"),
        [&] { return getInterfaceOrFail()->GetKnownAvatarTokens(Contacts, tokens); }, tokens);
    return tokens;
}

void ConnectionInterfaceAvatarsAdaptor::RequestAvatars(const Tp::UIntList& Contacts, const QDBusMessage& message)
{
    forward(this, message,
        QStringLiteral("void Server::ConnectionInterfaceAvatarsAdaptor::RequestAvatars(const Tp::UIntList&, "
                       "const QDBusMessage&)"),
        [&] { return getInterfaceOrFail()->RequestAvatars(Contacts); });
}

QString ConnectionInterfaceAvatarsAdaptor::SetAvatar(const QByteArray& Avatar, const QString& MIME_Type,
                                                     const QDBusMessage& message)
{
    QString token;
    // The image bytes and MIME type go on unexamined, so applying the advertised limits is up to
    // the connection. The token travels back through the output argument.
    forward(this, message,
        QStringLiteral("QString Server::ConnectionInterfaceAvatarsAdaptor::SetAvatar(const QByteArray&, "
                       "const QString&, const QDBusMessage&)"),
        [&] { return getInterfaceOrFail()->SetAvatar(Avatar, MIME_Type, token); }, token);
    return token;
}

void ConnectionInterfaceAvatarsAdaptor::ClearAvatar(const QDBusMessage& message)
{
    // The slot's only parameter is the message itself, so this test has to come before forwarding:
    // once it returns true, the connection is not called.
    if (refuseArguments(this, message))
        return;
    forward(this, message,
                  QStringLiteral("void Server::ConnectionInterfaceAvatarsAdaptor::ClearAvatar(const QDBusMessage&)"),
                  [&] { return getInterfaceOrFail()->ClearAvatar(); });
}

} // namespace Server
