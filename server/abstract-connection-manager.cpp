#include "abstract-connection-manager.h"

#include "abstract-protocol.h"
#include "bus-connections-p.h"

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
    const QList<AbstractProtocol*> protocols = protocolObjects();
    {
        const DeferredClaim deferred(getBusName());
        for (AbstractProtocol* protocol : protocols)
            protocol->startService();
    }
    AbstractService::startService();
    if (isPublished())
        return;
    // Without the name nobody reaches them; a later start publishes them anew.
    for (AbstractProtocol* protocol : protocols)
        protocol->leaveBus();
}

void AbstractConnectionManager::stopService()
{
    AbstractService::stopService();
    for (AbstractProtocol* protocol : protocolObjects())
        protocol->stopService();
}

QList<AbstractProtocol*> AbstractConnectionManager::protocolObjects() const
{
    return findChildren<AbstractProtocol*>(QString(), Qt::FindDirectChildrenOnly);
}

Tp::ProtocolPropertiesMap AbstractConnectionManager::protocols()
{
    Tp::ProtocolPropertiesMap map;
    for (AbstractProtocol* protocol : protocolObjects())
        map.insert(protocol->getName(), protocol->immutableProperties());
    return map;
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
