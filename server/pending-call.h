// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#ifndef TELEPATHY_VESKO_SERVER_PENDING_CALL_H
#define TELEPATHY_VESKO_SERVER_PENDING_CALL_H

#include <telepathy-vesko/telepathy-vesko-export.h>

#include <QExplicitlySharedDataPointer>
#include <QString>
#include <QVariant>
#include <QVariantList>

namespace Server {

class PendingCallPrivate;

/**
 * A D-Bus call that its operation answers later.
 *
 * An operation that can only answer once the network has (an account to
 * check, a room to join, an identifier to look up) takes its call with
 * AbstractService::delayCurrentCall(), keeps the handle, returns 0, and
 * later answers exactly once: with finish(), giving the results the
 * operation would have filled in, in the same order and of the same types,
 * or with fail() and an error code.
 * @code
 * int MyConnection::RequestHandles(uint type, const QStringList& ids, Tp::UIntList&)
 * {
 *     if (type != Tp::HandleTypeContact)
 *         return Server::ErrorCode::NotImplemented;
 *     Server::PendingCall call = delayCurrentCall();
 *     m_server->lookUp(ids, [call](bool found, const Tp::UIntList& handles) mutable {
 *         found ? call.finish(handles) : call.fail(Server::ErrorCode::InvalidHandle);
 *     });
 *     return 0;
 * }
 * @endcode
 *
 * Copies stand for the same call. However the program behaves, the caller
 * gets one answer: a second answer sends nothing and logs a warning, and
 * when the last copy goes away unanswered the caller receives the error
 * org.freedesktop.DBus.Error.Failed. A call still unanswered when its
 * service goes is answered by the library: when a connection leaves the bus
 * (AbstractService::leaveBus(), as a disconnected BaseConnection does), its
 * calls and those of its channels get
 * org.freedesktop.Telepathy.Error.Disconnected once control returns to the
 * event loop; when a channel leaves, its calls get
 * org.freedesktop.Telepathy.Error.Cancelled. A service destroyed without
 * leaving answers so at once for the handles still held elsewhere. An
 * answer the program gives afterwards sends nothing. A caller that asked
 * for no reply gets none, and one that has left the bus is no fault.
 *
 * @ingroup core
 */
class TELEPATHY_VESKO_EXPORT PendingCall
{
public:
    /** A handle that stands for no call; answering it does nothing. */
    PendingCall();
    /** Another handle for the same call. */
    PendingCall(const PendingCall& other);
    /** Takes over @p other's call; @p other stands for none afterwards. */
    PendingCall(PendingCall&& other) noexcept;
    /** Lets go of the call held so far, then stands for @p other's. */
    PendingCall& operator=(const PendingCall& other);
    /** Lets go of the call held so far, then takes over @p other's. */
    PendingCall& operator=(PendingCall&& other) noexcept;
    /** When this was the last handle of an unanswered call, answers it with an error. */
    ~PendingCall();

    /** Whether this handle stands for a call. */
    bool isValid() const;
    /** Whether the call has had its answer (always true for an invalid handle). */
    bool isAnswered() const;

    /**
     * Answers with the operation's results: the values it would have put
     * into its out-arguments, in their order and of exactly their types
     * (e.g. Tp::UIntList, not QList<uint>). Results of other types, or ones
     * the bus cannot carry (an empty object path, an invalid variant), are
     * answered with org.freedesktop.DBus.Error.Failed and a warning instead.
     * Returns whether the results went out.
     */
    template <typename... Results>
    bool finish(const Results&... results)
    {
        return finishWith(QVariantList{QVariant::fromValue(results)...});
    }

    /** finish() with the results already in variants, for generic code. */
    bool finishWith(const QVariantList& results);

    /**
     * Answers with the error for @p code, named as the error replies of
     * failed operations are, carrying @p message, or the method's own text
     * when it is empty. Returns whether this answered the call.
     */
    bool fail(int code, const QString& message = QString());

private:
    friend class AbstractService;
    explicit PendingCall(PendingCallPrivate* d);

    QExplicitlySharedDataPointer<PendingCallPrivate> d;
};

} // namespace Server

#endif
