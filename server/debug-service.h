// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#ifndef TELEPATHY_VESKO_SERVER_DEBUG_SERVICE_H
#define TELEPATHY_VESKO_SERVER_DEBUG_SERVICE_H

#include <telepathy-vesko/server/abstract-service.h>

#include <TelepathyQt/Types>

#include <memory>

namespace Server {

class DebugServicePrivate;

/**
 * The Debug object (org.freedesktop.Telepathy.Debug) of a connection
 * manager, at /org/freedesktop/Telepathy/debug under the manager's bus name:
 * the manager's recent diagnostics for debug viewers (KDE's and Empathy's).
 *
 * It holds the last maximumMessages() messages of the process: the
 * library's own (category telepathy.vesko and those below it) and every
 * line written to Server::log(), where a connection manager writes its own.
 * GetMessages() hands them out; while a client has set Enabled, each new
 * one is also sent as NewDebugMessage. The library's debug messages (one
 * per call it forwards) are among them when they are turned on, as with
 * QT_LOGGING_RULES="telepathy.vesko.debug=true". The library never puts the
 * value of a secret parameter into a message.
 *
 * BaseConnectionManager makes one; a manager on the abstract classes
 * creates one as its child before its startService(), which publishes it.
 *
 * @ingroup core
 */
class TELEPATHY_VESKO_EXPORT DebugService : public AbstractService
{
    Q_OBJECT

public:
    /** The Debug object of @p manager, which owns it. */
    explicit DebugService(AbstractService* manager);
    /** Destroys the object; the messages stay for other Debug objects of the process. */
    ~DebugService() override;

    /** Creates the Debug adaptor, unless it has one from an earlier start, and publishes the object. */
    void startService() override;
    /** "/org/freedesktop/Telepathy/debug". */
    QString getObjectPath() const override;
    /** The manager's bus name. */
    QString getBusName() const override;

    /** Property Enabled: whether NewDebugMessage is sent; false until a client sets it. */
    bool isEnabled() const;
    /** Sets Enabled. */
    void setEnabled(bool enabled);

    /** How many messages are kept: the oldest goes when one more comes. */
    static int maximumMessages();

    /** GetMessages: fills @p messages with the messages kept, oldest first. */
    virtual int GetMessages(Tp::DebugMessageList& messages);

Q_SIGNALS:
    /**
     * Debug.NewDebugMessage: sent for each new message while Enabled, with
     * its time (seconds since 1970), domain ("telepathy-vesko" for the
     * library's, the application's name for the log stream's), level (a
     * Tp::DebugLevel) and text.
     */
    void NewDebugMessage(double time, const QString& domain, uint level, const QString& message);

private:
    std::unique_ptr<DebugServicePrivate> const d;
};

} // namespace Server

#endif
