// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "abstract-service.h"

#include "abstract-channel.h"
#include "abstract-connection.h"
#include "abstract-service-p.h"
#include "bus-connections-p.h"
#include "error-reply-p.h"
#include "logging-p.h"
#include "pending-call-p.h"
#include "service-signals-p.h"

#include <QCoreApplication>
#include <QDBusAbstractAdaptor>
#include <QDBusConnectionInterface>
#include <QDBusMetaType>
#include <QDBusReply>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QSet>
#include <QThread>

#include <atomic>

namespace Server {

AbstractServicePrivate::AbstractServicePrivate(const QString& serviceName)
    : connection(QDBusConnection::sessionBus())
    , name(serviceName)
{
}

void AbstractServicePrivate::leaveConnection(const AbstractService* service, bool forGood)
{
    published = false;
    registeredPath.clear();
    if (!lingeringName.isEmpty()) {
        BusConnections::instance()->forget(lingeringName, &connection);
        lingeringName.clear();
    }
    if (sharedName.isEmpty())
        return;
    const QString busName = sharedName;
    sharedName.clear();
    if (forGood) {
        lingeringName = busName;
        BusConnections::instance()->leave(busName, service, true, &connection);
    } else {
        connection = QDBusConnection(QString());
        BusConnections::instance()->leave(busName, service, false);
    }
}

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
        return error.name() + QStringLiteral(": ") + logged(error.message());
    return QStringLiteral("the bus refused it");
}

// The call that registers the D-Bus encoding of @p type.
QString registrationCall(const QByteArray& type)
{
    static const QSet<QByteArray> libraryRecords{"MessagePart",
                                                 "MessagePartList",
                                                 "MessagePartListList",
                                                 "RequestableChannelClass",
                                                 "RequestableChannelClassList",
                                                 "ChannelDetails",
                                                 "ChannelDetailsList"};
    if (type.startsWith("Tp::"))
        return QStringLiteral("Tp::registerTypes()");
    if (libraryRecords.contains(type))
        return QStringLiteral("Server::registerTypes()");
    return QStringLiteral("qDBusRegisterMetaType<") + QString::fromLatin1(type) + QStringLiteral(">()");
}

// Whether QtDBus can carry a value of the type named in a normalized
// signature. It leaves out, without a word, every member with a type it
// cannot, and the bus then answers UnknownMethod or leaves a property out.
bool carriable(QByteArray type)
{
    if (type.endsWith('&'))
        type.chop(1);
    if (type.isEmpty() || type == "void" || type == "QDBusMessage")
        return true;
    const int id = QMetaType::type(type.constData());
    return id != QMetaType::UnknownType && QDBusMetaType::typeToSignature(id) != nullptr;
}

// Warns once for each registration call that the adaptors of @p service
// need and the program has not made, naming a member that needs it.
void warnAboutUnregisteredTypes(const AbstractService* service)
{
    static QSet<const QMetaObject*> checked;
    static QSet<QString> warned;
    const QList<QDBusAbstractAdaptor*> adaptors =
        service->findChildren<QDBusAbstractAdaptor*>(QString(), Qt::FindDirectChildrenOnly);
    for (const QDBusAbstractAdaptor* adaptor : adaptors) {
        const QMetaObject* meta = adaptor->metaObject();
        if (checked.contains(meta))
            continue;
        bool complete = true;
        const auto check = [&](const QByteArray& type, const QByteArray& member) {
            if (carriable(type))
                return;
            complete = false;
            const QString call = registrationCall(type);
            if (warned.contains(call))
                return;
            warned.insert(call);
            qCWarning(lcVesko).noquote() << QLatin1String(meta->className()) + QStringLiteral("::") + QString::fromLatin1(member)
                                         << "is not on the bus: its type" << type << "has no D-Bus encoding"
                                         << "registered; call" << call << "before starting services";
        };
        for (int i = QDBusAbstractAdaptor::staticMetaObject.methodCount(); i < meta->methodCount(); ++i) {
            const QMetaMethod method = meta->method(i);
            if (method.methodType() != QMetaMethod::Signal
                && (method.methodType() != QMetaMethod::Slot || method.access() != QMetaMethod::Public))
                continue;
            check(method.typeName(), method.name());
            for (const QByteArray& type : method.parameterTypes())
                check(type, method.name());
        }
        for (int i = QDBusAbstractAdaptor::staticMetaObject.propertyCount(); i < meta->propertyCount(); ++i)
            check(meta->property(i).typeName(), meta->property(i).name());
        if (complete)
            checked.insert(meta);
    }
}

} // namespace

AbstractService::AbstractService(const QString& name, QObject* parent)
    : QObject(parent)
    , d(new AbstractServicePrivate(name))
{
}

AbstractService::~AbstractService()
{
    // The calls it still owes go with it: a channel's are cancelled, a
    // connection's are answered that it has disconnected.
    abandonOwedCalls(this);
    // QtDBus would forget the object only once QObject's destructor says it
    // is gone. Withdrawn first, it is not in the object tree when the last
    // service of the bus name gives up the connection: QtDBus closes a
    // connection on its own thread, and walks the objects still registered
    // there meanwhile.
    if (!d->registeredPath.isEmpty() && d->connection.isConnected())
        d->connection.unregisterObject(d->registeredPath, QDBusConnection::UnregisterNode);
    // The last service of a bus name closes its connection; the bus then
    // drops the name. Nothing else is sent from here.
    d->leaveConnection(this, false);
}

bool AbstractServicePrivate::refuseOtherThread(AbstractService* service)
{
    // The library's tables (bus connections, calls running, types checked)
    // are kept without locks: services live in one thread.
    const QCoreApplication* application = QCoreApplication::instance();
    const QThread* home = application ? application->thread() : nullptr;
    if (home && QThread::currentThread() == home && service->thread() == home)
        return false;
    AbstractServicePrivate* d = get(service);
    d->published = false;
    d->publishError = QStringLiteral("Not publishing ") + QLatin1String(service->metaObject()->className())
        + QLatin1Char(' ') + logged(d->name)
        + (home ? QStringLiteral(" - services live in the thread that owns QCoreApplication; start them there")
                : QStringLiteral(" - services live in the thread that owns QCoreApplication, and there is none yet"));
    static std::atomic<bool> warned{false};
    if (!warned.exchange(true))
        qCWarning(lcVesko).noquote() << d->publishError << "(said once for all such services)";
    return true;
}

void AbstractService::startService()
{
    if (AbstractServicePrivate::refuseOtherThread(this))
        return;
    const QString busName = getBusName();
    const QString path = getObjectPath();
    d->published = false;
    d->publishError.clear();
    const auto fail = [this](const QString& reason) {
        qCWarning(lcVesko).noquote() << reason;
        if (d->publishError.isEmpty())
            d->publishError = reason;
    };
    if (busName.isEmpty() || path.isEmpty()) {
        fail(QStringLiteral("Not publishing ") + QLatin1String(metaObject()->className()) + QLatin1Char(' ')
             + logged(getName()) + QStringLiteral(" - it has no bus name or object path (is its parent a service?)"));
        return;
    }
    warnAboutUnregisteredTypes(this);
    if (qobject_cast<const AbstractConnection*>(this))
        d->kind = AbstractServicePrivate::Kind::Connection;
    else if (qobject_cast<const AbstractChannel*>(this))
        d->kind = AbstractServicePrivate::Kind::Channel;
    d->left = false;

    if (d->sharedName != busName) {
        d->leaveConnection(this, false);
        QString error;
        QDBusConnection connection = BusConnections::instance()->join(busName, &error);
        if (!connection.isConnected()) {
            fail(QStringLiteral("Cannot connect to the session bus for ") + logged(busName) + QStringLiteral(" - ")
                 + logged(error));
            return;
        }
        d->connection = connection;
        d->sharedName = busName;
    }

    // The object goes on the bus before the name is claimed: a client that
    // waits for the name (or activated the service) may call at once.
    const bool registered = d->connection.registerObject(path, this, QDBusConnection::ExportAdaptors);
    if (registered) {
        d->registeredPath = path;
    } else {
        const bool taken = d->connection.objectRegisteredAt(path) != nullptr;
        fail(QStringLiteral("Cannot register object path ") + logged(path) + QStringLiteral(" for ") + logged(busName)
             + QStringLiteral(" - ")
             + (taken ? QStringLiteral("another object is already registered there")
                      : QStringLiteral("it is not a valid object path")));
    }
    const bool claimed =
        DeferredClaim::covers(busName) || BusConnections::instance()->claim(d->connection, busName, this);
    if (!claimed) {
        fail(QStringLiteral("Cannot claim bus name ") + logged(busName) + QStringLiteral(" - ")
             + claimFailure(d->connection, busName));
    }
    d->published = registered && claimed;
}

void AbstractService::stopService()
{
    if (d->sharedName.isEmpty())
        return; // never on the bus: nothing to withdraw, no name to ask for
    d->published = false;
    // The D-Bus module sends relayed signals from its own thread, later, and
    // only from objects still registered: a service's last signals (Closed,
    // StatusChanged) would be lost if the object left at once. Requests on a
    // connection are handled in order, so once the round trip to the bus
    // that asks who owns the name has returned, the signals emitted before it
    // have gone out.
    BusConnections::instance()->reassert(d->connection, d->sharedName, this);
    d->connection.unregisterObject(getObjectPath(), QDBusConnection::UnregisterNode);
    d->registeredPath.clear();
}

void AbstractService::leaveBus()
{
    if (d->sharedName.isEmpty())
        return;
    if (d->connection.isConnected()) {
        // As in stopService(): one round trip lets the last signals out.
        d->connection.call(QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                          QStringLiteral("/org/freedesktop/DBus"),
                                                          QStringLiteral("org.freedesktop.DBus.Peer"),
                                                          QStringLiteral("Ping")));
    }
    d->connection.unregisterObject(getObjectPath(), QDBusConnection::UnregisterNode);
    d->leaveConnection(this, true);
    d->left = true;
    answerOwedCallsLater(this);
}

bool AbstractService::isPublished() const
{
    return d->published;
}

QString AbstractService::publishError() const
{
    return d->publishError;
}

QString AbstractService::getName() const
{
    return d->name;
}

QStringList AbstractService::interfaces() const
{
    return d->interfaces;
}

void AbstractService::addInterface(const QString& name)
{
    d->interfaces.append(name);
}

void AbstractService::sendReply(QDBusMessage& reply)
{
    // checkForError() logs its own error replies; these are the later ones.
    if (reply.type() == QDBusMessage::ErrorMessage)
        qCDebug(lcVesko).noquote() << "Error reply" << reply.errorName() << "from" << logged(getObjectPath()) << "-"
                                   << logged(reply.errorMessage());
    replyConnection(this, d->connection).send(reply);
}

bool AbstractService::checkForError(int code, const QDBusMessage& message, const QString& text)
{
    if (code == 0) {
        qCDebug(lcVesko).noquote() << "Forwarded" << logged(text) << "on" << logged(getObjectPath()) << "- success";
        return false;
    }

    const QString name = errorNameForReply(code);
    qCDebug(lcVesko).noquote() << "Forwarded" << logged(text) << "on" << logged(getObjectPath()) << "- error" << code
                               << name;

    // Marking the call delayed keeps the D-Bus module from building a second,
    // ordinary reply from the adaptor's results.
    message.setDelayedReply(true);
    if (message.type() == QDBusMessage::MethodCallMessage && !message.isReplyRequired())
        return true;
    replyConnection(this, d->connection).send(message.createErrorReply(name, text));
    return true;
}

void AbstractService::deleteWhenIdle()
{
    deleteOnceIdle(this);
}

PendingCall AbstractService::delayCurrentCall()
{
    return PendingCall(takeCurrentCall(this));
}

void sendServiceSignal(const AbstractService* service, const QString& interface, const QString& member,
                       const QVariantList& arguments)
{
    if (service->d->registeredPath.isEmpty())
        return;
    QDBusMessage message = QDBusMessage::createSignal(service->d->registeredPath, interface, member);
    message.setArguments(arguments);
    service->d->connection.send(message);
}

} // namespace Server
