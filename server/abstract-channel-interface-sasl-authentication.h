// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#ifndef TELEPATHY_VESKO_SERVER_ABSTRACT_CHANNEL_INTERFACE_SASL_AUTHENTICATION_H
#define TELEPATHY_VESKO_SERVER_ABSTRACT_CHANNEL_INTERFACE_SASL_AUTHENTICATION_H

#include <telepathy-vesko/telepathy-vesko-export.h>

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace Server {

/**
 * The operations of org.freedesktop.Telepathy.Channel.Interface.SASLAuthentication:
 * a SASL exchange between the channel's handler and the server, or, with the
 * pseudo-mechanism X-TELEPATHY-PASSWORD, the handler handing the user's
 * password to the connection manager.
 *
 * A channel derives from AbstractChannel first and from this class (on a
 * ServerAuthentication channel, also from
 * AbstractChannelTypeServerAuthentication), creates a
 * ChannelInterfaceSASLAuthenticationAdaptor as its child, lists the
 * interface with addInterface(), adds saslProperties() to its
 * immutableProperties(), and declares and emits the signals
 * SASLStatusChanged(uint,QString,QVariantMap) for every change of
 * saslStatus() and NewChallenge(QByteArray) for each challenge of the
 * server. Each method returns an error code (0 for success): NotAvailable
 * (429) for a call that the status does not allow, NotImplemented (411) for
 * a mechanism that is not offered. The status values are Tp::SASLStatus.
 * BasePasswordChannel is a ready-made channel for X-TELEPATHY-PASSWORD.
 *
 * The data of StartMechanismWithData() and Respond() is the user's secret:
 * keep it out of logs, warnings and error texts, and drop it after use.
 *
 * @ingroup interfaces
 */
class TELEPATHY_VESKO_EXPORT AbstractChannelInterfaceSASLAuthentication
{
public:
    /** Destroys the interface part of the channel. */
    virtual ~AbstractChannelInterfaceSASLAuthentication();

    /** AvailableMechanisms: the mechanisms offered, X-TELEPATHY-PASSWORD among them for a password. Immutable. */
    virtual QStringList availableMechanisms() = 0;
    /**
     * HasInitialData: whether StartMechanismWithData() works for the
     * ordinary SASL mechanisms (it always does for the X-TELEPATHY- ones).
     * False by default. Immutable.
     */
    virtual bool hasInitialData();
    /** CanTryAgain: whether a mechanism can be started again after a failure. False by default. Immutable. */
    virtual bool canTryAgain();
    /** SASLStatus: the status of the exchange, a Tp::SASLStatus. */
    virtual uint saslStatus() = 0;
    /** SASLError: the D-Bus error name for a failed status (Server_Failed, Client_Failed), otherwise empty. */
    virtual QString saslError() = 0;
    /** SASLErrorDetails: details of the failure, keyed as the details of Connection.ConnectionError; empty otherwise. */
    virtual QVariantMap saslErrorDetails() = 0;
    /** AuthorizationIdentity: the identity to authorize as, usually the account. Empty by default. Immutable. */
    virtual QString authorizationIdentity();
    /** DefaultUsername: the simple user name for mechanisms that take one. Empty by default. Immutable. */
    virtual QString defaultUsername();
    /** DefaultRealm: the realm to use when the server names none. Empty by default. Immutable. */
    virtual QString defaultRealm();
    /** MaySaveResponse: whether the handler may keep the response (the password) for later. True by default. Immutable. */
    virtual bool maySaveResponse();

    /**
     * The immutable properties of this interface by their fully qualified
     * names (AvailableMechanisms, HasInitialData, CanTryAgain,
     * AuthorizationIdentity, DefaultUsername, DefaultRealm, MaySaveResponse).
     */
    QVariantMap saslProperties();

    /**
     * StartMechanism: start @p Mechanism without initial data. NotAvailable
     * unless the status is Not_Started (or a failure and canTryAgain()),
     * NotImplemented for a mechanism not offered (and for
     * X-TELEPATHY-PASSWORD, which needs the data).
     */
    virtual int StartMechanism(const QString& Mechanism) = 0;
    /**
     * StartMechanismWithData: start @p Mechanism with @p Initial_Data (for
     * X-TELEPATHY-PASSWORD the password in UTF-8); the status becomes
     * In_Progress. The same errors as StartMechanism().
     */
    virtual int StartMechanismWithData(const QString& Mechanism, const QByteArray& Initial_Data) = 0;
    /** Respond: answer the last NewChallenge; NotAvailable unless one is waiting for its answer. */
    virtual int Respond(const QByteArray& Response_Data) = 0;
    /**
     * AcceptSASL: from Server_Succeeded the handler confirms and the status
     * becomes Succeeded; from In_Progress after a challenge, Client_Accepted.
     * NotAvailable otherwise.
     */
    virtual int AcceptSASL() = 0;
    /**
     * AbortSASL: give up the attempt for @p Reason (a Tp::SASLAbortReason);
     * the status becomes Client_Failed. No effect after a failure,
     * NotAvailable after Succeeded or Client_Accepted.
     */
    virtual int AbortSASL(uint Reason, const QString& Debug_Message) = 0;
};

} // namespace Server

#endif
