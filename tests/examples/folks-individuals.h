// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#ifndef VESKO_TESTS_FOLKS_INDIVIDUALS_H
#define VESKO_TESTS_FOLKS_INDIVIDUALS_H

#include <QString>
#include <QStringList>

// The people folks puts together from the accounts of the account manager on
// the bus, as `folks-inspect individuals` lists them: each individual one
// string of all its properties (is-user, alias, presence-type,
// presence-message, im-addresses, ...), spaces simplified.
class FolksIndividuals
{
public:
    // Whether folks' Telepathy backend is where folks looks for it
    // (FOLKS_BACKEND_PATH overrides the place).
    static bool telepathyBackendInstalled();

    // Runs folks-inspect; false when it is missing or fails (output() says why).
    bool load();
    // What folks-inspect printed, for failure messages.
    QString output() const { return m_output; }
    // Every individual listed.
    QStringList individuals() const { return m_individuals; }
    // The first individual whose line holds @p needle, or an empty string.
    QString find(const QString& needle) const;

private:
    QString m_output;
    QStringList m_individuals;
};

#endif
