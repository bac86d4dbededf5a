#include <telepathy-vesko/server/telepathy-error-string.h>

#include <QDBusError>
#include <QTest>

#include <climits>

class TestTelepathyErrorString : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void names_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("name");

        QTest::newRow("0") << 0 << QStringLiteral("OK");
        // 1 to 21 name the D-Bus error types in their first numbering, which
        // later Qt versions changed (20 is UnknownObject in Qt 5's enum).
        QTest::newRow("1 Other") << 1 << QDBusError::errorString(QDBusError::Other);
        QTest::newRow("2 Failed") << 2 << QStringLiteral("org.freedesktop.DBus.Error.Failed");
        QTest::newRow("3 NoMemory") << 3 << QStringLiteral("org.freedesktop.DBus.Error.NoMemory");
        QTest::newRow("4 ServiceUnknown") << 4 << QStringLiteral("org.freedesktop.DBus.Error.ServiceUnknown");
        QTest::newRow("5 NoReply") << 5 << QStringLiteral("org.freedesktop.DBus.Error.NoReply");
        QTest::newRow("6 BadAddress") << 6 << QStringLiteral("org.freedesktop.DBus.Error.BadAddress");
        QTest::newRow("7 NotSupported") << 7 << QStringLiteral("org.freedesktop.DBus.Error.NotSupported");
        QTest::newRow("8 LimitsExceeded") << 8 << QStringLiteral("org.freedesktop.DBus.Error.LimitsExceeded");
        QTest::newRow("9 AccessDenied") << 9 << QStringLiteral("org.freedesktop.DBus.Error.AccessDenied");
        QTest::newRow("10 NoServer") << 10 << QStringLiteral("org.freedesktop.DBus.Error.NoServer");
        QTest::newRow("11 Timeout") << 11 << QStringLiteral("org.freedesktop.DBus.Error.Timeout");
        QTest::newRow("12 NoNetwork") << 12 << QStringLiteral("org.freedesktop.DBus.Error.NoNetwork");
        QTest::newRow("13 AddressInUse") << 13 << QStringLiteral("org.freedesktop.DBus.Error.AddressInUse");
        QTest::newRow("14 Disconnected") << 14 << QStringLiteral("org.freedesktop.DBus.Error.Disconnected");
        QTest::newRow("15 InvalidArgs") << 15 << QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs");
        QTest::newRow("16 UnknownMethod") << 16 << QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod");
        QTest::newRow("17 TimedOut") << 17 << QStringLiteral("org.freedesktop.DBus.Error.TimedOut");
        QTest::newRow("18 InvalidSignature") << 18 << QStringLiteral("org.freedesktop.DBus.Error.InvalidSignature");
        QTest::newRow("19 UnknownInterface") << 19 << QStringLiteral("org.freedesktop.DBus.Error.UnknownInterface");
        QTest::newRow("20 InternalError") << 20 << QDBusError::errorString(QDBusError::InternalError);
        QTest::newRow("21 UnknownObject") << 21 << QStringLiteral("org.freedesktop.DBus.Error.UnknownObject");

        QTest::newRow("401") << 401 << QStringLiteral("org.freedesktop.Telepathy.Error.EncryptionError");
        QTest::newRow("402") << 402 << QStringLiteral("org.freedesktop.Telepathy.Error.NoAnswer");
        QTest::newRow("403") << 403 << QStringLiteral("org.freedesktop.Telepathy.Error.ServiceBusy");
        QTest::newRow("404") << 404 << QStringLiteral("org.freedesktop.Telepathy.Error.NetworkError");
        QTest::newRow("405") << 405 << QStringLiteral("org.freedesktop.Telepathy.Error.ConnectionReplaced");
        QTest::newRow("406") << 406 << QStringLiteral("org.freedesktop.Telepathy.Error.Channel.Full");
        QTest::newRow("407") << 407 << QStringLiteral("org.freedesktop.Telepathy.Error.ConnectionFailed");
        QTest::newRow("408") << 408 << QStringLiteral("org.freedesktop.Telepathy.Error.ConnectionLost");
        QTest::newRow("409") << 409 << QStringLiteral("org.freedesktop.Telepathy.Error.Cert.Invalid");
        QTest::newRow("410") << 410 << QStringLiteral("org.freedesktop.Telepathy.Error.DoesNotExist");
        QTest::newRow("411") << 411 << QStringLiteral("org.freedesktop.Telepathy.Error.NotImplemented");
        QTest::newRow("412") << 412 << QStringLiteral("org.freedesktop.Telepathy.Error.EncryptionNotAvailable");
        QTest::newRow("413") << 413 << QStringLiteral("org.freedesktop.Telepathy.Error.Channel.Banned");
        QTest::newRow("414") << 414 << QStringLiteral("org.freedesktop.Telepathy.Error.PermissionDenied");
        QTest::newRow("415") << 415 << QStringLiteral("org.freedesktop.Telepathy.Error.AlreadyConnected");
        QTest::newRow("416") << 416 << QStringLiteral("org.freedesktop.Telepathy.Error.Cert.SelfSigned");
        QTest::newRow("417") << 417 << QStringLiteral("org.freedesktop.Telepathy.Error.Cert.Untrusted");
        QTest::newRow("418") << 418 << QStringLiteral("org.freedesktop.Telepathy.Error.Cert.NotProvided");
        QTest::newRow("419") << 419 << QStringLiteral("org.freedesktop.Telepathy.Error.Cert.FingerprintMismatch");
        QTest::newRow("420") << 420 << QStringLiteral("org.freedesktop.Telepathy.Error.NotCapable");
        QTest::newRow("421") << 421 << QStringLiteral("org.freedesktop.Telepathy.Error.Terminated");
        QTest::newRow("422") << 422 << QStringLiteral("org.freedesktop.Telepathy.Error.InvalidHandle");
        QTest::newRow("423") << 423 << QStringLiteral("org.freedesktop.Telepathy.Error.Cert.NotActivated");
        QTest::newRow("424") << 424 << QStringLiteral("org.freedesktop.Telepathy.Error.Channel.InviteOnly");
        QTest::newRow("425") << 425 << QStringLiteral("org.freedesktop.Telepathy.Error.Channel.Kicked");
        QTest::newRow("426") << 426 << QStringLiteral("org.freedesktop.Telepathy.Error.Busy");
        QTest::newRow("427") << 427 << QStringLiteral("org.freedesktop.Telepathy.Error.NotYours");
        QTest::newRow("428") << 428 << QStringLiteral("org.freedesktop.Telepathy.Error.InvalidArgument");
        QTest::newRow("429") << 429 << QStringLiteral("org.freedesktop.Telepathy.Error.NotAvailable");
        QTest::newRow("430") << 430 << QStringLiteral("org.freedesktop.Telepathy.Error.ConnectionRefused");
        QTest::newRow("431") << 431 << QStringLiteral("org.freedesktop.Telepathy.Error.AuthenticationFailed");
        QTest::newRow("432") << 432 << QStringLiteral("org.freedesktop.Telepathy.Error.Cancelled");
        QTest::newRow("433") << 433 << QStringLiteral("org.freedesktop.Telepathy.Error.ResourceUnavailable");
        QTest::newRow("434") << 434 << QStringLiteral("org.freedesktop.Telepathy.Error.Cert.HostnameMismatch");
        QTest::newRow("435") << 435 << QStringLiteral("org.freedesktop.Telepathy.Error.Offline");
        QTest::newRow("436") << 436 << QStringLiteral("org.freedesktop.Telepathy.Error.Disconnected");
        QTest::newRow("437") << 437 << QStringLiteral("org.freedesktop.Telepathy.Error.Cert.Expired");
        QTest::newRow("438") << 438 << QStringLiteral("org.freedesktop.Telepathy.Error.RegistrationExists");

        for (int code : {22, 400, 439, -1, INT_MIN, INT_MAX})
            QTest::newRow(qPrintable(QString::number(code))) << code << QStringLiteral("Other");
    }

    void names()
    {
        QFETCH(int, code);
        QFETCH(QString, name);
        QCOMPARE(Server::TelepathyErrorString(code), name);
    }

    // Qt 5's name for Other, which is not a valid D-Bus error name: the
    // table keeps it anyway; only the error replies avoid it.
    void otherIsModuleName()
    {
        QCOMPARE(Server::TelepathyErrorString(1), QStringLiteral("other"));
    }
};

QTEST_GUILESS_MAIN(TestTelepathyErrorString)

#include "tst-telepathy-error-string.moc"
