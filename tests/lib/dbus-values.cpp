// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "dbus-values.h"

#include <QDBusArgument>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QStringList>
#include <QMetaMethod>
#include <QObject>

QVariant decoded(const QVariant& received, const QVariant& expected)
{
    if (received.userType() != qMetaTypeId<QDBusArgument>())
        return received;
    // A null source pointer makes a default-constructed value of the expected type for
    // demarshall() to fill.
    QVariant value(expected.userType(), nullptr);
    if (!QDBusMetaType::demarshall(received.value<QDBusArgument>(), expected.userType(), value.data()))
        return received;
    return value;
}

namespace {

QString argumentText(const QDBusArgument& argument)
{
    const QString signature = argument.currentSignature();
    QStringList parts;
    switch (argument.currentType()) {
    case QDBusArgument::BasicType:
        return dbusText(argument.asVariant());
    case QDBusArgument::VariantType:
        return QStringLiteral("v(") + dbusText(argument.asVariant().value<QDBusVariant>().variant()) + QLatin1Char(')');
    case QDBusArgument::ArrayType:
        argument.beginArray();
        while (!argument.atEnd())
            parts << argumentText(argument);
        argument.endArray();
        break;
    case QDBusArgument::StructureType:
        argument.beginStructure();
        while (!argument.atEnd())
            parts << argumentText(argument);
        argument.endStructure();
        break;
    case QDBusArgument::MapType:
        argument.beginMap();
        while (!argument.atEnd()) {
            argument.beginMapEntry();
            const QString key = argumentText(argument);
            parts << key + QLatin1String(": ") + argumentText(argument);
            argument.endMapEntry();
        }
        argument.endMap();
        break;
    default:
        return QStringLiteral("?");
    }
    return signature + QLatin1Char('{') + parts.join(QLatin1String(", ")) + QLatin1Char('}');
}

} // namespace

QString dbusText(const QVariant& value)
{
    if (value.userType() == qMetaTypeId<QDBusArgument>())
        return argumentText(value.value<QDBusArgument>());
    if (value.userType() == qMetaTypeId<QDBusVariant>())
        return QStringLiteral("v(") + dbusText(value.value<QDBusVariant>().variant()) + QLatin1Char(')');
    if (value.userType() == QMetaType::QStringList)
        return QStringLiteral("as{") + value.toStringList().join(QLatin1String(", ")) + QLatin1Char('}');
    if (value.userType() == QMetaType::QByteArray)
        return QStringLiteral("ay{") + QString::fromLatin1(value.toByteArray().toHex()) + QLatin1Char('}');
    if (value.userType() == qMetaTypeId<QDBusObjectPath>())
        return QStringLiteral("o ") + value.value<QDBusObjectPath>().path();
    return signatureOf(value) + QLatin1Char(' ') + value.toString();
}

QString signatureOf(const QVariant& value)
{
    if (value.userType() == qMetaTypeId<QDBusArgument>())
        return value.value<QDBusArgument>().currentSignature();
    return QString::fromLatin1(QDBusMetaType::typeToSignature(value.userType()));
}

bool emitSignal(QObject* object, const QString& name, const QVariantList& arguments)
{
    QMetaMethod signal;
    const QMetaObject* meta = object->metaObject();
    for (int i = 0; i < meta->methodCount(); ++i) {
        if (meta->method(i).methodType() == QMetaMethod::Signal && meta->method(i).name() == name.toLatin1())
            signal = meta->method(i);
    }
    if (!signal.isValid() || arguments.size() > 7)
        return false;
    QGenericArgument generic[7];
    for (int i = 0; i < arguments.size(); ++i)
        generic[i] = QGenericArgument(arguments.at(i).typeName(), arguments.at(i).constData());
    return signal.invoke(object, Qt::DirectConnection, generic[0], generic[1], generic[2], generic[3], generic[4],
                         generic[5], generic[6]);
}
