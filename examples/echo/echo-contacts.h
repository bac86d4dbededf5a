// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: BSD-3-Clause

#ifndef VESKO_ECHO_CONTACTS_H
#define VESKO_ECHO_CONTACTS_H

#include <QHash>
#include <QString>
#include <QStringList>

#include <TelepathyQt/Types>

// The contact handles of one connection. On the echo protocol every
// identifier names a contact, so a handle is simply the number an
// identifier was first seen under; handles are never reused.
class EchoContacts
{
public:
    // The handle of @p identifier, made on first use; 0 for an identifier
    // that is not a valid contact id (empty, or with white space).
    uint ensureHandle(const QString& identifier);
    bool isValid(uint handle) const;
    // Whether every handle is valid (0 is never valid).
    bool areValid(const Tp::UIntList& handles) const;
    QString identifier(uint handle) const;

    // Telepathy normalises contact ids; the echo network ignores case.
    static QString normalize(const QString& identifier);
    // The normal form of a valid contact id; empty for one that is not
    // (empty, or with white space).
    static QString normalizedId(const QString& identifier);

private:
    QHash<QString, uint> m_handles;
    QStringList m_identifiers; // handle n is m_identifiers[n - 1]
};

#endif
