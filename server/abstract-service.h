#ifndef TELEPATHY_VESKO_SERVER_ABSTRACT_SERVICE_H
#define TELEPATHY_VESKO_SERVER_ABSTRACT_SERVICE_H

#include <telepathy-vesko/telepathy-vesko-export.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QString>
#include <QStringList>

namespace Server {

/**
 * Base of every object the library publishes: the connection manager,
 * connections and channels.
 *
 * A service owns a bus connection of its own, named after its bus name, and
 * publishes itself with its adaptor children at its object path
 * (startService()). Adaptors answer failed calls through checkForError(),
 * which turns an error code into a D-Bus error reply.
 */
class TELEPATHY_VESKO_EXPORT AbstractService : public QObject
{
    Q_OBJECT

public:
    AbstractService(const QString& name, QObject* parent);
    ~AbstractService() override;

    /** Publishes the service: registers the object with its adaptors, then claims the bus name. */
    virtual void startService();
    /**
     * Withdraws the object from its path, after the signals it has emitted so
     * far have gone out (one round trip to the bus). The bus name stays
     * claimed: a connection that leaves for good releases it with
     * QDBusConnection(getBusName()).unregisterService(getBusName()).
     */
    virtual void stopService();
    virtual QString getName() const;
    virtual QString getObjectPath() const = 0;
    virtual QString getBusName() const = 0;
    /** The additional interface names given with addInterface(), in that order. */
    virtual QStringList interfaces() const;
    virtual void addInterface(const QString& name);

    /** Sends a message (typically a reply) on the service's bus connection. */
    Q_INVOKABLE void sendReply(QDBusMessage& reply);

    /**
     * Answers the call @p message with an error reply named after @p code
     * and carrying @p text, unless @p code is 0. Returns whether it answered.
     * The ordinary reply that the D-Bus module would build afterwards is
     * suppressed, so a failed call gets exactly one reply.
     */
    bool checkForError(int code, const QDBusMessage& message, const QString& text);

private:
    QDBusConnection m_busConnection;
    QString m_name;
    QStringList m_interfaces;
};

} // namespace Server

#endif
