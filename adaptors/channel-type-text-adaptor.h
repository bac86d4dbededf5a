// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#ifndef TELEPATHY_VESKO_ADAPTORS_CHANNEL_TYPE_TEXT_ADAPTOR_H
#define TELEPATHY_VESKO_ADAPTORS_CHANNEL_TYPE_TEXT_ADAPTOR_H

#include <telepathy-vesko/telepathy-vesko-export.h>

#include <QDBusAbstractAdaptor>
#include <QDBusMessage>

#include <TelepathyQt/Types>

#include <memory>

namespace Server {

class AbstractChannelTypeText;
class ChannelTypeTextAdaptorPrivate;

/**
 * Exports org.freedesktop.Telepathy.Channel.Type.Text on a channel that
 * implements AbstractChannelTypeText. Create it as the channel's child
 * before starting the channel.
 *
 * @ingroup adaptors
 */
class TELEPATHY_VESKO_EXPORT ChannelTypeTextAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Telepathy.Channel.Type.Text")

public:
    /**
     * Creates the adaptor as a child of @p parent, the channel it exports; create it before the channel's
     * startService().
     */
    explicit ChannelTypeTextAdaptor(QObject* parent);
    /** Destroyed with its channel. */
    ~ChannelTypeTextAdaptor() override;

    /** The parent as the interface class; a parent without it ends the process. */
    AbstractChannelTypeText* getInterfaceOrFail() const;

public Q_SLOTS:
    /**
     * D-Bus method AcknowledgePendingMessages: forwards to the channel's AcknowledgePendingMessages() and answers with
     * its results or its error code. Called by QtDBus, not by the integrator.
     */
    void AcknowledgePendingMessages(const Tp::UIntList& IDs, const QDBusMessage& message);
    /**
     * D-Bus method GetMessageTypes: forwards to the channel's GetMessageTypes() and answers with its results or its
     * error code. Called by QtDBus, not by the integrator.
     */
    Tp::UIntList GetMessageTypes(const QDBusMessage& message);
    /**
     * D-Bus method ListPendingMessages: forwards to the channel's ListPendingMessages() and answers with its results
     * or its error code. Called by QtDBus, not by the integrator.
     */
    Tp::PendingTextMessageList ListPendingMessages(bool Clear, const QDBusMessage& message);
    /**
     * D-Bus method Send: forwards to the channel's Send() and answers with its results or its error code. Called by
     * QtDBus, not by the integrator.
     */
    void Send(uint Type, const QString& Text, const QDBusMessage& message);

Q_SIGNALS:
    /** D-Bus signal LostMessage: relayed from the channel's signal of the same name; emit that one, not this. */
    void LostMessage();
    /** D-Bus signal Received: relayed from the channel's signal of the same name; emit that one, not this. */
    void Received(uint ID, uint Timestamp, uint Sender, uint Type, uint Flags, const QString& Text);
    /** D-Bus signal SendError: relayed from the channel's signal of the same name; emit that one, not this. */
    void SendError(uint Error, uint Timestamp, uint Type, const QString& Text);
    /** D-Bus signal Sent: relayed from the channel's signal of the same name; emit that one, not this. */
    void Sent(uint Timestamp, uint Type, const QString& Text);

private:
    std::unique_ptr<ChannelTypeTextAdaptorPrivate> const d;
};

} // namespace Server

#endif
