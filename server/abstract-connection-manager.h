#ifndef TELEPATHY_VESKO_SERVER_ABSTRACT_CONNECTION_MANAGER_H
#define TELEPATHY_VESKO_SERVER_ABSTRACT_CONNECTION_MANAGER_H

#include <telepathy-vesko/server/abstract-service.h>

#include <QDBusObjectPath>
#include <QVariantMap>

#include <TelepathyQt/Types>

#include <memory>

namespace Server {

class AbstractConnectionManagerPrivate;

/**
 * The connection manager a Telepathy client finds on the bus as
 * `org.freedesktop.Telepathy.ConnectionManager.<name>`.
 *
 * Subclass it once per connection manager, implement ListProtocols(),
 * GetParameters() and RequestConnection(), and call startService().
 * Emit NewConnection() whenever RequestConnection() has made a connection.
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

    /** Creates the ConnectionManager adaptor, unless it has one from an earlier start, and publishes the service. */
    void startService() override;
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

Q_SIGNALS:
    /** ConnectionManager.NewConnection: emit it for each connection that RequestConnection() made. */
    void NewConnection(const QString& busName, const QDBusObjectPath& objectPath, const QString& protocol);

private:
    std::unique_ptr<AbstractConnectionManagerPrivate> const d;
};

} // namespace Server

#endif
