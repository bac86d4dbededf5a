// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

// Desktop IRC clients under Xvfb, on IRC accounts of Mission Control, with a
// scripted peer on a server of the test's own that wants a password. GNOME's
// Polari asks for the password its account does not keep, and the password
// given to it connects the account; Polari joins #test, shows the members
// and the peer's message, and a line typed into it reaches the peer. KDE's
// text UI, on a second account, joins the same room, and a line typed into
// it reaches the peer. Screenshots stay in the build tree as artifacts.
// Built once for each IRC connection manager (VESKO_IRC_MANAGER).

#include "desktop-session.h"
#include "echo-test-environment.h"
#include "irc-peer.h"
#include "irc-server.h"
#include "mission-control-account.h"
#include "pending-operations.h"

#include <telepathy-vesko/test/bus-test.h>
#include <telepathy-vesko/test/manager-activation.h>

#include <QDBusArgument>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <TelepathyQt/Account>
#include <TelepathyQt/Constants>
#include <TelepathyQt/PendingChannelRequest>
#include <TelepathyQt/PendingReady>
#include <TelepathyQt/Types>

using namespace VeskoTest;

namespace {

const QString manager = QStringLiteral(VESKO_IRC_MANAGER);
const QString polari = QStringLiteral("org.gnome.Polari");
const QString kdeTextUi = QStringLiteral("org.freedesktop.Telepathy.Client.KTp.TextUi");
const QString nick = QStringLiteral("tester");
const QString password = QStringLiteral("Sesame-polari-2e7d");
const QString displayName = QStringLiteral("Test network");

} // namespace

class TestIrcDesktop : public BusTest
{
    Q_OBJECT

    IrcServer m_server;
    IrcPeer m_peer{QStringLiteral("peer")};
    DesktopSession m_desktop{QDir::currentPath() + QLatin1String("/artifacts/tst-irc-desktop-") + manager};
    MissionControlAccount m_account;
    MissionControlAccount m_kdeAccount;

    // Waits until Polari's window has @p text.
    bool shows(const QString& text, QString* seen)
    {
        return waitFor([&]() {
            *seen = m_desktop.texts(QStringLiteral("polari"));
            return seen->contains(text);
        }, 20000);
    }

    // The nicks in the member list (a popover under the button that counts
    // the members), sorted.
    QStringList members()
    {
        QStringList nicks;
        bool inList = false;
        for (const QJsonObject& object : m_desktop.accessibleObjects(QStringLiteral("polari"))) {
            const QString role = object.value(QLatin1String("role")).toString();
            const QString name = object.value(QLatin1String("name")).toString();
            if (name == QLatin1String("Gjs_UserListPopover"))
                inList = true;
            else if (inList && role == QLatin1String("scroll bar"))
                break;
            else if (inList && role == QLatin1String("label"))
                nicks << name;
        }
        nicks.sort();
        return nicks;
    }

private Q_SLOTS:
    void initTestCase()
    {
        Tp::registerTypes();
        for (const QString& missing : {MissionControlAccount::missingTool(), IrcServer::missingServer(),
                                       DesktopSession::missingTools()}) {
            QVERIFY2(missing.isEmpty(), qPrintable(missing));
        }
        QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("polari")).isEmpty(),
                 "polari is missing (Debian package polari)");
        QString error;
        QVERIFY2(m_server.start(&error, password), qPrintable(error));
        // The peer opens #test, and is its operator.
        QVERIFY2(m_peer.connectTo(m_server, &error, password), qPrintable(error));
        m_peer.send(QStringLiteral("JOIN #test"));
        QVERIFY(m_peer.waitForLine(QStringLiteral(" 366 peer #test ")).hasMatch());
        QVERIFY2(m_desktop.start(&error), qPrintable(error));
        // Polari keeps the passwords it is given in the secret service.
        QVERIFY2(m_desktop.startSecretService(&error), qPrintable(error));
        // A user who has seen Polari's welcome before.
        const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        QVERIFY(QDir().mkpath(data + QLatin1String("/polari")));
        QFile seen(data + QLatin1String("/polari/initial-setup-completed"));
        QVERIFY(seen.open(QIODevice::WriteOnly));
    }

    // The account keeps no password: Polari says the network requires one,
    // and the password typed into its prompt connects the account (through
    // the manager's password prompt, which Polari answers).
    void asksForThePassword()
    {
        QString error;
        QVERIFY2(m_desktop.activateApplication(polari, &error), qPrintable(error));
        QVERIFY2(m_account.add(manager + QLatin1String("/irc"), displayName, nick, &error,
                               {QStringLiteral("string:server=") + m_server.host(),
                                QStringLiteral("uint:port=%1").arg(m_server.port())}),
                 qPrintable(error));
        QVERIFY2(m_account.request(QStringLiteral("available"), &error), qPrintable(error));
        // Polari declines the manager's prompt (it keeps no password yet):
        // the login fails for want of one, and the network's header in the
        // room list shows a key.
        QVERIFY(waitFor([this]() {
            return m_account.connectionStatus() == Tp::ConnectionStatusDisconnected
                && m_account.property("ConnectionError").toString() == TP_QT_ERROR_AUTHENTICATION_FAILED;
        }, 30000));
        m_desktop.screenshot(QStringLiteral("password-wanted"));
        // The network's header in the room list opens Polari's prompt.
        QVERIFY2(m_desktop.focusWindow(QStringLiteral("Polari"), &error), qPrintable(error));
        QVERIFY2(m_desktop.accessibleAction(QStringLiteral("polari"), QStringLiteral("label"), displayName,
                                            QStringLiteral("mouse"), &error),
                 qPrintable(error));
        QString seen;
        const bool asked = shows(displayName + QLatin1String(" requires a password."), &seen);
        QVERIFY2(asked, qPrintable(seen));
        m_desktop.screenshot(QStringLiteral("password-asked"));
        QVERIFY2(m_desktop.pressKey(QStringLiteral("Escape"), &error), qPrintable(error));
        // What Polari's password entry does with the password typed into it
        // (the prompt is a popover, which takes no keys from xdotool here):
        // keep it in the secret service, set password-prompt and reconnect;
        // Polari then answers the manager's prompt with it.
        QDBusArgument typed;
        typed.beginStructure();
        typed << QDBusObjectPath(m_account.path()) << password;
        typed.endStructure();
        QVERIFY2(m_desktop.activateAction(polari, QStringLiteral("authenticate-account"), {QVariant::fromValue(typed)},
                                          &error),
                 qPrintable(error));
        // Polari has set password-prompt and keeps the password.
        QVERIFY(waitFor([this]() {
            return qdbus_cast<QVariantMap>(m_account.property("Parameters")).value(QStringLiteral("password-prompt")).toBool();
        }));
        QVERIFY(waitFor([this]() {
            const QDBusMessage found
                = call(QStringLiteral("org.freedesktop.secrets"), QStringLiteral("/org/freedesktop/secrets"),
                       QStringLiteral("org.freedesktop.Secret.Service"), QStringLiteral("SearchItems"),
                       {QVariant::fromValue(QMap<QString, QString>{{QStringLiteral("account-id"), m_account.name()}})});
            return !qdbus_cast<QList<QDBusObjectPath>>(found.arguments().value(0)).isEmpty();
        }));
        // The failed login left the account offline: the prompt's Connect.
        QVERIFY2(m_desktop.activateAction(polari, QStringLiteral("connect-account"),
                                          {QVariant::fromValue(QDBusObjectPath(m_account.path()))}, &error),
                 qPrintable(error));
        QVERIFY2(waitFor([this]() { return m_account.connectionStatus() == Tp::ConnectionStatusConnected; }, 30000),
                 qPrintable(m_account.property("ConnectionError").toString()));
        m_desktop.screenshot(QStringLiteral("password-typed"));
    }

    void joinsTheRoom()
    {
        QVERIFY(m_account.connectionStatus() == Tp::ConnectionStatusConnected);
        QString error;
        // As the user's join dialog does.
        QDBusArgument room;
        room.beginStructure();
        room << m_account.path() << QStringLiteral("#test") << true;
        room.endStructure();
        QVERIFY2(m_desktop.activateAction(polari, QStringLiteral("join-room"),
                                          {QVariant::fromValue(room)}, &error),
                 qPrintable(error));
        QVERIFY(m_peer.waitForLine(QStringLiteral("^:tester!\\S+ JOIN :?#test$"), 20000).hasMatch());
        // The room is open once its member count shows.
        QString seen;
        QVERIFY2(shows(QStringLiteral("2 users"), &seen), qPrintable(seen));

        m_peer.send(QStringLiteral("PRIVMSG #test :hello from the peer"));
        // The text view shows each message after its sender.
        QVERIFY2(shows(QStringLiteral("peer\thello from the peer"), &seen), qPrintable(seen));
        // The member list, behind the button that counts the members.
        QVERIFY2(m_desktop.accessibleAction(QStringLiteral("polari"), QStringLiteral("push button"),
                                            QStringLiteral("2 users"), QStringLiteral("click"), &error),
                 qPrintable(error + QLatin1Char('\n') + seen));
        QStringList shown;
        QVERIFY(waitFor([&]() { return (shown = members()) == QStringList{QStringLiteral("peer"), nick}; }, 20000));
        m_desktop.screenshot(QStringLiteral("members-and-message"));
    }

    void typedLineReachesThePeer()
    {
        QString error;
        QVERIFY2(m_desktop.focusWindow(QStringLiteral("Polari"), &error), qPrintable(error));
        // The member list closes; the focus goes back to the chat entry.
        QVERIFY2(m_desktop.pressKey(QStringLiteral("Escape"), &error), qPrintable(error));
        QVERIFY2(m_desktop.typeLine(QStringLiteral("typed into Polari"), &error), qPrintable(error));
        QVERIFY(m_peer.waitForLine(QStringLiteral("^:tester!\\S+ PRIVMSG #test :typed into Polari$"), 20000).hasMatch());
        m_desktop.screenshot(QStringLiteral("typed-line"));
    }

    // KDE's text UI, which Mission Control starts for the room it is asked
    // to handle: a line typed into it reaches the peer.
    void kdeTextUiInTheRoom()
    {
        QString error;
        QVERIFY2(m_kdeAccount.add(manager + QLatin1String("/irc"), QStringLiteral("KDE network"), QStringLiteral("kdeuser"),
                                  &error,
                                  {QStringLiteral("string:server=") + m_server.host(),
                                   QStringLiteral("uint:port=%1").arg(m_server.port()),
                                   QStringLiteral("string:password=") + password}),
                 qPrintable(error));
        QVERIFY2(m_kdeAccount.request(QStringLiteral("available"), &error), qPrintable(error));
        QVERIFY(waitFor([this]() { return m_kdeAccount.connectionStatus() == Tp::ConnectionStatusConnected; }, 20000));
        Tp::AccountPtr account = Tp::Account::create(QStringLiteral("org.freedesktop.Telepathy.AccountManager"),
                                                     m_kdeAccount.path());
        QVERIFY2(finishes(account->becomeReady(), &error), qPrintable(error));
        QVERIFY2(finishes(account->ensureTextChatroom(QStringLiteral("#test"), QDateTime::currentDateTime(), kdeTextUi),
                          &error),
                 qPrintable(error));
        QVERIFY(m_peer.waitForLine(QStringLiteral("^:kdeuser!\\S+ JOIN :?#test$"), 20000).hasMatch());
        QVERIFY2(waitFor([]() { return hasOwner(kdeTextUi); }, 30000), "Mission Control did not start KDE's text UI");
        m_desktop.adopt(kdeTextUi);

        // Its member list (its chat view is a web view, which tells the
        // accessibility bus nothing).
        QString seen;
        const bool shown = waitFor([&]() {
            seen = m_desktop.texts(QStringLiteral("ktp-text-ui"));
            return seen.contains(QLatin1String("\nkdeuser\npeer\n"));
        }, 30000);
        m_desktop.screenshot(QStringLiteral("kde-text-ui"));
        QVERIFY2(shown, qPrintable(seen));
        QVERIFY2(m_desktop.focusWindowOfClass(QStringLiteral("ktp-text-ui"), &error), qPrintable(error));
        QVERIFY2(m_desktop.typeLine(QStringLiteral("typed into KDE"), &error), qPrintable(error));
        QVERIFY(m_peer.waitForLine(QStringLiteral("^:kdeuser!\\S+ PRIVMSG #test :typed into KDE$"), 20000).hasMatch());
        m_desktop.screenshot(QStringLiteral("kde-typed-line"));
    }

    void cleanupTestCase()
    {
        m_desktop.screenshot(QStringLiteral("last"));
        m_desktop.stop();
    }
};

int main(int argc, char** argv)
{
    // ktp-auth-handler answers password prompts too: here Polari alone does.
    QTemporaryDir data(QDir::tempPath() + QLatin1String("/vesko-polari-XXXXXX"));
    if (!DesktopSession::hideTelepathyClients(data.path(), {QStringLiteral("KTp.SASLHandler")}))
        return 3;
    VeskoTest::ManagerActivation::addDataFolder(data.path());
    EchoTestEnvironment environment(QStringLiteral(VESKO_IRC_DATA_DIR));
    return veskoTestMain(argc, argv, []() -> QObject* { return new TestIrcDesktop; }, nullptr);
}

#include "tst-irc-desktop.moc"
