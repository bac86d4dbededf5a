// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#ifndef VESKO_TESTS_PARENT_SERVICE_H
#define VESKO_TESTS_PARENT_SERVICE_H

#include <telepathy-vesko/server/abstract-service.h>

// Stands in for the connection a channel lives under: all a channel takes
// from its parent is the bus name and the object path, both ending in @p name.
class ParentService : public Server::AbstractService
{
    Q_OBJECT

public:
    explicit ParentService(const QString& name);

    QString getBusName() const override;
    QString getObjectPath() const override;
};

#endif
