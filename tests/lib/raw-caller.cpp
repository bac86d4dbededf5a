/*
 * Talks to the session bus through libdbus and keeps the replies as plain Qt values. The anonymous
 * helpers turn QVariants into message arguments; send() queues the built call and hands back its
 * serial, the key under which replies are found later. pump() is the one place that reads the
 * socket, adding replies and errors to m_received, and the waiting methods loop over it until a
 * matching serial turns up or time runs out. Replies stay in m_received until takeReplies()
 * removes them or callUntilOwned() clears the list.
 */
#include "raw-caller.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSet>
#include <QVariantMap>

#include <dbus/dbus.h>

namespace {

// What the bus answers a call to a name that has no owner yet.
bool isNoOwner(const RawReply& reply)
{
    return reply.isError
        && (reply.errorName == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner")
            || reply.errorName == QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown"));
}

// Matches the exact type held by the variant and converts nothing, so a double or a qlonglong
// gives false and newCall() drops the whole message. Must cover the same types as
// basicSignature().
bool appendBasic(DBusMessageIter* iter, const QVariant& value)
{
    switch (value.userType()) {
    case QMetaType::QString: {
        const QByteArray utf8 = value.toString().toUtf8();
        // For strings libdbus wants the address of a char pointer, not the pointer itself. The
        // named QByteArray keeps the bytes alive until the append has copied them.
        const char* data = utf8.constData();
        return dbus_message_iter_append_basic(iter, DBUS_TYPE_STRING, &data);
    }
    case QMetaType::Int: {
        const dbus_int32_t number = value.toInt();
        return dbus_message_iter_append_basic(iter, DBUS_TYPE_INT32, &number);
    }
    case QMetaType::UInt: {
        const dbus_uint32_t number = value.toUInt();
        return dbus_message_iter_append_basic(iter, DBUS_TYPE_UINT32, &number);
    }
    case QMetaType::Bool: {
        // A D-Bus boolean is read through a 32-bit dbus_bool_t; the address of a one-byte C++ bool
        // would make libdbus read past it.
        const dbus_bool_t flag = value.toBool();
        return dbus_message_iter_append_basic(iter, DBUS_TYPE_BOOLEAN, &flag);
    }
    default:
        return false;
    }
}

// Gives the signature a variant container must be opened with, or null for a type that
// appendBasic() cannot write. If the two functions disagreed, the value would not fit its
// container.
const char* basicSignature(const QVariant& value)
{
    switch (value.userType()) {
    case QMetaType::QString:
        return DBUS_TYPE_STRING_AS_STRING;
    case QMetaType::Int:
        return DBUS_TYPE_INT32_AS_STRING;
    case QMetaType::UInt:
        return DBUS_TYPE_UINT32_AS_STRING;
    case QMetaType::Bool:
        return DBUS_TYPE_BOOLEAN_AS_STRING;
    default:
        return nullptr;
    }
}

// An array of one basic type: as for a QStringList, au for a QList<uint>.
bool appendArray(DBusMessageIter* iter, const char* elementSignature, const QVariantList& elements)
{
    // The element signature is given when the container is opened, so an empty list still goes out
    // with its proper type, such as "as", though no element shows it.
    DBusMessageIter array;
    if (!dbus_message_iter_open_container(iter, DBUS_TYPE_ARRAY, elementSignature, &array))
        return false;
    for (const QVariant& element : elements) {
        if (!appendBasic(&array, element))
            return false;
    }
    return dbus_message_iter_close_container(iter, &array);
}

// Writes one top-level argument. Lists and maps are tried first, and what is left falls to
// appendBasic(), which refuses types it doesn't know.
bool appendArgument(DBusMessageIter* iter, const QVariant& value)
{
    if (value.userType() == QMetaType::QStringList) {
        QVariantList elements;
        for (const QString& element : value.toStringList())
            elements << element;
        return appendArray(iter, DBUS_TYPE_STRING_AS_STRING, elements);
    }
    // The id of QList<uint> is handed out by the meta-type system at run time, so it can't be a
    // case label like the built-in types.
    if (value.userType() == qMetaTypeId<QList<uint>>()) {
        QVariantList elements;
        for (uint element : value.value<QList<uint>>())
            elements << element;
        return appendArray(iter, DBUS_TYPE_UINT32_AS_STRING, elements);
    }
    if (value.userType() != QMetaType::QVariantMap)
        return appendBasic(iter, value);

    DBusMessageIter dict;
    if (!dbus_message_iter_open_container(iter, DBUS_TYPE_ARRAY, "{sv}", &dict))
        return false;
    const QVariantMap map = value.toMap();
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        // Looked up before the entry is opened, because the variant inside needs its signature up
        // front. One unsupported value, such as a nested map, fails the whole argument.
        const char* signature = basicSignature(it.value());
        if (!signature)
            return false;
        DBusMessageIter entry;
        DBusMessageIter variant;
        const QByteArray key = it.key().toUtf8();
        const char* keyData = key.constData();
        // The order follows the nesting: open entry, write key, open variant, write value, then
        // close the variant before the entry. For {"n": 5} with an int, the entry holds the string
        // "n" and a variant of signature "i" containing 5. The || chain stops at the first step
        // that fails.
        if (!dbus_message_iter_open_container(&dict, DBUS_TYPE_DICT_ENTRY, nullptr, &entry)
            || !dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &keyData)
            || !dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, signature, &variant)
            || !appendBasic(&variant, it.value()) || !dbus_message_iter_close_container(&entry, &variant)
            || !dbus_message_iter_close_container(&dict, &entry)) {
            return false;
        }
    }
    return dbus_message_iter_close_container(iter, &dict);
}

// Returns a message that the caller owns and must unref, or null if it could not be created or an
// argument has an unsupported type. A half-filled message is released here and never sent.
DBusMessage* newCall(const QString& service, const QString& path, const QString& interface, const QString& member,
                     const QVariantList& arguments)
{
    DBusMessage* message = dbus_message_new_method_call(service.toUtf8().constData(), path.toUtf8().constData(),
                                                        interface.toUtf8().constData(), member.toUtf8().constData());
    if (!message)
        return nullptr;
    DBusMessageIter iter;
    dbus_message_iter_init_append(message, &iter);
    for (const QVariant& argument : arguments) {
        if (!appendArgument(&iter, argument)) {
            dbus_message_unref(message);
            return nullptr;
        }
    }
    return message;
}

// Only looks and leaves the reply in place, so a waiting loop can test for it without taking it
// from takeReplies().
bool hasReplyTo(const QList<RawReply>& replies, quint32 serial)
{
    for (const RawReply& reply : replies) {
        if (reply.replySerial == serial)
            return true;
    }
    return false;
}

} // namespace

RawCaller::RawCaller()
{
    // Without an address the object stays unconnected: send() returns 0, pump() does nothing and
    // uniqueName() is null.
    const QByteArray address = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    if (address.isEmpty())
        return;
    DBusError error;
    dbus_error_init(&error);
    // A private connection isn't shared with other libdbus users in the process, so no one else
    // can pop its messages. It also has to be closed explicitly before the last unref, here as in
    // the destructor.
    DBusConnection* connection = dbus_connection_open_private(address.constData(), &error);
    if (!connection) {
        dbus_error_free(&error);
        return;
    }
    // With this flag on, libdbus may end the whole test process when the bus connection is lost.
    dbus_connection_set_exit_on_disconnect(connection, FALSE);
    // Sends the Hello call that the bus expects before anything else and obtains the unique name.
    if (!dbus_bus_register(connection, &error)) {
        dbus_error_free(&error);
        dbus_connection_close(connection);
        dbus_connection_unref(connection);
        return;
    }
    // Set only after registration succeeded, so a non-null m_connection means a connection that
    // can send calls.
    m_connection = connection;
}

RawCaller::~RawCaller()
{
    if (m_connection) {
        dbus_connection_close(m_connection);
        dbus_connection_unref(m_connection);
    }
}

QString RawCaller::uniqueName() const
{
    return m_connection ? QString::fromUtf8(dbus_bus_get_unique_name(m_connection)) : QString();
}

quint32 RawCaller::send(const QString& service, const QString& path, const QString& interface,
                        const QString& member, const QVariantList& arguments)
{
    if (!m_connection)
        return 0;
    DBusMessage* message = newCall(service, path, interface, member, arguments);
    if (!message)
        return 0;
    // D-Bus never uses 0 as a message serial, which leaves it free to mean failure.
    dbus_uint32_t serial = 0;
    if (!dbus_connection_send(m_connection, message, &serial))
        serial = 0;
    // The outgoing queue holds its own reference, so ours can go before the flush. The flush then
    // blocks until the queue is written out.
    dbus_message_unref(message);
    dbus_connection_flush(m_connection);
    return serial;
}

void RawCaller::pump(int ms)
{
    if (!m_connection)
        return;
    dbus_connection_read_write(m_connection, ms);
    // Popping hands over a reference, hence the unref at the end of each round. The loop empties
    // the whole queue, and signals or incoming calls are dropped without being stored.
    while (DBusMessage* message = dbus_connection_pop_message(m_connection)) {
        const int type = dbus_message_get_type(message);
        if (type == DBUS_MESSAGE_TYPE_METHOD_RETURN || type == DBUS_MESSAGE_TYPE_ERROR) {
            RawReply reply;
            reply.replySerial = dbus_message_get_reply_serial(message);
            reply.isError = type == DBUS_MESSAGE_TYPE_ERROR;
            // A method return has no error name; libdbus gives null and fromUtf8() turns that into
            // a null QString.
            reply.errorName = QString::fromUtf8(dbus_message_get_error_name(message));
            reply.signature = QString::fromUtf8(dbus_message_get_signature(message));
            DBusMessageIter iter;
            // False for a message without arguments, which leaves strings empty. Arguments of
            // other types are skipped, so for a reply of signature "us" strings has one entry, at
            // index 0.
            if (dbus_message_iter_init(message, &iter)) {
                do {
                    if (dbus_message_iter_get_arg_type(&iter) == DBUS_TYPE_STRING) {
                        const char* text = nullptr;
                        dbus_message_iter_get_basic(&iter, &text);
                        reply.strings << QString::fromUtf8(text);
                    }
                } while (dbus_message_iter_next(&iter));
            }
            m_received << reply;
        }
        dbus_message_unref(message);
    }
}

// Removes all replies to the serial in order of arrival and leaves those to other calls for a
// later request.
QList<RawReply> RawCaller::takeReplies(quint32 serial)
{
    QList<RawReply> taken;
    for (auto it = m_received.begin(); it != m_received.end();) {
        if (it->replySerial == serial) {
            taken << *it;
            it = m_received.erase(it);
        } else {
            ++it;
        }
    }
    return taken;
}

QList<RawReply> RawCaller::waitForReply(quint32 serial, int timeout)
{
    QElapsedTimer timer;
    timer.start();
    while (!hasReplyTo(m_received, serial) && timer.elapsed() < timeout) {
        // The service under test may live on this thread's event loop.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // processEvents() returns at once when nothing is pending, so this 1 ms wait keeps the
        // loop from spinning. One pump can bring in several replies, and all that match are
        // returned.
        pump(1);
    }
    return takeReplies(serial);
}

QList<RawReply> RawCaller::repliesTo(quint32 serial, const QString& service, const QString& path,
                                     const QString& interface, const QString& barrierMember, int timeout)
{
    QElapsedTimer timer;
    timer.start();
    // Waits without taking the reply, unlike waitForReply(), so that the first reply and any later
    // ones are returned together and in order below.
    while (!hasReplyTo(m_received, serial) && timer.elapsed() < timeout) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        pump(1);
    }
    const quint32 barrier = send(service, path, interface, barrierMember);
    // Called for its wait; it also removes the barrier's own reply from m_received. Each of the
    // two waits has the full timeout, so with 5000 ms the method may take about 10 seconds.
    waitForReply(barrier, timeout);
    return takeReplies(serial);
}

QStringList RawCaller::callUntilOwned(const QString& service, const QString& path, const QString& interface,
                                      const QString& member, int timeout)
{
    // Keeps a few calls in flight, so that one reaches the service in the
    // very moment its name is granted.
    const int inFlight = 32;
    QStringList outcomes;
    if (!m_connection)
        return outcomes;
    QSet<quint32> outstanding;
    bool answered = false;
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < timeout) {
        if (!answered && outstanding.size() < inFlight) {
            DBusMessage* message = newCall(service, path, interface, member, QVariantList());
            // Asks the bus to refuse the call while the name has no owner instead of trying to
            // start a service for it.
            dbus_message_set_auto_start(message, FALSE);
            dbus_uint32_t serial = 0;
            if (dbus_connection_send(m_connection, message, &serial))
                outstanding.insert(serial);
            dbus_message_unref(message);
        }
        // Polls without waiting while there is room for more calls, one being sent per round. With
        // 32 outstanding, or once answered, there is nothing to send and it waits up to 5 ms. No
        // Qt events are processed in this loop.
        pump(answered || outstanding.size() >= inFlight ? 5 : 0);
        for (const RawReply& reply : qAsConst(m_received)) {
            // Refused calls leave the set too, which makes room for new ones until the name is
            // owned. A second reply to the same serial removes nothing but still adds an outcome.
            outstanding.remove(reply.replySerial);
            if (isNoOwner(reply))
                continue;
            outcomes << (reply.isError ? reply.errorName : QString());
            answered = true;
        }
        // Clears every stored reply, including those to earlier send() calls, so take these out
        // before calling this method.
        m_received.clear();
        // After the first real answer no more calls are sent; the loop goes on only to collect
        // what is still in flight, or until the timeout.
        if (answered && outstanding.isEmpty())
            break;
    }
    return outcomes;
}
