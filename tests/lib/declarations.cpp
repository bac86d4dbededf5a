// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "declarations.h"

#include <QMetaMethod>
#include <QMetaProperty>

QStringList declarationsOf(const QMetaObject& meta)
{
    QStringList result;
    // Starting at the offset skips what base classes declare; the two loops below do the same.
    for (int i = meta.classInfoOffset(); i < meta.classInfoCount(); ++i)
        result << QStringLiteral("%1: %2").arg(QLatin1String(meta.classInfo(i).name()), QLatin1String(meta.classInfo(i).value()));
    for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i)
        result << QStringLiteral("%1 %2").arg(QLatin1String(meta.property(i).typeName()), QLatin1String(meta.property(i).name()));
    for (int i = meta.methodOffset(); i < meta.methodCount(); ++i) {
        const QMetaMethod method = meta.method(i);
        QStringList parameters;
        // An argument without a name is its type alone.
        for (int p = 0; p < method.parameterCount(); ++p) {
            parameters << QString::fromLatin1(method.parameterTypes().at(p) + ' ' + method.parameterNames().at(p))
                              .trimmed();
        }
        // A signal Completed with two named arguments becomes "signal void Completed(QString
        // Message_Id,uint Status_Code)". Whatever is not a signal is labelled "slot", invokable
        // methods included.
        result << QStringLiteral("%1 %2 %3(%4)")
                      .arg(QLatin1String(method.methodType() == QMetaMethod::Signal ? "signal" : "slot"),
                           QLatin1String(method.typeName()), QLatin1String(method.name()),
                           parameters.join(QLatin1Char(',')));
    }
    return result;
}
