// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#ifndef TELEPATHY_VESKO_ADAPTORS_PROTOCOL_ADAPTOR_H
#define TELEPATHY_VESKO_ADAPTORS_PROTOCOL_ADAPTOR_H

#include <telepathy-vesko/telepathy-vesko-export.h>
#include <telepathy-vesko/types/requestable-channel-class.h>

#include <QDBusAbstractAdaptor>
#include <QDBusMessage>
#include <QStringList>
#include <QVariantMap>

#include <TelepathyQt/Types>

#include <memory>

namespace Server {

class ProtocolAdaptorPrivate;

/**
 * Exports org.freedesktop.Telepathy.Protocol on an AbstractProtocol;
 * created by its startService().
 *
 * @ingroup adaptors
 */
class TELEPATHY_VESKO_EXPORT ProtocolAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Telepathy.Protocol")
    /** The read-only D-Bus property Interfaces (see interfaces()). */
    Q_PROPERTY(QStringList Interfaces READ interfaces)
    /** The read-only D-Bus property Parameters (see parameters()). */
    Q_PROPERTY(Tp::ParamSpecList Parameters READ parameters)
    /** The read-only D-Bus property ConnectionInterfaces (see connectionInterfaces()). */
    Q_PROPERTY(QStringList ConnectionInterfaces READ connectionInterfaces)
    /** The read-only D-Bus property RequestableChannelClasses (see requestableChannelClasses()). */
    Q_PROPERTY(RequestableChannelClassList RequestableChannelClasses READ requestableChannelClasses)
    /** The read-only D-Bus property VCardField (see vCardField()). */
    Q_PROPERTY(QString VCardField READ vCardField)
    /** The read-only D-Bus property EnglishName (see englishName()). */
    Q_PROPERTY(QString EnglishName READ englishName)
    /** The read-only D-Bus property Icon (see icon()). */
    Q_PROPERTY(QString Icon READ icon)
    /** The read-only D-Bus property AuthenticationTypes (see authenticationTypes()). */
    Q_PROPERTY(QStringList AuthenticationTypes READ authenticationTypes)

public:
    /** Serves @p parent, an AbstractProtocol; its startService() creates the adaptor. */
    explicit ProtocolAdaptor(QObject* parent);
    /** Destroyed with its Protocol object. */
    ~ProtocolAdaptor() override;

    /** Property Interfaces: the object's interfaces(). */
    QStringList interfaces() const;
    /** Property Parameters: the object's parameters(), each with a default value of its type. */
    Tp::ParamSpecList parameters() const;
    /** Property ConnectionInterfaces: the object's connectionInterfaces(). */
    QStringList connectionInterfaces() const;
    /** Property RequestableChannelClasses: the object's requestableChannelClasses(). */
    RequestableChannelClassList requestableChannelClasses() const;
    /** Property VCardField: the object's vCardField(). */
    QString vCardField() const;
    /** Property EnglishName: the object's englishName(). */
    QString englishName() const;
    /** Property Icon: the object's icon(). */
    QString icon() const;
    /** Property AuthenticationTypes: the object's authenticationTypes(). */
    QStringList authenticationTypes() const;

public Q_SLOTS:
    /**
     * D-Bus method IdentifyAccount: forwards to the object's IdentifyAccount() and answers with its result or its
     * error code. Called by QtDBus, not by the integrator.
     */
    QString IdentifyAccount(const QVariantMap& Parameters, const QDBusMessage& message);
    /**
     * D-Bus method NormalizeContact: forwards to the object's NormalizeContact() and answers with its result or its
     * error code. Called by QtDBus, not by the integrator.
     */
    QString NormalizeContact(const QString& Contact_ID, const QDBusMessage& message);

private:
    std::unique_ptr<ProtocolAdaptorPrivate> const d;
};

} // namespace Server

#endif
