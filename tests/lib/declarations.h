// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#ifndef VESKO_TESTS_DECLARATIONS_H
#define VESKO_TESTS_DECLARATIONS_H

#include <QMetaObject>
#include <QStringList>

// The class infos ("D-Bus Interface: <name>"), properties and methods that
// @p meta declares itself, with types and argument names, in declaration
// order: what the bus and integrators see of a class.
QStringList declarationsOf(const QMetaObject& meta);

#endif
