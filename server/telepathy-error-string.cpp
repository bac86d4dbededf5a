// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "telepathy-error-string.h"

#include "error-reply-p.h"

#include <QDBusError>

namespace Server {

namespace {

// Codes 1 to 21 keep the numbering of the D-Bus module's error types as it
// was first published; later versions inserted values, so the code selects
// the type by name, never by its current number.
const QDBusError::ErrorType dbusErrorTypes[] = {
    QDBusError::Other,            //  1
    QDBusError::Failed,           //  2
    QDBusError::NoMemory,         //  3
    QDBusError::ServiceUnknown,   //  4
    QDBusError::NoReply,          //  5
    QDBusError::BadAddress,       //  6
    QDBusError::NotSupported,     //  7
    QDBusError::LimitsExceeded,   //  8
    QDBusError::AccessDenied,     //  9
    QDBusError::NoServer,         // 10
    QDBusError::Timeout,          // 11
    QDBusError::NoNetwork,        // 12
    QDBusError::AddressInUse,     // 13
    QDBusError::Disconnected,     // 14
    QDBusError::InvalidArgs,      // 15
    QDBusError::UnknownMethod,    // 16
    QDBusError::TimedOut,         // 17
    QDBusError::InvalidSignature, // 18
    QDBusError::UnknownInterface, // 19
    QDBusError::InternalError,    // 20
    QDBusError::UnknownObject,    // 21
};

// Codes 401 to 438, in the order integrators number them (not alphabetical).
const char* const telepathyErrors[] = {
    "EncryptionError",          // 401
    "NoAnswer",                 // 402
    "ServiceBusy",              // 403
    "NetworkError",             // 404
    "ConnectionReplaced",       // 405
    "Channel.Full",             // 406
    "ConnectionFailed",         // 407
    "ConnectionLost",           // 408
    "Cert.Invalid",             // 409
    "DoesNotExist",             // 410
    "NotImplemented",           // 411
    "EncryptionNotAvailable",   // 412
    "Channel.Banned",           // 413
    "PermissionDenied",         // 414
    "AlreadyConnected",         // 415
    "Cert.SelfSigned",          // 416
    "Cert.Untrusted",           // 417
    "Cert.NotProvided",         // 418
    "Cert.FingerprintMismatch", // 419
    "NotCapable",               // 420
    "Terminated",               // 421
    "InvalidHandle",            // 422
    "Cert.NotActivated",        // 423
    "Channel.InviteOnly",       // 424
    "Channel.Kicked",           // 425
    "Busy",                     // 426
    "NotYours",                 // 427
    "InvalidArgument",          // 428
    "NotAvailable",             // 429
    "ConnectionRefused",        // 430
    "AuthenticationFailed",     // 431
    "Cancelled",                // 432
    "ResourceUnavailable",      // 433
    "Cert.HostnameMismatch",    // 434
    "Offline",                  // 435
    "Disconnected",             // 436
    "Cert.Expired",             // 437
    "RegistrationExists",       // 438
};

// A name's position in the table fixes its code: the 38 entries cover 401 to 438. Appending an
// entry extends the range by itself, while inserting one shifts the codes of all entries after it.
constexpr int firstTelepathyCode = 401;
constexpr int telepathyCodeCount = int(sizeof(telepathyErrors) / sizeof(telepathyErrors[0]));
constexpr int dbusCodeCount = int(sizeof(dbusErrorTypes) / sizeof(dbusErrorTypes[0]));

// Compares against ASCII ranges because D-Bus names allow no other letters; QChar::isLetter()
// would also accept "é".
bool isElementChar(QChar c, bool first, bool busName)
{
    const ushort u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || u == '_' || (busName && u == '-')
        || (!first && u >= '0' && u <= '9');
}

// At least two dot-separated elements, none empty or starting with a digit;
// bus names may also have "-", and unique ones (":1.42") start with ":"
// and may have elements that start with a digit.
bool isValidDottedName(const QString& name, bool busName)
{
    // 255 is the bus's limit in bytes. Counting UTF-16 units gives the same result, since only
    // ASCII characters pass the scan below.
    if (name.isEmpty() || name.size() > 255)
        return false;
    // For ":1.42" the scan starts after the colon and the leading digits pass, giving two elements
    // and a valid name. As an error name the same text fails at the colon.
    const bool unique = busName && name.startsWith(QLatin1Char(':'));
    int elements = 1;
    bool atElementStart = true;
    for (int i = unique ? 1 : 0; i < name.size(); ++i) {
        const QChar c = name.at(i);
        if (c == QLatin1Char('.')) {
            // A dot where an element should start means a leading dot or two in a row, as in
            // "a..b".
            if (atElementStart)
                return false;
            ++elements;
            atElementStart = true;
            continue;
        }
        if (!isElementChar(c, atElementStart && !unique, busName))
            return false;
        atElementStart = false;
    }
    // atElementStart is still true after a trailing dot or a lone ":", and a single word such as
    // "Other" has only one element; all of these are refused.
    return !atElementStart && elements >= 2;
}

} // namespace

QString TelepathyErrorString(int code)
{
    if (code == 0)
        return QStringLiteral("OK");
    // Codes start at 1 and the table at 0, so 15 reads index 14, InvalidArgs.
    if (code >= 1 && code <= dbusCodeCount)
        return QDBusError::errorString(dbusErrorTypes[code - 1]);
    // 422 reads index 21 and gives org.freedesktop.Telepathy.Error.InvalidHandle. Entries with a
    // dot add a level: 406 ends in Error.Channel.Full.
    if (code >= firstTelepathyCode && code < firstTelepathyCode + telepathyCodeCount)
        return QLatin1String("org.freedesktop.Telepathy.Error.") + QLatin1String(telepathyErrors[code - firstTelepathyCode]);
    // Reached by negative codes, 22 to 400, and anything from 439 up.
    return QStringLiteral("Other");
}

bool isValidErrorName(const QString& name)
{
    // An error name has the form of an interface name.
    return isValidDottedName(name, false);
}

bool isValidBusName(const QString& name)
{
    return isValidDottedName(name, true);
}

QString errorNameForReply(int code)
{
    const QString name = TelepathyErrorString(code);
    // "OK" and "Other" have no dot and fail this test, so code 0 would also be sent as Failed; it
    // is meant for codes that stand for an error.
    if (isValidErrorName(name))
        return name;
    return QDBusError::errorString(QDBusError::Failed);
}

} // namespace Server
