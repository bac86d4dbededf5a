/*
 * Puts the connection's presence functions on the bus as a thin layer without state of its own.
 * Calls go to the parent connection, and the error code each returns is handed to checkForError()
 * together with the D-Bus message.
 */
#include "echo-presence-adaptor.h"

#include "echo-connection.h"

EchoPresenceAdaptor::EchoPresenceAdaptor(EchoConnection* connection)
    : QDBusAbstractAdaptor(connection)
{
    setAutoRelaySignals(true);
}

EchoConnection* EchoPresenceAdaptor::connection() const
{
    // The cast holds because the constructor takes nothing but an EchoConnection as parent.
    return static_cast<EchoConnection*>(parent());
}

Tp::SimpleStatusSpecMap EchoPresenceAdaptor::statuses() const
{
    return EchoConnection::statuses();
}

uint EchoPresenceAdaptor::maximumStatusMessageLength() const
{
    return 0; // no limit
}

void EchoPresenceAdaptor::SetPresence(const QString& Status, const QString& Status_Message,
                                      const QDBusMessage& message)
{
    // Qt D-Bus fills in the trailing message parameter itself; callers on the bus do not see it.
    connection()->checkForError(connection()->SetPresence(Status, Status_Message), message,
                                QStringLiteral("SetPresence"));
}

Tp::SimpleContactPresences EchoPresenceAdaptor::GetPresences(const Tp::UIntList& Contacts,
                                                             const QDBusMessage& message)
{
    Tp::SimpleContactPresences presences;
    connection()->checkForError(connection()->GetPresences(Contacts, presences), message,
                                QStringLiteral("GetPresences"));
    return presences;
}
