// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "avatar-store.h"

#include "base-connection.h"
#include <telepathy-vesko/server/error-code.h>

#include <QCryptographicHash>
#include <QHash>

#include <TelepathyQt/Constants>

namespace Server {

namespace {

struct Avatar
{
    QString token;
    QByteArray data;
    QString mimeType;
};

} // namespace

class AvatarStorePrivate
{
public:
    BaseConnection* connection;
    QHash<uint, Avatar> avatars;
};

AvatarStore::AvatarStore(BaseConnection* connection)
    : d(new AvatarStorePrivate)
{
    d->connection = connection;
}

AvatarStore::~AvatarStore() = default;

void AvatarStore::setAvatar(uint contact, const QString& token, const QByteArray& avatar, const QString& mimeType)
{
    if (!d->connection->handles().isValid(Tp::HandleTypeContact, contact))
        return;
    auto found = d->avatars.constFind(contact);
    const bool changed = found == d->avatars.constEnd() || found->token != token;
    d->avatars.insert(contact, Avatar{token, avatar, mimeType});
    if (changed)
        emit d->connection->AvatarUpdated(contact, token);
}

QString AvatarStore::avatarToken(uint contact) const
{
    return d->avatars.value(contact).token;
}

QStringList AvatarStore::supportedAvatarMimeTypes()
{
    return {QStringLiteral("image/png"), QStringLiteral("image/jpeg")};
}

int AvatarStore::GetKnownAvatarTokens(const Tp::UIntList& Contacts, Tp::AvatarTokenMap& Tokens)
{
    if (!d->connection->handles().areValid(Tp::HandleTypeContact, Contacts))
        return ErrorCode::InvalidHandle;
    for (uint contact : Contacts) {
        auto found = d->avatars.constFind(contact);
        if (found != d->avatars.constEnd())
            Tokens.insert(contact, found->token);
    }
    return 0;
}

int AvatarStore::RequestAvatars(const Tp::UIntList& Contacts)
{
    if (!d->connection->handles().areValid(Tp::HandleTypeContact, Contacts))
        return ErrorCode::InvalidHandle;
    for (uint contact : Contacts) {
        auto found = d->avatars.constFind(contact);
        if (found != d->avatars.constEnd() && !found->data.isEmpty())
            emit d->connection->AvatarRetrieved(contact, found->token, found->data, found->mimeType);
    }
    return 0;
}

int AvatarStore::SetAvatar(const QByteArray& Avatar, const QString& MIME_Type, QString& Token)
{
    if (!supportedAvatarMimeTypes().contains(MIME_Type))
        return ErrorCode::InvalidArgument;
    Token = QString::fromLatin1(QCryptographicHash::hash(Avatar, QCryptographicHash::Sha1).toHex());
    setAvatar(d->connection->selfHandle(), Token, Avatar, MIME_Type);
    return 0;
}

int AvatarStore::ClearAvatar()
{
    setAvatar(d->connection->selfHandle(), QString());
    return 0;
}

} // namespace Server
