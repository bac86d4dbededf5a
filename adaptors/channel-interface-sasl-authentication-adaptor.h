// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#ifndef TELEPATHY_VESKO_ADAPTORS_CHANNEL_INTERFACE_SASL_AUTHENTICATION_ADAPTOR_H
#define TELEPATHY_VESKO_ADAPTORS_CHANNEL_INTERFACE_SASL_AUTHENTICATION_ADAPTOR_H

#include <telepathy-vesko/telepathy-vesko-export.h>

#include <QByteArray>
#include <QDBusAbstractAdaptor>
#include <QDBusMessage>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <memory>

namespace Server {

class AbstractChannelInterfaceSASLAuthentication;
class ChannelInterfaceSASLAuthenticationAdaptorPrivate;

/**
 * Exports org.freedesktop.Telepathy.Channel.Interface.SASLAuthentication on
 * a channel that implements AbstractChannelInterfaceSASLAuthentication.
 * Create it as the channel's child before starting the channel and list the
 * interface with addInterface(). The channel's SASLStatusChanged and
 * NewChallenge signals are relayed.
 *
 * @ingroup adaptors
 */
class TELEPATHY_VESKO_EXPORT ChannelInterfaceSASLAuthenticationAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Telepathy.Channel.Interface.SASLAuthentication")
    /** The read-only D-Bus property AvailableMechanisms (see availableMechanisms()). */
    Q_PROPERTY(QStringList AvailableMechanisms READ availableMechanisms)
    /** The read-only D-Bus property HasInitialData (see hasInitialData()). */
    Q_PROPERTY(bool HasInitialData READ hasInitialData)
    /** The read-only D-Bus property CanTryAgain (see canTryAgain()). */
    Q_PROPERTY(bool CanTryAgain READ canTryAgain)
    /** The read-only D-Bus property SASLStatus (see saslStatus()). */
    Q_PROPERTY(uint SASLStatus READ saslStatus)
    /** The read-only D-Bus property SASLError (see saslError()). */
    Q_PROPERTY(QString SASLError READ saslError)
    /** The read-only D-Bus property SASLErrorDetails (see saslErrorDetails()). */
    Q_PROPERTY(QVariantMap SASLErrorDetails READ saslErrorDetails)
    /** The read-only D-Bus property AuthorizationIdentity (see authorizationIdentity()). */
    Q_PROPERTY(QString AuthorizationIdentity READ authorizationIdentity)
    /** The read-only D-Bus property DefaultUsername (see defaultUsername()). */
    Q_PROPERTY(QString DefaultUsername READ defaultUsername)
    /** The read-only D-Bus property DefaultRealm (see defaultRealm()). */
    Q_PROPERTY(QString DefaultRealm READ defaultRealm)
    /** The read-only D-Bus property MaySaveResponse (see maySaveResponse()). */
    Q_PROPERTY(bool MaySaveResponse READ maySaveResponse)

public:
    /** Creates the adaptor as a child of @p parent, the channel it exports. */
    explicit ChannelInterfaceSASLAuthenticationAdaptor(QObject* parent);
    /** Destroyed with its channel. */
    ~ChannelInterfaceSASLAuthenticationAdaptor() override;

    /** The parent as the interface class; a parent without it ends the process. */
    AbstractChannelInterfaceSASLAuthentication* getInterfaceOrFail() const;
    /** Property AvailableMechanisms: the channel's availableMechanisms(). */
    QStringList availableMechanisms() const;
    /** Property HasInitialData: the channel's hasInitialData(). */
    bool hasInitialData() const;
    /** Property CanTryAgain: the channel's canTryAgain(). */
    bool canTryAgain() const;
    /** Property SASLStatus: the channel's saslStatus(). */
    uint saslStatus() const;
    /** Property SASLError: the channel's saslError(). */
    QString saslError() const;
    /** Property SASLErrorDetails: the channel's saslErrorDetails(). */
    QVariantMap saslErrorDetails() const;
    /** Property AuthorizationIdentity: the channel's authorizationIdentity(). */
    QString authorizationIdentity() const;
    /** Property DefaultUsername: the channel's defaultUsername(). */
    QString defaultUsername() const;
    /** Property DefaultRealm: the channel's defaultRealm(). */
    QString defaultRealm() const;
    /** Property MaySaveResponse: the channel's maySaveResponse(). */
    bool maySaveResponse() const;

public Q_SLOTS:
    /** D-Bus method StartMechanism: forwards to the channel's StartMechanism(). Called by QtDBus. */
    void StartMechanism(const QString& Mechanism, const QDBusMessage& message);
    /** D-Bus method StartMechanismWithData: forwards to the channel's StartMechanismWithData(). Called by QtDBus. */
    void StartMechanismWithData(const QString& Mechanism, const QByteArray& Initial_Data, const QDBusMessage& message);
    /** D-Bus method Respond: forwards to the channel's Respond(). Called by QtDBus. */
    void Respond(const QByteArray& Response_Data, const QDBusMessage& message);
    /** D-Bus method AcceptSASL: forwards to the channel's AcceptSASL(). Called by QtDBus. */
    void AcceptSASL(const QDBusMessage& message);
    /** D-Bus method AbortSASL: forwards to the channel's AbortSASL(). Called by QtDBus. */
    void AbortSASL(uint Reason, const QString& Debug_Message, const QDBusMessage& message);

Q_SIGNALS:
    /** D-Bus signal SASLStatusChanged: relayed from the channel's signal of the same name; emit that one, not this. */
    void SASLStatusChanged(uint Status, const QString& Reason, const QVariantMap& Details);
    /** D-Bus signal NewChallenge: relayed from the channel's signal of the same name; emit that one, not this. */
    void NewChallenge(const QByteArray& Challenge_Data);

private:
    std::unique_ptr<ChannelInterfaceSASLAuthenticationAdaptorPrivate> const d;
};

} // namespace Server

#endif
