// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#ifndef TELEPATHY_VESKO_ADAPTORS_ADAPTOR_SUPPORT_P_H
#define TELEPATHY_VESKO_ADAPTORS_ADAPTOR_SUPPORT_P_H

#include <telepathy-vesko/server/abstract-service.h>
#include <telepathy-vesko/server/pending-call-p.h>

#include <QDBusAbstractAdaptor>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QObject>
#include <QtGlobal>

#include <TelepathyQt/Types>

#include <typeinfo>
#include <utility>

namespace Server {

// What an adaptor's interface check found last (see interfaceOrFail()): the
// interface and the parent and dynamic type it was found for. Each adaptor
// that forwards to an interface class keeps one in its private part.
template <typename Interface>
struct InterfaceCheck
{
    const QObject* parent = nullptr;
    const std::type_info* type = nullptr;
    Interface* found = nullptr;
};

// The interface class an adaptor of a channel type or channel interface
// forwards to: its parent, by a run-time type check. A parent that does not
// implement the class is a wiring error of the program, reported at the
// first use as a fatal error naming @p function.
//
// The answer of the check depends only on the parent and on its dynamic type,
// which changes while the parent is being built and while it is being
// destroyed. The adaptor keeps the last answer in @p checked with the parent
// and type it was found for and checks again whenever either differs, so
// every use gets what the check would give at that moment: comparing the type
// costs a few instructions where the check walks the parent's class
// hierarchy. A parent whose interface part has already been destroyed no
// longer has the type that was kept.
template <typename Interface>
Interface* interfaceOrFail(QObject* parent, InterfaceCheck<Interface>& checked, const char* function,
                           const char* interfaceName)
{
    const std::type_info* type = parent ? &typeid(*parent) : nullptr;
    if (parent && parent == checked.parent && type == checked.type)
        return checked.found;
    Interface* found = dynamic_cast<Interface*>(parent);
    if (!found)
        qFatal("Error in %s: unable to get %s", function, interfaceName);
    checked.parent = parent;
    checked.type = type;
    checked.found = found;
    return found;
}

// Results that travel as a plain type but not every value of it is one
// the bus or the client can take.
struct BusNameResult
{
    const QString& value;
};
struct ConnectionStatusResult
{
    const uint& value;
};

// What is wrong with a result the bus is to carry, as the end of a
// sentence ("is an empty or invalid object path"); empty when nothing is.
template <typename T>
QString problemIn(const T&)
{
    return QString();
}
QString problemIn(const QDBusObjectPath& path);
QString problemIn(const QVariantMap& map);
QString problemIn(const Tp::QualifiedPropertyValueMap& map);
QString problemIn(const Tp::ContactAttributesMap& map);
QString problemIn(const Tp::MessagePartContentMap& map);
QString problemIn(const Tp::ParamSpecList& list);
QString busNameProblem(const QString& name);
QString connectionStatusProblem(uint status);

// How a result goes into the reply and is checked.
template <typename T>
struct ResultTraits
{
    using Wire = T;
    static const T& wire(const T& value) { return value; }
    static QString problem(const T& value) { return problemIn(value); }
};
template <>
struct ResultTraits<BusNameResult>
{
    using Wire = QString;
    static const QString& wire(const BusNameResult& result) { return result.value; }
    static QString problem(const QString& value) { return busNameProblem(value); }
};
template <>
struct ResultTraits<ConnectionStatusResult>
{
    using Wire = uint;
    static const uint& wire(const ConnectionStatusResult& result) { return result.value; }
    static QString problem(uint value) { return connectionStatusProblem(value); }
};

// The sentence for a caller and the log about result @p index (from 1).
QString unusableResult(const QDBusMessage& call, int index, const QString& problem);

template <typename... Results>
QString resultsProblem(const QDBusMessage& call, const typename ResultTraits<Results>::Wire&... values)
{
    QString found;
    int index = 0;
    const auto check = [&](const QString& problem) {
        ++index;
        if (found.isEmpty() && !problem.isEmpty())
            found = unusableResult(call, index, problem);
    };
    (check(ResultTraits<Results>::problem(values)), ...);
    Q_UNUSED(check)
    return found;
}

template <typename... Results, std::size_t... I>
QString listProblem(const QDBusMessage& call, const QVariantList& results, std::index_sequence<I...>)
{
    Q_UNUSED(results)
    return resultsProblem<Results...>(call, qvariant_cast<typename ResultTraits<Results>::Wire>(results.at(int(I)))...);
}

template <typename... Results>
QString listProblem(const QDBusMessage& call, const QVariantList& results)
{
    return listProblem<Results...>(call, results, std::index_sequence_for<Results...>());
}

template <bool CodeResult, typename... Results>
const ReplyShape& replyShape()
{
    static const ReplyShape shape{QVector<int>{qMetaTypeId<typename ResultTraits<Results>::Wire>()...},
                                &listProblem<Results...>, CodeResult};
    return shape;
}

inline AbstractService* serviceOf(const QObject* adaptor)
{
    return qobject_cast<AbstractService*>(adaptor->parent());
}

template <bool CodeResult, typename Operation, typename... Results>
int forwardCall(QObject* adaptor, const QDBusMessage& message, const QString& text, const Completion* completion,
                Operation&& operation, const Results&... results)
{
    CallFrame frame(adaptor->parent(), serviceOf(adaptor), message, text, replyShape<CodeResult, Results...>(),
                    completion);
    const int code = operation();
    if (!frame.answered(code)) {
        const QString problem = resultsProblem<Results...>(message, ResultTraits<Results>::wire(results)...);
        if (!problem.isEmpty())
            frame.refuse(problem);
    }
    return code;
}

// The one way adaptor methods answer. Runs @p operation (which returns an
// error code) with @p message as its service's current call, so that the
// operation may take it with AbstractService::delayCurrentCall(), then
// answers: nothing more when the call was taken, the error reply with
// @p text for a non-zero code, an error reply when the @p results (the
// operation's out-arguments, in reply order) cannot go on the bus, and
// otherwise leaves the reply with the results to the D-Bus module.
template <typename Operation, typename... Results>
int forward(QObject* adaptor, const QDBusMessage& message, const QString& text, Operation&& operation,
            const Results&... results)
{
    return forwardCall<false>(adaptor, message, text, nullptr, std::forward<Operation>(operation), results...);
}

// forward() for a method whose adaptor adds to the operation's results:
// @p completion does the same for the results of a delayed answer.
template <typename Operation, typename... Results>
int forwardCompleted(QObject* adaptor, const QDBusMessage& message, const QString& text,
                     const Completion& completion, Operation&& operation, const Results&... results)
{
    return forwardCall<false>(adaptor, message, text, &completion, std::forward<Operation>(operation), results...);
}

// forward() for the methods whose reply is their operation's code (0 on
// success) and which have no results besides.
template <typename Operation>
int forwardReturningCode(QObject* adaptor, const QDBusMessage& message, const QString& text, Operation&& operation)
{
    return forwardCall<true>(adaptor, message, text, nullptr, std::forward<Operation>(operation));
}

// Answers a method without an error code whose results the bus or the
// client cannot take with an error reply, as forward() does.
template <typename... Results>
void checkResults(QObject* adaptor, const QDBusMessage& message, const QString& text, const Results&... results)
{
    forward(adaptor, message, text, [] { return 0; }, results...);
}

// Turns on automatic relaying of signals for @p adaptor, as
// QDBusAbstractAdaptor::setAutoRelaySignals(true) does: each signal of the
// parent whose signature equals one of the adaptor's is connected to that
// adaptor signal, from the signals the parent's class has now. Which signals
// pair up is worked out once for each adaptor class and parent class, and
// the connections are then made by index; the D-Bus module's own switch
// matches every signal by its text, disconnecting it first, for each
// adaptor, which made it most of the cost of starting a channel. The
// switch still works on these connections.
//
// An adaptor whose parent is a service then sends its signals (relayed or
// its own) itself, on the service's bus connection at the object path the
// service is registered at: the D-Bus module's relaying, which it leaves,
// walks every object registered on the connection for each signal. Call it
// last in the constructor of every library adaptor.
void relaySignals(QDBusAbstractAdaptor* adaptor);

// Passes an operation's error code to checkForError() of the service that
// owns @p adaptor (its parent); an adaptor without one answers the error
// on the connection it was called on.
void checkForError(QObject* adaptor, int code, const QDBusMessage& message, const QString& text);

// The D-Bus module hands a call with any arguments to a slot whose only
// parameter is the message. Such a slot calls this first: a call that
// carries arguments is answered with the D-Bus module's own error for an
// unknown signature, and true tells the slot to forward nothing.
bool refuseArguments(QObject* adaptor, const QDBusMessage& message);

// Answers the call @p message with the error @p name and @p text, for
// errors that no error code names; the ordinary reply is suppressed as
// checkForError() does.
void sendErrorReply(QObject* adaptor, const QDBusMessage& message, const QString& name, const QString& text);

// The debug trace of a forwarded call or property read without an error
// path; checkForError() traces the others.
void traceForward(const QObject* adaptor, const char* member);

} // namespace Server

#endif
