// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "parent-service.h"

ParentService::ParentService(const QString& name)
    : AbstractService(name, nullptr)
{
}

QString ParentService::getBusName() const
{
    return QStringLiteral("org.freedesktop.Telepathy.Connection.test.proto.") + getName();
}

QString ParentService::getObjectPath() const
{
    return QStringLiteral("/org/freedesktop/Telepathy/Connection/test/proto/") + getName();
}
