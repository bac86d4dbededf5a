// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#ifndef TELEPATHY_VESKO_BASE_AVATAR_STORE_H
#define TELEPATHY_VESKO_BASE_AVATAR_STORE_H

#include <telepathy-vesko/server/abstract-connection-interface-avatars.h>

#include <QByteArray>

#include <memory>

namespace Server {

class BaseConnection;
class AvatarStorePrivate;

/**
 * The pictures of a BaseConnection's user and contacts, for the Avatars
 * interface.
 *
 * A BaseConnection subclass derives from this class as well and hands
 * itself to its constructor (as with PresenceStore); it sets a contact's
 * picture, or only its token, with setAvatar() as the network reports it,
 * and the store sends AvatarUpdated, and AvatarRetrieved when a client asks
 * for the picture. Clients may set and clear the user's own picture (PNG or
 * JPEG); its token is the picture's SHA-1 in hex.
 *
 * @ingroup base
 */
class TELEPATHY_VESKO_EXPORT AvatarStore : public AbstractConnectionInterfaceAvatars
{
public:
    /** Pictures for @p connection. */
    explicit AvatarStore(BaseConnection* connection);
    ~AvatarStore() override;
    AvatarStore(const AvatarStore&) = delete;
    AvatarStore& operator=(const AvatarStore&) = delete;

    /**
     * Sets the picture of @p contact: its @p token (empty: no picture) and,
     * where known, the picture itself and its MIME type. Announced when the
     * token changes; an unknown contact changes nothing.
     */
    void setAvatar(uint contact, const QString& token, const QByteArray& avatar = QByteArray(),
                   const QString& mimeType = QString());
    /** The token of @p contact's picture; empty when it has none or none is known. */
    QString avatarToken(uint contact) const;

    /** image/png and image/jpeg. */
    QStringList supportedAvatarMimeTypes() override;
    /** The tokens known for @p Contacts; InvalidHandle (422) for a handle that is no contact. */
    int GetKnownAvatarTokens(const Tp::UIntList& Contacts, Tp::AvatarTokenMap& Tokens) override;
    /** Emits AvatarRetrieved for each of @p Contacts whose picture is known; InvalidHandle (422) as above. */
    int RequestAvatars(const Tp::UIntList& Contacts) override;
    /** Sets the user's picture; InvalidArgument (428) for another MIME type. */
    int SetAvatar(const QByteArray& Avatar, const QString& MIME_Type, QString& Token) override;
    /** Removes the user's picture. */
    int ClearAvatar() override;

private:
    std::unique_ptr<AvatarStorePrivate> const d;
};

} // namespace Server

#endif
