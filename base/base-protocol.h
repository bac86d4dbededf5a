// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#ifndef TELEPATHY_VESKO_BASE_BASE_PROTOCOL_H
#define TELEPATHY_VESKO_BASE_BASE_PROTOCOL_H

#include <telepathy-vesko/base/protocol-definition.h>
#include <telepathy-vesko/server/abstract-protocol-interface-addressing.h>
#include <telepathy-vesko/server/abstract-protocol-interface-avatars.h>
#include <telepathy-vesko/server/abstract-protocol-interface-presence.h>
#include <telepathy-vesko/server/abstract-protocol.h>

#include <memory>

namespace Server {

class BaseProtocolPrivate;

/**
 * A Protocol object that answers everything from a ProtocolDefinition.
 *
 * BaseConnectionManager makes one for each protocol it offers; a manager
 * on the abstract classes creates one itself, as a child, before its
 * startService(). It offers Presence when the definition has statuses,
 * Avatars when it has avatar rules and Addressing when it has vCard fields
 * or URI schemes.
 *
 * IdentifyAccount takes the parameters as RequestConnection does (the same
 * refusals, naming the parameter) and names the account with the
 * definition's account identifier or, by default, its normaliser over the
 * "account" parameter (NotImplemented for a protocol without one).
 * NormalizeContact answers with the normaliser, InvalidHandle (422) for an
 * identifier it refuses.
 *
 * @ingroup base
 */
class TELEPATHY_VESKO_EXPORT BaseProtocol : public AbstractProtocol,
                                            public AbstractProtocolInterfacePresence,
                                            public AbstractProtocolInterfaceAvatars,
                                            public AbstractProtocolInterfaceAddressing
{
    Q_OBJECT

public:
    /** The Protocol object of @p definition for @p manager, which owns it. */
    BaseProtocol(const ProtocolDefinition& definition, AbstractConnectionManager* manager);
    ~BaseProtocol() override;

    /** The definition given at construction. */
    ProtocolDefinition definition() const;

    /** The definition's interfaces(), then those given with addInterface(). */
    QStringList interfaces() const override;
    /** The definition's parameters. */
    Tp::ParamSpecList parameters() override;
    /** The definition's connection interfaces. */
    QStringList connectionInterfaces() override;
    /** The definition's requestable channel classes. */
    RequestableChannelClassList requestableChannelClasses() override;
    /** The definition's vCard field. */
    QString vCardField() override;
    /** The definition's English name. */
    QString englishName() override;
    /** The definition's icon. */
    QString icon() override;
    /** The definition's authentication types. */
    QStringList authenticationTypes() override;
    /** Names the account as described above. */
    int IdentifyAccount(const QVariantMap& parameters, QString& accountId) override;
    /** Normalises with the definition's normaliser. */
    int NormalizeContact(const QString& contactId, QString& normalizedContactId) override;

    /** The definition's statuses. */
    Tp::SimpleStatusSpecMap statuses() override;

    /** The definition's avatar MIME types. */
    QStringList supportedAvatarMimeTypes() override;
    /** The definition's minimum avatar height. */
    uint minimumAvatarHeight() override;
    /** The definition's minimum avatar width. */
    uint minimumAvatarWidth() override;
    /** The definition's recommended avatar height. */
    uint recommendedAvatarHeight() override;
    /** The definition's recommended avatar width. */
    uint recommendedAvatarWidth() override;
    /** The definition's maximum avatar height. */
    uint maximumAvatarHeight() override;
    /** The definition's maximum avatar width. */
    uint maximumAvatarWidth() override;
    /** The definition's maximum avatar size in bytes. */
    uint maximumAvatarBytes() override;

    /** The definition's addressable vCard fields. */
    QStringList addressableVCardFields() override;
    /** The definition's addressable URI schemes. */
    QStringList addressableUriSchemes() override;
    /**
     * The definition's vCard address normaliser for one of its fields
     * (compared in lower case); NotImplemented for other fields or without
     * a normaliser, InvalidArgument for an address it refuses.
     */
    int NormalizeVCardAddress(const QString& vCardField, const QString& vCardAddress,
                              QString& normalizedAddress) override;
    /**
     * The definition's URI normaliser for a URI of one of its schemes;
     * NotImplemented for other schemes or without a normaliser,
     * InvalidArgument for a URI it refuses.
     */
    int NormalizeContactURI(const QString& uri, QString& normalizedUri) override;

private:
    std::unique_ptr<BaseProtocolPrivate> const d;
};

} // namespace Server

#endif
