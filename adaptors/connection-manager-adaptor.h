#ifndef TELEPATHY_VESKO_ADAPTORS_CONNECTION_MANAGER_ADAPTOR_H
#define TELEPATHY_VESKO_ADAPTORS_CONNECTION_MANAGER_ADAPTOR_H

#include <telepathy-vesko/telepathy-vesko-export.h>

#include <QDBusAbstractAdaptor>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QStringList>
#include <QVariantMap>

#include <TelepathyQt/Types>

namespace Server {

/**
 * Exports org.freedesktop.Telepathy.ConnectionManager on an
 * AbstractConnectionManager; created by its startService().
 */
class TELEPATHY_VESKO_EXPORT ConnectionManagerAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Telepathy.ConnectionManager")
    Q_PROPERTY(QStringList Interfaces READ interfaces)

public:
    explicit ConnectionManagerAdaptor(QObject* parent);
    ~ConnectionManagerAdaptor() override;

    QStringList interfaces() const;

public Q_SLOTS:
    Tp::ParamSpecList GetParameters(const QString& Protocol, const QDBusMessage& message);
    QStringList ListProtocols();
    void RequestConnection(const QString& protocol, const QVariantMap& parameters, const QDBusMessage& message,
                           QString& busName, QDBusObjectPath& objectPath);

Q_SIGNALS:
    void NewConnection(const QString& busName, const QDBusObjectPath& objectPath, const QString& protocol);
};

} // namespace Server

#endif
