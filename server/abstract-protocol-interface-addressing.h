// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#ifndef TELEPATHY_VESKO_SERVER_ABSTRACT_PROTOCOL_INTERFACE_ADDRESSING_H
#define TELEPATHY_VESKO_SERVER_ABSTRACT_PROTOCOL_INTERFACE_ADDRESSING_H

#include <telepathy-vesko/telepathy-vesko-export.h>

#include <QString>
#include <QStringList>

namespace Server {

/**
 * org.freedesktop.Telepathy.Protocol.Interface.Addressing: the vCard fields
 * and URI schemes by which contacts of the protocol can be reached, and
 * their normal forms, for address books that offer to call or write to a
 * contact.
 *
 * A Protocol object derives from AbstractProtocol first and from this
 * class; its startService() then exports the interface and lists it among
 * the object's interfaces. Both operations may answer later through
 * AbstractService::delayCurrentCall().
 *
 * @ingroup interfaces
 */
class TELEPATHY_VESKO_EXPORT AbstractProtocolInterfaceAddressing
{
public:
    virtual ~AbstractProtocolInterfaceAddressing();

    /** The vCard fields in lower case, e.g. "tel", "x-sip" (property AddressableVCardFields); empty by default. */
    virtual QStringList addressableVCardFields();
    /** The URI schemes, e.g. "sip" (property AddressableURISchemes); empty by default. */
    virtual QStringList addressableUriSchemes();
    /**
     * Sets @p normalizedAddress to the normal form of @p vCardAddress in the
     * field @p vCardField. NotImplemented (411) for a field not addressable
     * (the default for every field), InvalidArgument (428) for an invalid
     * address.
     */
    virtual int NormalizeVCardAddress(const QString& vCardField, const QString& vCardAddress,
                                      QString& normalizedAddress);
    /**
     * Sets @p normalizedUri to the normal form of the contact URI @p uri,
     * without what does not name the contact. NotImplemented (411) for a
     * scheme not addressable (the default for every URI), InvalidArgument
     * (428) for an invalid URI.
     */
    virtual int NormalizeContactURI(const QString& uri, QString& normalizedUri);
};

} // namespace Server

#endif
