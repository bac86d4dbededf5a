#include "abstract-connection-manager.h"

#include <telepathy-vesko/adaptors/connection-manager-adaptor.h>

namespace Server {

class AbstractConnectionManagerPrivate
{
public:
    QString protocol;
};

AbstractConnectionManager::AbstractConnectionManager(const QString& name, const QString& protocol, QObject* parent)
    : AbstractService(name, parent)
    , d(new AbstractConnectionManagerPrivate{protocol})
{
}

AbstractConnectionManager::~AbstractConnectionManager() = default;

void AbstractConnectionManager::startService()
{
    // One adaptor, however often the manager is published.
    if (!findChild<ConnectionManagerAdaptor*>(QString(), Qt::FindDirectChildrenOnly))
        new ConnectionManagerAdaptor(this);
    AbstractService::startService();
}

QString AbstractConnectionManager::getObjectPath() const
{
    return QStringLiteral("/org/freedesktop/Telepathy/ConnectionManager/") + getName();
}

QString AbstractConnectionManager::getBusName() const
{
    return QStringLiteral("org.freedesktop.Telepathy.ConnectionManager.") + getName();
}

QString AbstractConnectionManager::MyProtocol() const
{
    return d->protocol;
}

} // namespace Server
