// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "presence-store.h"

#include "base-connection.h"
#include <telepathy-vesko/server/error-code.h>

#include <QHash>

#include <TelepathyQt/Constants>

namespace Server {

Tp::SimpleStatusSpecMap PresenceStore::defaultStatuses()
{
    Tp::SimpleStatusSpecMap statuses;
    statuses.insert(QStringLiteral("available"), {Tp::ConnectionPresenceTypeAvailable, true, true});
    statuses.insert(QStringLiteral("away"), {Tp::ConnectionPresenceTypeAway, true, true});
    statuses.insert(QStringLiteral("busy"), {Tp::ConnectionPresenceTypeBusy, true, true});
    statuses.insert(QStringLiteral("offline"), {Tp::ConnectionPresenceTypeOffline, false, false});
    statuses.insert(QStringLiteral("unknown"), {Tp::ConnectionPresenceTypeUnknown, false, false});
    return statuses;
}

namespace {

bool same(const Tp::SimplePresence& a, const Tp::SimplePresence& b)
{
    return a.type == b.type && a.status == b.status && a.statusMessage == b.statusMessage;
}

} // namespace

class PresenceStorePrivate
{
public:
    Tp::SimplePresence make(const QString& status, const QString& message) const
    {
        return Tp::SimplePresence{statuses.value(status).type, status, message};
    }

    void announce(uint contact, const Tp::SimplePresence& presence)
    {
        if (connection->status() == Tp::ConnectionStatusConnected)
            emit connection->PresencesChanged(Tp::SimpleContactPresences{{{contact, presence}}});
    }

    BaseConnection* connection;
    Tp::SimpleStatusSpecMap statuses;
    Tp::SimplePresence self;
    QHash<uint, Tp::SimplePresence> contacts;
};

PresenceStore::PresenceStore(BaseConnection* connection, const Tp::SimpleStatusSpecMap& statuses)
    : d(new PresenceStorePrivate)
{
    d->connection = connection;
    d->statuses = statuses.isEmpty() ? defaultStatuses() : statuses;
    // The first status the user may set, until SetPresence() asks for another.
    for (auto it = d->statuses.constBegin(); it != d->statuses.constEnd(); ++it) {
        if (it->maySetOnSelf && it->type == Tp::ConnectionPresenceTypeAvailable) {
            d->self = d->make(it.key(), QString());
            break;
        }
    }
    QObject::connect(connection, &BaseConnection::StatusChanged, connection, [this](uint status) {
        if (status == Tp::ConnectionStatusConnected)
            d->announce(d->connection->selfHandle(), d->self);
    });
}

PresenceStore::~PresenceStore() = default;

void PresenceStore::setPresence(uint contact, const QString& status, const QString& message)
{
    if (!d->statuses.contains(status) || !d->connection->handles().isValid(Tp::HandleTypeContact, contact))
        return;
    const Tp::SimplePresence presence = d->make(status, message);
    if (contact == d->connection->selfHandle()) {
        if (same(d->self, presence))
            return;
        d->self = presence;
    } else {
        auto found = d->contacts.find(contact);
        if (found != d->contacts.end() && same(*found, presence))
            return;
        d->contacts.insert(contact, presence);
    }
    d->announce(contact, presence);
}

Tp::SimplePresence PresenceStore::presence(uint contact) const
{
    if (contact == d->connection->selfHandle()) {
        if (d->connection->status() != Tp::ConnectionStatusConnected)
            return Tp::SimplePresence{Tp::ConnectionPresenceTypeOffline, QStringLiteral("offline"), QString()};
        return d->self;
    }
    auto found = d->contacts.constFind(contact);
    if (found != d->contacts.constEnd())
        return *found;
    return Tp::SimplePresence{Tp::ConnectionPresenceTypeUnknown, QStringLiteral("unknown"), QString()};
}

Tp::SimpleStatusSpecMap PresenceStore::statuses()
{
    return d->statuses;
}

int PresenceStore::SetPresence(const QString& Status, const QString& Status_Message)
{
    if (!d->statuses.value(Status).maySetOnSelf)
        return ErrorCode::InvalidArgument;
    const Tp::SimplePresence presence = d->make(Status, Status_Message);
    if (same(d->self, presence))
        return 0;
    d->self = presence;
    d->announce(d->connection->selfHandle(), presence);
    return 0;
}

int PresenceStore::GetPresences(const Tp::UIntList& Contacts, Tp::SimpleContactPresences& Presence)
{
    if (!d->connection->handles().areValid(Tp::HandleTypeContact, Contacts))
        return ErrorCode::InvalidHandle;
    for (uint contact : Contacts)
        Presence.insert(contact, presence(contact));
    return 0;
}

} // namespace Server
