// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#ifndef VESKO_TESTS_DBUS_VALUES_H
#define VESKO_TESTS_DBUS_VALUES_H

#include <QString>
#include <QVariant>
#include <QVariantList>

// A received value in the type of @p expected: the D-Bus module hands
// containers over undecoded, so they are decoded with that type's encoding.
QVariant decoded(const QVariant& received, const QVariant& expected);

// The D-Bus signature of a received value.
QString signatureOf(const QVariant& value);

// A received value written out with its D-Bus types, containers and
// variants included ("a{sv}{s"x": v(u 1)}"), to compare two values whatever
// form QtDBus handed them over in.
QString dbusText(const QVariant& value);

class QObject;
// Emits @p object's signal @p name with @p arguments (at most seven), as
// the object itself would; false when there is no such signal or the
// arguments do not fit it.
bool emitSignal(QObject* object, const QString& name, const QVariantList& arguments);

#endif
