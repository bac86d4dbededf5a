#ifndef TELEPATHY_VESKO_ADAPTORS_CONNECTION_ADAPTOR_H
#define TELEPATHY_VESKO_ADAPTORS_CONNECTION_ADAPTOR_H

#include <telepathy-vesko/telepathy-vesko-export.h>

#include <QDBusAbstractAdaptor>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QStringList>
#include <QVariantMap>

#include <TelepathyQt/Types>

namespace Server {

/**
 * Exports org.freedesktop.Telepathy.Connection on an AbstractConnection;
 * created by its startService().
 */
class TELEPATHY_VESKO_EXPORT ConnectionAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Telepathy.Connection")
    Q_PROPERTY(uint SelfHandle READ selfHandle)

public:
    explicit ConnectionAdaptor(QObject* parent);
    ~ConnectionAdaptor() override;

    uint selfHandle() const;

public Q_SLOTS:
    void Connect();
    void Disconnect();
    QStringList GetInterfaces();
    QString GetProtocol();
    uint GetStatus();
    uint GetSelfHandle(const QDBusMessage& message);
    void HoldHandles(uint handleType, const Tp::UIntList& Handles, const QDBusMessage& message);
    QStringList InspectHandles(uint handleType, const Tp::UIntList& Handles, const QDBusMessage& message);
    void ReleaseHandles(uint handleType, const Tp::UIntList& Handles, const QDBusMessage& message);
    Tp::UIntList RequestHandles(uint handleType, const QStringList& Identifiers, const QDBusMessage& message);

Q_SIGNALS:
    void ConnectionError(const QString& Error, const QVariantMap& Details);
    void NewChannel(const QDBusObjectPath& Object_Path, const QString& Channel_Type, uint Handle_Type, uint Handle,
                    bool Suppress_Handler);
    void SelfHandleChanged(uint Self_Handle);
    void StatusChanged(uint Status, uint Reason);
};

} // namespace Server

#endif
