// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#ifndef TELEPATHY_VESKO_BASE_SUBJECT_STORE_H
#define TELEPATHY_VESKO_BASE_SUBJECT_STORE_H

#include <telepathy-vesko/server/abstract-channel-interface-subject.h>

#include <QDateTime>

#include <memory>

namespace Server {

class BaseTextChannel;
class SubjectStorePrivate;

/**
 * The subject of a BaseTextChannel (a room's topic, usually), for the
 * Subject2 interface.
 *
 * A channel whose protocol has subjects derives from this class as well and
 * hands itself to its constructor; its startService() then exports the
 * interface. The connection manager sets the subject with setSubject() as
 * the network reports it, and says with setCanSet() whether the user may
 * change it; every change goes out as PropertiesChanged. A client's
 * SetSubject reaches sendSubject(); once that succeeded, the subject is the
 * new one, set by the user, now.
 *
 * @code
 * class MyRoom : public Server::BaseRoomChannel, public Server::SubjectStore
 * {
 * public:
 *     MyRoom(Server::BaseConnection* connection, uint room, bool requested)
 *         : BaseRoomChannel(connection, room, requested)
 *         , SubjectStore(this)
 *     {
 *     }
 *
 * protected:
 *     int sendMessage(const MessagePartList& message, uint flags, QString& token) override;
 *     int sendSubject(const QString& subject) override; // to the network
 * };
 * @endcode
 *
 * @ingroup base
 */
class TELEPATHY_VESKO_EXPORT SubjectStore : public AbstractChannelInterfaceSubject
{
public:
    /** The subject of @p channel, which derives from the store: empty, by nobody, at an unknown time, not settable. */
    explicit SubjectStore(BaseTextChannel* channel);
    ~SubjectStore() override;
    SubjectStore(const SubjectStore&) = delete;
    SubjectStore& operator=(const SubjectStore&) = delete;

    /**
     * Makes @p subject the subject, set by the contact @p actor (0: unknown)
     * at @p when (invalid: unknown; now unless given), and announces what
     * changed.
     */
    void setSubject(const QString& subject, uint actor = 0,
                    const QDateTime& when = QDateTime::currentDateTimeUtc());
    /** Whether the user may set the subject (the CanSet property), announced when it changes. */
    void setCanSet(bool canSet);

    /** The subject set last. */
    QString subject() override;
    /** The identifier of actorHandle(); empty when unknown. */
    QString actor() override;
    /** Who set the subject; 0 when unknown. */
    uint actorHandle() override;
    /** When the subject was set, in seconds since 1970; INT64_MAX when unknown. */
    qlonglong timestamp() override;
    /** What setCanSet() gave; false at first. */
    bool canSet() override;
    /**
     * PermissionDenied (414) unless canSet(); otherwise sends @p Subject
     * through sendSubject() and, on success, records it as set by the user
     * now and announces it.
     */
    int SetSubject(const QString& Subject) override;

protected:
    /**
     * Asks the network to make @p subject the subject; return 0 when it took
     * it, or an error code (PermissionDenied, NetworkError). NotImplemented
     * (411) by default.
     */
    virtual int sendSubject(const QString& subject);

private:
    std::unique_ptr<SubjectStorePrivate> d;
};

} // namespace Server

#endif
