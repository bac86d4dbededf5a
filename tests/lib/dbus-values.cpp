#include "dbus-values.h"

#include <QDBusArgument>
#include <QDBusMetaType>
#include <QMetaMethod>
#include <QObject>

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
