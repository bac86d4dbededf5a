// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#ifndef TELEPATHY_VESKO_ADAPTORS_CHANNEL_INTERFACE_MESSAGE_ADAPTOR_H
#define TELEPATHY_VESKO_ADAPTORS_CHANNEL_INTERFACE_MESSAGE_ADAPTOR_H

#include <telepathy-vesko/telepathy-vesko-export.h>
#include <telepathy-vesko/types/message-part.h>

#include <QDBusAbstractAdaptor>
#include <QDBusMessage>
#include <QList>
#include <QStringList>
#include <QVariant>

#include <TelepathyQt/Types>

#include <memory>

namespace Server {

class AbstractChannelInterfaceMessage;
class ChannelInterfaceMessageAdaptorPrivate;

/**
 * Exports org.freedesktop.Telepathy.Channel.Interface.Messages on a channel
 * that implements AbstractChannelInterfaceMessage. Create it as the
 * channel's child before starting the channel and list the interface with
 * addInterface().
 *
 * While SendMessage() or GetPendingMessageContent() is being forwarded, the
 * channel may hold the reply back with delayRequest() and answer later with
 * exactly one of the two messages it was given:
 * @code
 * int MyMessagesChannel::SendMessage(const MessagePartList&, uint, QString&)
 * {
 *     // Later: m_messages->sendReply(m_reply, arguments), or m_messages->sendReply(m_errorReply).
 *     m_messages->delayRequest(m_reply, m_errorReply, Server::ErrorCode::Cancelled);
 *     return 0;
 * }
 * @endcode
 *
 * @ingroup adaptors
 */
class TELEPATHY_VESKO_EXPORT ChannelInterfaceMessageAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Telepathy.Channel.Interface.Messages")
    /** The read-only D-Bus property DeliveryReportingSupport (see deliveryReportingSupport()). */
    Q_PROPERTY(uint DeliveryReportingSupport READ deliveryReportingSupport)
    /** The read-only D-Bus property MessagePartSupportFlags (see messagePartSupportFlags()). */
    Q_PROPERTY(uint MessagePartSupportFlags READ messagePartSupportFlags)
    /** The read-only D-Bus property SupportedContentTypes (see supportedContentTypes()). */
    Q_PROPERTY(QStringList SupportedContentTypes READ supportedContentTypes)
    /** The read-only D-Bus property PendingMessages (see pendingMessages()). */
    Q_PROPERTY(MessagePartListList PendingMessages READ pendingMessages)
    /** The read-only D-Bus property MessageTypes (see messageTypes()). */
    Q_PROPERTY(Tp::UIntList MessageTypes READ messageTypes)

public:
    /**
     * Creates the adaptor as a child of @p parent, the channel it exports; create it before the channel's
     * startService().
     */
    explicit ChannelInterfaceMessageAdaptor(QObject* parent);
    /** Destroyed with its channel. */
    ~ChannelInterfaceMessageAdaptor() override;

    /** The parent as the interface class; a parent without it ends the process. */
    AbstractChannelInterfaceMessage* getInterfaceOrFail() const;

    /** The DeliveryReportingSupport property, read from the channel's deliveryReportingSupport(). */
    uint deliveryReportingSupport() const;
    /** The MessagePartSupportFlags property, read from the channel's messagePartSupportFlags(). */
    uint messagePartSupportFlags() const;
    /** The SupportedContentTypes property, read from the channel's supportedContentTypes(). */
    QStringList supportedContentTypes() const;
    /** The PendingMessages property, read from the channel's pendingMessages(). */
    MessagePartListList pendingMessages() const;
    /** The MessageTypes property: the channel's AbstractChannelInterfaceMessage::sendableMessageTypes(). */
    Tp::UIntList messageTypes() const;

    /** True while SendMessage() or GetPendingMessageContent() is being forwarded to the channel. */
    bool isPossibleToDelay();
    /**
     * Holds back the reply of the call being forwarded and prepares its two
     * possible answers: @p reply, a method return without arguments, and
     * @p errorReply, an error named after @p code. Returns false, changing
     * nothing, when no call is being forwarded.
     */
    bool delayRequest(QDBusMessage& reply, QDBusMessage& errorReply, int code);
    /** Sends a prepared reply on the channel's bus connection. */
    void sendReply(QDBusMessage& reply);
    /** Sets the reply's arguments (the method's results), then sends it. */
    void sendReply(QDBusMessage& reply, QList<QVariant>& arguments);

public Q_SLOTS:
    /**
     * D-Bus method GetPendingMessageContent: forwards to the channel's GetPendingMessageContent() and answers with its
     * results or its error code. Called by QtDBus, not by the integrator.
     */
    Tp::MessagePartContentMap GetPendingMessageContent(uint Message_ID, const Tp::UIntList& Parts,
                                                       const QDBusMessage& message);
    /**
     * D-Bus method SendMessage: forwards to the channel's SendMessage() and answers with its results or its error
     * code. Called by QtDBus, not by the integrator.
     */
    QString SendMessage(const MessagePartList& Message, uint Flags, const QDBusMessage& message);

Q_SIGNALS:
    /** D-Bus signal MessageReceived: relayed from the channel's signal of the same name; emit that one, not this. */
    void MessageReceived(const MessagePartList& Message);
    /** D-Bus signal MessageSent: relayed from the channel's signal of the same name; emit that one, not this. */
    void MessageSent(const MessagePartList& Content, uint Flags, const QString& Message_Token);
    /**
     * D-Bus signal PendingMessagesRemoved: relayed from the channel's signal of the same name; emit that one, not
     * this.
     */
    void PendingMessagesRemoved(const Tp::UIntList& Message_IDs);

private:
    std::unique_ptr<ChannelInterfaceMessageAdaptorPrivate> const d;
};

} // namespace Server

#endif
