#include "base-connection-manager.h"

#include "base-connection.h"
#include <telepathy-vesko/server/error-code.h>

#include <QDBusMetaType>
#include <QHash>

namespace Server {

namespace {

// Tp::ConnMgrParamFlagRequired.
constexpr uint requiredFlag = 1;

} // namespace

class BaseConnectionManagerPrivate
{
public:
    int check(const QVariantMap& parameters) const
    {
        for (auto it = parameters.constBegin(); it != parameters.constEnd(); ++it) {
            const Tp::ParamSpec* parameter = find(it.key());
            if (!parameter || QLatin1String(QDBusMetaType::typeToSignature(it.value().userType())) != parameter->signature)
                return ErrorCode::InvalidArgument;
        }
        for (const Tp::ParamSpec& parameter : parameters_) {
            if ((parameter.flags & requiredFlag) && !parameters.contains(parameter.name))
                return ErrorCode::InvalidArgument;
        }
        return 0;
    }

    const Tp::ParamSpec* find(const QString& name) const
    {
        for (const Tp::ParamSpec& parameter : parameters_) {
            if (parameter.name == name)
                return &parameter;
        }
        return nullptr;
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
        return ErrorCode::NotImplemented;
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
        return ErrorCode::NotImplemented;
    if (int error = d->check(parameters))
        return error;
    int error = 0;
    BaseConnection* connection = createConnection(parameters, error);
    if (!connection)
        return error ? error : ErrorCode::InvalidArgument;
    if (d->connections.contains(connection->getName())) {
        delete connection;
        return ErrorCode::NotAvailable; // this account is connected already
    }
    connection->startService();
    if (!connection->isPublished()) {
        // Out of file descriptors, say, or a name that makes no valid bus
        // name or object path (the library has logged why): the client hears
        // of it, and may try again.
        delete connection;
        return ErrorCode::NotAvailable;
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
