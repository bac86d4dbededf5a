// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#ifndef TELEPATHY_VESKO_BASE_CONNECTION_PARAMETERS_P_H
#define TELEPATHY_VESKO_BASE_CONNECTION_PARAMETERS_P_H

#include <QString>
#include <QVariantMap>

#include <TelepathyQt/Types>

namespace Server {

// Takes the connection parameters @p parameters of @p protocol as a client
// sent them, against their declarations @p specs, the way telepathy-glib's
// managers do:
// - an integer of any D-Bus width is taken for an integer parameter when its
//   value fits, and handed on in the declared type (Mission Control sends a
//   "q" port as "u");
// - a container arrives as a QDBusArgument, whose signature is compared;
// - a parameter with the Has_Default flag that the client left out gets its
//   default.
// Returns what is wrong, naming the parameter (never a secret's value), or
// an empty text when @p parameters are now what the connection is made of.
QString takeParameters(const QString& protocol, const Tp::ParamSpecList& specs, QVariantMap& parameters);

// Takes @p value for the parameter @p parameter as takeParameters() does: the
// problem, or an empty text when @p value is now of the declared type.
QString takeValue(const Tp::ParamSpec& parameter, QVariant& value);

// @p text, cut to @p longest characters and marked as cut, so that an
// error message or a log line stays short whatever a client sent.
QString shortened(const QString& text, int longest = 300);
// @p text in quotes, shortened.
QString quotedName(const QString& text);

} // namespace Server

#endif
