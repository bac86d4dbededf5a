// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "debug-service.h"

#include "debug-messages-p.h"

#include <telepathy-vesko/adaptors/debug-adaptor.h>

namespace Server {

class DebugServicePrivate
{
public:
    bool enabled = false;
};

DebugService::DebugService(AbstractService* manager)
    : AbstractService(QStringLiteral("debug"), manager)
    , d(new DebugServicePrivate)
{
    DebugMessages::instance()->addService(this);
}

DebugService::~DebugService()
{
    DebugMessages::instance()->removeService(this);
}

void DebugService::startService()
{
    if (!findChild<DebugAdaptor*>(QString(), Qt::FindDirectChildrenOnly))
        new DebugAdaptor(this);
    AbstractService::startService();
}

QString DebugService::getObjectPath() const
{
    return QStringLiteral("/org/freedesktop/Telepathy/debug");
}

QString DebugService::getBusName() const
{
    const auto* manager = qobject_cast<const AbstractService*>(parent());
    return manager ? manager->getBusName() : QString();
}

bool DebugService::isEnabled() const
{
    return d->enabled;
}

void DebugService::setEnabled(bool enabled)
{
    d->enabled = enabled;
}

int DebugService::maximumMessages()
{
    return DebugMessages::capacity;
}

int DebugService::GetMessages(Tp::DebugMessageList& messages)
{
    messages = DebugMessages::instance()->messages();
    return 0;
}

} // namespace Server
