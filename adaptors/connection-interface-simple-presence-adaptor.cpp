// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "connection-interface-simple-presence-adaptor.h"

#include "adaptor-support-p.h"

#include <telepathy-vesko/server/abstract-connection-interface-simple-presence.h>
#include <telepathy-vesko/server/error-code.h>

namespace Server {

class ConnectionInterfaceSimplePresenceAdaptorPrivate
{
public:
    InterfaceCheck<AbstractConnectionInterfaceSimplePresence> interface;
};

ConnectionInterfaceSimplePresenceAdaptor::ConnectionInterfaceSimplePresenceAdaptor(QObject* parent)
    : QDBusAbstractAdaptor(parent)
    , d(new ConnectionInterfaceSimplePresenceAdaptorPrivate)
{
    relaySignals(this);
}

ConnectionInterfaceSimplePresenceAdaptor::~ConnectionInterfaceSimplePresenceAdaptor() = default;

AbstractConnectionInterfaceSimplePresence* ConnectionInterfaceSimplePresenceAdaptor::getInterfaceOrFail() const
{
    return interfaceOrFail<AbstractConnectionInterfaceSimplePresence>(
        parent(), d->interface,
        "Server::AbstractConnectionInterfaceSimplePresence* "
        "Server::ConnectionInterfaceSimplePresenceAdaptor::getInterfaceOrFail() const",
        "AbstractConnectionInterfaceSimplePresence");
}

Tp::SimpleStatusSpecMap ConnectionInterfaceSimplePresenceAdaptor::statuses() const
{
    traceForward(this, "statuses");
    return getInterfaceOrFail()->statuses();
}

uint ConnectionInterfaceSimplePresenceAdaptor::maximumStatusMessageLength() const
{
    traceForward(this, "maximumStatusMessageLength");
    return getInterfaceOrFail()->maximumStatusMessageLength();
}

void ConnectionInterfaceSimplePresenceAdaptor::SetPresence(const QString& Status, const QString& Status_Message,
                                                           const QDBusMessage& message)
{
    // Shared by the refusal and the forwarded call, so that both name the same method.
    const QString text = QStringLiteral(
        "void Server::ConnectionInterfaceSimplePresenceAdaptor::SetPresence(const QString&, const QString&, "
        "const QDBusMessage&)");
    AbstractConnectionInterfaceSimplePresence* presence = getInterfaceOrFail();

    // What Statuses says may not be set is refused here, so that no
    // connection has to repeat the check.
    const Tp::SimpleStatusSpecMap known = presence->statuses();
    // The iterator points into known, which therefore has to stay a local until the check is done.
    const auto allowed = known.constFind(Status);
    // The end test comes first because an unknown status has no entry to dereference. A status
    // that takes no message still passes with an empty one.
    if (allowed == known.constEnd() || !allowed->maySetOnSelf || (!allowed->canHaveMessage && !Status_Message.isEmpty())) {
        checkForError(this, ErrorCode::InvalidArgument, message, text);
        return;
    }

    // Longer messages are cut, not refused; 0 means there is no limit.
    QString statusMessage = Status_Message;
    const uint limit = presence->maximumStatusMessageLength();
    // Both sides count UTF-16 units. Past this test the limit is below the message's size, so it
    // fits an int.
    if (limit > 0 && uint(statusMessage.size()) > limit) {
        // With a limit of 5 and a high surrogate as the fifth unit, length drops to 4 and the
        // whole pair goes; with a limit of 1, a message starting with a pair becomes empty.
        int length = int(limit);
        // Never half a surrogate pair.
        if (statusMessage.at(length - 1).isHighSurrogate())
            --length;
        statusMessage.truncate(length);
    }
    forward(this, message, text, [&] { return presence->SetPresence(Status, statusMessage); });
}

Tp::SimpleContactPresences ConnectionInterfaceSimplePresenceAdaptor::GetPresences(const Tp::UIntList& Contacts,
                                                                                  const QDBusMessage& message)
{
    Tp::SimpleContactPresences presences;
    // The interface is looked up inside the lambda, so only when the call is made.
    forward(this, message,
        QStringLiteral("Tp::SimpleContactPresences Server::ConnectionInterfaceSimplePresenceAdaptor::GetPresences("
                       "const Tp::UIntList&, const QDBusMessage&)"),
        [&] { return getInterfaceOrFail()->GetPresences(Contacts, presences); }, presences);
    return presences;
}

} // namespace Server
