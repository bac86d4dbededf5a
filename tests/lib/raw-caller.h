#ifndef VESKO_TESTS_RAW_CALLER_H
#define VESKO_TESTS_RAW_CALLER_H

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

struct DBusConnection;

// One reply or error that arrived for a call of RawCaller.
struct RawReply
{
    quint32 replySerial = 0;
    bool isError = false;
    QString errorName;
    QString signature;
    QStringList strings; // the string arguments, in order
};

// A session-bus connection of its own that goes around QtDBus (libdbus
// directly). QtDBus silently drops replies it no longer expects; this
// caller sees every message that reaches it, so a second reply to one call
// shows up here. Usable from any single thread.
class RawCaller
{
public:
    RawCaller();
    ~RawCaller();
    RawCaller(const RawCaller&) = delete;
    RawCaller& operator=(const RawCaller&) = delete;

    bool isConnected() const { return m_connection != nullptr; }
    QString uniqueName() const;

    // Sends a method call with the given arguments (QString, int, uint, bool,
    // QStringList and QList<uint> as arrays, and QVariantMap of the basic
    // ones, sent as a{sv}); returns its serial, 0 when it could not be sent.
    quint32 send(const QString& service, const QString& path, const QString& interface, const QString& member,
                 const QVariantList& arguments = QVariantList());

    // Every reply to @p serial that arrived up to a barrier: waits for the
    // first reply, then calls @p barrierMember (no arguments) on the same
    // service and waits for that reply. A service handles its calls in
    // order and the bus keeps one sender's messages in order, so whatever
    // else the service sent for @p serial has arrived by then. The Qt event
    // loop keeps running meanwhile.
    QList<RawReply> repliesTo(quint32 serial, const QString& service, const QString& path,
                              const QString& interface, const QString& barrierMember, int timeout = 5000);

    // Waits until a reply to @p serial arrived (and returns it) or @p timeout ms passed.
    QList<RawReply> waitForReply(quint32 serial, int timeout = 5000);

    // Calls @p member on @p service over and over, without waiting for the
    // replies, until the name has an owner and has answered; then collects
    // the outstanding replies. Returns the outcome of every call that was
    // not refused for want of an owner ("" for a method return, else the
    // error name). Meant for a thread of its own while another thread
    // publishes the service.
    QStringList callUntilOwned(const QString& service, const QString& path, const QString& interface,
                               const QString& member, int timeout = 10000);

private:
    // Reads what has arrived (waiting up to @p ms for it) into m_received.
    void pump(int ms);
    QList<RawReply> takeReplies(quint32 serial);

    DBusConnection* m_connection = nullptr;
    QList<RawReply> m_received;
};

#endif
