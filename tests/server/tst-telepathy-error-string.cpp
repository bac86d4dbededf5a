// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include <telepathy-vesko/server/error-code.h>
#include <telepathy-vesko/server/telepathy-error-string.h>

#include <QTest>

#include <climits>

class TestTelepathyErrorString : public QObject
{
    Q_OBJECT

    // One row per listed code: the number integrators know it by, its named
    // constant and the error name the caller receives.
    static void row(int code, int named, const QString& name)
    {
        // The code serves as the row's tag, so a failure names the number at once, and a single
        // row can be run as names:404. The values must be streamed in the order in which
        // names_data() adds its columns. Passing a constant as int relies on its implicit
        // conversion; a scoped enum would not compile here.
        QTest::newRow(qPrintable(QString::number(code))) << code << named << name;
    }

private Q_SLOTS:
    void names_data()
    {
        // QFETCH in names() looks the columns up by these names and types, so both places must
        // change together.
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("named");
        QTest::addColumn<QString>("name");

        // Zero is a listed code with a name of its own and does not fall through to the "Other"
        // used for unknown numbers.
        row(0, Server::ErrorCode::NoError, QStringLiteral("OK"));
        // 1 to 21 name the D-Bus error types in their first numbering, which
        // later Qt versions changed (20 is UnknownObject in Qt 5's enum).
        // Other and InternalError get the D-Bus module's own names; "other"
        // is not a valid D-Bus error name, the table keeps it anyway and
        // only the error replies avoid it.
        row(1, Server::ErrorCode::Other, QStringLiteral("other"));
        row(2, Server::ErrorCode::Failed, QStringLiteral("org.freedesktop.DBus.Error.Failed"));
        row(3, Server::ErrorCode::NoMemory, QStringLiteral("org.freedesktop.DBus.Error.NoMemory"));
        row(4, Server::ErrorCode::ServiceUnknown, QStringLiteral("org.freedesktop.DBus.Error.ServiceUnknown"));
        row(5, Server::ErrorCode::NoReply, QStringLiteral("org.freedesktop.DBus.Error.NoReply"));
        row(6, Server::ErrorCode::BadAddress, QStringLiteral("org.freedesktop.DBus.Error.BadAddress"));
        row(7, Server::ErrorCode::NotSupported, QStringLiteral("org.freedesktop.DBus.Error.NotSupported"));
        row(8, Server::ErrorCode::LimitsExceeded, QStringLiteral("org.freedesktop.DBus.Error.LimitsExceeded"));
        row(9, Server::ErrorCode::AccessDenied, QStringLiteral("org.freedesktop.DBus.Error.AccessDenied"));
        row(10, Server::ErrorCode::NoServer, QStringLiteral("org.freedesktop.DBus.Error.NoServer"));
        row(11, Server::ErrorCode::Timeout, QStringLiteral("org.freedesktop.DBus.Error.Timeout"));
        // Codes 11 and 17 are distinct errors with similar names, Timeout and TimedOut; swapping
        // the two strings would be easy to overlook.
        row(12, Server::ErrorCode::NoNetwork, QStringLiteral("org.freedesktop.DBus.Error.NoNetwork"));
        row(13, Server::ErrorCode::AddressInUse, QStringLiteral("org.freedesktop.DBus.Error.AddressInUse"));
        // The constant carries a DBus prefix because plain Disconnected is the Telepathy error
        // 436. The prefix is not part of the error name, which ends in just Disconnected.
        row(14, Server::ErrorCode::DBusDisconnected, QStringLiteral("org.freedesktop.DBus.Error.Disconnected"));
        row(15, Server::ErrorCode::InvalidArgs, QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"));
        row(16, Server::ErrorCode::UnknownMethod, QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"));
        row(17, Server::ErrorCode::TimedOut, QStringLiteral("org.freedesktop.DBus.Error.TimedOut"));
        row(18, Server::ErrorCode::InvalidSignature, QStringLiteral("org.freedesktop.DBus.Error.InvalidSignature"));
        row(19, Server::ErrorCode::UnknownInterface, QStringLiteral("org.freedesktop.DBus.Error.UnknownInterface"));
        // The name depends on this numbering, not on the enum of the Qt in use: an integer taken
        // from Qt 5's UnknownObject is 20 and would be reported under the internal error's name.
        row(20, Server::ErrorCode::InternalError, QStringLiteral("org.qtproject.QtDBus.Error.InternalError"));
        row(21, Server::ErrorCode::UnknownObject, QStringLiteral("org.freedesktop.DBus.Error.UnknownObject"));

        // From here on the names are in the Telepathy namespace. Similar errors exist in both
        // blocks and must keep their own prefix, such as InvalidArgs (15) and InvalidArgument
        // (428).
        row(401, Server::ErrorCode::EncryptionError, QStringLiteral("org.freedesktop.Telepathy.Error.EncryptionError"));
        row(402, Server::ErrorCode::NoAnswer, QStringLiteral("org.freedesktop.Telepathy.Error.NoAnswer"));
        row(403, Server::ErrorCode::ServiceBusy, QStringLiteral("org.freedesktop.Telepathy.Error.ServiceBusy"));
        row(404, Server::ErrorCode::NetworkError, QStringLiteral("org.freedesktop.Telepathy.Error.NetworkError"));
        row(405, Server::ErrorCode::ConnectionReplaced, QStringLiteral("org.freedesktop.Telepathy.Error.ConnectionReplaced"));
        // The constant and the error name differ in shape: ChannelFull becomes Channel.Full. The
        // same holds for codes 413, 424 and 425, so a name cannot be built by appending the
        // constant to the prefix.
        row(406, Server::ErrorCode::ChannelFull, QStringLiteral("org.freedesktop.Telepathy.Error.Channel.Full"));
        row(407, Server::ErrorCode::ConnectionFailed, QStringLiteral("org.freedesktop.Telepathy.Error.ConnectionFailed"));
        row(408, Server::ErrorCode::ConnectionLost, QStringLiteral("org.freedesktop.Telepathy.Error.ConnectionLost"));
        // Certificate errors are also dotted, Cert.Invalid for CertInvalid. They are scattered
        // over the block (409, 416 to 419, 423, 434 and 437), so no single range of codes marks
        // them.
        row(409, Server::ErrorCode::CertInvalid, QStringLiteral("org.freedesktop.Telepathy.Error.Cert.Invalid"));
        row(410, Server::ErrorCode::DoesNotExist, QStringLiteral("org.freedesktop.Telepathy.Error.DoesNotExist"));
        row(411, Server::ErrorCode::NotImplemented, QStringLiteral("org.freedesktop.Telepathy.Error.NotImplemented"));
        row(412, Server::ErrorCode::EncryptionNotAvailable, QStringLiteral("org.freedesktop.Telepathy.Error.EncryptionNotAvailable"));
        row(413, Server::ErrorCode::ChannelBanned, QStringLiteral("org.freedesktop.Telepathy.Error.Channel.Banned"));
        row(414, Server::ErrorCode::PermissionDenied, QStringLiteral("org.freedesktop.Telepathy.Error.PermissionDenied"));
        row(415, Server::ErrorCode::AlreadyConnected, QStringLiteral("org.freedesktop.Telepathy.Error.AlreadyConnected"));
        row(416, Server::ErrorCode::CertSelfSigned, QStringLiteral("org.freedesktop.Telepathy.Error.Cert.SelfSigned"));
        row(417, Server::ErrorCode::CertUntrusted, QStringLiteral("org.freedesktop.Telepathy.Error.Cert.Untrusted"));
        row(418, Server::ErrorCode::CertNotProvided, QStringLiteral("org.freedesktop.Telepathy.Error.Cert.NotProvided"));
        row(419, Server::ErrorCode::CertFingerprintMismatch, QStringLiteral("org.freedesktop.Telepathy.Error.Cert.FingerprintMismatch"));
        row(420, Server::ErrorCode::NotCapable, QStringLiteral("org.freedesktop.Telepathy.Error.NotCapable"));
        row(421, Server::ErrorCode::Terminated, QStringLiteral("org.freedesktop.Telepathy.Error.Terminated"));
        row(422, Server::ErrorCode::InvalidHandle, QStringLiteral("org.freedesktop.Telepathy.Error.InvalidHandle"));
        row(423, Server::ErrorCode::CertNotActivated, QStringLiteral("org.freedesktop.Telepathy.Error.Cert.NotActivated"));
        row(424, Server::ErrorCode::ChannelInviteOnly, QStringLiteral("org.freedesktop.Telepathy.Error.Channel.InviteOnly"));
        row(425, Server::ErrorCode::ChannelKicked, QStringLiteral("org.freedesktop.Telepathy.Error.Channel.Kicked"));
        row(426, Server::ErrorCode::Busy, QStringLiteral("org.freedesktop.Telepathy.Error.Busy"));
        row(427, Server::ErrorCode::NotYours, QStringLiteral("org.freedesktop.Telepathy.Error.NotYours"));
        row(428, Server::ErrorCode::InvalidArgument, QStringLiteral("org.freedesktop.Telepathy.Error.InvalidArgument"));
        row(429, Server::ErrorCode::NotAvailable, QStringLiteral("org.freedesktop.Telepathy.Error.NotAvailable"));
        row(430, Server::ErrorCode::ConnectionRefused, QStringLiteral("org.freedesktop.Telepathy.Error.ConnectionRefused"));
        row(431, Server::ErrorCode::AuthenticationFailed, QStringLiteral("org.freedesktop.Telepathy.Error.AuthenticationFailed"));
        row(432, Server::ErrorCode::Cancelled, QStringLiteral("org.freedesktop.Telepathy.Error.Cancelled"));
        row(433, Server::ErrorCode::ResourceUnavailable, QStringLiteral("org.freedesktop.Telepathy.Error.ResourceUnavailable"));
        row(434, Server::ErrorCode::CertHostnameMismatch, QStringLiteral("org.freedesktop.Telepathy.Error.Cert.HostnameMismatch"));
        row(435, Server::ErrorCode::Offline, QStringLiteral("org.freedesktop.Telepathy.Error.Offline"));
        // Shares its last word with code 14; only the namespace tells the two apart for the
        // caller.
        row(436, Server::ErrorCode::Disconnected, QStringLiteral("org.freedesktop.Telepathy.Error.Disconnected"));
        row(437, Server::ErrorCode::CertExpired, QStringLiteral("org.freedesktop.Telepathy.Error.Cert.Expired"));
        row(438, Server::ErrorCode::RegistrationExists, QStringLiteral("org.freedesktop.Telepathy.Error.RegistrationExists"));

        // 22, 400 and 439 lie directly beside the two blocks and catch a range check that is off
        // by one; the negative and extreme values catch a lookup that uses the code as an
        // unchecked index. No constant exists for these, so the code stands in for it and the
        // first comparison in names() holds trivially. The fallback is "Other" with a capital,
        // unlike the "other" of code 1.
        for (int code : {22, 400, 439, -1, INT_MIN, INT_MAX})
            row(code, code, QStringLiteral("Other"));
    }

    void names()
    {
        QFETCH(int, code);
        QFETCH(int, named);
        QFETCH(QString, name);
        // Compared before the lookup, as QCOMPARE leaves the function on failure: a shifted
        // constant is reported as such and not as a wrong name. For example, a constant inserted
        // after NoAnswer without a value of its own would move ServiceBusy from 403 to 404.
        QCOMPARE(named, code);
        // Looks up the literal number, not the constant, because the number is what integrators
        // rely on.
        QCOMPARE(Server::TelepathyErrorString(code), name);
    }
};

QTEST_GUILESS_MAIN(TestTelepathyErrorString)

#include "tst-telepathy-error-string.moc"
