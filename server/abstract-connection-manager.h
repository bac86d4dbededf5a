// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#ifndef TELEPATHY_VESKO_SERVER_ABSTRACT_CONNECTION_MANAGER_H
#define TELEPATHY_VESKO_SERVER_ABSTRACT_CONNECTION_MANAGER_H

#include <telepathy-vesko/server/abstract-service.h>

#include <QDBusObjectPath>
#include <QList>
#include <QVariantMap>

#include <TelepathyQt/Types>

#include <memory>

namespace Server {

class AbstractConnectionManagerPrivate;
class AbstractProtocol;

/**
 * The connection manager a Telepathy client finds on the bus as
 * `org.freedesktop.Telepathy.ConnectionManager.<name>`.
 *
 * Subclass it once per connection manager, implement ListProtocols(),
 * GetParameters() and RequestConnection(), and call startService().
 * Emit NewConnection() whenever RequestConnection() has made a connection.
 * Its AbstractProtocol children are its Protocol objects: startService()
 * publishes them with it, and the Protocols property lists them. So it
 * publishes a DebugService child.
 *
 * @ingroup core
 */
class TELEPATHY_VESKO_EXPORT AbstractConnectionManager : public AbstractService
{
    Q_OBJECT

public:
    /**
     * The manager @p name: letters, digits and "_" only, as in its .manager
     * file (escapeName() makes one from any text). @p protocol is kept for
     * MyProtocol().
     */
    AbstractConnectionManager(const QString& name, const QString& protocol, QObject* parent);
    /** Destroys the manager and its adaptor. */
    ~AbstractConnectionManager() override;

    /**
     * Creates the ConnectionManager adaptor, unless it has one from an
     * earlier start, and publishes the service with its Protocol objects
     * and its Debug object: they are on the bus before the bus name, so that
     * a client the name was activated for finds every object at once.
     */
    void startService() override;
    /** Withdraws the manager, its Protocol objects and its Debug object from the bus, as AbstractService::stopService() does. */
    void stopService() override;
    /** The Protocol objects: the AbstractProtocol children, in the order they were made. */
    QList<AbstractProtocol*> protocolObjects() const;
    /** "/org/freedesktop/Telepathy/ConnectionManager/<name>". */
    QString getObjectPath() const override;
    /** "org.freedesktop.Telepathy.ConnectionManager.<name>", the name the .service file activates. */
    QString getBusName() const override;

public Q_SLOTS:
    /**
     * ConnectionManager.GetParameters: fills @p parametersList with the
     * parameters of @p protocol (name, flags, D-Bus signature, default);
     * NotImplemented for a protocol not offered.
     */
    virtual int GetParameters(const QString& protocol, Tp::ParamSpecList& parametersList) = 0;
    /** ConnectionManager.ListProtocols: the protocols this manager offers (as in its .manager file). */
    virtual QStringList ListProtocols() = 0;
    /**
     * ConnectionManager.RequestConnection: makes and starts a connection
     * for @p parameters and hands back its bus name and object path.
     * NotImplemented for an unknown protocol, InvalidArgument for a missing,
     * unknown or mistyped parameter, NotAvailable if that account is
     * connected already.
     */
    virtual int RequestConnection(const QString& protocol, const QVariantMap& parameters,
                                  QString& busName, QDBusObjectPath& objectPath) = 0;

public:
    // Declared behind the slots: the virtual table has it last.
    /** The protocol name given at construction; the library does not use it. */
    virtual QString MyProtocol() const;
    /**
     * Property Protocols: the immutable properties of each protocol by its
     * name. The default lists those of the protocolObjects(); empty without
     * any, and clients then ask ListProtocols() and GetParameters().
     */
    virtual Tp::ProtocolPropertiesMap protocols();

Q_SIGNALS:
    /** ConnectionManager.NewConnection: emit it for each connection that RequestConnection() made. */
    void NewConnection(const QString& busName, const QDBusObjectPath& objectPath, const QString& protocol);

private:
    std::unique_ptr<AbstractConnectionManagerPrivate> const d;
};

} // namespace Server

#endif
