// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#ifndef TELEPATHY_VESKO_BASE_BASE_PASSWORD_CHANNEL_H
#define TELEPATHY_VESKO_BASE_BASE_PASSWORD_CHANNEL_H

#include <telepathy-vesko/server/abstract-channel.h>
#include <telepathy-vesko/server/abstract-channel-interface-sasl-authentication.h>
#include <telepathy-vesko/server/abstract-channel-type-server-authentication.h>
#include <telepathy-vesko/server/error-code.h>

#include <QVariantMap>

#include <memory>

namespace Server {

class BaseConnection;
class BasePasswordChannelPrivate;

/**
 * Asks the user for the account's password: a ServerAuthentication channel
 * with SASLAuthentication and the one mechanism X-TELEPATHY-PASSWORD, which
 * Mission Control hands to an authentication handler (Polari's prompt,
 * KDE's ktp-auth-handler, Empathy's dialog).
 *
 * Open it with BaseConnection::requestPassword() while connecting. The
 * handler's password arrives through passwordProvided(); try it with the
 * server and report the outcome with acceptPassword() or rejectPassword().
 * Once the handler confirms (AcceptSASL), succeeded() tells the connection
 * to go on: set the status to Connected then.
 *
 * @code
 * void MyConnection::connectToNetwork()
 * {
 *     QPointer<Server::BasePasswordChannel> prompt = requestPassword();
 *     connect(prompt, &Server::BasePasswordChannel::passwordProvided, this, [this, prompt](const QString& password) {
 *         m_server->logIn(password, [prompt](bool ok) {
 *             if (prompt) // the handler may have closed it meanwhile
 *                 ok ? prompt->acceptPassword() : prompt->rejectPassword();
 *         });
 *     });
 *     connect(prompt, &Server::BasePasswordChannel::succeeded, this, [this]() {
 *         setStatus(Tp::ConnectionStatusConnected, Tp::ConnectionStatusReasonRequested);
 *     });
 * }
 * @endcode
 *
 * The status follows the Telepathy rules: the handler's
 * StartMechanismWithData makes it In_Progress, acceptPassword()
 * Server_Succeeded, the handler's AcceptSASL Succeeded; rejectPassword()
 * makes it Server_Failed, the handler's AbortSASL Client_Failed. After a
 * failure the handler may try again when canTryAgain() is true (false
 * unless set); otherwise, or when the channel is closed before Succeeded,
 * failed() tells why the login cannot succeed, and the connection
 * disconnects with that error and reason. Calls that the status does not
 * allow fail with NotAvailable and a text saying why.
 *
 * The password is handed over once, in passwordProvided(), and the channel
 * keeps no copy: it never reaches a log, a property or an error text.
 *
 * Like every channel, it is deleted once closed (by the handler, or with
 * the connection): keep it in a QPointer across network round trips.
 *
 * @ingroup base
 */
class TELEPATHY_VESKO_EXPORT BasePasswordChannel : public AbstractChannel,
                                                   public AbstractChannelTypeServerAuthentication,
                                                   public AbstractChannelInterfaceSASLAuthentication
{
    Q_OBJECT

public:
    /**
     * A password prompt of @p connection, its parent, for its self contact
     * (the AuthorizationIdentity unless set). Creates the adaptors of the
     * type and the interface; requestPassword() starts and announces it.
     */
    explicit BasePasswordChannel(BaseConnection* connection);
    ~BasePasswordChannel() override;

    /** The connection the channel belongs to. */
    BaseConnection* connection() const;

    /** Sets CanTryAgain: a failed password may be followed by another. Before the channel is announced. */
    void setCanTryAgain(bool canTryAgain);
    /** Sets MaySaveResponse (true unless set): whether the handler may store the password. Before the channel is announced. */
    void setMaySaveResponse(bool maySaveResponse);
    /** Sets AuthorizationIdentity (the self contact's identifier unless set). Before the channel is announced. */
    void setAuthorizationIdentity(const QString& identity);
    /** Sets DefaultUsername (empty unless set). Before the channel is announced. */
    void setDefaultUsername(const QString& username);
    /** Sets DefaultRealm (empty unless set). Before the channel is announced. */
    void setDefaultRealm(const QString& realm);

    /**
     * The server accepted the password of the last passwordProvided(): the
     * status becomes Server_Succeeded and the handler is asked to confirm.
     * Returns false, changing nothing, unless a password is being tried
     * (the handler may have aborted meanwhile).
     */
    bool acceptPassword();
    /**
     * The server refused the password of the last passwordProvided(): the
     * status becomes Server_Failed with @p error (an error code;
     * AuthenticationFailed unless given) and @p details (as those of
     * ConnectionError, e.g. "server-message"; never put the password
     * there). Without canTryAgain(), failed() follows. Returns false,
     * changing nothing, unless a password is being tried.
     */
    bool rejectPassword(int error = ErrorCode::AuthenticationFailed, const QVariantMap& details = QVariantMap());

    /** The properties that never change, by fully qualified name, as clients get them with the channel. */
    QVariantMap immutableProperties() override;

    // org.freedesktop.Telepathy.Channel
    /** org.freedesktop.Telepathy.Channel.Type.ServerAuthentication. */
    QString channelType() override;
    /** 0: the connection manager opened the channel. */
    uint initiatorHandle() override;
    /** Empty. */
    QString initiatorID() override;
    /** False: the channel cannot be requested. */
    bool requested() override;
    /** 0: no target. */
    uint targetHandle() override;
    /** Tp::HandleTypeNone. */
    uint targetHandleType() override;
    /** Empty. */
    QString targetID() override;
    /**
     * Emits Closed(); before Succeeded, failed() follows (the handler gave
     * up, or there is none), unless the connection is disconnected.
     */
    int Close() override;
    /** channelType(). */
    QString GetChannelType() override;
    /** No target: both 0. */
    void GetHandle(uint& Target_Handle_Type, uint& Target_Handle) override;

    // org.freedesktop.Telepathy.Channel.Type.ServerAuthentication
    /** org.freedesktop.Telepathy.Channel.Interface.SASLAuthentication. */
    QString authenticationMethod() override;

    // org.freedesktop.Telepathy.Channel.Interface.SASLAuthentication
    /** X-TELEPATHY-PASSWORD. */
    QStringList availableMechanisms() override;
    /** As set with setCanTryAgain(). */
    bool canTryAgain() override;
    /** The current Tp::SASLStatus. */
    uint saslStatus() override;
    /** The error of the last failure while the status is a failed one; otherwise empty. */
    QString saslError() override;
    /** The details of the last failure while the status is a failed one; otherwise empty. */
    QVariantMap saslErrorDetails() override;
    /** As set with setAuthorizationIdentity(). */
    QString authorizationIdentity() override;
    /** As set with setDefaultUsername(). */
    QString defaultUsername() override;
    /** As set with setDefaultRealm(). */
    QString defaultRealm() override;
    /** As set with setMaySaveResponse(). */
    bool maySaveResponse() override;
    /** NotImplemented: X-TELEPATHY-PASSWORD sends the password with the start (StartMechanismWithData). */
    int StartMechanism(const QString& Mechanism) override;
    /** Takes the password: In_Progress, then passwordProvided(). */
    int StartMechanismWithData(const QString& Mechanism, const QByteArray& Initial_Data) override;
    /** NotAvailable: the password mechanism has no challenges. */
    int Respond(const QByteArray& Response_Data) override;
    /** From Server_Succeeded: Succeeded, then succeeded(). */
    int AcceptSASL() override;
    /** Client_Failed with Cancelled (User_Abort) or ServiceConfused (Invalid_Challenge). */
    int AbortSASL(uint Reason, const QString& Debug_Message) override;

Q_SIGNALS:
    /**
     * The handler gave the user's @p password: try it with the server, then
     * call acceptPassword() or rejectPassword(). Keep it no longer than the
     * login needs.
     */
    void passwordProvided(const QString& password);
    /** The handler confirmed the accepted password: the status is Succeeded and the connection may go on. */
    void succeeded();
    /**
     * The login through this channel cannot succeed any more: @p error (a
     * D-Bus error name, e.g. org.freedesktop.Telepathy.Error.AuthenticationFailed),
     * @p reason (the Tp::ConnectionStatusReason to disconnect with) and
     * @p details for Connection.ConnectionError. Emitted once at most.
     */
    void failed(const QString& error, uint reason, const QVariantMap& details);
    /** The status changed (relayed as the D-Bus signal). */
    void SASLStatusChanged(uint Status, const QString& Reason, const QVariantMap& Details);
    /** A challenge from the server (relayed as the D-Bus signal); the password mechanism sends none. */
    void NewChallenge(const QByteArray& Challenge_Data);

private:
    friend class BasePasswordChannelPrivate;
    std::unique_ptr<BasePasswordChannelPrivate> const d;
};

} // namespace Server

#endif
