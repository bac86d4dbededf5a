// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#ifndef TELEPATHY_VESKO_TEST_EXPORT_H
#define TELEPATHY_VESKO_TEST_EXPORT_H

#include <QtCore/qglobal.h>

#if defined(TELEPATHY_VESKO_TEST_BUILD)
#  define TELEPATHY_VESKO_TEST_EXPORT Q_DECL_EXPORT
#else
#  define TELEPATHY_VESKO_TEST_EXPORT Q_DECL_IMPORT
#endif

#endif
