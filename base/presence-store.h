// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#ifndef TELEPATHY_VESKO_BASE_PRESENCE_STORE_H
#define TELEPATHY_VESKO_BASE_PRESENCE_STORE_H

#include <telepathy-vesko/server/abstract-connection-interface-simple-presence.h>

#include <memory>

namespace Server {

class BaseConnection;
class PresenceStorePrivate;

/**
 * The presences of a BaseConnection's user and contacts, for the
 * SimplePresence interface.
 *
 * A BaseConnection subclass derives from this class as well, hands itself to
 * its constructor, and sets the contacts' presences with setPresence() as
 * the network reports them; the store answers the interface and sends
 * PresencesChanged. The user's presence is what SetPresence() asked for,
 * published once connected and offline before.
 *
 * @code
 * class MyConnection : public Server::BaseConnection, public Server::PresenceStore
 * {
 * public:
 *     MyConnection(const QString& account, QObject* parent)
 *         : BaseConnection(QStringLiteral("mycm"), QStringLiteral("myproto"), Server::escapeName(account), parent)
 *         , PresenceStore(this)
 *     {
 *     }
 *
 * protected:
 *     Server::AbstractChannel* createChannel(const ChannelRequest& request, int& error) override;
 * };
 * @endcode
 *
 * @ingroup base
 */
class TELEPATHY_VESKO_EXPORT PresenceStore : public AbstractConnectionInterfaceSimplePresence
{
public:
    /**
     * Presences for @p connection, with @p statuses as the statuses known;
     * without them: available, away, busy (settable, with a message),
     * offline and unknown.
     */
    explicit PresenceStore(BaseConnection* connection,
                           const Tp::SimpleStatusSpecMap& statuses = Tp::SimpleStatusSpecMap());
    ~PresenceStore() override;
    PresenceStore(const PresenceStore&) = delete;
    PresenceStore& operator=(const PresenceStore&) = delete;

    /**
     * Sets the presence of @p contact to @p status (one of statuses()) with
     * @p message and announces it; an unknown status or contact, or the
     * presence it already has, changes nothing.
     */
    void setPresence(uint contact, const QString& status, const QString& message = QString());
    /** The presence of @p contact: unknown until set, the user's own offline until connected. */
    Tp::SimplePresence presence(uint contact) const;

    /**
     * The statuses a store has when given none: available, away, busy
     * (settable, with a message), offline and unknown; for a protocol's
     * definition of the same statuses.
     */
    static Tp::SimpleStatusSpecMap defaultStatuses();

    /** The statuses given at construction. */
    Tp::SimpleStatusSpecMap statuses() override;
    /** Records the user's presence, published now if connected, else once connected. */
    int SetPresence(const QString& Status, const QString& Status_Message) override;
    /** The presences of @p Contacts; InvalidHandle (422) for a handle that is no contact. */
    int GetPresences(const Tp::UIntList& Contacts, Tp::SimpleContactPresences& Presence) override;

private:
    std::unique_ptr<PresenceStorePrivate> const d;
};

} // namespace Server

#endif
