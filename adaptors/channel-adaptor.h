#ifndef TELEPATHY_VESKO_ADAPTORS_CHANNEL_ADAPTOR_H
#define TELEPATHY_VESKO_ADAPTORS_CHANNEL_ADAPTOR_H

#include <telepathy-vesko/telepathy-vesko-export.h>

#include <QDBusAbstractAdaptor>
#include <QDBusMessage>
#include <QStringList>

namespace Server {

/**
 * Exports org.freedesktop.Telepathy.Channel on an AbstractChannel; created
 * by its startService().
 */
class TELEPATHY_VESKO_EXPORT ChannelAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Telepathy.Channel")
    Q_PROPERTY(QString ChannelType READ channelType)
    Q_PROPERTY(uint InitiatorHandle READ initiatorHandle)
    Q_PROPERTY(QString InitiatorID READ initiatorID)
    Q_PROPERTY(QStringList Interfaces READ interfaces)
    Q_PROPERTY(bool Requested READ requested)
    Q_PROPERTY(uint TargetHandle READ targetHandle)
    Q_PROPERTY(uint TargetHandleType READ targetHandleType)
    Q_PROPERTY(QString TargetID READ targetID)

public:
    explicit ChannelAdaptor(QObject* parent);
    ~ChannelAdaptor() override;

    QString channelType() const;
    uint initiatorHandle() const;
    QString initiatorID() const;
    QStringList interfaces() const;
    bool requested() const;
    uint targetHandle() const;
    uint targetHandleType() const;
    QString targetID() const;

public Q_SLOTS:
    void Close(const QDBusMessage& message);
    QString GetChannelType();
    uint GetHandle(uint& Target_Handle);
    QStringList GetInterfaces();

Q_SIGNALS:
    void Closed();
};

} // namespace Server

#endif
