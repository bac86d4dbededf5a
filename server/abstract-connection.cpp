// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "abstract-connection.h"
#include "abstract-service-p.h"

#include <telepathy-vesko/adaptors/connection-adaptor.h>
#include <telepathy-vesko/adaptors/connection-interface-aliasing-adaptor.h>
#include <telepathy-vesko/adaptors/connection-interface-avatars-adaptor.h>
#include <telepathy-vesko/adaptors/connection-interface-contact-groups-adaptor.h>
#include <telepathy-vesko/adaptors/connection-interface-contact-list-adaptor.h>
#include <telepathy-vesko/adaptors/connection-interface-simple-presence-adaptor.h>
#include <telepathy-vesko/adaptors/connection-interface-contacts-adaptor.h>
#include <telepathy-vesko/adaptors/connection-interface-requests-adaptor.h>
#include <telepathy-vesko/server/abstract-connection-interface-aliasing.h>
#include <telepathy-vesko/server/abstract-connection-interface-avatars.h>
#include <telepathy-vesko/server/abstract-connection-interface-contact-groups.h>
#include <telepathy-vesko/server/abstract-connection-interface-contact-list.h>
#include <telepathy-vesko/server/abstract-connection-interface-simple-presence.h>

namespace Server {

class AbstractConnectionPrivate
{
public:
    QString connectionManagerName;
    // With "-" as "_", as in the bus name and object path.
    QString protocol;
    // Made at the first use and then shared by the connection's channels,
    // whose names start with them.
    QString busName;
    QString objectPath;
};

AbstractConnection::AbstractConnection(const QString& connectionManagerName, const QString& protocol,
                                       const QString& name, QObject* parent)
    : AbstractService(name, parent)
    , d(new AbstractConnectionPrivate{connectionManagerName, protocol, QString(), QString()})
{
    d->protocol.replace(QLatin1Char('-'), QLatin1Char('_'));
}

AbstractConnection::~AbstractConnection() = default;

void AbstractConnection::startService()
{
    if (AbstractServicePrivate::refuseOtherThread(this))
        return;
    // Published anew after leaveBus(), the connection keeps the adaptors and
    // interface names it got the first time.
    if (findChild<ConnectionAdaptor*>(QString(), Qt::FindDirectChildrenOnly)) {
        AbstractService::startService();
        return;
    }
    new ConnectionAdaptor(this);
    new ConnectionInterfaceContactsAdaptor(this);
    new ConnectionInterfaceRequestsAdaptor(this);
    addInterface(QStringLiteral("org.freedesktop.Telepathy.Connection.Interface.Contacts"));
    addInterface(QStringLiteral("org.freedesktop.Telepathy.Connection.Interface.Requests"));
    // The optional interfaces come with the interface classes the subclass
    // implements.
    if (dynamic_cast<AbstractConnectionInterfaceSimplePresence*>(this)) {
        new ConnectionInterfaceSimplePresenceAdaptor(this);
        addInterface(QStringLiteral("org.freedesktop.Telepathy.Connection.Interface.SimplePresence"));
    }
    if (dynamic_cast<AbstractConnectionInterfaceAliasing*>(this)) {
        new ConnectionInterfaceAliasingAdaptor(this);
        addInterface(QStringLiteral("org.freedesktop.Telepathy.Connection.Interface.Aliasing"));
    }
    if (dynamic_cast<AbstractConnectionInterfaceAvatars*>(this)) {
        new ConnectionInterfaceAvatarsAdaptor(this);
        addInterface(QStringLiteral("org.freedesktop.Telepathy.Connection.Interface.Avatars"));
    }
    if (dynamic_cast<AbstractConnectionInterfaceContactList*>(this)) {
        new ConnectionInterfaceContactListAdaptor(this);
        addInterface(QStringLiteral("org.freedesktop.Telepathy.Connection.Interface.ContactList"));
    }
    if (dynamic_cast<AbstractConnectionInterfaceContactGroups*>(this)) {
        new ConnectionInterfaceContactGroupsAdaptor(this);
        addInterface(QStringLiteral("org.freedesktop.Telepathy.Connection.Interface.ContactGroups"));
    }
    AbstractService::startService();
}

QString AbstractConnection::getObjectPath() const
{
    if (d->objectPath.isEmpty()) {
        d->objectPath = QStringLiteral("/org/freedesktop/Telepathy/Connection/") + d->connectionManagerName
            + QLatin1Char('/') + d->protocol + QLatin1Char('/') + getName();
    }
    return d->objectPath;
}

QString AbstractConnection::getBusName() const
{
    if (d->busName.isEmpty()) {
        d->busName = QStringLiteral("org.freedesktop.Telepathy.Connection.") + d->connectionManagerName
            + QLatin1Char('.') + d->protocol + QLatin1Char('.') + getName();
    }
    return d->busName;
}

QString AbstractConnection::getProtocol() const
{
    return d->protocol;
}

bool AbstractConnection::hasImmortalHandles() const
{
    return false;
}

} // namespace Server
