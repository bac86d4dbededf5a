// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#ifndef TELEPATHY_VESKO_ADAPTORS_CONNECTION_INTERFACE_AVATARS_ADAPTOR_H
#define TELEPATHY_VESKO_ADAPTORS_CONNECTION_INTERFACE_AVATARS_ADAPTOR_H

#include <telepathy-vesko/telepathy-vesko-export.h>

#include <QByteArray>
#include <QDBusAbstractAdaptor>
#include <QDBusMessage>
#include <QStringList>

#include <TelepathyQt/Types>

#include <memory>

namespace Server {

class AbstractConnectionInterfaceAvatars;
class ConnectionInterfaceAvatarsAdaptorPrivate;

/**
 * Exports org.freedesktop.Telepathy.Connection.Interface.Avatars on a
 * connection that implements AbstractConnectionInterfaceAvatars;
 * AbstractConnection::startService() creates it.
 *
 * @ingroup adaptors
 */
class TELEPATHY_VESKO_EXPORT ConnectionInterfaceAvatarsAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Telepathy.Connection.Interface.Avatars")
    /** The read-only D-Bus property SupportedAvatarMIMETypes (see supportedAvatarMimeTypes()). */
    Q_PROPERTY(QStringList SupportedAvatarMIMETypes READ supportedAvatarMimeTypes)
    /** The read-only D-Bus property MinimumAvatarHeight (see minimumAvatarHeight()). */
    Q_PROPERTY(uint MinimumAvatarHeight READ minimumAvatarHeight)
    /** The read-only D-Bus property MinimumAvatarWidth (see minimumAvatarWidth()). */
    Q_PROPERTY(uint MinimumAvatarWidth READ minimumAvatarWidth)
    /** The read-only D-Bus property RecommendedAvatarHeight (see recommendedAvatarHeight()). */
    Q_PROPERTY(uint RecommendedAvatarHeight READ recommendedAvatarHeight)
    /** The read-only D-Bus property RecommendedAvatarWidth (see recommendedAvatarWidth()). */
    Q_PROPERTY(uint RecommendedAvatarWidth READ recommendedAvatarWidth)
    /** The read-only D-Bus property MaximumAvatarHeight (see maximumAvatarHeight()). */
    Q_PROPERTY(uint MaximumAvatarHeight READ maximumAvatarHeight)
    /** The read-only D-Bus property MaximumAvatarWidth (see maximumAvatarWidth()). */
    Q_PROPERTY(uint MaximumAvatarWidth READ maximumAvatarWidth)
    /** The read-only D-Bus property MaximumAvatarBytes (see maximumAvatarBytes()). */
    Q_PROPERTY(uint MaximumAvatarBytes READ maximumAvatarBytes)

public:
    /** Serves @p parent, which must implement AbstractConnectionInterfaceAvatars. */
    explicit ConnectionInterfaceAvatarsAdaptor(QObject* parent);
    ~ConnectionInterfaceAvatarsAdaptor() override;

    /** The parent as the interface class; a parent without it ends the process. */
    AbstractConnectionInterfaceAvatars* getInterfaceOrFail() const;
    /** Property SupportedAvatarMIMETypes: the connection's supportedAvatarMimeTypes(). */
    QStringList supportedAvatarMimeTypes() const;
    /** Property MinimumAvatarHeight: the connection's minimumAvatarHeight(). */
    uint minimumAvatarHeight() const;
    /** Property MinimumAvatarWidth: the connection's minimumAvatarWidth(). */
    uint minimumAvatarWidth() const;
    /** Property RecommendedAvatarHeight: the connection's recommendedAvatarHeight(). */
    uint recommendedAvatarHeight() const;
    /** Property RecommendedAvatarWidth: the connection's recommendedAvatarWidth(). */
    uint recommendedAvatarWidth() const;
    /** Property MaximumAvatarHeight: the connection's maximumAvatarHeight(). */
    uint maximumAvatarHeight() const;
    /** Property MaximumAvatarWidth: the connection's maximumAvatarWidth(). */
    uint maximumAvatarWidth() const;
    /** Property MaximumAvatarBytes: the connection's maximumAvatarBytes(). */
    uint maximumAvatarBytes() const;

public Q_SLOTS:
    /** D-Bus method GetKnownAvatarTokens. */
    Tp::AvatarTokenMap GetKnownAvatarTokens(const Tp::UIntList& Contacts, const QDBusMessage& message);
    /** D-Bus method RequestAvatars. */
    void RequestAvatars(const Tp::UIntList& Contacts, const QDBusMessage& message);
    /** D-Bus method SetAvatar. */
    QString SetAvatar(const QByteArray& Avatar, const QString& MIME_Type, const QDBusMessage& message);
    /** D-Bus method ClearAvatar. */
    void ClearAvatar(const QDBusMessage& message);

Q_SIGNALS:
    /** Relayed from the connection's signal of the same name. */
    void AvatarUpdated(uint Contact, const QString& New_Avatar_Token);
    /** Relayed from the connection's signal of the same name. */
    void AvatarRetrieved(uint Contact, const QString& Token, const QByteArray& Avatar, const QString& Type);

private:
    std::unique_ptr<ConnectionInterfaceAvatarsAdaptorPrivate> const d;
};

} // namespace Server

#endif
