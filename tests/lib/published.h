// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#ifndef VESKO_TESTS_PUBLISHED_H
#define VESKO_TESTS_PUBLISHED_H

#include "parent-service.h"

#include <telepathy-vesko/test/bus-test.h>

// A channel published under a parent of its own, so that every test can
// have a fresh bus name.
template <typename Channel>
struct Published
{
    explicit Published(const QString& name)
        : parent(name)
        , channel(new Channel(&parent))
    {
        channel->startService();
    }
    QString busName() const { return channel->getBusName(); }
    QString path() const { return channel->getObjectPath(); }
    QDBusMessage methodCall(const QString& interface, const QString& member) const
    {
        return QDBusMessage::createMethodCall(busName(), path(), interface, member);
    }
    // Made from BusTest::client(), waiting for the reply.
    QDBusMessage call(const QString& interface, const QString& member,
                      const QVariantList& arguments = QVariantList()) const
    {
        return VeskoTest::BusTest::call(busName(), path(), interface, member, arguments);
    }

    ParentService parent;
    Channel* channel;
};

#endif
