// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "parameter-defaults-p.h"

#include "logging-p.h"

#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QSet>

namespace Server {

QVariant zeroValue(const QString& signature)
{
    const QByteArray wanted = signature.toLatin1();
    if (wanted == "o")
        return QVariant::fromValue(QDBusObjectPath(QStringLiteral("/")));
    if (wanted == "v")
        return QVariant::fromValue(QDBusVariant(QString()));
    // A file descriptor has no zero, and QtDBus refuses the empty signature.
    if (wanted == "h" || wanted == "g")
        return QVariant();
    if (wanted == "a{sv}")
        return QVariantMap();
    int type = QDBusMetaType::signatureToType(wanted.constData());
    // Containers and records: the first registered type with the signature.
    for (int id = QMetaType::User; type == QMetaType::UnknownType && QMetaType::isRegistered(id); ++id) {
        if (wanted == QDBusMetaType::typeToSignature(id))
            type = id;
    }
    if (type == QMetaType::UnknownType)
        return QVariant();
    return QVariant(type, nullptr);
}

void completeParameterDefaults(const QString& protocol, Tp::ParamSpecList& parameters)
{
    static QSet<QString> warned;
    QStringList completed;
    for (Tp::ParamSpec& parameter : parameters) {
        if (parameter.defaultValue.variant().isValid())
            continue;
        QVariant zero = zeroValue(parameter.signature);
        if (!zero.isValid())
            zero = QString(); // the type is unknown here; some value must be sent
        parameter.defaultValue = QDBusVariant(zero);
        completed << parameter.name + QLatin1Char(' ') + parameter.signature;
    }
    if (completed.isEmpty() || warned.contains(protocol))
        return;
    warned.insert(protocol);
    qCWarning(lcVesko).noquote() << "GetParameters" << logged(protocol) << "- parameters without a default value,"
                                 << "sent with the zero value of their signature:"
                                 << logged(completed.join(QStringLiteral(", ")));
}

} // namespace Server
