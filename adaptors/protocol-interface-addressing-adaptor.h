// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#ifndef TELEPATHY_VESKO_ADAPTORS_PROTOCOL_INTERFACE_ADDRESSING_ADAPTOR_H
#define TELEPATHY_VESKO_ADAPTORS_PROTOCOL_INTERFACE_ADDRESSING_ADAPTOR_H

#include <telepathy-vesko/telepathy-vesko-export.h>

#include <QDBusAbstractAdaptor>
#include <QDBusMessage>
#include <QStringList>

#include <memory>

namespace Server {

class AbstractProtocolInterfaceAddressing;
class ProtocolInterfaceAddressingAdaptorPrivate;

/**
 * Exports org.freedesktop.Telepathy.Protocol.Interface.Addressing on a
 * Protocol object that implements AbstractProtocolInterfaceAddressing;
 * AbstractProtocol::startService() creates it.
 *
 * @ingroup adaptors
 */
class TELEPATHY_VESKO_EXPORT ProtocolInterfaceAddressingAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Telepathy.Protocol.Interface.Addressing")
    /** The read-only D-Bus property AddressableVCardFields (see addressableVCardFields()). */
    Q_PROPERTY(QStringList AddressableVCardFields READ addressableVCardFields)
    /** The read-only D-Bus property AddressableURISchemes (see addressableUriSchemes()). */
    Q_PROPERTY(QStringList AddressableURISchemes READ addressableUriSchemes)

public:
    /** Serves @p parent, which must implement AbstractProtocolInterfaceAddressing. */
    explicit ProtocolInterfaceAddressingAdaptor(QObject* parent);
    ~ProtocolInterfaceAddressingAdaptor() override;

    /** The parent as the interface class; a parent without it ends the process. */
    AbstractProtocolInterfaceAddressing* getInterfaceOrFail() const;
    /** Property AddressableVCardFields: the object's addressableVCardFields(). */
    QStringList addressableVCardFields() const;
    /** Property AddressableURISchemes: the object's addressableUriSchemes(). */
    QStringList addressableUriSchemes() const;

public Q_SLOTS:
    /** D-Bus method NormalizeVCardAddress. */
    QString NormalizeVCardAddress(const QString& VCard_Field, const QString& VCard_Address,
                                  const QDBusMessage& message);
    /** D-Bus method NormalizeContactURI. */
    QString NormalizeContactURI(const QString& URI, const QDBusMessage& message);

private:
    std::unique_ptr<ProtocolInterfaceAddressingAdaptorPrivate> const d;
};

} // namespace Server

#endif
