#ifndef TELEPATHY_VESKO_ADAPTORS_CONNECTION_ADAPTOR_H
#define TELEPATHY_VESKO_ADAPTORS_CONNECTION_ADAPTOR_H

#include <telepathy-vesko/telepathy-vesko-export.h>

#include <QDBusAbstractAdaptor>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QStringList>
#include <QVariantMap>

#include <TelepathyQt/Types>

#include <memory>

namespace Server {

class ConnectionAdaptorPrivate;

/**
 * Exports org.freedesktop.Telepathy.Connection on an AbstractConnection;
 * created by its startService().
 */
class TELEPATHY_VESKO_EXPORT ConnectionAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Telepathy.Connection")
    Q_PROPERTY(uint SelfHandle READ selfHandle)
    Q_PROPERTY(QStringList Interfaces READ interfaces)
    Q_PROPERTY(uint Status READ status)
    Q_PROPERTY(bool HasImmortalHandles READ hasImmortalHandles)
    Q_PROPERTY(QString SelfID READ selfID)

public:
    /**
     * Serves @p parent, an AbstractConnection. Unless the connection's class
     * declares SelfContactChanged(uint,QString) itself, every
     * SelfHandleChanged it emits is followed on the bus by
     * SelfContactChanged with the new handle's identifier.
     */
    explicit ConnectionAdaptor(QObject* parent);
    ~ConnectionAdaptor() override;

    /** The SelfHandle property: the connection's selfHandle(). */
    uint selfHandle() const;
    /**
     * The Interfaces property, also answered by GetInterfaces(): the
     * connection's interfaces(). Once the connection is Connected (its
     * StatusChanged or GetStatus() says so) the list is kept as it is then,
     * since clients read it once more at that point and never again;
     * interfaces added later are not published, with a warning.
     */
    QStringList interfaces() const;
    /** The Status property: the connection's GetStatus(). */
    uint status() const;
    /** The HasImmortalHandles property: the connection's hasImmortalHandles(). */
    bool hasImmortalHandles() const;
    /**
     * The SelfID property: the identifier InspectHandles() gives for the
     * self handle; empty while the self handle is 0 or when InspectHandles()
     * fails for it.
     */
    QString selfID() const;
    /** The connection's status, unchecked; D-Bus calls go to the slot that takes the message. */
    uint GetStatus();

public Q_SLOTS:
    void Connect();
    void Disconnect();
    QStringList GetInterfaces();
    QString GetProtocol();
    uint GetStatus(const QDBusMessage& message);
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
    /** The self contact changed: its new handle and identifier (see the constructor). */
    void SelfContactChanged(uint Self_Handle, const QString& Self_ID);

private:
    std::unique_ptr<ConnectionAdaptorPrivate> const d;
};

} // namespace Server

#endif
