// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "base-password-channel.h"

#include "base-connection.h"
#include <telepathy-vesko/server/logging-p.h>
#include <telepathy-vesko/server/pending-call-p.h>
#include <telepathy-vesko/server/telepathy-error-string.h>

#include <telepathy-vesko/adaptors/channel-interface-sasl-authentication-adaptor.h>
#include <telepathy-vesko/adaptors/channel-type-server-authentication-adaptor.h>

#include <TelepathyQt/Constants>

namespace Server {

namespace {

const QString serverAuthenticationType = QStringLiteral("org.freedesktop.Telepathy.Channel.Type.ServerAuthentication");
const QString saslInterface = QStringLiteral("org.freedesktop.Telepathy.Channel.Interface.SASLAuthentication");
const QString passwordMechanism = QStringLiteral("X-TELEPATHY-PASSWORD");
const QString debugMessageKey = QStringLiteral("debug-message");

const char* statusName(uint status)
{
    static const char* const names[] = {"Not_Started", "In_Progress",   "Server_Succeeded", "Client_Accepted",
                                        "Succeeded",   "Server_Failed", "Client_Failed"};
    return status < sizeof(names) / sizeof(names[0]) ? names[status] : "unknown";
}

// The reason to disconnect with after a login failed with @p error, as
// Connection_Status_Reason pairs its reasons with errors.
uint reasonFor(const QString& error)
{
    const QString prefix = QStringLiteral("org.freedesktop.Telepathy.Error.");
    if (error == prefix + QLatin1String("AuthenticationFailed"))
        return Tp::ConnectionStatusReasonAuthenticationFailed;
    if (error == prefix + QLatin1String("Cancelled"))
        return Tp::ConnectionStatusReasonRequested;
    for (const char* network : {"NetworkError", "ConnectionRefused", "ConnectionFailed", "ConnectionLost",
                                "ServiceConfused"}) {
        if (error == prefix + QLatin1String(network))
            return Tp::ConnectionStatusReasonNetworkError;
    }
    if (error.startsWith(prefix + QLatin1String("Encryption")))
        return Tp::ConnectionStatusReasonEncryptionError;
    return Tp::ConnectionStatusReasonNoneSpecified;
}

// Overwrites the characters of a string this code owns alone.
void wipe(QString& secret)
{
    if (!secret.isDetached())
        return; // someone else keeps it: theirs to drop
    secret.fill(QChar(0));
    secret.clear();
}

} // namespace

class BasePasswordChannelPrivate
{
public:
    // Fails the current call with NotAvailable and a sentence that says what
    // the status allows.
    int refuseInStatus(const char* method, const char* allowed)
    {
        return refuseCall(q, ErrorCode::NotAvailable,
                          QStringLiteral("%1 is not available while SASLStatus is %2: %3")
                              .arg(QLatin1String(method), QLatin1String(statusName(status)), QLatin1String(allowed)));
    }

    bool canStart() const
    {
        return status == Tp::SASLStatusNotStarted
            || (canTryAgain && (status == Tp::SASLStatusServerFailed || status == Tp::SASLStatusClientFailed));
    }

    void setStatus(uint newStatus, const QString& newError = QString(), const QVariantMap& newDetails = QVariantMap())
    {
        status = newStatus;
        error = newError;
        details = newDetails;
        emit q->SASLStatusChanged(status, error, details);
    }

    // After a failure without a second try, or a close before Succeeded.
    void giveUp(const QString& why, const QVariantMap& failureDetails)
    {
        if (over)
            return;
        over = true;
        emit q->failed(why, reasonFor(why), failureDetails);
    }

    void failAttempt(uint failedStatus, const QString& why, const QVariantMap& failureDetails)
    {
        trying = false;
        setStatus(failedStatus, why, failureDetails);
        if (!canTryAgain)
            giveUp(why, failureDetails);
    }

    BasePasswordChannel* q = nullptr;
    BaseConnection* connection = nullptr;
    uint status = Tp::SASLStatusNotStarted;
    QString error;
    QVariantMap details;
    bool canTryAgain = false;
    bool maySaveResponse = true;
    QString authorizationIdentity;
    QString defaultUsername;
    QString defaultRealm;
    // A password went to passwordProvided() and waits for the server.
    bool trying = false;
    bool closed = false;
    // failed() was emitted, or the status reached Succeeded.
    bool over = false;
};

BasePasswordChannel::BasePasswordChannel(BaseConnection* connection)
    : AbstractChannel(connection->channelName(QStringLiteral("auth")), connection)
    , d(new BasePasswordChannelPrivate)
{
    d->q = this;
    d->connection = connection;
    d->authorizationIdentity = connection->handles().identifier(Tp::HandleTypeContact, connection->selfHandle());
    new ChannelTypeServerAuthenticationAdaptor(this);
    new ChannelInterfaceSASLAuthenticationAdaptor(this);
    addInterface(saslInterface);
}

BasePasswordChannel::~BasePasswordChannel() = default;

BaseConnection* BasePasswordChannel::connection() const
{
    return d->connection;
}

void BasePasswordChannel::setCanTryAgain(bool canTryAgain)
{
    d->canTryAgain = canTryAgain;
}

void BasePasswordChannel::setMaySaveResponse(bool maySaveResponse)
{
    d->maySaveResponse = maySaveResponse;
}

void BasePasswordChannel::setAuthorizationIdentity(const QString& identity)
{
    d->authorizationIdentity = identity;
}

void BasePasswordChannel::setDefaultUsername(const QString& username)
{
    d->defaultUsername = username;
}

void BasePasswordChannel::setDefaultRealm(const QString& realm)
{
    d->defaultRealm = realm;
}

bool BasePasswordChannel::acceptPassword()
{
    if (!d->trying || d->status != Tp::SASLStatusInProgress) {
        qCDebug(lcVesko).noquote() << "acceptPassword() on" << logged(getObjectPath()) << "while SASLStatus is"
                                   << statusName(d->status) << "and no password is being tried; ignored";
        return false;
    }
    d->trying = false;
    d->setStatus(Tp::SASLStatusServerSucceeded);
    return true;
}

bool BasePasswordChannel::rejectPassword(int error, const QVariantMap& details)
{
    if (!d->trying || d->status != Tp::SASLStatusInProgress) {
        qCDebug(lcVesko).noquote() << "rejectPassword() on" << logged(getObjectPath()) << "while SASLStatus is"
                                   << statusName(d->status) << "and no password is being tried; ignored";
        return false;
    }
    d->failAttempt(Tp::SASLStatusServerFailed, TelepathyErrorString(error ? error : int(ErrorCode::AuthenticationFailed)),
                   details);
    return true;
}

QVariantMap BasePasswordChannel::immutableProperties()
{
    QVariantMap properties = AbstractChannel::immutableProperties();
    properties.insert(serverAuthenticationProperties());
    properties.insert(saslProperties());
    return properties;
}

QString BasePasswordChannel::channelType()
{
    return serverAuthenticationType;
}

uint BasePasswordChannel::initiatorHandle()
{
    return 0;
}

QString BasePasswordChannel::initiatorID()
{
    return QString();
}

bool BasePasswordChannel::requested()
{
    return false;
}

uint BasePasswordChannel::targetHandle()
{
    return 0;
}

uint BasePasswordChannel::targetHandleType()
{
    return Tp::HandleTypeNone;
}

QString BasePasswordChannel::targetID()
{
    return QString();
}

int BasePasswordChannel::Close()
{
    if (d->closed)
        return 0;
    d->closed = true;
    d->trying = false;
    emit Closed();
    // Closed by the connection going away: nothing is left to fail.
    if (d->connection->status() == Tp::ConnectionStatusDisconnected)
        return 0;
    // Closed before the login went through: the handler gave up, or the
    // dispatcher found none. A failure says why; otherwise no password was
    // ever accepted.
    if (d->status == Tp::SASLStatusServerFailed || d->status == Tp::SASLStatusClientFailed) {
        d->giveUp(d->error, d->details);
    } else if (d->status != Tp::SASLStatusSucceeded) {
        d->giveUp(TelepathyErrorString(ErrorCode::AuthenticationFailed),
                  {{debugMessageKey, QStringLiteral("The password prompt was closed without a password accepted")}});
    }
    return 0;
}

QString BasePasswordChannel::GetChannelType()
{
    return serverAuthenticationType;
}

void BasePasswordChannel::GetHandle(uint& Target_Handle_Type, uint& Target_Handle)
{
    Target_Handle_Type = Tp::HandleTypeNone;
    Target_Handle = 0;
}

QString BasePasswordChannel::authenticationMethod()
{
    return saslInterface;
}

QStringList BasePasswordChannel::availableMechanisms()
{
    return {passwordMechanism};
}

bool BasePasswordChannel::canTryAgain()
{
    return d->canTryAgain;
}

uint BasePasswordChannel::saslStatus()
{
    return d->status;
}

QString BasePasswordChannel::saslError()
{
    return d->error;
}

QVariantMap BasePasswordChannel::saslErrorDetails()
{
    return d->details;
}

QString BasePasswordChannel::authorizationIdentity()
{
    return d->authorizationIdentity;
}

QString BasePasswordChannel::defaultUsername()
{
    return d->defaultUsername;
}

QString BasePasswordChannel::defaultRealm()
{
    return d->defaultRealm;
}

bool BasePasswordChannel::maySaveResponse()
{
    return d->maySaveResponse;
}

int BasePasswordChannel::StartMechanism(const QString& Mechanism)
{
    if (!d->canStart()) {
        return d->refuseInStatus("StartMechanism", d->canTryAgain
                                     ? "a mechanism starts from Not_Started, Server_Failed or Client_Failed"
                                     : "a mechanism starts from Not_Started only, since CanTryAgain is false");
    }
    if (Mechanism == passwordMechanism) {
        return refuseCall(this, ErrorCode::NotImplemented,
                          QStringLiteral("X-TELEPATHY-PASSWORD takes the password as initial data: "
                                         "call StartMechanismWithData"));
    }
    return refuseCall(this, ErrorCode::NotImplemented,
                      QStringLiteral("The mechanism \"%1\" is not offered; AvailableMechanisms lists X-TELEPATHY-PASSWORD")
                          .arg(Mechanism.left(64)));
}

int BasePasswordChannel::StartMechanismWithData(const QString& Mechanism, const QByteArray& Initial_Data)
{
    if (!d->canStart()) {
        return d->refuseInStatus("StartMechanismWithData",
                                 d->canTryAgain
                                     ? "a mechanism starts from Not_Started, Server_Failed or Client_Failed"
                                     : "a mechanism starts from Not_Started only, since CanTryAgain is false");
    }
    if (Mechanism != passwordMechanism) {
        return refuseCall(this, ErrorCode::NotImplemented,
                          QStringLiteral("The mechanism \"%1\" is not offered; AvailableMechanisms lists X-TELEPATHY-PASSWORD")
                              .arg(Mechanism.left(64)));
    }
    d->trying = true;
    d->setStatus(Tp::SASLStatusInProgress);
    QString password = QString::fromUtf8(Initial_Data);
    emit passwordProvided(password);
    wipe(password);
    return 0;
}

int BasePasswordChannel::Respond(const QByteArray&)
{
    return d->refuseInStatus("Respond", "X-TELEPATHY-PASSWORD sends no challenge to respond to");
}

int BasePasswordChannel::AcceptSASL()
{
    if (d->status != Tp::SASLStatusServerSucceeded) {
        return d->refuseInStatus("AcceptSASL", d->status == Tp::SASLStatusInProgress
                                                   ? "the server has not accepted the password yet"
                                                   : "it confirms a password that the server accepted "
                                                     "(Server_Succeeded)");
    }
    d->over = true;
    d->setStatus(Tp::SASLStatusSucceeded);
    emit succeeded();
    return 0;
}

int BasePasswordChannel::AbortSASL(uint Reason, const QString& Debug_Message)
{
    if (d->status == Tp::SASLStatusServerFailed || d->status == Tp::SASLStatusClientFailed)
        return 0;
    if (d->status == Tp::SASLStatusSucceeded || d->status == Tp::SASLStatusClientAccepted)
        return d->refuseInStatus("AbortSASL", "the authentication has succeeded already");
    if (Reason != Tp::SASLAbortReasonInvalidChallenge && Reason != Tp::SASLAbortReasonUserAbort) {
        return refuseCall(this, ErrorCode::InvalidArgument,
                          QStringLiteral("%1 is no SASL_Abort_Reason: 0 is Invalid_Challenge, 1 User_Abort")
                              .arg(Reason));
    }
    QVariantMap details;
    if (!Debug_Message.isEmpty())
        details.insert(debugMessageKey, Debug_Message);
    d->failAttempt(Tp::SASLStatusClientFailed,
                   Reason == Tp::SASLAbortReasonUserAbort
                       ? TelepathyErrorString(ErrorCode::Cancelled)
                       : QStringLiteral("org.freedesktop.Telepathy.Error.ServiceConfused"),
                   details);
    return 0;
}

} // namespace Server
