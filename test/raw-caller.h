// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#ifndef TELEPATHY_VESKO_TEST_RAW_CALLER_H
#define TELEPATHY_VESKO_TEST_RAW_CALLER_H

#include <telepathy-vesko/test/telepathy-vesko-test-export.h>

#include <QElapsedTimer>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <memory>

struct DBusConnection;

namespace VeskoTest {

class RawCallerPrivate;

/**
 * A D-Bus variant as RawCaller reads it: the signature of the value it held
 * and the value itself, so that a test can check the type a service sent.
 * To send a variant of a chosen type, wrap the value in one.
 *
 * @ingroup testkit
 */
struct RawVariant
{
    /** The signature of the contained value, e.g. "u" or "a{sv}". */
    QString signature;
    /** The contained value, read as RawCaller reads every argument. */
    QVariant value;
};

/**
 * One reply or error that arrived for a call of RawCaller.
 *
 * Arguments are read into QVariants: basic types as their Qt types, "o" as
 * QDBusObjectPath, "as" as QStringList, other arrays as QVariantList,
 * dictionaries as QVariantMap with the key written as a string (so a{u...}
 * is keyed by the decimal handle), structs as QVariantList and variants as
 * RawVariant.
 *
 * @ingroup testkit
 */
struct RawReply
{
    /** The serial of the call this answers. */
    quint32 replySerial = 0;
    /** Whether this is an error message rather than a method return. */
    bool isError = false;
    /** The error name of an error message, empty otherwise. */
    QString errorName;
    /** The D-Bus signature of the arguments. */
    QString signature;
    /** The string arguments, in order (the message text of an error). */
    QStringList strings;
    /** All arguments, in order. */
    QVariantList arguments;
    /**
     * Where the message came among all that reached the caller, replies
     * and signals alike (from 1): replies and signals sorted by it are in
     * the order the bus delivered them.
     */
    quint64 arrival = 0;
};

/** A signal that reached RawCaller through a match rule (see RawCaller::addMatch()). @ingroup testkit */
struct RawSignal
{
    /** The unique name of the connection that sent it. */
    QString sender;
    /** The object path it was emitted from. */
    QString path;
    /** Its interface. */
    QString interface;
    /** Its member name. */
    QString member;
    /** Its arguments, read as in RawReply. */
    QVariantList arguments;
    /** The D-Bus signature of the arguments. */
    QString signature;
    /** Where it came among all messages that reached the caller (see RawReply::arrival). */
    quint64 arrival = 0;
};

/**
 * A session-bus connection of its own that goes around QtDBus (libdbus
 * directly). QtDBus silently drops replies it no longer expects; this caller
 * sees every message that reaches it, so a second reply to one call shows up
 * here: replyCount() tells how many answers each call got. Usable from any
 * single thread; while it waits, it keeps the Qt event loop of that thread
 * running, so a service published by the same thread keeps being served.
 *
 * @ingroup testkit
 */
class TELEPATHY_VESKO_TEST_EXPORT RawCaller
{
public:
    /** Connects to the bus named by DBUS_SESSION_BUS_ADDRESS; see isConnected(). */
    RawCaller();
    /** Closes the connection. */
    ~RawCaller();
    /** Not copyable: it owns its bus connection. */
    RawCaller(const RawCaller&) = delete;
    /** Not assignable, for the same reason. */
    RawCaller& operator=(const RawCaller&) = delete;

    /** Whether the connection to the bus is open and registered. */
    bool isConnected() const;
    /** The caller's unique name on the bus; empty when not connected. */
    QString uniqueName() const;

    /**
     * Sends a method call; returns its serial, 0 when it could not be sent.
     * Arguments are QString, int, uint, bool, qlonglong, qulonglong, double,
     * QDBusObjectPath, QStringList (as), QByteArray (ay), QList<uint> (au), QMap<uint, QString>
     * (a{us}, as handles map to aliases or tokens), QVariantMap (a{sv},
     * each value sent as a variant of its own type), QVariantList (an array
     * typed after its first element, av when empty) and RawVariant (v).
     * With @p autoStart false the bus does not activate a missing service.
     */
    quint32 send(const QString& service, const QString& path, const QString& interface, const QString& member,
                 const QVariantList& arguments = QVariantList(), bool autoStart = true);

    /**
     * send() for a call flagged NO_REPLY_EXPECTED, which a service must not
     * answer: replyCount() of its serial shows whether it did all the same.
     */
    quint32 sendWithoutReply(const QString& service, const QString& path, const QString& interface,
                             const QString& member, const QVariantList& arguments = QVariantList());

    /**
     * Sends a call and waits up to @p timeout ms for its first reply. A reply
     * with an empty replySerial means that none came (or the call could not
     * be sent: then errorName says so).
     */
    RawReply call(const QString& service, const QString& path, const QString& interface, const QString& member,
                  const QVariantList& arguments = QVariantList(), int timeout = 5000);

    /**
     * Every reply to @p serial that arrived up to a barrier: waits for the
     * first reply, then calls @p barrierMember (no arguments) on the same
     * service and waits for that reply. A service handles its calls in order
     * and the bus keeps one sender's messages in order, so whatever else the
     * service sent for @p serial has arrived by then.
     */
    QList<RawReply> repliesTo(quint32 serial, const QString& service, const QString& path,
                              const QString& interface, const QString& barrierMember, int timeout = 5000);

    /** Waits until a reply to @p serial arrived (and takes it) or @p timeout ms passed. */
    QList<RawReply> waitForReply(quint32 serial, int timeout = 5000);

    /**
     * How many replies and errors arrived so far for @p serial, counting
     * those already taken by waitForReply() or repliesTo().
     */
    int replyCount(quint32 serial) const;
    /** Every reply and error received so far, in order, taken or not. */
    QList<RawReply> allReplies() const;

    /**
     * Adds a match rule (e.g. "type='signal',sender='org.example'") on the
     * bus, so that the signals it selects are collected in signals(). Waits
     * for the bus to accept it; returns whether it did.
     */
    bool addMatch(const QString& rule, int timeout = 5000);
    /** The signals received so far through addMatch() rules, in order. */
    QList<RawSignal> receivedSignals() const;
    /**
     * Waits until a received signal satisfies @p accept (checking the ones
     * already there first), up to @p timeout ms; returns its index in
     * receivedSignals(), or -1.
     */
    template<typename Predicate>
    int waitForSignal(Predicate accept, int timeout = 5000, int from = 0);

    /**
     * Reads what has arrived, waiting up to @p ms for it, and keeps the Qt
     * event loop turning. The building block of every wait.
     */
    void pump(int ms);

    /**
     * Calls @p member on @p service over and over, without waiting for the
     * replies, until the name has an owner and has answered; then collects
     * the outstanding replies. Returns the outcome of every call that was not
     * refused for want of an owner ("" for a method return, else the error
     * name). Meant for a thread of its own while another thread publishes the
     * service.
     */
    QStringList callUntilOwned(const QString& service, const QString& path, const QString& interface,
                               const QString& member, int timeout = 10000);

private:
    quint32 sendCall(const QString& service, const QString& path, const QString& interface, const QString& member,
                     const QVariantList& arguments, bool autoStart, bool wantReply);
    QList<RawReply> takeReplies(quint32 serial);
    bool hasReplyTo(quint32 serial) const;

    std::unique_ptr<RawCallerPrivate> const d;
};

template<typename Predicate>
int RawCaller::waitForSignal(Predicate accept, int timeout, int from)
{
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        const QList<RawSignal> received = receivedSignals();
        for (int i = from; i < received.size(); ++i) {
            if (accept(received.at(i)))
                return i;
        }
        from = received.size();
        if (timer.elapsed() >= timeout)
            return -1;
        pump(10);
    }
}

} // namespace VeskoTest

Q_DECLARE_METATYPE(VeskoTest::RawVariant)

#endif
