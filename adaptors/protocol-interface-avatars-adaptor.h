// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#ifndef TELEPATHY_VESKO_ADAPTORS_PROTOCOL_INTERFACE_AVATARS_ADAPTOR_H
#define TELEPATHY_VESKO_ADAPTORS_PROTOCOL_INTERFACE_AVATARS_ADAPTOR_H

#include <telepathy-vesko/telepathy-vesko-export.h>

#include <QDBusAbstractAdaptor>
#include <QStringList>

#include <memory>

namespace Server {

class AbstractProtocolInterfaceAvatars;
class ProtocolInterfaceAvatarsAdaptorPrivate;

/**
 * Exports org.freedesktop.Telepathy.Protocol.Interface.Avatars on a
 * Protocol object that implements AbstractProtocolInterfaceAvatars;
 * AbstractProtocol::startService() creates it.
 *
 * @ingroup adaptors
 */
class TELEPATHY_VESKO_EXPORT ProtocolInterfaceAvatarsAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Telepathy.Protocol.Interface.Avatars")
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
    /** Serves @p parent, which must implement AbstractProtocolInterfaceAvatars. */
    explicit ProtocolInterfaceAvatarsAdaptor(QObject* parent);
    ~ProtocolInterfaceAvatarsAdaptor() override;

    /** The parent as the interface class; a parent without it ends the process. */
    AbstractProtocolInterfaceAvatars* getInterfaceOrFail() const;
    /** Property SupportedAvatarMIMETypes: the object's supportedAvatarMimeTypes(). */
    QStringList supportedAvatarMimeTypes() const;
    /** Property MinimumAvatarHeight: the object's minimumAvatarHeight(). */
    uint minimumAvatarHeight() const;
    /** Property MinimumAvatarWidth: the object's minimumAvatarWidth(). */
    uint minimumAvatarWidth() const;
    /** Property RecommendedAvatarHeight: the object's recommendedAvatarHeight(). */
    uint recommendedAvatarHeight() const;
    /** Property RecommendedAvatarWidth: the object's recommendedAvatarWidth(). */
    uint recommendedAvatarWidth() const;
    /** Property MaximumAvatarHeight: the object's maximumAvatarHeight(). */
    uint maximumAvatarHeight() const;
    /** Property MaximumAvatarWidth: the object's maximumAvatarWidth(). */
    uint maximumAvatarWidth() const;
    /** Property MaximumAvatarBytes: the object's maximumAvatarBytes(). */
    uint maximumAvatarBytes() const;

private:
    std::unique_ptr<ProtocolInterfaceAvatarsAdaptorPrivate> const d;
};

} // namespace Server

#endif
