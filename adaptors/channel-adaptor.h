// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#ifndef TELEPATHY_VESKO_ADAPTORS_CHANNEL_ADAPTOR_H
#define TELEPATHY_VESKO_ADAPTORS_CHANNEL_ADAPTOR_H

#include <telepathy-vesko/telepathy-vesko-export.h>

#include <QDBusAbstractAdaptor>
#include <QDBusMessage>
#include <QStringList>

#include <memory>

namespace Server {

class ChannelAdaptorPrivate;

/**
 * Exports org.freedesktop.Telepathy.Channel on an AbstractChannel; created
 * by its startService().
 *
 * @ingroup adaptors
 */
class TELEPATHY_VESKO_EXPORT ChannelAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Telepathy.Channel")
    /** The read-only D-Bus property ChannelType (see channelType()). */
    Q_PROPERTY(QString ChannelType READ channelType)
    /** The read-only D-Bus property InitiatorHandle (see initiatorHandle()). */
    Q_PROPERTY(uint InitiatorHandle READ initiatorHandle)
    /** The read-only D-Bus property InitiatorID (see initiatorID()). */
    Q_PROPERTY(QString InitiatorID READ initiatorID)
    /** The read-only D-Bus property Interfaces (see interfaces()). */
    Q_PROPERTY(QStringList Interfaces READ interfaces)
    /** The read-only D-Bus property Requested (see requested()). */
    Q_PROPERTY(bool Requested READ requested)
    /** The read-only D-Bus property TargetHandle (see targetHandle()). */
    Q_PROPERTY(uint TargetHandle READ targetHandle)
    /** The read-only D-Bus property TargetHandleType (see targetHandleType()). */
    Q_PROPERTY(uint TargetHandleType READ targetHandleType)
    /** The read-only D-Bus property TargetID (see targetID()). */
    Q_PROPERTY(QString TargetID READ targetID)

public:
    /**
     * Creates the adaptor as a child of @p parent, the channel it exports; AbstractChannel::startService() creates it.
     */
    explicit ChannelAdaptor(QObject* parent);
    /** Destroyed with its channel. */
    ~ChannelAdaptor() override;

    /** The ChannelType property, read from the channel's channelType(). */
    QString channelType() const;
    /** The InitiatorHandle property, read from the channel's initiatorHandle(). */
    uint initiatorHandle() const;
    /** The InitiatorID property, read from the channel's initiatorID(). */
    QString initiatorID() const;
    /** The Interfaces property, read from the channel's interfaces(). */
    QStringList interfaces() const;
    /** The Requested property, read from the channel's requested(). */
    bool requested() const;
    /** The TargetHandle property, read from the channel's targetHandle(). */
    uint targetHandle() const;
    /** The TargetHandleType property, read from the channel's targetHandleType(). */
    uint targetHandleType() const;
    /** The TargetID property, read from the channel's targetID(). */
    QString targetID() const;

public Q_SLOTS:
    /**
     * D-Bus method Close: forwards to the channel's Close() and answers with its results or its error code. Called by
     * QtDBus, not by the integrator.
     */
    void Close(const QDBusMessage& message);
    /**
     * D-Bus method GetChannelType: forwards to the channel's GetChannelType() and answers with its results or its
     * error code. Called by QtDBus, not by the integrator.
     */
    QString GetChannelType();
    /**
     * D-Bus method GetHandle: forwards to the channel's GetHandle() and answers with its results or its error code.
     * Called by QtDBus, not by the integrator.
     */
    uint GetHandle(uint& Target_Handle);
    /** D-Bus method GetInterfaces: the channel's interfaces(), as the Interfaces property. */
    QStringList GetInterfaces();

Q_SIGNALS:
    /** D-Bus signal Closed: relayed from the channel's signal of the same name; emit that one, not this. */
    void Closed();

private:
    std::unique_ptr<ChannelAdaptorPrivate> const d;
};

} // namespace Server

#endif
