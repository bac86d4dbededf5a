#ifndef VESKO_ECHO_CONNECTION_H
#define VESKO_ECHO_CONNECTION_H

#include "echo-contacts.h"

#include <telepathy-vesko/server/abstract-connection.h>

#include <QList>

#include <TelepathyQt/Types>

class EchoTextChannel;

// One echo account's connection. It keeps what the library leaves to the
// connection manager: the status, the contact handles, the self presence and
// the open channels. Every contact on the echo network answers each message
// with the same text.
class EchoConnection : public Server::AbstractConnection
{
    Q_OBJECT

public:
    EchoConnection(const QString& account, QObject* parent);
    ~EchoConnection() override;

    // Adds the presence adaptor and lists its interface before the library
    // creates its own adaptors and publishes the connection.
    void startService() override;

    EchoContacts& contacts() { return m_contacts; }

    // org.freedesktop.Telepathy.Connection
    void Connect() override;
    void Disconnect() override;
    uint GetStatus() override;
    uint selfHandle() override;
    int RequestHandles(uint Handle_Type, const QStringList& Identifiers, Tp::UIntList& list) override;
    int HoldHandles(uint Handle_Type, const Tp::UIntList& Handles) override;
    int InspectHandles(uint Handle_Type, const Tp::UIntList& Handles, QStringList& list) override;
    int ReleaseHandles(uint Handle_Type, const Tp::UIntList& Handles) override;

    // org.freedesktop.Telepathy.Connection.Interface.Contacts
    QStringList contactAttributeInterfaces() override;
    int GetContactAttributes(Tp::UIntList Handles, const QStringList& Interfaces, bool Hold,
                             Tp::ContactAttributesMap& Attributes) override;

    // org.freedesktop.Telepathy.Connection.Interface.Requests
    int CreateChannel(const Tp::QualifiedPropertyValueMap& Request, QDBusObjectPath& Channel,
                      Tp::QualifiedPropertyValueMap& Properties) override;
    int EnsureChannel(const Tp::QualifiedPropertyValueMap& Request, bool& Yours, QDBusObjectPath& Channel,
                      Tp::QualifiedPropertyValueMap& Properties) override;
    ChannelDetailsList channels() override;
    RequestableChannelClassList requestableChannelClasses() override;

    // org.freedesktop.Telepathy.Connection.Interface.SimplePresence, through
    // EchoPresenceAdaptor
    static Tp::SimpleStatusSpecMap statuses();
    int SetPresence(const QString& status, const QString& statusMessage);
    int GetPresences(const Tp::UIntList& contacts, Tp::SimpleContactPresences& presences);

Q_SIGNALS:
    void PresencesChanged(const Tp::SimpleContactPresences& Presence);
    // The connection has left the bus after Disconnect(); its manager forgets it.
    void finished();

private:
    int requestTextChannel(const Tp::QualifiedPropertyValueMap& request, bool reuse, bool& yours,
                           QDBusObjectPath& path, Tp::QualifiedPropertyValueMap& properties);
    EchoTextChannel* channelTo(uint contact) const;
    void announce(EchoTextChannel* channel);
    void setStatus(uint status);
    Tp::SimplePresence presenceOf(uint contact) const;

    EchoContacts m_contacts;
    uint m_selfHandle = 0;
    uint m_status;
    bool m_finished = false;
    Tp::SimplePresence m_requestedPresence;
    QList<EchoTextChannel*> m_channels;
    uint m_nextChannel = 1;
};

#endif
