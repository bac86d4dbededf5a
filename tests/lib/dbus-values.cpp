#include "dbus-values.h"

#include <QDBusArgument>
#include <QDBusMetaType>

QVariant decoded(const QVariant& received, const QVariant& expected)
{
    if (received.userType() != qMetaTypeId<QDBusArgument>())
        return received;
    QVariant value(expected.userType(), nullptr);
    if (!QDBusMetaType::demarshall(received.value<QDBusArgument>(), expected.userType(), value.data()))
        return received;
    return value;
}

QString signatureOf(const QVariant& value)
{
    if (value.userType() == qMetaTypeId<QDBusArgument>())
        return value.value<QDBusArgument>().currentSignature();
    return QString::fromLatin1(QDBusMetaType::typeToSignature(value.userType()));
}
