#include "adaptor-support-p.h"

#include <telepathy-vesko/server/logging-p.h>

namespace Server {

void checkForError(QObject* adaptor, int code, const QDBusMessage& message, const QString& text)
{
    AbstractService* service = qobject_cast<AbstractService*>(adaptor->parent());
    if (!service) {
        if (code != 0) {
            qCWarning(lcVesko).noquote() << adaptor->metaObject()->className()
                                         << "is not a child of a service; it cannot send the error reply for" << text;
        }
        return;
    }
    service->checkForError(code, message, text);
}

bool refuseArguments(QObject* adaptor, const QDBusMessage& message)
{
    if (message.signature().isEmpty())
        return false;
    // Code 16 is the D-Bus module's UnknownMethod, the answer it gives itself
    // to a call whose signature no slot takes.
    checkForError(adaptor, 16, message,
                  QStringLiteral("No such method '%1' in interface '%2' at object path '%3' (signature '%4')")
                      .arg(message.member(), message.interface(), message.path(), message.signature()));
    return true;
}

void sendErrorReply(QObject* adaptor, const QDBusMessage& message, const QString& name, const QString& text)
{
    AbstractService* service = qobject_cast<AbstractService*>(adaptor->parent());
    if (!service) {
        qCWarning(lcVesko).noquote() << adaptor->metaObject()->className()
                                     << "is not a child of a service; it cannot send the error reply for" << text;
        return;
    }
    qCDebug(lcVesko).noquote() << "Forwarded" << text << "on" << service->getObjectPath() << "- error" << name;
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
            + QLatin1String(member) << "on" << (service ? service->getObjectPath() : QString());
}

} // namespace Server
