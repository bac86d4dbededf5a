// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#ifndef TELEPATHY_VESKO_SERVER_PENDING_CALL_P_H
#define TELEPATHY_VESKO_SERVER_PENDING_CALL_P_H

#include <telepathy-vesko/server/pending-call.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QSharedData>
#include <QVector>

#include <functional>

namespace Server {

class AbstractService;

// What one adaptor method answers with, the same for all its calls: the
// meta-types of the results in reply order, the check that the bus can
// carry them (an empty text when it can), and whether the reply ends with
// the operation's code, as the methods that return their code do.
struct ReplyShape
{
    QVector<int> types;
    QString (*problem)(const QDBusMessage& call, const QVariantList& results);
    bool codeResult;
};

// Completes the results a delayed call is answered with, as the adaptor
// completes an immediate answer; a non-zero code fails the call instead.
using Completion = std::function<int(QVariantList& results)>;

// One call while its operation runs. Frames nest: an operation that runs
// an event loop may have further calls delivered meanwhile, each with a
// frame of its own, and the outer one is current again once they are done.
class CallFrame
{
public:
    CallFrame(const QObject* target, AbstractService* service, const QDBusMessage& message, const QString& text,
              const ReplyShape& shape, const Completion* completion = nullptr);
    ~CallFrame();
    CallFrame(const CallFrame&) = delete;
    CallFrame& operator=(const CallFrame&) = delete;

    static CallFrame* current();

    // Answers the call for what its operation returned, except a success
    // answered at once: true when nothing more is to be sent, false when
    // the D-Bus module is to reply with the results unless refuse() is
    // called first.
    bool answered(int code);
    // Answers a success whose results the bus cannot carry with an error.
    void refuse(const QString& problem);

    // Whether a call is running on @p object or on an object below it.
    static bool isRunningOn(const QObject* object);
    // The innermost call running on @p service, or null.
    static CallFrame* runningOn(const AbstractService* service);

    const QObject* const target; // the adaptor's parent
    AbstractService* const service; // the same, when it is a service
    // The bus connection the call arrived on: its replies go there, even
    // when the service leaves the bus while the call runs.
    const QDBusConnection connection;
    const QDBusMessage& message;
    const QString& text;
    const ReplyShape& shape;
    const Completion* const completion;
    QExplicitlySharedDataPointer<PendingCallPrivate> taken;
    // The message of the error reply for a non-zero code, when the
    // operation said what was wrong (refuseCall()); else @p text.
    QString errorText;

private:
    CallFrame* const m_outer;
};

class PendingCallPrivate : public QSharedData
{
public:
    PendingCallPrivate(const QDBusConnection& connection, const QDBusMessage& call, const QString& text,
                       const ReplyShape& shape);
    ~PendingCallPrivate();

    // Sends @p reply unless the caller asked for none; the call is answered.
    void send(const QDBusMessage& reply);
    void sendError(const QString& name, const QString& message);
    // Says that the call was answered before and nothing is sent.
    void warnAnsweredTwice(const char* how) const;
    // The call is answered: the service it was taken on owes it no more.
    void setAnswered();
    // The service it was taken on owes it no more.
    void detach();
    // Answers with @p error (Disconnected or Cancelled) for a service that went.
    void answerGone(int error);

    QDBusConnection connection;
    QDBusMessage call;
    QString text;
    const ReplyShape& shape;
    Completion completion;
    bool answered = false;
    // The service that owes the answer, while it does.
    AbstractService* owner = nullptr;
    // Answered by the library because its service went, not by the program.
    bool abandoned = false;
};

// Returns @p code, for @p service's operation to fail with, and gives the
// error reply of the call it is running @p text as its message; a call made
// outside an adaptor (no such call) just gets the code.
int refuseCall(const AbstractService* service, int code, const QString& text);

// The call whose operation @p service runs, now delayed, to be answered on
// the connection it arrived on; null, with a warning, when there is none to
// take.
PendingCallPrivate* takeCurrentCall(AbstractService* service);

// The connection a reply of @p service goes out on: the one its running
// call arrived on, or @p fallback (the service's own) outside a call.
const QDBusConnection& replyConnection(const AbstractService* service, const QDBusConnection& fallback);

// AbstractService::deleteWhenIdle().
void deleteOnceIdle(AbstractService* service);

// Answers, once control returns to the event loop, the delayed calls still
// owed by @p service, which has left the bus, and by the services below it:
// those on a connection or below it get Disconnected, those on a channel
// Cancelled. An operation that ends its own call right after leaving (a
// delayed Close that emits Closed, then answers) still answers it itself.
void answerOwedCallsLater(AbstractService* service);

// For a service being destroyed: answers at once what it and the services
// below it still owe, as answerOwedCallsLater() does; the calls of other
// services below it are left to their handles.
void abandonOwedCalls(AbstractService* service);

// The connection @p target (an adaptor's parent that is no service) was
// called on, found among the connections of the services above it and the
// session bus; a disconnected one when none has @p target at the path.
QDBusConnection connectionServing(const QObject* target, const QDBusMessage& message);

// The error reply of a failed call whose adaptor's parent @p target is no
// service, so that it fails all the same.
void answerWithoutService(const QObject* target, const QString& name, const QDBusMessage& message,
                          const QString& text);

// The warning for a success whose results the bus cannot carry.
void warnUnusable(const QDBusMessage& message, const QString& problem);

} // namespace Server

#endif
