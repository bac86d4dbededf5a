#ifndef TELEPATHY_VESKO_SERVER_ABSTRACT_CONNECTION_MANAGER_H
#define TELEPATHY_VESKO_SERVER_ABSTRACT_CONNECTION_MANAGER_H

#include <telepathy-vesko/server/abstract-service.h>

#include <QDBusObjectPath>
#include <QVariantMap>

#include <TelepathyQt/Types>

namespace Server {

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
    AbstractConnectionManager(const QString& name, const QString& protocol, QObject* parent);
    ~AbstractConnectionManager() override;

    /** Creates the ConnectionManager adaptor and publishes the service. */
    void startService() override;
    QString getObjectPath() const override;
    QString getBusName() const override;

public Q_SLOTS:
    /** Fills @p parametersList with the parameters of @p protocol; returns an error code. */
    virtual int GetParameters(const QString& protocol, Tp::ParamSpecList& parametersList) = 0;
    virtual QStringList ListProtocols() = 0;
    /** Makes (and starts) a connection and hands back its bus name and object path; returns an error code. */
    virtual int RequestConnection(const QString& protocol, const QVariantMap& parameters,
                                  QString& busName, QDBusObjectPath& objectPath) = 0;

public:
    // Declared behind the slots: the virtual table has it last.
    /** The protocol name given at construction; the library does not use it. */
    virtual QString MyProtocol() const;

Q_SIGNALS:
    void NewConnection(const QString& busName, const QDBusObjectPath& objectPath, const QString& protocol);

private:
    QString m_protocol;
};

} // namespace Server

#endif
