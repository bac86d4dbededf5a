// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "pending-call.h"

#include "abstract-service.h"
#include "abstract-service-p.h"
#include "error-code.h"
#include "error-reply-p.h"
#include "logging-p.h"
#include "pending-call-p.h"

#include <QDBusError>
#include <QPointer>

namespace Server {

namespace {

// Calls are delivered on the thread whose event loop serves the
// connection, so each thread has its own innermost frame.
thread_local CallFrame* currentFrame = nullptr;

// Services live in the thread that owns the application, so what follows
// is only ever used there.

// Services to delete once the calls running on them have returned.
QList<QPointer<AbstractService>> awaitingDeletion;
// How many delayed calls services owe, so that a service that leaves the
// bus while none does has nothing to look through.
int owedCalls = 0;

// The error for the calls still owed by @p service once it, or a service
// above it, has gone (left the bus for good, or is @p ending, the one
// being destroyed): Disconnected below a connection, Cancelled below a
// channel; 0 while it has not gone.
int goneError(const AbstractService* service, const AbstractService* ending = nullptr)
{
    int error = 0;
    for (const QObject* object = service; object; object = object->parent()) {
        // An object above that is itself being destroyed is no service any
        // more: its owed calls are answered already.
        const auto* above = qobject_cast<const AbstractService*>(object);
        if (!above)
            continue;
        const AbstractServicePrivate* d = AbstractServicePrivate::get(above);
        if (!d->left && above != ending)
            continue;
        if (d->kind == AbstractServicePrivate::Kind::Connection)
            return ErrorCode::Disconnected;
        if (d->kind == AbstractServicePrivate::Kind::Channel)
            error = ErrorCode::Cancelled;
    }
    return error;
}

// @p service and the services below it, while they are all alive.
QList<AbstractService*> serviceTree(AbstractService* service)
{
    QList<AbstractService*> services = service->findChildren<AbstractService*>();
    services.prepend(service);
    return services;
}

void answerOwedCalls(AbstractService* service, const AbstractService* ending)
{
    for (AbstractService* owner : serviceTree(service)) {
        const QList<PendingCallPrivate*> owed = AbstractServicePrivate::get(owner)->owed;
        if (owed.isEmpty())
            continue;
        const int error = goneError(owner, ending);
        for (PendingCallPrivate* call : owed) {
            if (error)
                call->answerGone(error);
            else if (ending)
                call->detach(); // left to its handle: no service owes it now
        }
    }
}

QString failedName()
{
    return QDBusError::errorString(QDBusError::Failed);
}

QString typeNames(const QVector<int>& types)
{
    QStringList names;
    for (const int type : types)
        names << QString::fromLatin1(QMetaType::typeName(type));
    // A QString and a uint give "(QString, uint)"; no types give "()".
    return QLatin1Char('(') + names.join(QStringLiteral(", ")) + QLatin1Char(')');
}

QString typeNames(const QVariantList& values)
{
    QVector<int> types;
    for (const QVariant& value : values)
        types << value.userType();
    return typeNames(types);
}

} // namespace

CallFrame::CallFrame(const QObject* target, AbstractService* service, const QDBusMessage& message,
                     const QString& text, const ReplyShape& shape, const Completion* completion)
    : target(target)
    , service(service)
    , connection(service ? AbstractServicePrivate::get(service)->connection : QDBusConnection(QString()))
    , message(message)
    , text(text)
    , shape(shape)
    , completion(completion)
    , m_outer(currentFrame)
{
    currentFrame = this;
}

CallFrame::~CallFrame()
{
    currentFrame = m_outer;
    for (int i = 0; i < awaitingDeletion.size();) {
        AbstractService* service = awaitingDeletion.at(i);
        if (service && isRunningOn(service)) {
            ++i;
            continue;
        }
        awaitingDeletion.removeAt(i);
        if (service)
            service->deleteLater();
    }
}

CallFrame* CallFrame::current()
{
    return currentFrame;
}

bool CallFrame::isRunningOn(const QObject* object)
{
    for (const CallFrame* frame = currentFrame; frame; frame = frame->m_outer) {
        for (const QObject* below = frame->target; below; below = below->parent()) {
            if (below == object)
                return true;
        }
    }
    return false;
}

CallFrame* CallFrame::runningOn(const AbstractService* service)
{
    for (CallFrame* frame = currentFrame; frame; frame = frame->m_outer) {
        if (frame->service == service)
            return frame;
    }
    return nullptr;
}

bool CallFrame::answered(int code)
{
    const QString& failure = errorText.isEmpty() ? text : errorText;
    if (taken) {
        // The operation took its call and failed after all: its code is
        // the answer, as for any failed operation.
        if (code != 0) {
            if (taken->answered) {
                taken->warnAnsweredTwice("its operation's error code");
            } else {
                taken->setAnswered();
                service->checkForError(code, message, failure);
            }
        }
        return true;
    }
    if (code != 0) {
        if (service) {
            service->checkForError(code, message, failure);
            return true;
        }
        answerWithoutService(target, errorNameForReply(code), message, failure);
        return true;
    }
    // Delayed by other means (the Messages adaptor's delayRequest()).
    if (message.isDelayedReply())
        return true;
    if (service)
        service->checkForError(0, message, text);
    return false;
}

void CallFrame::refuse(const QString& problem)
{
    warnUnusable(message, problem);
    // A delayed reply keeps QtDBus from sending its automatic one with the unusable results. It is
    // set before the early return, so it holds for calls that want no reply too.
    message.setDelayedReply(true);
    if (!message.isReplyRequired())
        return;
    QDBusMessage error = message.createErrorReply(failedName(), problem);
    if (service)
        service->sendReply(error);
    else
        connectionServing(target, message).send(error);
}

PendingCallPrivate::PendingCallPrivate(const QDBusConnection& connection, const QDBusMessage& call,
                                       const QString& text, const ReplyShape& shape)
    : connection(connection)
    , call(call)
    , text(text)
    , shape(shape)
{
}

PendingCallPrivate::~PendingCallPrivate()
{
    if (!answered && call.isReplyRequired()) {
        if (const int error = owner ? goneError(owner) : 0) {
            answerGone(error);
        } else {
            qCWarning(lcVesko).noquote() << "The delayed call" << call.member() << "on" << logged(call.path())
                                         << "was dropped unanswered; its caller gets an error";
            sendError(failedName(), QStringLiteral("the connection manager gave no answer"));
        }
    }
    setAnswered();
}

void PendingCallPrivate::send(const QDBusMessage& reply)
{
    setAnswered();
    if (call.isReplyRequired())
        connection.send(reply);
}

void PendingCallPrivate::setAnswered()
{
    answered = true;
    detach();
}

void PendingCallPrivate::detach()
{
    if (!owner)
        return;
    AbstractServicePrivate::get(owner)->owed.removeOne(this);
    owner = nullptr;
    --owedCalls;
}

void PendingCallPrivate::answerGone(int error)
{
    abandoned = true;
    sendError(errorNameForReply(error), error == ErrorCode::Disconnected
                                            ? QStringLiteral("the connection disconnected before answering")
                                            : QStringLiteral("the channel closed before answering"));
}

void PendingCallPrivate::sendError(const QString& name, const QString& message)
{
    qCDebug(lcVesko).noquote() << "Delayed error reply" << name << "to" << call.member() << "on" << logged(call.path())
                               << "-" << logged(message);
    send(call.createErrorReply(name, message));
}

void PendingCallPrivate::warnAnsweredTwice(const char* how) const
{
    // The library answered for a service that went: an answer that comes
    // afterwards is no fault of the program.
    if (abandoned) {
        qCDebug(lcVesko).noquote() << "The delayed call" << call.member() << "on" << logged(call.path())
                                   << "was answered when its service went; nothing is sent for" << how;
        return;
    }
    qCWarning(lcVesko).noquote() << "The delayed call" << call.member() << "on" << logged(call.path())
                                 << "has had its answer; nothing is sent for" << how;
}

QDBusConnection connectionServing(const QObject* target, const QDBusMessage& message)
{
    // The library names the connections it opens after their bus names: an
    // object below a service is most likely published on that service's;
    // an integrator's own objects live on the session bus.
    const auto serves = [&](const QDBusConnection& connection) {
        return connection.isConnected() && connection.objectRegisteredAt(message.path()) == target;
    };
    for (const QObject* ancestor = target ? target->parent() : nullptr; ancestor; ancestor = ancestor->parent()) {
        if (const AbstractService* service = qobject_cast<const AbstractService*>(ancestor)) {
            const QDBusConnection named(service->getBusName());
            if (serves(named))
                return named;
        }
    }
    const QDBusConnection session = QDBusConnection::sessionBus();
    if (serves(session))
        return session;
    qCWarning(lcVesko).noquote() << "Cannot find the connection" << message.member() << "on" << logged(message.path())
                                 << "was called on; its caller gets no reply";
    return QDBusConnection(QString());
}

void answerWithoutService(const QObject* target, const QString& name, const QDBusMessage& message,
                          const QString& text)
{
    message.setDelayedReply(true);
    if (!message.isReplyRequired())
        return;
    qCWarning(lcVesko).noquote() << "The adaptor serving" << message.member() << "on" << logged(message.path())
                                 << "is not a child of a service; answering its error" << name
                                 << "on the connection it was called on";
    connectionServing(target, message).send(message.createErrorReply(name, text));
}

void warnUnusable(const QDBusMessage& message, const QString& problem)
{
    qCWarning(lcVesko).noquote() << logged(problem) << "- answering" << message.member() << "on" << logged(message.path())
                                 << "with" << failedName();
}

int refuseCall(const AbstractService* service, int code, const QString& text)
{
    CallFrame* frame = CallFrame::current();
    if (frame && frame->service == service)
        frame->errorText = text;
    return code;
}

PendingCallPrivate* takeCurrentCall(AbstractService* service)
{
    CallFrame* frame = CallFrame::current();
    if (!frame || frame->service != service) {
        qCWarning(lcVesko).noquote() << "delayCurrentCall() on" << logged(service->getObjectPath())
                                     << "outside an operation forwarded to it; the handle answers nothing";
        return nullptr;
    }
    if (!frame->taken) {
        if (frame->message.isDelayedReply()) {
            qCWarning(lcVesko).noquote() << "delayCurrentCall() on" << logged(service->getObjectPath()) << "for"
                                         << frame->message.member()
                                         << "after its reply was delayed by other means; the handle answers nothing";
            return nullptr;
        }
        frame->message.setDelayedReply(true);
        frame->taken = new PendingCallPrivate(frame->connection, frame->message, frame->text, frame->shape);
        if (frame->completion)
            frame->taken->completion = *frame->completion;
        frame->taken->owner = service;
        AbstractServicePrivate::get(service)->owed.append(frame->taken.data());
        ++owedCalls;
        // A call that reached a service which has gone meanwhile.
        if (goneError(service))
            answerOwedCallsLater(service);
    }
    return frame->taken.data();
}

const QDBusConnection& replyConnection(const AbstractService* service, const QDBusConnection& fallback)
{
    const CallFrame* frame = CallFrame::runningOn(service);
    return frame ? frame->connection : fallback;
}

void deleteOnceIdle(AbstractService* service)
{
    if (!CallFrame::isRunningOn(service)) {
        service->deleteLater();
        return;
    }
    if (!awaitingDeletion.contains(service))
        awaitingDeletion.append(service);
}

void answerOwedCallsLater(AbstractService* service)
{
    if (owedCalls == 0)
        return;
    QMetaObject::invokeMethod(
        service, [service]() { answerOwedCalls(service, nullptr); }, Qt::QueuedConnection);
}

void abandonOwedCalls(AbstractService* service)
{
    if (owedCalls != 0)
        answerOwedCalls(service, service);
}

PendingCall::PendingCall() = default;
PendingCall::PendingCall(const PendingCall& other) = default;
PendingCall::PendingCall(PendingCall&& other) noexcept = default;
PendingCall& PendingCall::operator=(const PendingCall& other) = default;
PendingCall& PendingCall::operator=(PendingCall&& other) noexcept = default;
PendingCall::~PendingCall() = default;

PendingCall::PendingCall(PendingCallPrivate* d)
    : d(d)
{
}

bool PendingCall::isValid() const
{
    return d;
}

bool PendingCall::isAnswered() const
{
    // A handle without a call counts as answered, since there is nothing left to send.
    return !d || d->answered;
}

bool PendingCall::finishWith(const QVariantList& results)
{
    if (!d) {
        qCWarning(lcVesko) << "finish() on a handle that stands for no call; nothing is sent";
        return false;
    }
    if (d->answered) {
        d->warnAnsweredTwice("finish()");
        return false;
    }
    const ReplyShape& shape = d->shape;
    bool typesMatch = results.size() == shape.types.size();
    // Lists of different length never enter the loop, which keeps the index valid in both. Types
    // must match exactly, without conversion: an int where a uint belongs is refused.
    for (int i = 0; typesMatch && i < results.size(); ++i)
        typesMatch = results.at(i).userType() == shape.types.at(i);
    if (!typesMatch) {
        const QString problem =
            QStringLiteral("The connection manager answered %1 with results of the types %2 where %3 belong")
                .arg(d->call.member(), typeNames(results), typeNames(shape.types));
        warnUnusable(d->call, problem);
        // Wrong results use up the call: send() marks it answered, so a second finish with correct
        // ones is turned down.
        d->send(d->call.createErrorReply(failedName(), problem));
        return false;
    }
    QVariantList arguments = results;
    // The completion works on a copy of the results, after their types were checked and before the
    // bus check, so that check sees what the completion made of them.
    if (d->completion) {
        if (const int code = d->completion(arguments)) {
            d->sendError(errorNameForReply(code), d->text);
            return false;
        }
    }
    const QString problem = shape.problem ? shape.problem(d->call, arguments) : QString();
    if (!problem.isEmpty()) {
        warnUnusable(d->call, problem);
        d->send(d->call.createErrorReply(failedName(), problem));
        return false;
    }
    // Appended last, so neither the type check nor the bus check sees the code: results (a, b) are
    // sent as (a, b, 0).
    if (shape.codeResult)
        arguments << uint(0);
    d->send(d->call.createReply(arguments));
    // True means the results were accepted, even if the caller asked for no reply and send() sent
    // nothing.
    return true;
}

bool PendingCall::fail(int code, const QString& message)
{
    if (!d) {
        qCWarning(lcVesko) << "fail() on a handle that stands for no call; nothing is sent";
        return false;
    }
    if (d->answered) {
        d->warnAnsweredTwice("fail()");
        return false;
    }
    // The text kept when the call was taken stands in for an empty message.
    d->sendError(errorNameForReply(code), message.isEmpty() ? d->text : message);
    return true;
}

} // namespace Server
