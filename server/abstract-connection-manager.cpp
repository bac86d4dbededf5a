// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "abstract-connection-manager.h"

#include "abstract-protocol.h"
#include "abstract-service-p.h"
#include "bus-connections-p.h"
#include "debug-service.h"

#include <telepathy-vesko/adaptors/connection-manager-adaptor.h>

namespace Server {

class AbstractConnectionManagerPrivate
{
public:
    // The services published with the manager, under its bus name: its
    // Protocol objects and its Debug object.
    QList<AbstractService*> companions(const AbstractConnectionManager* manager) const
    {
        QList<AbstractService*> services;
        for (AbstractProtocol* protocol : manager->protocolObjects())
            services << protocol;
        for (DebugService* debug : manager->findChildren<DebugService*>(QString(), Qt::FindDirectChildrenOnly))
            services << debug;
        return services;
    }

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
    if (AbstractServicePrivate::refuseOtherThread(this))
        return;
    // One adaptor, however often the manager is published.
    if (!findChild<ConnectionManagerAdaptor*>(QString(), Qt::FindDirectChildrenOnly))
        new ConnectionManagerAdaptor(this);
    const QList<AbstractService*> companions = d->companions(this);
    {
        const DeferredClaim deferred(getBusName());
        for (AbstractService* companion : companions)
            companion->startService();
    }
    AbstractService::startService();
    if (isPublished())
        return;
    // Without the name nobody reaches them; a later start publishes them anew.
    for (AbstractService* companion : companions)
        companion->leaveBus();
}

void AbstractConnectionManager::stopService()
{
    AbstractService::stopService();
    for (AbstractService* companion : d->companions(this))
        companion->stopService();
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
