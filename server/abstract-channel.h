#ifndef TELEPATHY_VESKO_SERVER_ABSTRACT_CHANNEL_H
#define TELEPATHY_VESKO_SERVER_ABSTRACT_CHANNEL_H

#include <telepathy-vesko/server/abstract-service.h>

namespace Server {

/**
 * Base of every channel: published under its connection's bus name at the
 * connection's object path followed by "/" and the channel name, with the
 * org.freedesktop.Telepathy.Channel interface.
 *
 * Construct it with its connection as parent, also derive from the interface
 * classes of its type and optional interfaces, create their adaptors as
 * children, list the optional interfaces with addInterface(), then call
 * startService(). Emit Closed() when the channel closes.
 */
class TELEPATHY_VESKO_EXPORT AbstractChannel : public AbstractService
{
    Q_OBJECT

public:
    AbstractChannel(const QString& name, QObject* parent);
    ~AbstractChannel() override;

    /** Creates the Channel adaptor and publishes the channel on its connection's bus connection. */
    void startService() override;
    /** The parent's object path + "/" + getName(); empty when the parent is not a service. */
    QString getObjectPath() const override;
    /** The parent's bus name; empty when the parent is not a service. */
    QString getBusName() const override;

    virtual QString channelType() = 0;
    virtual uint initiatorHandle() = 0;
    virtual QString initiatorID() = 0;
    virtual bool requested() = 0;
    virtual uint targetHandle() = 0;
    virtual uint targetHandleType() = 0;
    virtual QString targetID() = 0;

public Q_SLOTS:
    /** Closes the channel; returns an error code. */
    virtual int Close() = 0;
    virtual QString GetChannelType() = 0;
    /** Sets both: the target handle type, then the target handle. */
    virtual void GetHandle(uint& Target_Handle_Type, uint& Target_Handle) = 0;

Q_SIGNALS:
    void Closed();
};

} // namespace Server

#endif
