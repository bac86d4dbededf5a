// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#ifndef TELEPATHY_VESKO_ADAPTORS_CONNECTION_ADAPTOR_H
#define TELEPATHY_VESKO_ADAPTORS_CONNECTION_ADAPTOR_H

#include <telepathy-vesko/telepathy-vesko-export.h>

#include <QDBusAbstractAdaptor>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QStringList>
#include <QVariantMap>

#include <TelepathyQt/Types>

#include <memory>

namespace Server {

class ConnectionAdaptorPrivate;

/**
 * Exports org.freedesktop.Telepathy.Connection on an AbstractConnection;
 * created by its startService().
 *
 * @ingroup adaptors
 */
class TELEPATHY_VESKO_EXPORT ConnectionAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Telepathy.Connection")
    /** The read-only D-Bus property SelfHandle (see selfHandle()). */
    Q_PROPERTY(uint SelfHandle READ selfHandle)
    /** The read-only D-Bus property Interfaces (see interfaces()). */
    Q_PROPERTY(QStringList Interfaces READ interfaces)
    /** The read-only D-Bus property Status (see status()). */
    Q_PROPERTY(uint Status READ status)
    /** The read-only D-Bus property HasImmortalHandles (see hasImmortalHandles()). */
    Q_PROPERTY(bool HasImmortalHandles READ hasImmortalHandles)
    /** The read-only D-Bus property SelfID (see selfID()). */
    Q_PROPERTY(QString SelfID READ selfID)

public:
    /**
     * Serves @p parent, an AbstractConnection. Unless the connection's class
     * declares SelfContactChanged(uint,QString) itself, every
     * SelfHandleChanged it emits is followed on the bus by
     * SelfContactChanged with the new handle's identifier.
     */
    explicit ConnectionAdaptor(QObject* parent);
    /** Destroyed with its connection. */
    ~ConnectionAdaptor() override;

    /** The SelfHandle property: the connection's selfHandle(). */
    uint selfHandle() const;
    /**
     * The Interfaces property, also answered by GetInterfaces(): the
     * connection's interfaces(). Once the connection is Connected (its
     * StatusChanged or GetStatus() says so) the list is kept as it is then,
     * since clients read it once more at that point and never again;
     * interfaces added later are not published, with a warning.
     */
    QStringList interfaces() const;
    /** The Status property: the connection's GetStatus(). */
    uint status() const;
    /** The HasImmortalHandles property: the connection's hasImmortalHandles(). */
    bool hasImmortalHandles() const;
    /**
     * The SelfID property: the identifier InspectHandles() gives for the
     * self handle; empty while the self handle is 0 or when InspectHandles()
     * fails for it.
     */
    QString selfID() const;
    /** The connection's status, unchecked; D-Bus calls go to the slot that takes the message. */
    uint GetStatus();

public Q_SLOTS:
    /**
     * D-Bus method Connect: forwards to the connection's Connect() and answers with its results or its error code.
     * Called by QtDBus, not by the integrator.
     */
    void Connect();
    /**
     * D-Bus method Disconnect: forwards to the connection's Disconnect() and answers with its results or its error
     * code. Called by QtDBus, not by the integrator.
     */
    void Disconnect();
    /**
     * D-Bus method GetInterfaces: the connection's interfaces() (Contacts, Requests and those added with
     * addInterface()).
     */
    QStringList GetInterfaces();
    /**
     * D-Bus method GetProtocol: forwards to the connection's getProtocol() and answers with its results or its error
     * code. Called by QtDBus, not by the integrator.
     */
    QString GetProtocol();
    /** D-Bus method GetStatus: the connection's GetStatus(). Called by QtDBus, not by the integrator. */
    uint GetStatus(const QDBusMessage& message);
    /** D-Bus method GetSelfHandle: the connection's selfHandle(). Called by QtDBus, not by the integrator. */
    uint GetSelfHandle(const QDBusMessage& message);
    /**
     * D-Bus method HoldHandles: forwards to the connection's HoldHandles() and answers with its results or its error
     * code. Called by QtDBus, not by the integrator.
     */
    void HoldHandles(uint handleType, const Tp::UIntList& Handles, const QDBusMessage& message);
    /**
     * D-Bus method InspectHandles: forwards to the connection's InspectHandles() and answers with its results or its
     * error code. Called by QtDBus, not by the integrator.
     */
    QStringList InspectHandles(uint handleType, const Tp::UIntList& Handles, const QDBusMessage& message);
    /**
     * D-Bus method ReleaseHandles: forwards to the connection's ReleaseHandles() and answers with its results or its
     * error code. Called by QtDBus, not by the integrator.
     */
    void ReleaseHandles(uint handleType, const Tp::UIntList& Handles, const QDBusMessage& message);
    /**
     * D-Bus method RequestHandles: forwards to the connection's RequestHandles() and answers with its results or its
     * error code. Called by QtDBus, not by the integrator.
     */
    Tp::UIntList RequestHandles(uint handleType, const QStringList& Identifiers, const QDBusMessage& message);

Q_SIGNALS:
    /** D-Bus signal ConnectionError: relayed from the connection's signal of the same name; emit that one, not this. */
    void ConnectionError(const QString& Error, const QVariantMap& Details);
    /** D-Bus signal NewChannel: relayed from the connection's signal of the same name; emit that one, not this. */
    void NewChannel(const QDBusObjectPath& Object_Path, const QString& Channel_Type, uint Handle_Type, uint Handle,
                    bool Suppress_Handler);
    /**
     * D-Bus signal SelfHandleChanged: relayed from the connection's signal of the same name; emit that one, not this.
     */
    void SelfHandleChanged(uint Self_Handle);
    /** D-Bus signal StatusChanged: relayed from the connection's signal of the same name; emit that one, not this. */
    void StatusChanged(uint Status, uint Reason);
    /** The self contact changed: its new handle and identifier (see the constructor). */
    void SelfContactChanged(uint Self_Handle, const QString& Self_ID);

private:
    std::unique_ptr<ConnectionAdaptorPrivate> const d;
};

} // namespace Server

#endif
