#include "base-connection-manager.h"

#include "base-connection.h"
#include "connection-parameters-p.h"

#include <telepathy-vesko/server/error-code.h>
#include <telepathy-vesko/server/pending-call-p.h>

#include <QHash>

namespace Server {

class BaseConnectionManagerPrivate
{
public:
    // The manager's own refusal of the running call: its error reply says
    // what was wrong instead of naming the adaptor's method.
    int refuse(const BaseConnectionManager* manager, int code, const QString& text) const
    {
        setErrorText(manager, text);
        return code;
    }

    int notOffered(const BaseConnectionManager* manager, const QString& protocol) const
    {
        return refuse(manager, ErrorCode::NotImplemented,
                      QStringLiteral("protocol %1 is not offered").arg(quotedName(protocol)));
    }

    Tp::ParamSpecList parameters_;
    QHash<QString, BaseConnection*> connections; // by connection name
};

BaseConnectionManager::BaseConnectionManager(const QString& name, const QString& protocol,
                                             const Tp::ParamSpecList& parameters, QObject* parent)
    : AbstractConnectionManager(name, protocol, parent)
    , d(new BaseConnectionManagerPrivate)
{
    d->parameters_ = parameters;
}

BaseConnectionManager::~BaseConnectionManager() = default;

QList<BaseConnection*> BaseConnectionManager::connections() const
{
    return d->connections.values();
}

int BaseConnectionManager::GetParameters(const QString& protocol, Tp::ParamSpecList& parametersList)
{
    if (protocol != MyProtocol())
        return d->notOffered(this, protocol);
    parametersList = d->parameters_;
    return 0;
}

QStringList BaseConnectionManager::ListProtocols()
{
    return {MyProtocol()};
}

int BaseConnectionManager::RequestConnection(const QString& protocol, const QVariantMap& parameters,
                                             QString& busName, QDBusObjectPath& objectPath)
{
    if (protocol != MyProtocol())
        return d->notOffered(this, protocol);
    QVariantMap taken = parameters;
    const QString problem = takeParameters(protocol, d->parameters_, taken);
    if (!problem.isEmpty())
        return d->refuse(this, ErrorCode::InvalidArgument, problem);
    int error = 0;
    BaseConnection* connection = createConnection(taken, error);
    if (!connection)
        return error ? error : ErrorCode::InvalidArgument;
    if (d->connections.contains(connection->getName())) {
        const QString name = connection->getName();
        delete connection;
        return d->refuse(this, ErrorCode::NotAvailable,
                         QStringLiteral("the connection %1 exists already").arg(quotedName(name)));
    }
    connection->startService();
    if (!connection->isPublished()) {
        // Out of file descriptors, say, or a name that makes no valid bus
        // name or object path (the library has logged why): the client hears
        // of it, and may try again.
        const QString why = connection->publishError();
        delete connection;
        return d->refuse(this, ErrorCode::NotAvailable, shortened(why));
    }
    d->connections.insert(connection->getName(), connection);
    connect(connection, &BaseConnection::finished, this, [this, connection]() {
        d->connections.remove(connection->getName());
        connection->deleteLater();
    });
    busName = connection->getBusName();
    objectPath = QDBusObjectPath(connection->getObjectPath());
    emit NewConnection(busName, objectPath, protocol);
    return 0;
}

} // namespace Server
