// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "abstract-protocol-interface-addressing.h"

#include "error-code.h"

namespace Server {

AbstractProtocolInterfaceAddressing::~AbstractProtocolInterfaceAddressing() = default;

QStringList AbstractProtocolInterfaceAddressing::addressableVCardFields()
{
    return QStringList();
}

QStringList AbstractProtocolInterfaceAddressing::addressableUriSchemes()
{
    return QStringList();
}

int AbstractProtocolInterfaceAddressing::NormalizeVCardAddress(const QString&, const QString&, QString&)
{
    return ErrorCode::NotImplemented;
}

int AbstractProtocolInterfaceAddressing::NormalizeContactURI(const QString&, QString&)
{
    return ErrorCode::NotImplemented;
}

} // namespace Server
