#ifndef TELEPATHY_VESKO_SERVER_ABSTRACT_CONNECTION_H
#define TELEPATHY_VESKO_SERVER_ABSTRACT_CONNECTION_H

#include <telepathy-vesko/server/abstract-service.h>
#include <telepathy-vesko/types/channel-details.h>
#include <telepathy-vesko/types/requestable-channel-class.h>

#include <QDBusObjectPath>
#include <QVariantMap>

#include <TelepathyQt/Types>

namespace Server {

/**
 * One account's connection, published as
 * `org.freedesktop.Telepathy.Connection.<cm>.<protocol>.<name>` with the
 * Connection, Requests and Contacts interfaces.
 *
 * Subclass it, implement the operations (status, handles, contacts,
 * channels) and emit the signals; the adaptors created by startService()
 * forward calls to the operations and relay the signals. The library keeps
 * none of the connection's state. Every "-" in the protocol becomes "_".
 *
 * Add every interface before the connection reaches Connected: from then
 * on clients take its interface list as fixed. Emitting SelfHandleChanged
 * also sends SelfContactChanged, with the identifier that InspectHandles
 * gives for the new handle.
 */
class TELEPATHY_VESKO_EXPORT AbstractConnection : public AbstractService
{
    Q_OBJECT

public:
    AbstractConnection(const QString& connectionManagerName, const QString& protocol, const QString& name,
                       QObject* parent);
    ~AbstractConnection() override;

    /**
     * Creates the three adaptors, lists Contacts and Requests among the
     * interfaces, adds the adaptor and interface name of each connection
     * interface class the subclass implements (SimplePresence, Aliasing,
     * Avatars, ContactList), and publishes the connection.
     */
    void startService() override;
    QString getObjectPath() const override;
    QString getBusName() const override;

public Q_SLOTS:
    virtual QString getProtocol() const;
    virtual void Connect() = 0;
    virtual void Disconnect() = 0;
    virtual uint GetStatus() = 0;
    virtual uint selfHandle() = 0;
    virtual int RequestHandles(uint Handle_Type, const QStringList& Identifiers, Tp::UIntList& list) = 0;
    virtual int HoldHandles(uint Handle_Type, const Tp::UIntList& Handles) = 0;
    virtual int InspectHandles(uint Handle_Type, const Tp::UIntList& Handles, QStringList& list) = 0;
    virtual int ReleaseHandles(uint Handle_Type, const Tp::UIntList& Handles) = 0;
    virtual QStringList contactAttributeInterfaces() = 0;
    virtual int GetContactAttributes(Tp::UIntList Handles, const QStringList& Interfaces, bool Hold,
                                     Tp::ContactAttributesMap& Attributes) = 0;
    virtual int CreateChannel(const Tp::QualifiedPropertyValueMap& Request, QDBusObjectPath& Channel,
                              Tp::QualifiedPropertyValueMap& Properties) = 0;
    virtual int EnsureChannel(const Tp::QualifiedPropertyValueMap& Request, bool& Yours, QDBusObjectPath& Channel,
                              Tp::QualifiedPropertyValueMap& Properties) = 0;
    virtual ChannelDetailsList channels() = 0;
    virtual RequestableChannelClassList requestableChannelClasses() = 0;
    /**
     * The HasImmortalHandles property: true when every handle stays valid
     * until the connection is gone, so that clients need not hold them.
     * The library keeps no handles and forwards HoldHandles and
     * ReleaseHandles, so it cannot promise that: the default is false.
     * Return true when your handles are never freed before disconnection;
     * HoldHandles and ReleaseHandles then only check their arguments.
     */
    virtual bool hasImmortalHandles() const;

Q_SIGNALS:
    void ConnectionError(const QString& Error, const QVariantMap& Details);
    void NewChannel(const QDBusObjectPath& Object_Path, const QString& Channel_Type, uint Handle_Type, uint Handle,
                    bool Suppress_Handler);
    void SelfHandleChanged(uint Self_Handle);
    void StatusChanged(uint Status, uint Reason);
    void ChannelClosed(const QDBusObjectPath& Removed);
    void NewChannels(Tp::ChannelDetailsList Channels);

private:
    QString m_connectionManagerName;
    QString m_protocol;
};

} // namespace Server

#endif
