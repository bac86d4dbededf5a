#ifndef TELEPATHY_VESKO_ADAPTORS_ADAPTOR_SUPPORT_P_H
#define TELEPATHY_VESKO_ADAPTORS_ADAPTOR_SUPPORT_P_H

#include <telepathy-vesko/server/abstract-service.h>

#include <QDBusMessage>
#include <QObject>
#include <QtGlobal>

namespace Server {

// The interface class an adaptor of a channel type or channel interface
// forwards to. A parent that does not implement it is a wiring error of the
// program, reported at the first use as a fatal error naming @p function.
template <typename Interface>
Interface* interfaceOrFail(QObject* parent, const char* function, const char* interfaceName)
{
    Interface* found = dynamic_cast<Interface*>(parent);
    if (!found)
        qFatal("Error in %s: unable to get %s", function, interfaceName);
    return found;
}

// Passes an operation's error code to checkForError() of the service that
// owns @p adaptor (its parent).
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
