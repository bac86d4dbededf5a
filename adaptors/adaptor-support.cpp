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

} // namespace Server
