// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "subject-store.h"

#include "base-connection.h"
#include "base-text-channel.h"
#include "member-store.h"
#include <telepathy-vesko/server/error-code.h>

#include <TelepathyQt/Constants>

#include <limits>

namespace Server {

namespace {

const qlonglong unknownTime = std::numeric_limits<qlonglong>::max();

} // namespace

class SubjectStorePrivate
{
public:
    BaseTextChannel* channel = nullptr;
    QString subject;
    uint actor = 0;
    qlonglong timestamp = unknownTime;
    bool canSet = false;
};

SubjectStore::SubjectStore(BaseTextChannel* channel)
    : d(new SubjectStorePrivate)
{
    d->channel = channel;
}

SubjectStore::~SubjectStore() = default;

void SubjectStore::setSubject(const QString& subject, uint actor, const QDateTime& when)
{
    const qlonglong timestamp = when.isValid() ? when.toSecsSinceEpoch() : unknownTime;
    QStringList changed;
    if (subject != d->subject) {
        d->subject = subject;
        changed << QStringLiteral("Subject");
    }
    if (actor != d->actor) {
        d->actor = actor;
        changed << QStringLiteral("Actor") << QStringLiteral("ActorHandle");
    }
    if (timestamp != d->timestamp) {
        d->timestamp = timestamp;
        changed << QStringLiteral("Timestamp");
    }
    if (!changed.isEmpty())
        notifySubjectChanged(changed);
}

void SubjectStore::setCanSet(bool canSet)
{
    if (canSet == d->canSet)
        return;
    d->canSet = canSet;
    notifySubjectChanged({QStringLiteral("CanSet")});
}

QString SubjectStore::subject()
{
    return d->subject;
}

QString SubjectStore::actor()
{
    return d->channel->connection()->handles().identifier(Tp::HandleTypeContact, d->actor);
}

uint SubjectStore::actorHandle()
{
    return d->actor;
}

qlonglong SubjectStore::timestamp()
{
    return d->timestamp;
}

bool SubjectStore::canSet()
{
    return d->canSet;
}

int SubjectStore::SetSubject(const QString& Subject)
{
    if (!d->canSet)
        return ErrorCode::PermissionDenied;
    if (const int error = sendSubject(Subject))
        return error;
    auto* group = dynamic_cast<MemberStore*>(d->channel);
    setSubject(Subject, group && group->selfHandle() ? group->selfHandle() : d->channel->connection()->selfHandle());
    return 0;
}

int SubjectStore::sendSubject(const QString&)
{
    return ErrorCode::NotImplemented;
}

} // namespace Server
