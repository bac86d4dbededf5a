// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#ifndef TELEPATHY_VESKO_ADAPTORS_CHANNEL_INTERFACE_SUBJECT_ADAPTOR_H
#define TELEPATHY_VESKO_ADAPTORS_CHANNEL_INTERFACE_SUBJECT_ADAPTOR_H

#include <telepathy-vesko/telepathy-vesko-export.h>

#include <QDBusAbstractAdaptor>
#include <QDBusMessage>
#include <QString>

#include <memory>

namespace Server {

class AbstractChannelInterfaceSubject;
class ChannelInterfaceSubjectAdaptorPrivate;

/**
 * Exports org.freedesktop.Telepathy.Channel.Interface.Subject2 on a channel
 * that implements AbstractChannelInterfaceSubject;
 * AbstractChannel::startService() creates it. The properties' changes go
 * out with AbstractChannelInterfaceSubject::notifySubjectChanged().
 *
 * @ingroup adaptors
 */
class TELEPATHY_VESKO_EXPORT ChannelInterfaceSubjectAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Telepathy.Channel.Interface.Subject2")
    /** The read-only D-Bus property Subject (see subject()). */
    Q_PROPERTY(QString Subject READ subject)
    /** The read-only D-Bus property Actor (see actor()). */
    Q_PROPERTY(QString Actor READ actor)
    /** The read-only D-Bus property ActorHandle (see actorHandle()). */
    Q_PROPERTY(uint ActorHandle READ actorHandle)
    /** The read-only D-Bus property Timestamp (see timestamp()). */
    Q_PROPERTY(qlonglong Timestamp READ timestamp)
    /** The read-only D-Bus property CanSet (see canSet()). */
    Q_PROPERTY(bool CanSet READ canSet)

public:
    /** Serves @p parent, a channel that implements AbstractChannelInterfaceSubject. */
    explicit ChannelInterfaceSubjectAdaptor(QObject* parent);
    /** Destroyed with its channel. */
    ~ChannelInterfaceSubjectAdaptor() override;

    /** The parent as the interface class; a parent without it ends the process. */
    AbstractChannelInterfaceSubject* getInterfaceOrFail() const;
    /** Property Subject: the channel's subject(). */
    QString subject() const;
    /** Property Actor: the channel's actor(). */
    QString actor() const;
    /** Property ActorHandle: the channel's actorHandle(). */
    uint actorHandle() const;
    /** Property Timestamp: the channel's timestamp(). */
    qlonglong timestamp() const;
    /** Property CanSet: the channel's canSet(). */
    bool canSet() const;

public Q_SLOTS:
    /** D-Bus method SetSubject. */
    void SetSubject(const QString& Subject, const QDBusMessage& message);

private:
    std::unique_ptr<ChannelInterfaceSubjectAdaptorPrivate> const d;
};

} // namespace Server

#endif
