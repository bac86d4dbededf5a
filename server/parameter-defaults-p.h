// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#ifndef TELEPATHY_VESKO_SERVER_PARAMETER_DEFAULTS_P_H
#define TELEPATHY_VESKO_SERVER_PARAMETER_DEFAULTS_P_H

#include <QString>
#include <QVariant>

#include <TelepathyQt/Types>

namespace Server {

// A parameter without a default value still travels with one (the D-Bus
// module cannot write an empty variant: libdbus aborts the process), so each
// such parameter of @p parameters gets the zero value of its signature: 0,
// false, an empty string or container, the object path "/". The first time
// a protocol's parameters need it, a warning names them.
// The zero value of the D-Bus type @p signature; invalid for a signature
// that no registered type has.
QVariant zeroValue(const QString& signature);

void completeParameterDefaults(const QString& protocol, Tp::ParamSpecList& parameters);

} // namespace Server

#endif
