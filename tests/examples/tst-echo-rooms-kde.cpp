// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

// KDE's text UI (ktp-text-ui) under Xvfb joins one of the example's rooms:
// Mission Control starts it by D-Bus activation to handle the room, it shows
// the room with its members, and a line typed into it comes back from each
// member. Screenshots stay in the build tree as artifacts.

#include "desktop-session.h"
#include "echo-test-environment.h"
#include "mission-control-account.h"
#include "pending-operations.h"

#include <telepathy-vesko/test/bus-test.h>

#include <QDir>
#include <QFileInfo>

#include <TelepathyQt/Account>
#include <TelepathyQt/Constants>
#include <TelepathyQt/Debug>
#include <TelepathyQt/PendingChannelRequest>
#include <TelepathyQt/PendingReady>

using namespace VeskoTest;

namespace {

const QString accountManager = QStringLiteral("org.freedesktop.Telepathy.AccountManager");
const QString textUi = QStringLiteral("ktp-text-ui");
const QString textUiExecutable = QStringLiteral("/usr/lib/x86_64-linux-gnu/libexec/ktp-text-ui");
const QString textUiClient = QStringLiteral("org.freedesktop.Telepathy.Client.KTp.TextUi");

} // namespace

class TestEchoRoomsKde : public BusTest
{
    Q_OBJECT

    DesktopSession m_desktop{QDir::currentPath() + QLatin1String("/artifacts/tst-echo-rooms-kde")};
    MissionControlAccount m_account;

    // Waits until the text UI's window has every one of @p texts.
    bool shows(const QStringList& texts, QString* seen)
    {
        return waitFor([&]() {
            *seen = m_desktop.texts(textUi);
            for (const QString& text : texts) {
                if (!seen->contains(text))
                    return false;
            }
            return true;
        }, 30000);
    }

private Q_SLOTS:
    void initTestCase()
    {
        Tp::registerTypes();
        Tp::enableWarnings(false);
        for (const QString& missing : {MissionControlAccount::missingTool(), DesktopSession::missingTools()})
            QVERIFY2(missing.isEmpty(), qPrintable(missing));
        QVERIFY2(QFileInfo(textUiExecutable).isExecutable(),
                 "ktp-text-ui is missing (Debian package kde-telepathy-text-ui)");
        QString error;
        QVERIFY2(m_desktop.start(&error), qPrintable(error));
        QVERIFY2(m_account.add(QStringLiteral("veskoecho/echo"), QStringLiteral("Echo rooms"),
                               QStringLiteral("kim@example.com"), &error),
                 qPrintable(error));
        QVERIFY2(m_account.request(QStringLiteral("available"), &error), qPrintable(error));
        QVERIFY(waitFor([this]() { return m_account.connectionStatus() == Tp::ConnectionStatusConnected; }, 20000));
    }

    // Mission Control hands the room to the text UI, which it starts; the
    // window shows the room and its members, and a line typed there is
    // answered by each member.
    void joinsTheRoom()
    {
        QString error;
        Tp::AccountPtr account = Tp::Account::create(accountManager, m_account.path());
        QVERIFY2(finishes(account->becomeReady(), &error), qPrintable(error));
        QVERIFY2(finishes(account->ensureTextChatroom(QStringLiteral("#lobby"), QDateTime::currentDateTime(),
                                                      textUiClient),
                          &error),
                 qPrintable(error));
        m_desktop.adopt(textUiClient);
        QString seen;
        const bool joined = shows({QStringLiteral("#lobby"), QStringLiteral("Alice Echo"), QStringLiteral("Bob Echo"),
                                   QStringLiteral("Carol Echo")},
                                  &seen);
        m_desktop.screenshot(QStringLiteral("room"));
        QVERIFY2(joined, qPrintable(seen));

        QVERIFY2(m_desktop.focusWindow(QStringLiteral("#lobby"), &error), qPrintable(error));
        QVERIFY2(m_desktop.typeLine(QStringLiteral("typed into the text UI"), &error), qPrintable(error));
        // The user's line, and each member's echo of it.
        const bool answered = waitFor([&]() {
            seen = m_desktop.texts(textUi);
            return seen.count(QStringLiteral("typed into the text UI")) >= 4;
        }, 30000);
        m_desktop.screenshot(QStringLiteral("echoes"));
        QVERIFY2(answered, qPrintable(seen));
    }

    void cleanupTestCase()
    {
        m_desktop.screenshot(QStringLiteral("last"));
        QString error;
        if (!m_account.isEmpty())
            m_account.request(QStringLiteral("offline"), &error);
        m_desktop.stop();
    }
};

int main(int argc, char** argv)
{
    EchoTestEnvironment environment(QStringLiteral(VESKO_ECHO_DATA_DIR));
    return veskoTestMain(argc, argv, []() -> QObject* { return new TestEchoRoomsKde; }, nullptr);
}

#include "tst-echo-rooms-kde.moc"
