// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "debug-adaptor.h"

#include "adaptor-support-p.h"

#include <telepathy-vesko/server/debug-service.h>

namespace Server {

// Nothing yet: the private part is there for what a later version keeps.
class DebugAdaptorPrivate
{
};

namespace {

DebugService* service(const QObject* adaptor)
{
    return static_cast<DebugService*>(adaptor->parent());
}

} // namespace

DebugAdaptor::DebugAdaptor(QObject* parent)
    : QDBusAbstractAdaptor(parent)
{
    relaySignals(this);
}

DebugAdaptor::~DebugAdaptor() = default;

bool DebugAdaptor::isEnabled() const
{
    return service(this)->isEnabled();
}

void DebugAdaptor::setEnabled(bool enabled)
{
    service(this)->setEnabled(enabled);
}

Tp::DebugMessageList DebugAdaptor::GetMessages(const QDBusMessage& message)
{
    Tp::DebugMessageList messages;
    if (refuseArguments(this, message))
        return messages;
    forward(this, message, QStringLiteral("Tp::DebugMessageList Server::DebugAdaptor::GetMessages(const QDBusMessage&)"),
            [&] { return service(this)->GetMessages(messages); }, messages);
    return messages;
}

} // namespace Server
