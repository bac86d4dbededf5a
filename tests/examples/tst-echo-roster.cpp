// The example's presence, aliases, avatars and contact list as Debian's
// clients use them, on the private bus: Mission Control settles the
// presence it is asked for, takes the account's nickname from the self alias
// and hands the account's picture to SetAvatar.

#include "bus-test.h"
#include "echo-test-environment.h"

#include <QCryptographicHash>
#include <QDBusArgument>
#include <QDBusObjectPath>
#include <QProcess>
#include <QStandardPaths>

#include <TelepathyQt/Constants>
#include <TelepathyQt/Debug>
#include <TelepathyQt/Types>

namespace {

const QString accountManager = QStringLiteral("org.freedesktop.Telepathy.AccountManager");
const QString ifaceAccount = QStringLiteral("org.freedesktop.Telepathy.Account");
const QString connectionBus = QStringLiteral("org.freedesktop.Telepathy.Connection.veskoecho.echo.dave_40example_2ecom");
const QString connectionPath = QStringLiteral("/org/freedesktop/Telepathy/Connection/veskoecho/echo/dave_40example_2ecom");

QByteArray run(const QString& program, const QStringList& arguments, bool* ok, int timeout = 20000)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    *ok = process.waitForFinished(timeout) && process.exitStatus() == QProcess::NormalExit
        && process.exitCode() == 0;
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished();
    }
    return process.readAll();
}

} // namespace

class TestEchoRoster : public BusTest
{
    Q_OBJECT

    QString m_account;

    QString accountPath() const { return QStringLiteral("/org/freedesktop/Telepathy/Account/") + m_account; }

    QVariant accountProperty(const QString& interface, const char* name) const
    {
        return getProperty(accountManager, accountPath(), interface, QLatin1String(name))
            .arguments().value(0).value<QDBusVariant>().variant();
    }

    Tp::SimplePresence currentPresence() const
    {
        return qdbus_cast<Tp::SimplePresence>(accountProperty(ifaceAccount, "CurrentPresence"));
    }

    QString selfToken()
    {
        const QDBusMessage self = call(connectionBus, connectionPath, TP_QT_IFACE_CONNECTION,
                                       QStringLiteral("GetSelfHandle"));
        const uint handle = self.arguments().value(0).toUInt();
        const QDBusMessage tokens =
            call(connectionBus, connectionPath, TP_QT_IFACE_CONNECTION_INTERFACE_AVATARS,
                 QStringLiteral("GetKnownAvatarTokens"), {QVariant::fromValue(Tp::UIntList{handle})});
        return qdbus_cast<Tp::AvatarTokenMap>(tokens.arguments().value(0)).value(handle, QStringLiteral("none"));
    }

private Q_SLOTS:
    void initTestCase()
    {
        Tp::registerTypes();
        Tp::enableWarnings(false);
        QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("mc-tool")).isEmpty(),
                 "mc-tool is missing (Debian package telepathy-mission-control-5)");
        bool ok = false;
        const QByteArray added = run(QStringLiteral("mc-tool"),
                                     {QStringLiteral("add"), QStringLiteral("veskoecho/echo"), QStringLiteral("Echo"),
                                      QStringLiteral("string:account=dave@example.com")},
                                     &ok);
        QVERIFY2(ok, added.constData());
        m_account = QString::fromUtf8(added).trimmed().section(QLatin1Char(' '), -1);
        const QByteArray enabled = run(QStringLiteral("mc-tool"), {QStringLiteral("enable"), m_account}, &ok);
        QVERIFY2(ok, enabled.constData());
    }

    // Asked before the connection exists, the presence with its message is
    // what the account ends up with, and it stays there.
    void presenceSettles()
    {
        bool ok = false;
        const QByteArray requested = run(QStringLiteral("mc-tool"),
                                         {QStringLiteral("request"), m_account, QStringLiteral("available"),
                                          QStringLiteral("hello world")},
                                         &ok);
        QVERIFY2(ok, requested.constData());
        QVERIFY2(waitFor([this]() {
                     return currentPresence().statusMessage == QLatin1String("hello world")
                         && !accountProperty(ifaceAccount, "ChangingPresence").toBool();
                 }, 20000),
                 qPrintable(currentPresence().status + QLatin1Char('/') + currentPresence().statusMessage));
        spin(1000);
        const Tp::SimplePresence settled = currentPresence();
        QCOMPARE(settled.type, uint(Tp::ConnectionPresenceTypeAvailable));
        QCOMPARE(settled.status, QStringLiteral("available"));
        QCOMPARE(settled.statusMessage, QStringLiteral("hello world"));
        QCOMPARE(accountProperty(ifaceAccount, "ChangingPresence").toBool(), false);
        QVERIFY(hasOwner(connectionBus));
    }

    // The example calls its user by the name part of the account.
    void nicknameFromSelfAlias()
    {
        QVERIFY(waitFor([this]() { return accountProperty(ifaceAccount, "Nickname").toString() == QLatin1String("dave"); }));
    }

    // A picture given to the account goes to the connection's SetAvatar,
    // whose token is the SHA-1 of the data.
    void avatarReachesSetAvatar()
    {
        const QByteArray picture("\x89PNG\r\n\x1a\n dave's picture", 24);
        const QString token = QString::fromLatin1(QCryptographicHash::hash(picture, QCryptographicHash::Sha1).toHex());
        QDBusMessage set = QDBusMessage::createMethodCall(accountManager, accountPath(),
                                                          QStringLiteral("org.freedesktop.DBus.Properties"),
                                                          QStringLiteral("Set"));
        set << QStringLiteral("org.freedesktop.Telepathy.Account.Interface.Avatar") << QStringLiteral("Avatar")
            << QVariant::fromValue(QDBusVariant(QVariant::fromValue(Tp::Avatar{picture, QStringLiteral("image/png")})));
        const QDBusMessage reply = call(set);
        QVERIFY2(reply.type() == QDBusMessage::ReplyMessage, qPrintable(reply.errorMessage()));
        QVERIFY2(waitFor([this, &token]() { return selfToken() == token; }), qPrintable(selfToken()));
    }

    void cleanupTestCase()
    {
        bool ok = false;
        if (!m_account.isEmpty())
            run(QStringLiteral("mc-tool"), {QStringLiteral("request"), m_account, QStringLiteral("offline")}, &ok);
        waitFor([]() { return !hasOwner(connectionBus); }, 10000);
    }
};

ECHO_TEST_MAIN(TestEchoRoster)

#include "tst-echo-roster.moc"
