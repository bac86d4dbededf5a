// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#ifndef TELEPATHY_VESKO_SERVER_ABSTRACT_CONNECTION_INTERFACE_AVATARS_H
#define TELEPATHY_VESKO_SERVER_ABSTRACT_CONNECTION_INTERFACE_AVATARS_H

#include <telepathy-vesko/telepathy-vesko-export.h>

#include <QByteArray>
#include <QStringList>

#include <TelepathyQt/Types>

namespace Server {

/**
 * The operations of org.freedesktop.Telepathy.Connection.Interface.Avatars:
 * the contacts' pictures and the user's own.
 *
 * A connection derives from AbstractConnection first and from this class;
 * its startService() then exports the interface, lists it among the
 * connection's interfaces and adds the .../token contact attribute (from
 * GetKnownAvatarTokens()) to GetContactAttributes replies that ask for it.
 * The connection declares and emits AvatarUpdated(uint,QString) when a
 * contact's token changes and AvatarRetrieved(uint,QString,QByteArray,QString)
 * for each picture RequestAvatars() fetched.
 *
 * The requirement getters describe the pictures SetAvatar() accepts; their
 * defaults (no MIME type, no size limits) suit a connection that cannot
 * publish the user's picture.
 *
 * @ingroup interfaces
 */
class TELEPATHY_VESKO_EXPORT AbstractConnectionInterfaceAvatars
{
public:
    virtual ~AbstractConnectionInterfaceAvatars();

    /** MIME types SetAvatar() accepts, preferred first (property SupportedAvatarMIMETypes); empty by default. */
    virtual QStringList supportedAvatarMimeTypes();
    /** Property MinimumAvatarHeight in pixels; 0 by default. */
    virtual uint minimumAvatarHeight();
    /** Property MinimumAvatarWidth in pixels; 0 by default. */
    virtual uint minimumAvatarWidth();
    /** Property RecommendedAvatarHeight in pixels, 0 for no preference (the default). */
    virtual uint recommendedAvatarHeight();
    /** Property RecommendedAvatarWidth in pixels, 0 for no preference (the default). */
    virtual uint recommendedAvatarWidth();
    /** Property MaximumAvatarHeight in pixels, 0 for no limit (the default). */
    virtual uint maximumAvatarHeight();
    /** Property MaximumAvatarWidth in pixels, 0 for no limit (the default). */
    virtual uint maximumAvatarWidth();
    /** Property MaximumAvatarBytes, 0 for no limit (the default). */
    virtual uint maximumAvatarBytes();

    /**
     * Fills @p Tokens with the tokens known for @p Contacts: an empty token
     * for a contact known to have no picture, none for one not known yet.
     * The user's own token is always there once a picture was set or cleared.
     */
    virtual int GetKnownAvatarTokens(const Tp::UIntList& Contacts, Tp::AvatarTokenMap& Tokens) = 0;
    /** Starts fetching the pictures of @p Contacts; emit AvatarRetrieved for each one found. */
    virtual int RequestAvatars(const Tp::UIntList& Contacts) = 0;
    /**
     * Publishes @p Avatar as the user's picture and sets @p Token to its
     * token; emit AvatarUpdated for the self handle. The default fails with
     * NotImplemented (411).
     */
    virtual int SetAvatar(const QByteArray& Avatar, const QString& MIME_Type, QString& Token);
    /** Removes the user's picture; the default fails with NotImplemented (411). */
    virtual int ClearAvatar();
    /**
     * Adds the .../token attribute to the contacts of a GetContactAttributes
     * answer whose token is known: @p handles are the keys of @p attributes.
     * The default takes the tokens from GetKnownAvatarTokens(); override it
     * to write them straight in where rosters are large, and leave an
     * attribute the connection's GetContactAttributes put there.
     */
    virtual int avatarAttributes(const Tp::UIntList& handles, Tp::ContactAttributesMap& attributes);
};

} // namespace Server

#endif
