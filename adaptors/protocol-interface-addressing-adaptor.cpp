// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "protocol-interface-addressing-adaptor.h"

#include "adaptor-support-p.h"

#include <telepathy-vesko/server/abstract-protocol-interface-addressing.h>

namespace Server {

class ProtocolInterfaceAddressingAdaptorPrivate
{
public:
    InterfaceCheck<AbstractProtocolInterfaceAddressing> interface;
};

ProtocolInterfaceAddressingAdaptor::ProtocolInterfaceAddressingAdaptor(QObject* parent)
    : QDBusAbstractAdaptor(parent)
    , d(new ProtocolInterfaceAddressingAdaptorPrivate)
{
    relaySignals(this);
}

ProtocolInterfaceAddressingAdaptor::~ProtocolInterfaceAddressingAdaptor() = default;

AbstractProtocolInterfaceAddressing* ProtocolInterfaceAddressingAdaptor::getInterfaceOrFail() const
{
    return interfaceOrFail<AbstractProtocolInterfaceAddressing>(
        parent(), d->interface,
        "Server::AbstractProtocolInterfaceAddressing* Server::ProtocolInterfaceAddressingAdaptor::getInterfaceOrFail() const",
        "AbstractProtocolInterfaceAddressing");
}

QStringList ProtocolInterfaceAddressingAdaptor::addressableVCardFields() const
{
    traceForward(this, "addressableVCardFields");
    return getInterfaceOrFail()->addressableVCardFields();
}

QStringList ProtocolInterfaceAddressingAdaptor::addressableUriSchemes() const
{
    traceForward(this, "addressableUriSchemes");
    return getInterfaceOrFail()->addressableUriSchemes();
}

QString ProtocolInterfaceAddressingAdaptor::NormalizeVCardAddress(const QString& VCard_Field,
                                                                  const QString& VCard_Address,
                                                                  const QDBusMessage& message)
{
    QString normalized;
    forward(this, message,
        QStringLiteral("QString Server::ProtocolInterfaceAddressingAdaptor::NormalizeVCardAddress(const QString&, "
                       "const QString&, const QDBusMessage&)"),
        [&] { return getInterfaceOrFail()->NormalizeVCardAddress(VCard_Field, VCard_Address, normalized); },
        normalized);
    return normalized;
}

QString ProtocolInterfaceAddressingAdaptor::NormalizeContactURI(const QString& URI, const QDBusMessage& message)
{
    QString normalized;
    forward(this, message,
        QStringLiteral("QString Server::ProtocolInterfaceAddressingAdaptor::NormalizeContactURI(const QString&, "
                       "const QDBusMessage&)"),
        [&] { return getInterfaceOrFail()->NormalizeContactURI(URI, normalized); }, normalized);
    return normalized;
}

} // namespace Server
