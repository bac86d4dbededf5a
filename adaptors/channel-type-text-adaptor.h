#ifndef TELEPATHY_VESKO_ADAPTORS_CHANNEL_TYPE_TEXT_ADAPTOR_H
#define TELEPATHY_VESKO_ADAPTORS_CHANNEL_TYPE_TEXT_ADAPTOR_H

#include <telepathy-vesko/telepathy-vesko-export.h>

#include <QDBusAbstractAdaptor>
#include <QDBusMessage>

#include <TelepathyQt/Types>

namespace Server {

class AbstractChannelTypeText;

/**
 * Exports org.freedesktop.Telepathy.Channel.Type.Text on a channel that
 * implements AbstractChannelTypeText. Create it as the channel's child
 * before starting the channel.
 */
class TELEPATHY_VESKO_EXPORT ChannelTypeTextAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Telepathy.Channel.Type.Text")

public:
    explicit ChannelTypeTextAdaptor(QObject* parent);
    ~ChannelTypeTextAdaptor() override;

    /** The parent as the interface class; a parent without it ends the process. */
    AbstractChannelTypeText* getInterfaceOrFail() const;

public Q_SLOTS:
    void AcknowledgePendingMessages(const Tp::UIntList& IDs, const QDBusMessage& message);
    Tp::UIntList GetMessageTypes(const QDBusMessage& message);
    Tp::PendingTextMessageList ListPendingMessages(bool Clear, const QDBusMessage& message);
    void Send(uint Type, const QString& Text, const QDBusMessage& message);

Q_SIGNALS:
    void LostMessage();
    void Received(uint ID, uint Timestamp, uint Sender, uint Type, uint Flags, const QString& Text);
    void SendError(uint Error, uint Timestamp, uint Type, const QString& Text);
    void Sent(uint Timestamp, uint Type, const QString& Text);
};

} // namespace Server

#endif
