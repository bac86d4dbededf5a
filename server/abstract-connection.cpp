#include "abstract-connection.h"

#include <telepathy-vesko/adaptors/connection-adaptor.h>
#include <telepathy-vesko/adaptors/connection-interface-contacts-adaptor.h>
#include <telepathy-vesko/adaptors/connection-interface-requests-adaptor.h>

namespace Server {

AbstractConnection::AbstractConnection(const QString& connectionManagerName, const QString& protocol,
                                       const QString& name, QObject* parent)
    : AbstractService(name, parent)
    , m_connectionManagerName(connectionManagerName)
    , m_protocol(protocol)
{
    m_protocol.replace(QLatin1Char('-'), QLatin1Char('_'));
}

AbstractConnection::~AbstractConnection() = default;

void AbstractConnection::startService()
{
    new ConnectionAdaptor(this);
    new ConnectionInterfaceContactsAdaptor(this);
    new ConnectionInterfaceRequestsAdaptor(this);
    addInterface(QStringLiteral("org.freedesktop.Telepathy.Connection.Interface.Contacts"));
    addInterface(QStringLiteral("org.freedesktop.Telepathy.Connection.Interface.Requests"));
    AbstractService::startService();
}

QString AbstractConnection::getObjectPath() const
{
    return QStringLiteral("/org/freedesktop/Telepathy/Connection/") + m_connectionManagerName + QLatin1Char('/')
        + m_protocol + QLatin1Char('/') + getName();
}

QString AbstractConnection::getBusName() const
{
    return QStringLiteral("org.freedesktop.Telepathy.Connection.") + m_connectionManagerName + QLatin1Char('.')
        + m_protocol + QLatin1Char('.') + getName();
}

QString AbstractConnection::getProtocol() const
{
    return m_protocol;
}

} // namespace Server
