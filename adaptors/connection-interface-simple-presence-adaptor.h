// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#ifndef TELEPATHY_VESKO_ADAPTORS_CONNECTION_INTERFACE_SIMPLE_PRESENCE_ADAPTOR_H
#define TELEPATHY_VESKO_ADAPTORS_CONNECTION_INTERFACE_SIMPLE_PRESENCE_ADAPTOR_H

#include <telepathy-vesko/telepathy-vesko-export.h>

#include <QDBusAbstractAdaptor>
#include <QDBusMessage>

#include <TelepathyQt/Types>

#include <memory>

namespace Server {

class AbstractConnectionInterfaceSimplePresence;
class ConnectionInterfaceSimplePresenceAdaptorPrivate;

/**
 * Exports org.freedesktop.Telepathy.Connection.Interface.SimplePresence on a
 * connection that implements AbstractConnectionInterfaceSimplePresence;
 * AbstractConnection::startService() creates it. SetPresence refuses what
 * Statuses does not allow and cuts the message to MaximumStatusMessageLength
 * (0 keeps it whole) before the connection sees it.
 *
 * @ingroup adaptors
 */
class TELEPATHY_VESKO_EXPORT ConnectionInterfaceSimplePresenceAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Telepathy.Connection.Interface.SimplePresence")
    /** The read-only D-Bus property Statuses (see statuses()). */
    Q_PROPERTY(Tp::SimpleStatusSpecMap Statuses READ statuses)
    /** The read-only D-Bus property MaximumStatusMessageLength (see maximumStatusMessageLength()). */
    Q_PROPERTY(uint MaximumStatusMessageLength READ maximumStatusMessageLength)

public:
    /** Serves @p parent, which must implement AbstractConnectionInterfaceSimplePresence. */
    explicit ConnectionInterfaceSimplePresenceAdaptor(QObject* parent);
    ~ConnectionInterfaceSimplePresenceAdaptor() override;

    /** The parent as the interface class; a parent without it ends the process. */
    AbstractConnectionInterfaceSimplePresence* getInterfaceOrFail() const;
    /** Property Statuses: the connection's statuses(). */
    Tp::SimpleStatusSpecMap statuses() const;
    /** Property MaximumStatusMessageLength: the connection's maximumStatusMessageLength(). */
    uint maximumStatusMessageLength() const;

public Q_SLOTS:
    /** D-Bus method SetPresence. */
    void SetPresence(const QString& Status, const QString& Status_Message, const QDBusMessage& message);
    /** D-Bus method GetPresences. */
    Tp::SimpleContactPresences GetPresences(const Tp::UIntList& Contacts, const QDBusMessage& message);

Q_SIGNALS:
    /** Relayed from the connection's signal of the same name. */
    void PresencesChanged(const Tp::SimpleContactPresences& Presence);

private:
    std::unique_ptr<ConnectionInterfaceSimplePresenceAdaptorPrivate> const d;
};

} // namespace Server

#endif
