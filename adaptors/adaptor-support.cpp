// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "adaptor-support-p.h"

#include <telepathy-vesko/server/error-code.h>
#include <telepathy-vesko/server/error-reply-p.h>
#include <telepathy-vesko/server/logging-p.h>
#include <telepathy-vesko/server/service-signals-p.h>

#include <QDBusMetaType>
#include <QDBusVariant>
#include <QHash>
#include <QMetaMethod>
#include <QMutex>
#include <QVector>

#include <memory>
#include <utility>

namespace Server {

namespace {

// Deeper values than this are not looked into; nothing a connection
// manager answers with comes near it.
const int maxDepth = 64;

// Recurses into bus variants, maps and lists and stops at the first problem; each level appends
// where it was on the way out, so the text reads from the inside outwards. A map whose key "a"
// holds a list with an invalid second element gives: an invalid variant at position 1 for "a".
QString variantProblem(const QVariant& value, int depth = 0)
{
    // Tested before the depth limit, so an invalid value just beyond the limit is still reported.
    // An invalid variant has no type and so no D-Bus signature to send it with.
    if (!value.isValid())
        return QStringLiteral("an invalid variant");
    if (depth > maxDepth)
        return QString();
    const int type = value.userType();
    // Unwrapping counts as a level but adds nothing to the text, since the wrapper has no key or
    // position to name.
    if (type == qMetaTypeId<QDBusVariant>())
        return variantProblem(value.value<QDBusVariant>().variant(), depth + 1);
    // QDBusObjectPath clears a path that fails its syntax check, so testing for empty catches
    // malformed paths too.
    if (type == qMetaTypeId<QDBusObjectPath>())
        return value.value<QDBusObjectPath>().path().isEmpty() ? QStringLiteral("an empty or invalid object path")
                                                               : QString();
    if (type == QMetaType::QVariantMap) {
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            const QString problem = variantProblem(it.value(), depth + 1);
            if (!problem.isEmpty())
                return problem + QStringLiteral(" for \"") + it.key() + QLatin1Char('"');
        }
    } else if (type == QMetaType::QVariantList) {
        const QVariantList list = value.toList();
        // Positions count from 0, unlike the result numbers in unusableResult(), which count from
        // 1.
        for (int i = 0; i < list.size(); ++i) {
            const QString problem = variantProblem(list.at(i), depth + 1);
            if (!problem.isEmpty())
                return problem + QStringLiteral(" at position %1").arg(i);
        }
    }
    // Any other type ends here as having no problem, custom containers included: they are not
    // opened.
    return QString();
}

template <typename Map>
QString mapProblem(const Map& map, const QString& keyWord)
{
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        const QString problem = variantProblem(QVariant::fromValue(it.value()));
        // The key has its own arg() call because it is a number in one of the maps, and the
        // overload taking several arguments accepts strings only.
        if (!problem.isEmpty())
            return QStringLiteral("has %1 for the %2 %3").arg(problem, keyWord).arg(it.key());
    }
    return QString();
}

// The signal pairs that relaying connects for one adaptor class on one
// parent class: the parent's signal and the adaptor's, as method indices.
struct RelayPlan
{
    // What the meta-objects looked like when the plan was made: a
    // meta-object built at run time may be freed and another one take its
    // address.
    const char* adaptorClass = nullptr;
    const char* parentClass = nullptr;
    int adaptorMethods = 0;
    int parentMethods = 0;
    QVector<std::pair<int, int>> pairs;

    // Compares the names by address, so a kept pointer is never read even if its meta-object has
    // been freed. A newly created plan has null names and therefore fits nothing.
    bool fits(const QMetaObject* adaptor, const QMetaObject* parent) const
    {
        return adaptorClass == adaptor->className() && parentClass == parent->className()
            && adaptorMethods == adaptor->methodCount() && parentMethods == parent->methodCount();
    }
};

RelayPlan makeRelayPlan(const QMetaObject* adaptor, const QMetaObject* parent)
{
    RelayPlan plan;
    plan.adaptorClass = adaptor->className();
    plan.parentClass = parent->className();
    plan.adaptorMethods = adaptor->methodCount();
    plan.parentMethods = parent->methodCount();
    // Starts after the methods inherited from QDBusAbstractAdaptor and QObject; otherwise signals
    // every object has, such as destroyed(), would be paired as well.
    for (int i = QDBusAbstractAdaptor::staticMetaObject.methodCount(); i < adaptor->methodCount(); ++i) {
        const QMetaMethod method = adaptor->method(i);
        if (method.methodType() != QMetaMethod::Signal)
            continue;
        // By signature, as the D-Bus module's relaying matches: the most
        // derived declaration on either side, each pair once.
        const QByteArray signature = QMetaObject::normalizedSignature(method.methodSignature().constData());
        const int from = parent->indexOfSignal(signature.constData());
        if (from == -1)
            continue;
        const std::pair<int, int> pair(from, adaptor->indexOfSignal(signature.constData()));
        // A signal redeclared in a derived adaptor comes up twice with the same pair. Connecting
        // both would relay each emission twice.
        if (!plan.pairs.contains(pair))
            plan.pairs.append(pair);
    }
    return plan;
}

// What one signal of an adaptor class goes on the bus as.
struct SignalShape
{
    QString interface;
    QString member;
    // The meta-types of the arguments, empty when QtDBus cannot carry one.
    QVector<int> types;
    bool carriable = false;
};

SignalShape makeSignalShape(const QMetaObject* adaptor, int index)
{
    SignalShape shape;
    const QMetaMethod method = adaptor->method(index);
    shape.interface = QString::fromUtf8(adaptor->classInfo(adaptor->indexOfClassInfo("D-Bus Interface")).value());
    shape.member = QString::fromLatin1(method.name());
    shape.carriable = true;
    for (int i = 0; i < method.parameterCount(); ++i) {
        const int type = method.parameterType(i);
        // As QtDBus's relaying: every argument is an input of a type with a
        // D-Bus encoding.
        if (type == QMetaType::UnknownType || method.parameterTypes().at(i).endsWith('&')
            || type == qMetaTypeId<QDBusMessage>() || !QDBusMetaType::typeToSignature(type)) {
            shape.carriable = false;
            shape.types.clear();
            break;
        }
        shape.types.append(type);
    }
    return shape;
}

// Sends the signals of the library's adaptors: each adaptor's signals are
// connected to it, and it sends them as they are emitted, on the bus
// connection of the service that owns the adaptor, at its object path.
// QtDBus's own relaying, which it leaves them, walks every object registered
// on the connection for each signal, and costs the more the more channels a
// connection has. One lives in each thread that makes adaptors, as QtDBus's
// relaying object lives in its parent's.
class SignalSender : public QObject
{
public:
    // The method index an adaptor's signals are connected to.
    static int sendIndex() { return QObject::staticMetaObject.methodCount(); }

    int qt_metacall(QMetaObject::Call call, int id, void** arguments) override
    {
        id = QObject::qt_metacall(call, id, arguments);
        if (id < 0 || call != QMetaObject::InvokeMetaMethod)
            return id;
        if (id == 0)
            send(arguments);
        return id - 1;
    }

private:
    void send(void** arguments)
    {
        // The adaptor's QObject signals (destroyed(), objectNameChanged())
        // are not its interface's, as for QtDBus's relaying.
        if (senderSignalIndex() < QDBusAbstractAdaptor::staticMetaObject.methodCount())
            return;
        const QObject* adaptor = sender();
        if (!adaptor) {
            // QtDBus's relaying refuses these too: the sender of a signal
            // emitted in another thread is not known.
            qCWarning(lcVesko) << "A signal of an adaptor emitted outside the thread the adaptor was made in is not"
                                  " sent";
            return;
        }
        const AbstractService* service = serviceOf(adaptor);
        if (!service)
            return;
        const QMetaObject* meta = adaptor->metaObject();
        const int index = senderSignalIndex();
        auto found = shapes.find(std::make_pair(meta, index));
        if (found == shapes.end()) {
            SignalShape shape = makeSignalShape(meta, index);
            if (!shape.carriable) {
                // Not kept: a type may be registered later, and QtDBus
                // would then carry it.
                qCWarning(lcVesko).noquote() << "Cannot send the signal" << QLatin1String(meta->className())
                    + QStringLiteral("::") + QString::fromLatin1(meta->method(index).methodSignature())
                                             << "- an argument has no D-Bus encoding registered";
                return;
            }
            found = shapes.insert(std::make_pair(meta, index), shape);
        }
        const SignalShape& shape = found.value();
        QVariantList values;
        values.reserve(shape.types.size());
        for (int i = 0; i < shape.types.size(); ++i)
            values.append(QVariant(shape.types.at(i), arguments[i + 1]));
        sendServiceSignal(service, shape.interface, shape.member, values);
    }

    QHash<std::pair<const QMetaObject*, int>, SignalShape> shapes;
};

SignalSender* signalSender()
{
    static thread_local std::unique_ptr<SignalSender> sender(new SignalSender);
    return sender.get();
}

// Takes @p adaptor's signals from QtDBus's relaying object, a child of the
// parent that QtDBus connects to every signal of the parent's adaptors.
// Returns false when there is no such object to take them from: the
// signals then stay with QtDBus.
bool leaveQtDBusRelay(QDBusAbstractAdaptor* adaptor)
{
    const QObjectList& children = adaptor->parent()->children();
    for (QObject* child : children) {
        const QMetaObject* meta = child->metaObject();
        if (qstrcmp(meta->className(), "QDBusAdaptorConnector") != 0)
            continue;
        // It connects the adaptors from a queued call, made when an adaptor
        // is created, and never again to one it has; made now, it has this
        // one, and the next time has nothing to do for it.
        static const int polish = meta->indexOfMethod("polish()");
        if (polish < 0)
            return false;
        void* none[] = {nullptr};
        QMetaObject::metacall(child, QMetaObject::InvokeMetaMethod, polish, none);
        return QObject::disconnect(adaptor, nullptr, child, nullptr);
    }
    return false;
}

} // namespace

void relaySignals(QDBusAbstractAdaptor* adaptor)
{
    QObject* parent = adaptor->parent();
    if (!parent)
        return;
    const QMetaObject* adaptorMeta = adaptor->metaObject();
    const QMetaObject* parentMeta = parent->metaObject();
    static QBasicMutex mutex;
    static QHash<std::pair<const QMetaObject*, const QMetaObject*>, RelayPlan> plans;
    QVector<std::pair<int, int>> pairs;
    {
        const QMutexLocker lock(&mutex);
        RelayPlan& plan = plans[std::make_pair(adaptorMeta, parentMeta)];
        if (!plan.fits(adaptorMeta, parentMeta))
            plan = makeRelayPlan(adaptorMeta, parentMeta);
        pairs = plan.pairs;
    }
    for (const std::pair<int, int>& pair : qAsConst(pairs))
        QMetaObject::connect(parent, pair.first, adaptor, pair.second);
    // The adaptor's signals, relayed or emitted by the adaptor itself, go out
    // from the service directly.
    if (qobject_cast<AbstractService*>(parent) && adaptorMeta->indexOfClassInfo("D-Bus Interface") >= 0
        && leaveQtDBusRelay(adaptor))
        QMetaObject::connect(adaptor, -1, signalSender(), SignalSender::sendIndex(), Qt::DirectConnection);
}

QString problemIn(const QDBusObjectPath& path)
{
    return path.path().isEmpty() ? QStringLiteral("is an empty or invalid object path") : QString();
}

QString problemIn(const QVariantMap& map)
{
    const QString problem = variantProblem(map);
    return problem.isEmpty() ? problem : QStringLiteral("has ") + problem;
}

QString problemIn(const Tp::QualifiedPropertyValueMap& map)
{
    return mapProblem(map, QStringLiteral("property"));
}

QString problemIn(const Tp::ContactAttributesMap& map)
{
    // A roster answer holds tens of thousands of values, nearly all plain
    // ones (strings, numbers, records) with nothing inside to look at: those
    // are passed over by their type alone, and only a contact with another
    // one goes through the full check.
    const int busVariant = qMetaTypeId<QDBusVariant>();
    const int objectPath = qMetaTypeId<QDBusObjectPath>();
    for (auto contact = map.cbegin(); contact != map.cend(); ++contact) {
        for (auto value = contact->cbegin(); value != contact->cend(); ++value) {
            // The type as userType() gives it, read without a call.
            const int type = int(value->data_ptr().type);
            // These must stay the types variantProblem() can object to or look into; one added
            // there but not here would go unchecked in a roster answer.
            if (type == QMetaType::UnknownType || type == busVariant || type == objectPath
                || type == QMetaType::QVariantMap || type == QMetaType::QVariantList) {
                const QString problem = variantProblem(QVariant::fromValue(contact.value()));
                if (!problem.isEmpty())
                    return QStringLiteral("has %1 for the contact %2").arg(problem).arg(contact.key());
                // The check above covered the contact's whole map, so its remaining values need no
                // look.
                break;
            }
        }
    }
    return QString();
}

QString problemIn(const Tp::MessagePartContentMap& map)
{
    return mapProblem(map, QStringLiteral("part"));
}

QString problemIn(const Tp::ParamSpecList& list)
{
    // The parameter's flags are not consulted: the default value is sent as part of the record, so
    // even a parameter without a default needs a valid variant there.
    for (const Tp::ParamSpec& parameter : list) {
        const QString problem = variantProblem(parameter.defaultValue.variant());
        if (!problem.isEmpty())
            return QStringLiteral("has %1 as the default value of the parameter \"%2\"").arg(problem, parameter.name);
    }
    return QString();
}

// Quotes at most 300 characters, which keeps an overlong name from swelling the error reply and
// the log.
QString busNameProblem(const QString& name)
{
    return isValidBusName(name) ? QString()
                                : QStringLiteral("is the empty or invalid bus name \"%1\"").arg(name.left(300));
}

// The known values are 0 to 2, so 2 passes and 3 gives "is the unknown connection status 3".
QString connectionStatusProblem(uint status)
{
    // Connected, Connecting, Disconnected.
    return status <= 2 ? QString() : QStringLiteral("is the unknown connection status %1").arg(status);
}

// For result 1 of GetPendingMessageContent with an invalid value under key 2, the sentence ends:
// its result 1 has an invalid variant for the part 2.
QString unusableResult(const QDBusMessage& call, int index, const QString& problem)
{
    return QStringLiteral("The connection manager's answer to %1 cannot be sent: its result %2 %3")
        .arg(call.member())
        .arg(index)
        .arg(problem);
}

// A service is also given code 0; without a service, 0 sends nothing.
void checkForError(QObject* adaptor, int code, const QDBusMessage& message, const QString& text)
{
    if (AbstractService* service = serviceOf(adaptor))
        service->checkForError(code, message, text);
    else if (code != 0)
        answerWithoutService(adaptor->parent(), errorNameForReply(code), message, text);
}

bool refuseArguments(QObject* adaptor, const QDBusMessage& message)
{
    // The signature lists the argument types, so it is empty exactly when the call carries none.
    if (message.signature().isEmpty())
        return false;
    // UnknownMethod is the D-Bus module's own answer to a call whose
    // signature no slot takes.
    checkForError(adaptor, ErrorCode::UnknownMethod, message,
                  QStringLiteral("No such method '%1' in interface '%2' at object path '%3' (signature '%4')")
                      .arg(message.member(), message.interface(), message.path(), message.signature()));
    return true;
}

void sendErrorReply(QObject* adaptor, const QDBusMessage& message, const QString& name, const QString& text)
{
    AbstractService* service = serviceOf(adaptor);
    if (!service) {
        answerWithoutService(adaptor->parent(), name, message, text);
        return;
    }
    qCDebug(lcVesko).noquote() << "Forwarded" << logged(text) << "on" << logged(service->getObjectPath()) << "- error"
                               << name;
    message.setDelayedReply(true);
    if (message.type() == QDBusMessage::MethodCallMessage && !message.isReplyRequired())
        return;
    QDBusMessage reply = message.createErrorReply(name, text);
    service->sendReply(reply);
}

void traceForward(const QObject* adaptor, const char* member)
{
    if (!lcVesko().isDebugEnabled())
        return;
    const AbstractService* service = qobject_cast<const AbstractService*>(adaptor->parent());
    qCDebug(lcVesko).noquote() << "Forwarded" << QLatin1String(adaptor->metaObject()->className()) + QLatin1String("::")
            + QLatin1String(member) << "on" << (service ? logged(service->getObjectPath()) : QString());
}

} // namespace Server
