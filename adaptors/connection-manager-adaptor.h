// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#ifndef TELEPATHY_VESKO_ADAPTORS_CONNECTION_MANAGER_ADAPTOR_H
#define TELEPATHY_VESKO_ADAPTORS_CONNECTION_MANAGER_ADAPTOR_H

#include <telepathy-vesko/telepathy-vesko-export.h>

#include <QDBusAbstractAdaptor>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QStringList>
#include <QVariantMap>

#include <TelepathyQt/Types>

#include <memory>

namespace Server {

class ConnectionManagerAdaptorPrivate;

/**
 * Exports org.freedesktop.Telepathy.ConnectionManager on an
 * AbstractConnectionManager; created by its startService().
 *
 * @ingroup adaptors
 */
class TELEPATHY_VESKO_EXPORT ConnectionManagerAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Telepathy.ConnectionManager")
    /** The read-only D-Bus property Interfaces (see interfaces()). */
    Q_PROPERTY(QStringList Interfaces READ interfaces)
    /** The read-only D-Bus property Protocols (see protocols()). */
    Q_PROPERTY(Tp::ProtocolPropertiesMap Protocols READ protocols)

public:
    /**
     * Creates the adaptor as a child of @p parent, the connection manager it exports;
     * AbstractConnectionManager::startService() creates it.
     */
    explicit ConnectionManagerAdaptor(QObject* parent);
    /** Destroyed with its connection manager. */
    ~ConnectionManagerAdaptor() override;

    /** The Interfaces property, read from the connection manager's interfaces(). */
    QStringList interfaces() const;
    /** The Protocols property, read from the connection manager's protocols(). */
    Tp::ProtocolPropertiesMap protocols() const;

public Q_SLOTS:
    /**
     * D-Bus method GetParameters: forwards to the connection manager's GetParameters() and answers with its results or
     * its error code. Called by QtDBus, not by the integrator.
     */
    Tp::ParamSpecList GetParameters(const QString& Protocol, const QDBusMessage& message);
    /**
     * D-Bus method ListProtocols: forwards to the connection manager's ListProtocols() and answers with its results or
     * its error code. Called by QtDBus, not by the integrator.
     */
    QStringList ListProtocols();
    /**
     * D-Bus method RequestConnection: forwards to the connection manager's RequestConnection() and answers with its
     * results or its error code. Called by QtDBus, not by the integrator.
     */
    void RequestConnection(const QString& protocol, const QVariantMap& parameters, const QDBusMessage& message,
                           QString& busName, QDBusObjectPath& objectPath);

Q_SIGNALS:
    /**
     * D-Bus signal NewConnection: relayed from the connection manager's signal of the same name; emit that one, not
     * this.
     */
    void NewConnection(const QString& busName, const QDBusObjectPath& objectPath, const QString& protocol);

private:
    std::unique_ptr<ConnectionManagerAdaptorPrivate> const d;
};

} // namespace Server

#endif
