#ifndef VESKO_ECHO_PRESENCE_ADAPTOR_H
#define VESKO_ECHO_PRESENCE_ADAPTOR_H

#include <QDBusAbstractAdaptor>
#include <QDBusMessage>

#include <TelepathyQt/Types>

class EchoConnection;

// org.freedesktop.Telepathy.Connection.Interface.SimplePresence, an
// interface the library does not carry, added by the connection manager
// itself: an adaptor written like the library's own. It forwards to the
// connection, answers failures through the connection's checkForError(),
// and relays the connection's PresencesChanged signal.
class EchoPresenceAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Telepathy.Connection.Interface.SimplePresence")
    Q_PROPERTY(Tp::SimpleStatusSpecMap Statuses READ statuses)
    Q_PROPERTY(uint MaximumStatusMessageLength READ maximumStatusMessageLength)

public:
    explicit EchoPresenceAdaptor(EchoConnection* connection);

    Tp::SimpleStatusSpecMap statuses() const;
    uint maximumStatusMessageLength() const;

public Q_SLOTS:
    void SetPresence(const QString& Status, const QString& Status_Message, const QDBusMessage& message);
    Tp::SimpleContactPresences GetPresences(const Tp::UIntList& Contacts, const QDBusMessage& message);

Q_SIGNALS:
    void PresencesChanged(const Tp::SimpleContactPresences& Presence);

private:
    EchoConnection* connection() const;
};

#endif
