#ifndef TELEPATHY_VESKO_BASE_BASE_CONNECTION_MANAGER_H
#define TELEPATHY_VESKO_BASE_BASE_CONNECTION_MANAGER_H

#include <telepathy-vesko/server/abstract-connection-manager.h>

#include <QList>

#include <memory>

namespace Server {

class BaseConnection;
class BaseConnectionManagerPrivate;

/**
 * A connection manager for one protocol that keeps its connections.
 *
 * It lists the protocol and its parameters, takes the parameters of
 * RequestConnection as clients send them (an integer of any D-Bus width
 * whose value fits the declared integer type, in that type; a parameter
 * with Tp::ConnMgrParamFlagHasDefault that was left out, with its default)
 * and refuses unknown names, missing required ones, wrong types and
 * integers out of range with InvalidArgument (428) and an error message
 * naming the parameter, asks createConnection() for the connection,
 * refuses a second connection of the same name (NotAvailable, 429), starts
 * it (NotAvailable when it could not be published), announces it with
 * NewConnection and deletes it once it has finished.
 */
class TELEPATHY_VESKO_EXPORT BaseConnectionManager : public AbstractConnectionManager
{
    Q_OBJECT

public:
    /** The manager @p name offering @p protocol with @p parameters; call startService() to publish it. */
    BaseConnectionManager(const QString& name, const QString& protocol, const Tp::ParamSpecList& parameters,
                          QObject* parent = nullptr);
    ~BaseConnectionManager() override;

    /** The connections made and not finished yet. */
    QList<BaseConnection*> connections() const;

    /** The parameters given at construction, for the protocol only (NotImplemented, 411, for others). */
    int GetParameters(const QString& protocol, Tp::ParamSpecList& parametersList) override;
    /** The one protocol. */
    QStringList ListProtocols() override;
    /** Checks the parameters, then makes, starts and announces the connection createConnection() gives. */
    int RequestConnection(const QString& protocol, const QVariantMap& parameters, QString& busName,
                          QDBusObjectPath& objectPath) override;

protected:
    /**
     * Makes an unstarted connection for @p parameters, already checked
     * against the parameter list, with this manager as parent; or returns
     * nullptr and sets @p error (InvalidArgument when left 0). Integers come
     * in their declared types and defaults are filled in; containers other
     * than "as" and "ay" may come as the QDBusArgument QtDBus delivers, so
     * read them with qdbus_cast<T>().
     */
    virtual BaseConnection* createConnection(const QVariantMap& parameters, int& error) = 0;

private:
    std::unique_ptr<BaseConnectionManagerPrivate> const d;
};

} // namespace Server

#endif
