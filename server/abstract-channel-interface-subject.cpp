// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "abstract-channel-interface-subject.h"

#include "abstract-service.h"
#include "error-code.h"
#include "service-signals-p.h"

#include <QVariantMap>

#include <limits>

namespace Server {

AbstractChannelInterfaceSubject::~AbstractChannelInterfaceSubject() = default;

QString AbstractChannelInterfaceSubject::actor()
{
    return QString();
}

uint AbstractChannelInterfaceSubject::actorHandle()
{
    return 0;
}

qlonglong AbstractChannelInterfaceSubject::timestamp()
{
    return std::numeric_limits<qlonglong>::max();
}

bool AbstractChannelInterfaceSubject::canSet()
{
    return false;
}

int AbstractChannelInterfaceSubject::SetSubject(const QString&)
{
    return ErrorCode::NotImplemented;
}

void AbstractChannelInterfaceSubject::notifySubjectChanged(const QStringList& properties)
{
    const QStringList names = properties.isEmpty()
        ? QStringList{QStringLiteral("Subject"), QStringLiteral("Actor"), QStringLiteral("ActorHandle"),
                      QStringLiteral("Timestamp"), QStringLiteral("CanSet")}
        : properties;
    QVariantMap changed;
    for (const QString& name : names) {
        if (name == QLatin1String("Subject"))
            changed.insert(name, subject());
        else if (name == QLatin1String("Actor"))
            changed.insert(name, actor());
        else if (name == QLatin1String("ActorHandle"))
            changed.insert(name, actorHandle());
        else if (name == QLatin1String("Timestamp"))
            changed.insert(name, timestamp());
        else if (name == QLatin1String("CanSet"))
            changed.insert(name, canSet());
    }
    const auto* service = dynamic_cast<const AbstractService*>(this);
    if (!service || changed.isEmpty())
        return;
    sendServiceSignal(service, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("PropertiesChanged"),
                      {QStringLiteral("org.freedesktop.Telepathy.Channel.Interface.Subject2"), changed, QStringList()});
}

} // namespace Server
