// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "connection-parameters-p.h"

#include <QDBusArgument>
#include <QDBusMetaType>

#include <TelepathyQt/Constants>

#include <limits>

namespace Server {

namespace {

struct IntegerType
{
    char signature;
    const char* name;
    qint64 minimum;
    quint64 maximum;
    int metaType;
};

const IntegerType integerTypes[] = {
    {'y', "byte", 0, std::numeric_limits<uchar>::max(), QMetaType::UChar},
    {'n', "int16", std::numeric_limits<short>::min(), std::numeric_limits<short>::max(), QMetaType::Short},
    {'q', "uint16", 0, std::numeric_limits<ushort>::max(), QMetaType::UShort},
    {'i', "int32", std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), QMetaType::Int},
    {'u', "uint32", 0, std::numeric_limits<uint>::max(), QMetaType::UInt},
    {'x', "int64", std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max(), QMetaType::LongLong},
    {'t', "uint64", 0, std::numeric_limits<quint64>::max(), QMetaType::ULongLong},
};

const IntegerType* integerType(const QString& signature)
{
    if (signature.size() != 1)
        return nullptr;
    for (const IntegerType& type : integerTypes) {
        if (signature.at(0) == QLatin1Char(type.signature))
            return &type;
    }
    return nullptr;
}

const IntegerType* integerType(int metaType)
{
    for (const IntegerType& type : integerTypes) {
        if (type.metaType == metaType)
            return &type;
    }
    return nullptr;
}

// The signature @p value travels with, or what the program put in it.
QString signatureOf(const QVariant& value)
{
    if (value.userType() == qMetaTypeId<QDBusArgument>())
        return value.value<QDBusArgument>().currentSignature();
    if (const char* signature = QDBusMetaType::typeToSignature(value.userType()))
        return QLatin1String(signature);
    return value.isValid() ? QLatin1String(value.typeName()) : QStringLiteral("nothing");
}

QString described(const QString& signature)
{
    const IntegerType* integer = integerType(signature);
    return integer ? signature + QStringLiteral(" (") + QLatin1String(integer->name) + QLatin1Char(')') : signature;
}

bool fits(const QVariant& value, const IntegerType& type)
{
    if (value.userType() == QMetaType::ULongLong)
        return value.toULongLong() <= type.maximum;
    const qint64 number = value.toLongLong();
    return number >= type.minimum && (number < 0 || quint64(number) <= type.maximum);
}

// @p value, which fits, as a value of @p type. QVariant::convert() cannot
// turn every integer type into every other (uchar into ushort, for one).
QVariant converted(const QVariant& value, const IntegerType& type)
{
    const bool isUnsigned = value.userType() == QMetaType::ULongLong;
    const quint64 positive = value.toULongLong();
    const qint64 number = value.toLongLong();
    switch (type.signature) {
    case 'y':
        return QVariant::fromValue(uchar(number));
    case 'n':
        return QVariant::fromValue(short(number));
    case 'q':
        return QVariant::fromValue(ushort(number));
    case 'i':
        return QVariant::fromValue(int(number));
    case 'u':
        return QVariant::fromValue(uint(number));
    case 'x':
        return QVariant::fromValue(qint64(number));
    default:
        return QVariant::fromValue(isUnsigned ? positive : quint64(number));
    }
}

} // namespace

QString takeValue(const Tp::ParamSpec& parameter, QVariant& value)
{
    const QString got = signatureOf(value);
    const QString wrong = QStringLiteral("parameter %1 must be %2, got %3")
                              .arg(quotedName(parameter.name), described(parameter.signature), got);
    if (got == parameter.signature)
        return QString();
    const IntegerType* wanted = integerType(parameter.signature);
    if (!wanted || !integerType(value.userType()))
        return wrong;
    if (!fits(value, *wanted)) {
        if (parameter.flags & Tp::ConnMgrParamFlagSecret)
            return wrong + QStringLiteral(", out of range");
        return wrong + QLatin1Char(' ') + value.toString() + QStringLiteral(", out of range");
    }
    value = converted(value, *wanted);
    return QString();
}

QString shortened(const QString& text, int longest)
{
    if (text.size() <= longest)
        return text;
    return text.left(longest) + QStringLiteral("... (cut, %1 characters)").arg(text.size());
}

QString quotedName(const QString& text)
{
    return QLatin1Char('"') + shortened(text, 64) + QLatin1Char('"');
}

QString takeParameters(const QString& protocol, const Tp::ParamSpecList& specs, QVariantMap& parameters)
{
    const auto find = [&specs](const QString& name) -> const Tp::ParamSpec* {
        for (const Tp::ParamSpec& parameter : specs) {
            if (parameter.name == name)
                return &parameter;
        }
        return nullptr;
    };
    for (auto it = parameters.begin(); it != parameters.end(); ++it) {
        const Tp::ParamSpec* parameter = find(it.key());
        if (!parameter)
            return QStringLiteral("protocol %1 has no parameter %2").arg(quotedName(protocol), quotedName(it.key()));
        const QString problem = takeValue(*parameter, it.value());
        if (!problem.isEmpty())
            return problem;
    }
    for (const Tp::ParamSpec& parameter : specs) {
        if (parameters.contains(parameter.name))
            continue;
        if ((parameter.flags & Tp::ConnMgrParamFlagHasDefault) && parameter.defaultValue.variant().isValid())
            parameters.insert(parameter.name, parameter.defaultValue.variant());
        else if (parameter.flags & Tp::ConnMgrParamFlagRequired)
            return QStringLiteral("parameter %1 is required").arg(quotedName(parameter.name));
    }
    return QString();
}

} // namespace Server
