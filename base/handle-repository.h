// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#ifndef TELEPATHY_VESKO_BASE_HANDLE_REPOSITORY_H
#define TELEPATHY_VESKO_BASE_HANDLE_REPOSITORY_H

#include <telepathy-vesko/telepathy-vesko-export.h>

#include <QString>
#include <QStringList>

#include <TelepathyQt/Types>

#include <functional>
#include <memory>

namespace Server {

class HandleRepositoryPrivate;

/**
 * The handles of one connection: identifiers and the numbers clients know
 * them by, for each handle type the connection offers.
 *
 * Handles are immortal: a handle, once made, names its identifier until the
 * repository goes, so HoldHandles and ReleaseHandles only check their
 * arguments. Handles of each type count from 1; lookups take constant time
 * in both directions. Identifiers are normalised first, by the function
 * given for their type, so that "Alice" and " alice" may name one contact.
 *
 * @code
 * Server::HandleRepository handles;
 * handles.addHandleType(Tp::HandleTypeContact, Server::HandleRepository::caseFolded);
 * const uint alice = handles.ensureHandle(Tp::HandleTypeContact, QStringLiteral("Alice"));
 * const QString id = handles.identifier(Tp::HandleTypeContact, alice); // "alice"
 * @endcode
 *
 * @ingroup base
 */
class TELEPATHY_VESKO_EXPORT HandleRepository
{
public:
    /**
     * Turns an identifier into its normal form, the one InspectHandles
     * returns. An empty result means the identifier is not valid.
     */
    using Normalizer = std::function<QString(const QString& identifier)>;

    /** An empty repository that offers no handle type yet. */
    HandleRepository();
    ~HandleRepository();
    HandleRepository(const HandleRepository&) = delete;
    HandleRepository& operator=(const HandleRepository&) = delete;

    /**
     * Offers handles of @p handleType (a Tp::HandleType other than None),
     * normalising identifiers with @p normalizer. Without one, identifiers
     * are kept as given and only the empty one is refused. Offering a type
     * again replaces its normaliser and keeps its handles.
     */
    void addHandleType(uint handleType, const Normalizer& normalizer = Normalizer());
    /** Whether handles of @p handleType are offered. */
    bool hasHandleType(uint handleType) const;

    /** The normal form of @p identifier for @p handleType; empty when it is invalid or the type is not offered. */
    QString normalize(uint handleType, const QString& identifier) const;
    /** The handle of @p identifier, made on first use; 0 when the identifier is invalid or the type not offered. */
    uint ensureHandle(uint handleType, const QString& identifier);
    /** The handle @p identifier already has, or 0; never makes one. */
    uint handle(uint handleType, const QString& identifier) const;
    /** The normalised identifier of @p handle; empty for a handle that does not exist. */
    QString identifier(uint handleType, uint handle) const;
    /** Whether @p handle exists for @p handleType (0 never does). */
    bool isValid(uint handleType, uint handle) const;
    /** Whether every one of @p handles exists for @p handleType. */
    bool areValid(uint handleType, const Tp::UIntList& handles) const;
    /** How many handles of @p handleType exist. */
    int count(uint handleType) const;

    /**
     * RequestHandles: the handles of @p identifiers, in their order, made
     * where needed. Returns 0, or NotImplemented (411) for a handle type
     * that is not offered, or InvalidHandle (422) when an identifier is not
     * valid; on failure no handle is made and @p handles is left unchanged.
     */
    int requestHandles(uint handleType, const QStringList& identifiers, Tp::UIntList& handles);
    /**
     * InspectHandles: the identifiers of @p handles, in their order. Returns
     * 0, or InvalidArgument (428) for a handle type outside Telepathy's,
     * NotImplemented (411) for one not offered, or InvalidHandle (422) when
     * a handle does not exist; on failure @p identifiers is left unchanged.
     */
    int inspectHandles(uint handleType, const Tp::UIntList& handles, QStringList& identifiers) const;
    /** HoldHandles: handles are immortal, so this only checks them, with the errors of inspectHandles(). */
    int holdHandles(uint handleType, const Tp::UIntList& handles) const;
    /** ReleaseHandles: like holdHandles(), the handles stay. */
    int releaseHandles(uint handleType, const Tp::UIntList& handles) const;

    /**
     * A ready normaliser for protocols whose identifiers ignore case: the
     * identifier trimmed and in lower case; invalid when that is empty or
     * contains white space.
     */
    static QString caseFolded(const QString& identifier);

private:
    std::unique_ptr<HandleRepositoryPrivate> const d;
};

} // namespace Server

#endif
