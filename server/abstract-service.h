// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#ifndef TELEPATHY_VESKO_SERVER_ABSTRACT_SERVICE_H
#define TELEPATHY_VESKO_SERVER_ABSTRACT_SERVICE_H

#include <telepathy-vesko/server/pending-call.h>
#include <telepathy-vesko/telepathy-vesko-export.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

namespace Server {

class AbstractServicePrivate;

/**
 * Base of every object the library publishes: the connection manager,
 * connections and channels.
 *
 * A service publishes itself with its adaptor children at its object path
 * (startService()), on a bus connection named after its bus name that it
 * shares with the other services of that bus name (a connection and its
 * channels). The library counts the services that use each such connection
 * and closes it when the last of them leaves the bus for good (leaveBus())
 * or is destroyed. Adaptors answer failed calls through checkForError(),
 * which turns an error code into a D-Bus error reply.
 *
 * The library's adaptors relay the service's signals and the service sends
 * them itself, on its bus connection at its object path, from startService()
 * until stopService() or leaveBus(): in the order emitted and after the
 * replies sent before them, at a cost that does not grow with the number of
 * objects on the connection. An adaptor of your own (setAutoRelaySignals())
 * keeps QtDBus's relaying, which walks every registered object for each
 * signal.
 *
 * Services live in the thread that owns the QCoreApplication: create, start
 * and delete them there, and their calls are delivered there. The library
 * keeps its tables without locks; a service of another thread is not
 * published.
 *
 * @ingroup core
 */
class TELEPATHY_VESKO_EXPORT AbstractService : public QObject
{
    Q_OBJECT

public:
    /**
     * A service named @p name (the last element of its bus name and path).
     * The Qt @p parent owns it; a channel's parent must be its connection.
     */
    AbstractService(const QString& name, QObject* parent);
    /** Destroys the service and its adaptors; QtDBus forgets the object with it. */
    ~AbstractService() override;

    /**
     * Publishes the service: registers the object with its adaptors, then
     * claims the bus name (unless its bus connection owns it already).
     * Whether that worked is told by isPublished() and publishError(), and by
     * a warning. It also warns about each D-Bus type its adaptors carry that
     * is not registered, naming the call that registers it. Called in
     * another thread than the application's, or for a service that lives in
     * another thread, it publishes nothing (publishError() says why; the
     * first such call also warns).
     */
    virtual void startService();
    /**
     * Withdraws the object from its path, after the signals it has emitted so
     * far have gone out (one round trip to the bus). The bus name stays
     * claimed; a name the bus connection released is not claimed again, one
     * it never got is asked for once more. Does nothing on the bus for a
     * service that was never published. A service that goes for good calls
     * leaveBus() instead.
     */
    virtual void stopService();
    /** The name given to the constructor. */
    virtual QString getName() const;
    /** The object path the service is published at; each service class derives it from its name. */
    virtual QString getObjectPath() const = 0;
    /** The bus name the service claims (a channel: its connection's), also the name of its bus connection. */
    virtual QString getBusName() const = 0;
    /** The additional interface names given with addInterface(), in that order. */
    virtual QStringList interfaces() const;
    /**
     * Lists @p name among the service's optional interfaces (the Interfaces
     * property); call it for each optional interface whose adaptor you
     * create, before startService().
     */
    virtual void addInterface(const QString& name);

    /**
     * Leaves the bus for good: withdraws the object as stopService() does and
     * gives up the service's share of its bus connection. The service that
     * claimed the bus name releases it, so clients see it go; the connection
     * is closed once no other service uses it. A connection whose account
     * disconnects calls this, and its channels are then left or destroyed.
     * Afterwards the service sends nothing but the answers it owes: a call
     * it delayed and has not answered by the time control returns to the
     * event loop is answered Disconnected (a connection, and the channels
     * below it) or Cancelled (a channel). The bus connection stays open for
     * the calls already on their way. startService() publishes it anew.
     */
    void leaveBus();
    /**
     * Whether the last startService() put the object on the bus under its
     * bus name; false before it, after a failed one, after stopService() and
     * after leaveBus(). A connection manager tells a client that asked for a
     * connection which could not be published with an error reply.
     */
    bool isPublished() const;
    /** Why the last startService() did not publish the service; empty when it did. */
    QString publishError() const;

    /**
     * Sends a message (typically a reply) on the service's bus connection;
     * while an operation of the service runs, on the one its call arrived
     * on, also when the service has left the bus meanwhile.
     */
    Q_INVOKABLE void sendReply(QDBusMessage& reply);

    /**
     * Answers the call @p message with an error reply named after @p code
     * and carrying @p text, unless @p code is 0. Returns whether it answered.
     * The ordinary reply that the D-Bus module would build afterwards is
     * suppressed, so a failed call gets exactly one reply. It goes out on
     * the bus connection the running call arrived on, as sendReply() does.
     */
    bool checkForError(int code, const QDBusMessage& message, const QString& text);

    /**
     * Takes the call whose operation is running, so that the operation can
     * return 0 and answer later through the handle (see PendingCall). Works
     * inside every operation that an adaptor forwards to this service (or
     * to its interface classes) and that returns an error code; anywhere
     * else it logs a warning and returns an invalid handle. Taken again
     * during the same operation, it returns the same call.
     */
    PendingCall delayCurrentCall();

    /**
     * Deletes the service once no call on it or on a service below it is
     * running: as deleteLater() does when none is, else when the last of
     * them has returned. An operation that waits on the network in an event
     * loop of its own may see its channel close or its connection
     * disconnect meanwhile; deleteLater() would then delete them inside that
     * loop, under the operation's feet. Use this for a closed channel or a
     * finished connection.
     */
    void deleteWhenIdle();

private:
    friend void sendServiceSignal(const AbstractService* service, const QString& interface, const QString& member,
                                  const QVariantList& arguments);

    friend class AbstractServicePrivate;
    std::unique_ptr<AbstractServicePrivate> const d;
};

} // namespace Server

#endif
