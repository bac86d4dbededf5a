#include "abstract-service.h"

#include "error-reply-p.h"
#include "logging-p.h"

#include <QDBusConnectionInterface>
#include <QDBusReply>

namespace Server {

namespace {

// Why the bus refused @p busName. A name owned elsewhere is no error to the
// bus (the claim does not queue, it answers that the name exists), so the
// owner is asked for; otherwise the bus's error says why.
QString claimFailure(const QDBusConnection& connection, const QString& busName)
{
    const QDBusError error = connection.lastError();
    const QDBusReply<QString> owner = connection.interface()->serviceOwner(busName);
    if (owner.isValid() && owner.value() != connection.baseService())
        return QStringLiteral("it is already owned by the connection ") + owner.value();
    if (error.isValid())
        return error.name() + QStringLiteral(": ") + error.message();
    return QStringLiteral("the bus refused it");
}

} // namespace

AbstractService::AbstractService(const QString& name, QObject* parent)
    : QObject(parent)
    , m_busConnection(QDBusConnection::sessionBus())
    , m_name(name)
{
}

AbstractService::~AbstractService() = default;

void AbstractService::startService()
{
    const QString busName = getBusName();
    const QString path = getObjectPath();
    if (busName.isEmpty() || path.isEmpty()) {
        qCWarning(lcVesko).noquote() << "Not publishing" << metaObject()->className() << getName()
                                     << "- it has no bus name or object path (is its parent a service?)";
        return;
    }

    m_busConnection = QDBusConnection::connectToBus(QDBusConnection::SessionBus, busName);
    if (!m_busConnection.isConnected()) {
        qCWarning(lcVesko).noquote() << "Cannot connect to the session bus for" << busName << "-"
                                     << m_busConnection.lastError().message();
        return;
    }

    // The object goes on the bus before the name is claimed: a client that
    // waits for the name (or activated the service) may call at once.
    if (!m_busConnection.registerObject(path, this, QDBusConnection::ExportAdaptors)) {
        const bool taken = m_busConnection.objectRegisteredAt(path) != nullptr;
        qCWarning(lcVesko).noquote() << "Cannot register object path" << path << "for" << busName << "-"
                                     << (taken ? "another object is already registered there"
                                               : "it is not a valid object path");
    }
    if (!m_busConnection.registerService(busName)) {
        qCWarning(lcVesko).noquote() << "Cannot claim bus name" << busName << "-"
                                     << claimFailure(m_busConnection, busName);
    }
}

void AbstractService::stopService()
{
    // The D-Bus module sends relayed signals from its own thread, later, and
    // only from objects still registered: a service's last signals (Closed,
    // StatusChanged) would be lost if the object left at once. Requests on a
    // connection are handled in order, so once a round trip made now has
    // returned, the signals emitted before it have gone out.
    if (m_busConnection.isConnected()) {
        m_busConnection.call(QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                            QStringLiteral("/org/freedesktop/DBus"),
                                                            QStringLiteral("org.freedesktop.DBus.Peer"),
                                                            QStringLiteral("Ping")));
    }
    m_busConnection.unregisterObject(getObjectPath(), QDBusConnection::UnregisterNode);
    // Asking again keeps a name this connection owns and claims one it lost.
    const QString busName = getBusName();
    if (!busName.isEmpty())
        m_busConnection.registerService(busName);
}

QString AbstractService::getName() const
{
    return m_name;
}

QStringList AbstractService::interfaces() const
{
    return m_interfaces;
}

void AbstractService::addInterface(const QString& name)
{
    m_interfaces.append(name);
}

void AbstractService::sendReply(QDBusMessage& reply)
{
    // checkForError() logs its own error replies; these are the later ones.
    if (reply.type() == QDBusMessage::ErrorMessage)
        qCDebug(lcVesko).noquote() << "Error reply" << reply.errorName() << "from" << getObjectPath() << "-"
                                   << reply.errorMessage();
    m_busConnection.send(reply);
}

bool AbstractService::checkForError(int code, const QDBusMessage& message, const QString& text)
{
    if (code == 0) {
        qCDebug(lcVesko).noquote() << "Forwarded" << text << "on" << getObjectPath() << "- success";
        return false;
    }

    const QString name = errorNameForReply(code);
    qCDebug(lcVesko).noquote() << "Forwarded" << text << "on" << getObjectPath() << "- error" << code << name;

    // Marking the call delayed keeps the D-Bus module from building a second,
    // ordinary reply from the adaptor's results.
    message.setDelayedReply(true);
    if (message.type() == QDBusMessage::MethodCallMessage && !message.isReplyRequired())
        return true;
    m_busConnection.send(message.createErrorReply(name, text));
    return true;
}

} // namespace Server
