// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "raw-caller.h"

#include <QCoreApplication>
#include <QDBusObjectPath>
#include <QDBusSignature>
#include <QElapsedTimer>
#include <QSet>
#include <QVariantMap>

#include <dbus/dbus.h>

#include <unistd.h>

namespace VeskoTest {

namespace {

// What the bus answers a call to a name that has no owner yet.
bool isNoOwner(const RawReply& reply)
{
    // There are two names because the bus answers NameHasNoOwner to a call that forbids
    // auto-start, and ServiceUnknown to one that allows it but finds no service to start.
    return reply.isError
        && (reply.errorName == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner")
            || reply.errorName == QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown"));
}

// ---- writing ----------------------------------------------------------------

QByteArray signatureOf(const QVariant& value)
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
    case QMetaType::LongLong:
        return DBUS_TYPE_INT64_AS_STRING;
    case QMetaType::ULongLong:
        return DBUS_TYPE_UINT64_AS_STRING;
    case QMetaType::Double:
        return DBUS_TYPE_DOUBLE_AS_STRING;
    case QMetaType::UChar:
        return DBUS_TYPE_BYTE_AS_STRING;
    case QMetaType::Short:
        return DBUS_TYPE_INT16_AS_STRING;
    case QMetaType::UShort:
        return DBUS_TYPE_UINT16_AS_STRING;
    case QMetaType::QStringList:
        return "as";
    case QMetaType::QByteArray:
        return "ay";
    case QMetaType::QVariantMap:
        return "a{sv}";
    case QMetaType::QVariantList: {
        const QVariantList list = value.toList();
        return list.isEmpty() ? QByteArray("av") : "a" + signatureOf(list.constFirst());
    }
    default:
        break;
    }
    if (value.userType() == qMetaTypeId<QDBusObjectPath>())
        return DBUS_TYPE_OBJECT_PATH_AS_STRING;
    if (value.userType() == qMetaTypeId<QList<uint>>())
        return "au";
    if (value.userType() == qMetaTypeId<QMap<uint, QString>>())
        return "a{us}";
    if (value.userType() == qMetaTypeId<RawVariant>())
        return DBUS_TYPE_VARIANT_AS_STRING;
    return QByteArray();
}

// Declared ahead because arrays and variants call back into it for their contents, to any depth.
bool appendValue(DBusMessageIter* iter, const QVariant& value);

bool appendBasic(DBusMessageIter* iter, int type, const void* data)
{
    // libdbus wants the address of the value; for strings and paths that is the address of the
    // char pointer, not the pointer itself.
    return dbus_message_iter_append_basic(iter, type, data);
}

bool appendArray(DBusMessageIter* iter, const QByteArray& elementSignature, const QVariantList& elements)
{
    DBusMessageIter array;
    // The element type is written when the array is opened, so an empty array still carries its
    // type.
    if (!dbus_message_iter_open_container(iter, DBUS_TYPE_ARRAY, elementSignature.constData(), &array))
        return false;
    for (const QVariant& element : elements) {
        // All elements of a D-Bus array share one type. A list of 1 and "x" opens as "i", meets
        // "s" and is refused, as are an int and a uint side by side.
        if (signatureOf(element) != elementSignature || !appendValue(&array, element)) {
            // The half-written message cannot be used any more; the false travels up to newCall(),
            // which releases it.
            dbus_message_iter_abandon_container(iter, &array);
            return false;
        }
    }
    return dbus_message_iter_close_container(iter, &array);
}

bool appendVariant(DBusMessageIter* iter, const QVariant& value)
{
    // A variant states the type of its content before the content itself, so the signature has to
    // be known first.
    const QByteArray signature = signatureOf(value);
    if (signature.isEmpty())
        return false;
    DBusMessageIter variant;
    if (!dbus_message_iter_open_container(iter, DBUS_TYPE_VARIANT, signature.constData(), &variant))
        return false;
    if (!appendValue(&variant, value)) {
        dbus_message_iter_abandon_container(iter, &variant);
        return false;
    }
    return dbus_message_iter_close_container(iter, &variant);
}

bool appendValue(DBusMessageIter* iter, const QVariant& value)
{
    switch (value.userType()) {
    case QMetaType::QString: {
        const QByteArray utf8 = value.toString().toUtf8();
        const char* data = utf8.constData();
        return appendBasic(iter, DBUS_TYPE_STRING, &data);
    }
    case QMetaType::Int: {
        const dbus_int32_t number = value.toInt();
        return appendBasic(iter, DBUS_TYPE_INT32, &number);
    }
    case QMetaType::UInt: {
        const dbus_uint32_t number = value.toUInt();
        return appendBasic(iter, DBUS_TYPE_UINT32, &number);
    }
    case QMetaType::Bool: {
        const dbus_bool_t flag = value.toBool();
        return appendBasic(iter, DBUS_TYPE_BOOLEAN, &flag);
    }
    case QMetaType::LongLong: {
        const dbus_int64_t number = value.toLongLong();
        return appendBasic(iter, DBUS_TYPE_INT64, &number);
    }
    case QMetaType::ULongLong: {
        const dbus_uint64_t number = value.toULongLong();
        return appendBasic(iter, DBUS_TYPE_UINT64, &number);
    }
    case QMetaType::Double: {
        const double number = value.toDouble();
        return appendBasic(iter, DBUS_TYPE_DOUBLE, &number);
    }
    case QMetaType::UChar: {
        const unsigned char number = value.value<uchar>();
        return appendBasic(iter, DBUS_TYPE_BYTE, &number);
    }
    case QMetaType::Short: {
        const dbus_int16_t number = value.value<short>();
        return appendBasic(iter, DBUS_TYPE_INT16, &number);
    }
    case QMetaType::UShort: {
        const dbus_uint16_t number = value.value<ushort>();
        return appendBasic(iter, DBUS_TYPE_UINT16, &number);
    }
    case QMetaType::QStringList: {
        QVariantList elements;
        for (const QString& element : value.toStringList())
            elements << element;
        return appendArray(iter, DBUS_TYPE_STRING_AS_STRING, elements);
    }
    case QMetaType::QVariantList: {
        const QVariantList elements = value.toList();
        return appendArray(iter, signatureOf(value).mid(1), elements);
    }
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        DBusMessageIter array;
        const char* data = bytes.constData();
        if (!dbus_message_iter_open_container(iter, DBUS_TYPE_ARRAY, DBUS_TYPE_BYTE_AS_STRING, &array))
            return false;
        if (!dbus_message_iter_append_fixed_array(&array, DBUS_TYPE_BYTE, &data, bytes.size())) {
            dbus_message_iter_abandon_container(iter, &array);
            return false;
        }
        return dbus_message_iter_close_container(iter, &array);
    }
    case QMetaType::QVariantMap: {
        DBusMessageIter dict;
        if (!dbus_message_iter_open_container(iter, DBUS_TYPE_ARRAY, "{sv}", &dict))
            return false;
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            DBusMessageIter entry;
            const QByteArray key = it.key().toUtf8();
            const char* keyData = key.constData();
            const QVariant inner = it.value().userType() == qMetaTypeId<RawVariant>()
                ? it.value().value<RawVariant>().value
                : it.value();
            if (!dbus_message_iter_open_container(&dict, DBUS_TYPE_DICT_ENTRY, nullptr, &entry)
                || !appendBasic(&entry, DBUS_TYPE_STRING, &keyData) || !appendVariant(&entry, inner)
                || !dbus_message_iter_close_container(&dict, &entry)) {
                dbus_message_iter_abandon_container(iter, &dict);
                return false;
            }
        }
        return dbus_message_iter_close_container(iter, &dict);
    }
    default:
        break;
    }
    if (value.userType() == qMetaTypeId<QDBusObjectPath>()) {
        const QByteArray path = value.value<QDBusObjectPath>().path().toUtf8();
        if (!dbus_validate_path(path.constData(), nullptr))
            return false;
        const char* data = path.constData();
        return appendBasic(iter, DBUS_TYPE_OBJECT_PATH, &data);
    }
    if (value.userType() == qMetaTypeId<QList<uint>>()) {
        QVariantList elements;
        for (uint element : value.value<QList<uint>>())
            elements << element;
        return appendArray(iter, DBUS_TYPE_UINT32_AS_STRING, elements);
    }
    if (value.userType() == qMetaTypeId<QMap<uint, QString>>()) {
        DBusMessageIter dict;
        if (!dbus_message_iter_open_container(iter, DBUS_TYPE_ARRAY, "{us}", &dict))
            return false;
        const QMap<uint, QString> map = value.value<QMap<uint, QString>>();
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            DBusMessageIter entry;
            const dbus_uint32_t key = it.key();
            const QByteArray text = it.value().toUtf8();
            const char* textData = text.constData();
            if (!dbus_message_iter_open_container(&dict, DBUS_TYPE_DICT_ENTRY, nullptr, &entry)
                || !appendBasic(&entry, DBUS_TYPE_UINT32, &key) || !appendBasic(&entry, DBUS_TYPE_STRING, &textData)
                || !dbus_message_iter_close_container(&dict, &entry)) {
                dbus_message_iter_abandon_container(iter, &dict);
                return false;
            }
        }
        return dbus_message_iter_close_container(iter, &dict);
    }
    if (value.userType() == qMetaTypeId<RawVariant>())
        return appendVariant(iter, value.value<RawVariant>().value);
    return false;
}

DBusMessage* newCall(const QString& service, const QString& path, const QString& interface, const QString& member,
                     const QVariantList& arguments)
{
    // The encoded names are held until the message is made, since only pointers into them are
    // passed on.
    const QByteArray serviceName = service.toUtf8();
    const QByteArray pathName = path.toUtf8();
    const QByteArray interfaceName = interface.toUtf8();
    const QByteArray memberName = member.toUtf8();
    // libdbus treats malformed names as programming errors; refuse them here.
    if (!dbus_validate_bus_name(serviceName.constData(), nullptr) || !dbus_validate_path(pathName.constData(), nullptr)
        || (!interface.isEmpty() && !dbus_validate_interface(interfaceName.constData(), nullptr))
        || !dbus_validate_member(memberName.constData(), nullptr)) {
        return nullptr;
    }
    // An empty interface leaves that header field out, which D-Bus permits for method calls. The
    // caller owns the message returned and has to unref it.
    DBusMessage* message = dbus_message_new_method_call(serviceName.constData(), pathName.constData(),
                                                        interface.isEmpty() ? nullptr : interfaceName.constData(),
                                                        memberName.constData());
    if (!message)
        return nullptr;
    DBusMessageIter iter;
    dbus_message_iter_init_append(message, &iter);
    for (const QVariant& argument : arguments) {
        // One argument that cannot be written discards the whole message, so a call is not sent
        // with part of its arguments.
        if (!appendValue(&iter, argument)) {
            dbus_message_unref(message);
            return nullptr;
        }
    }
    return message;
}

// ---- reading ----------------------------------------------------------------

QVariant readValue(DBusMessageIter* iter);

QString keyText(const QVariant& key)
{
    // toString() yields an empty text for an object path, which would make all path keys of a
    // dictionary collapse into one entry.
    if (key.userType() == qMetaTypeId<QDBusObjectPath>())
        return key.value<QDBusObjectPath>().path();
    return key.toString();
}

QVariant readArray(DBusMessageIter* iter)
{
    DBusMessageIter elements;
    dbus_message_iter_recurse(iter, &elements);
    // Taken from the array's type and not from its contents, so an empty "a{sv}" still becomes an
    // empty map and an empty "as" an empty string list.
    const int elementType = dbus_message_iter_get_element_type(iter);
    if (elementType == DBUS_TYPE_DICT_ENTRY) {
        QVariantMap map;
        while (dbus_message_iter_get_arg_type(&elements) == DBUS_TYPE_DICT_ENTRY) {
            DBusMessageIter entry;
            dbus_message_iter_recurse(&elements, &entry);
            const QVariant key = readValue(&entry);
            dbus_message_iter_next(&entry);
            // Keys become text, as QVariantMap needs: the uint key 1 is found under "1". Of two
            // equal keys the later one wins.
            map.insert(keyText(key), readValue(&entry));
            dbus_message_iter_next(&elements);
        }
        return map;
    }
    // Strings get a QStringList, the same type that signatureOf() maps to "as". Object paths do
    // not: "ao" falls through to the plain list below.
    if (elementType == DBUS_TYPE_STRING) {
        QStringList strings;
        while (dbus_message_iter_get_arg_type(&elements) != DBUS_TYPE_INVALID) {
            strings << readValue(&elements).toString();
            dbus_message_iter_next(&elements);
        }
        return strings;
    }
    QVariantList list;
    // Elements keep their own types, but the container is generic: "au" comes back as a
    // QVariantList of uint, not as the QList<uint> that can be sent.
    while (dbus_message_iter_get_arg_type(&elements) != DBUS_TYPE_INVALID) {
        list << readValue(&elements);
        dbus_message_iter_next(&elements);
    }
    return list;
}

// Reads the value at the iterator without moving past it; advancing is up to the caller. Integer
// widths are preserved, so a test can tell a uint from an int.
QVariant readValue(DBusMessageIter* iter)
{
    const int type = dbus_message_iter_get_arg_type(iter);
    DBusBasicValue basic;
    switch (type) {
    case DBUS_TYPE_STRING:
    case DBUS_TYPE_OBJECT_PATH:
    case DBUS_TYPE_SIGNATURE: {
        const char* text = nullptr;
        dbus_message_iter_get_basic(iter, &text);
        // The text belongs to the message, so it is copied before the message is released.
        const QString string = QString::fromUtf8(text);
        if (type == DBUS_TYPE_OBJECT_PATH)
            return QVariant::fromValue(QDBusObjectPath(string));
        if (type == DBUS_TYPE_SIGNATURE)
            return QVariant::fromValue(QDBusSignature(string));
        return string;
    }
    case DBUS_TYPE_BOOLEAN:
        dbus_message_iter_get_basic(iter, &basic);
        return bool(basic.bool_val);
    case DBUS_TYPE_BYTE:
        dbus_message_iter_get_basic(iter, &basic);
        // fromValue() keeps the narrow type; a plain conversion would promote the byte to int. The
        // 16-bit cases need it for the same reason.
        return QVariant::fromValue(uchar(basic.byt));
    case DBUS_TYPE_INT16:
        dbus_message_iter_get_basic(iter, &basic);
        return QVariant::fromValue(short(basic.i16));
    case DBUS_TYPE_UINT16:
        dbus_message_iter_get_basic(iter, &basic);
        return QVariant::fromValue(ushort(basic.u16));
    case DBUS_TYPE_INT32:
        dbus_message_iter_get_basic(iter, &basic);
        return int(basic.i32);
    case DBUS_TYPE_UINT32:
        dbus_message_iter_get_basic(iter, &basic);
        return uint(basic.u32);
    case DBUS_TYPE_INT64:
        dbus_message_iter_get_basic(iter, &basic);
        return qlonglong(basic.i64);
    case DBUS_TYPE_UINT64:
        dbus_message_iter_get_basic(iter, &basic);
        return qulonglong(basic.u64);
    case DBUS_TYPE_DOUBLE:
        dbus_message_iter_get_basic(iter, &basic);
        return basic.dbl;
    case DBUS_TYPE_UNIX_FD:
        // The descriptor itself is of no use to a test; it is closed.
        dbus_message_iter_get_basic(iter, &basic);
        ::close(basic.fd);
        return QVariant();
    case DBUS_TYPE_ARRAY:
        return readArray(iter);
    case DBUS_TYPE_STRUCT: {
        DBusMessageIter fields;
        dbus_message_iter_recurse(iter, &fields);
        // A struct turns into a list of its fields: "(us)" with 3 and "x" gives a list of the uint
        // 3 and the string "x".
        QVariantList list;
        while (dbus_message_iter_get_arg_type(&fields) != DBUS_TYPE_INVALID) {
            list << readValue(&fields);
            dbus_message_iter_next(&fields);
        }
        return list;
    }
    case DBUS_TYPE_VARIANT: {
        DBusMessageIter inner;
        dbus_message_iter_recurse(iter, &inner);
        char* signature = dbus_message_iter_get_signature(&inner);
        // The signature travels with the value because readValue() merges some types: "au" and
        // "(uu)" both end up as a QVariantList and could not be told apart afterwards.
        RawVariant variant{QString::fromUtf8(signature), readValue(&inner)};
        // libdbus allocated this string, so it has to go back through dbus_free().
        dbus_free(signature);
        return QVariant::fromValue(variant);
    }
    default:
        return QVariant();
    }
}

QVariantList readArguments(DBusMessage* message)
{
    QVariantList arguments;
    DBusMessageIter iter;
    // Returns false for a message without arguments, which then gives an empty list; the loop
    // below may therefore read before it advances.
    if (dbus_message_iter_init(message, &iter)) {
        do {
            arguments << readValue(&iter);
        } while (dbus_message_iter_next(&iter));
    }
    return arguments;
}

} // namespace

class RawCallerPrivate
{
public:
    DBusConnection* connection = nullptr;
    // Replies not yet taken by a wait, and every reply received.
    QList<RawReply> received;
    QList<RawReply> history;
    QList<RawSignal> signalsReceived;
    // The messages read so far.
    quint64 arrivals = 0;
};

RawCaller::RawCaller()
    : d(new RawCallerPrivate)
{
    qRegisterMetaType<RawVariant>();
    const QByteArray address = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    if (address.isEmpty())
        return;
    DBusError error;
    dbus_error_init(&error);
    DBusConnection* connection = dbus_connection_open_private(address.constData(), &error);
    if (!connection) {
        dbus_error_free(&error);
        return;
    }
    dbus_connection_set_exit_on_disconnect(connection, FALSE);
    if (!dbus_bus_register(connection, &error)) {
        dbus_error_free(&error);
        dbus_connection_close(connection);
        dbus_connection_unref(connection);
        return;
    }
    d->connection = connection;
}

RawCaller::~RawCaller()
{
    if (d->connection) {
        dbus_connection_close(d->connection);
        dbus_connection_unref(d->connection);
    }
}

bool RawCaller::isConnected() const
{
    return d->connection != nullptr;
}

QList<RawReply> RawCaller::allReplies() const
{
    return d->history;
}

QList<RawSignal> RawCaller::receivedSignals() const
{
    return d->signalsReceived;
}

QString RawCaller::uniqueName() const
{
    return d->connection ? QString::fromUtf8(dbus_bus_get_unique_name(d->connection)) : QString();
}

quint32 RawCaller::send(const QString& service, const QString& path, const QString& interface,
                        const QString& member, const QVariantList& arguments, bool autoStart)
{
    return sendCall(service, path, interface, member, arguments, autoStart, true);
}

quint32 RawCaller::sendWithoutReply(const QString& service, const QString& path, const QString& interface,
                                    const QString& member, const QVariantList& arguments)
{
    // Auto-start stays allowed. The serial is still returned, so that replyCount() can tell
    // whether an answer came although none was wanted.
    return sendCall(service, path, interface, member, arguments, true, false);
}

quint32 RawCaller::sendCall(const QString& service, const QString& path, const QString& interface,
                            const QString& member, const QVariantList& arguments, bool autoStart, bool wantReply)
{
    if (!d->connection)
        return 0;
    DBusMessage* message = newCall(service, path, interface, member, arguments);
    if (!message)
        return 0;
    dbus_message_set_auto_start(message, autoStart);
    dbus_message_set_no_reply(message, !wantReply);
    dbus_uint32_t serial = 0;
    if (!dbus_connection_send(d->connection, message, &serial))
        serial = 0;
    dbus_message_unref(message);
    dbus_connection_flush(d->connection);
    return serial;
}

RawReply RawCaller::call(const QString& service, const QString& path, const QString& interface,
                         const QString& member, const QVariantList& arguments, int timeout)
{
    const quint32 serial = send(service, path, interface, member, arguments);
    // A call that could not be sent is reported like an error reply, with the explanation in
    // strings, so callers need a single check.
    if (!serial) {
        RawReply unsent;
        unsent.isError = true;
        unsent.errorName = QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs");
        unsent.strings << QStringLiteral("the call could not be built or sent");
        return unsent;
    }
    const QList<RawReply> replies = waitForReply(serial, timeout);
    // A timeout gives a default-constructed reply. If several replies came, the first is returned;
    // the others leave m_received as well but still count in m_history.
    return replies.isEmpty() ? RawReply() : replies.constFirst();
}

void RawCaller::pump(int ms)
{
    // The service under test may live on this thread's event loop.
    if (QCoreApplication::instance())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    if (!d->connection)
        return;
    dbus_connection_read_write(d->connection, ms);
    while (DBusMessage* message = dbus_connection_pop_message(d->connection)) {
        const int type = dbus_message_get_type(message);
        if (type == DBUS_MESSAGE_TYPE_METHOD_RETURN || type == DBUS_MESSAGE_TYPE_ERROR) {
            RawReply reply;
            reply.replySerial = dbus_message_get_reply_serial(message);
            reply.isError = type == DBUS_MESSAGE_TYPE_ERROR;
            reply.errorName = QString::fromUtf8(dbus_message_get_error_name(message));
            reply.signature = QString::fromUtf8(dbus_message_get_signature(message));
            reply.arguments = readArguments(message);
            reply.arrival = ++d->arrivals;
            for (const QVariant& argument : qAsConst(reply.arguments)) {
                if (argument.userType() == QMetaType::QString)
                    reply.strings << argument.toString();
            }
            d->received << reply;
            d->history << reply;
        } else if (type == DBUS_MESSAGE_TYPE_SIGNAL) {
            RawSignal signal;
            signal.sender = QString::fromUtf8(dbus_message_get_sender(message));
            signal.path = QString::fromUtf8(dbus_message_get_path(message));
            signal.interface = QString::fromUtf8(dbus_message_get_interface(message));
            signal.member = QString::fromUtf8(dbus_message_get_member(message));
            signal.arguments = readArguments(message);
            signal.signature = QString::fromUtf8(dbus_message_get_signature(message));
            signal.arrival = ++d->arrivals;
            // The bus's own greeting is not something a test asked for.
            if (signal.member != QLatin1String("NameAcquired"))
                d->signalsReceived << signal;
        }
        dbus_message_unref(message);
    }
}

bool RawCaller::hasReplyTo(quint32 serial) const
{
    for (const RawReply& reply : d->received) {
        if (reply.replySerial == serial)
            return true;
    }
    return false;
}

QList<RawReply> RawCaller::takeReplies(quint32 serial)
{
    QList<RawReply> taken;
    for (auto it = d->received.begin(); it != d->received.end();) {
        if (it->replySerial == serial) {
            taken << *it;
            it = d->received.erase(it);
        } else {
            ++it;
        }
    }
    return taken;
}

int RawCaller::replyCount(quint32 serial) const
{
    int count = 0;
    for (const RawReply& reply : d->history) {
        if (reply.replySerial == serial)
            ++count;
    }
    return count;
}

QList<RawReply> RawCaller::waitForReply(quint32 serial, int timeout)
{
    QElapsedTimer timer;
    timer.start();
    // A reply that an earlier pump() has filed ends the loop before it starts. The time limit is
    // checked between pumps, and an empty result means it ran out.
    while (!hasReplyTo(serial) && timer.elapsed() < timeout)
        pump(1);
    return takeReplies(serial);
}

QList<RawReply> RawCaller::repliesTo(quint32 serial, const QString& service, const QString& path,
                                     const QString& interface, const QString& barrierMember, int timeout)
{
    QElapsedTimer timer;
    timer.start();
    while (!hasReplyTo(serial) && timer.elapsed() < timeout)
        pump(1);
    // The bus keeps the order of messages between two peers. Once the barrier call is answered, a
    // second answer that the service sent before that has arrived too: if it answered serial 7
    // twice and then the barrier, both replies to 7 are returned. Each of the two waits has the
    // full timeout.
    const quint32 barrier = send(service, path, interface, barrierMember);
    waitForReply(barrier, timeout);
    return takeReplies(serial);
}

bool RawCaller::addMatch(const QString& rule, int timeout)
{
    const RawReply reply = call(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                QStringLiteral("org.freedesktop.DBus"), QStringLiteral("AddMatch"), {rule}, timeout);
    // A timeout leaves the reply serial at 0 without setting isError, so both have to be checked.
    return reply.replySerial != 0 && !reply.isError;
}

QStringList RawCaller::callUntilOwned(const QString& service, const QString& path, const QString& interface,
                                      const QString& member, int timeout)
{
    // Keeps a few calls in flight, so that one reaches the service in the
    // very moment its name is granted.
    const int inFlight = 32;
    QStringList outcomes;
    if (!d->connection)
        return outcomes;
    QSet<quint32> outstanding;
    bool answered = false;
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < timeout) {
        if (!answered && outstanding.size() < inFlight) {
            DBusMessage* message = newCall(service, path, interface, member, QVariantList());
            dbus_message_set_auto_start(message, FALSE);
            dbus_uint32_t serial = 0;
            if (dbus_connection_send(d->connection, message, &serial))
                outstanding.insert(serial);
            dbus_message_unref(message);
        }
        dbus_connection_read_write(d->connection, answered || outstanding.size() >= inFlight ? 5 : 0);
        while (DBusMessage* message = dbus_connection_pop_message(d->connection)) {
            const int type = dbus_message_get_type(message);
            if (type == DBUS_MESSAGE_TYPE_METHOD_RETURN || type == DBUS_MESSAGE_TYPE_ERROR) {
                RawReply reply;
                reply.replySerial = dbus_message_get_reply_serial(message);
                reply.isError = type == DBUS_MESSAGE_TYPE_ERROR;
                reply.errorName = QString::fromUtf8(dbus_message_get_error_name(message));
                outstanding.remove(reply.replySerial);
                if (!isNoOwner(reply)) {
                    outcomes << (reply.isError ? reply.errorName : QString());
                    answered = true;
                }
            }
            dbus_message_unref(message);
        }
        if (answered && outstanding.isEmpty())
            break;
    }
    return outcomes;
}

} // namespace VeskoTest
