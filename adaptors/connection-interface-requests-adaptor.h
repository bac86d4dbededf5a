#ifndef TELEPATHY_VESKO_ADAPTORS_CONNECTION_INTERFACE_REQUESTS_ADAPTOR_H
#define TELEPATHY_VESKO_ADAPTORS_CONNECTION_INTERFACE_REQUESTS_ADAPTOR_H

#include <telepathy-vesko/telepathy-vesko-export.h>
#include <telepathy-vesko/types/channel-details.h>
#include <telepathy-vesko/types/requestable-channel-class.h>

#include <QDBusAbstractAdaptor>
#include <QDBusMessage>
#include <QDBusObjectPath>

#include <TelepathyQt/Types>

namespace Server {

/**
 * Exports org.freedesktop.Telepathy.Connection.Interface.Requests on an
 * AbstractConnection; created by its startService().
 */
class TELEPATHY_VESKO_EXPORT ConnectionInterfaceRequestsAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Telepathy.Connection.Interface.Requests")
    Q_PROPERTY(ChannelDetailsList Channels READ channels)
    Q_PROPERTY(RequestableChannelClassList RequestableChannelClasses READ requestableChannelClasses)

public:
    explicit ConnectionInterfaceRequestsAdaptor(QObject* parent);
    ~ConnectionInterfaceRequestsAdaptor() override;

    ChannelDetailsList channels() const;
    RequestableChannelClassList requestableChannelClasses() const;

public Q_SLOTS:
    QDBusObjectPath CreateChannel(const Tp::QualifiedPropertyValueMap& Request, const QDBusMessage& message,
                                  Tp::QualifiedPropertyValueMap& Properties);
    bool EnsureChannel(const Tp::QualifiedPropertyValueMap& Request, const QDBusMessage& message,
                       QDBusObjectPath& Channel, Tp::QualifiedPropertyValueMap& Properties);

Q_SIGNALS:
    void ChannelClosed(const QDBusObjectPath& Removed);
    void NewChannels(Tp::ChannelDetailsList Channels);
};

} // namespace Server

#endif
