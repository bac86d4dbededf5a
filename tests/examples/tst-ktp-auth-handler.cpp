// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

// KDE's ktp-auth-handler (Debian's kde-telepathy-auth-handler) under Xvfb:
// Mission Control starts it by D-Bus activation for the minimal example's
// password prompt, it shows its password dialog, and the password typed
// into the dialog gets the account to Connected. Screenshots stay in the
// build tree as artifacts.

#include "desktop-session.h"
#include "echo-test-environment.h"
#include "mission-control-account.h"

#include <telepathy-vesko/test/bus-test.h>
#include <telepathy-vesko/test/manager-activation.h>

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <TelepathyQt/Constants>
#include <TelepathyQt/Types>

using namespace VeskoTest;

namespace {

const QString handlerBus = QStringLiteral("org.freedesktop.Telepathy.Client.KTp.SASLHandler");
const QString handlerProgram = QStringLiteral("/usr/lib/x86_64-linux-gnu/libexec/ktp-auth-handler");
const QString application = QStringLiteral("ktp-auth-handler");

} // namespace

class TestKtpAuthHandler : public BusTest
{
    Q_OBJECT

    DesktopSession m_desktop{QDir::currentPath() + QLatin1String("/artifacts/tst-ktp-auth-handler")};
    MissionControlAccount m_account;

private Q_SLOTS:
    void initTestCase()
    {
        Tp::registerTypes();
        for (const QString& missing : {MissionControlAccount::missingTool(), DesktopSession::missingTools()})
            QVERIFY2(missing.isEmpty(), qPrintable(missing));
        QVERIFY2(QFile::exists(handlerProgram),
                 "ktp-auth-handler is missing (Debian package kde-telepathy-auth-handler)");
        QString error;
        QVERIFY2(m_desktop.start(&error), qPrintable(error));
    }

    // Mission Control hands the prompt to ktp-auth-handler, which asks the
    // user; the password typed in connects the account.
    void passwordDialogConnects()
    {
        QString error;
        QVERIFY2(m_account.add(QStringLiteral("veskominimal/minimal"), QStringLiteral("KDE prompt"),
                               QStringLiteral("kde@example.com"), &error, {QStringLiteral("bool:password-prompt=true")}),
                 qPrintable(error));
        QVERIFY2(m_account.request(QStringLiteral("available"), &error), qPrintable(error));
        QVERIFY2(waitFor([]() { return hasOwner(handlerBus); }, 30000),
                 "Mission Control did not start ktp-auth-handler");
        m_desktop.adopt(handlerBus);
        QCOMPARE(m_account.connectionStatus(), uint(Tp::ConnectionStatusConnecting));

        // The dialog, with the account's name, waiting for the password.
        QString seen;
        const bool shown = waitFor([&]() {
            seen = m_desktop.texts(application);
            return seen.contains(QLatin1String("Please Enter Your Account Password"))
                && seen.contains(QLatin1String("KDE prompt"));
        }, 30000);
        m_desktop.screenshot(QStringLiteral("password-dialog"));
        QVERIFY2(shown, qPrintable(seen));

        QVERIFY2(m_desktop.accessibleAction(application, QStringLiteral("password text"), QString(),
                                            QStringLiteral("focus"), &error),
                 qPrintable(error));
        QVERIFY2(m_desktop.typeLine(QStringLiteral("Sesame-kde-3b8d"), &error), qPrintable(error));
        QVERIFY2(waitFor([this]() { return m_account.connectionStatus() == Tp::ConnectionStatusConnected; }, 30000),
                 qPrintable(m_desktop.texts(application)));
    }

    void cleanupTestCase()
    {
        QString error;
        if (!m_account.isEmpty())
            m_account.request(QStringLiteral("offline"), &error);
        m_desktop.stop();
    }
};

int main(int argc, char** argv)
{
    // Polari handles password prompts too; its client file here offers no
    // handler, so that Mission Control has ktp-auth-handler alone to ask.
    QTemporaryDir data(QDir::tempPath() + QLatin1String("/vesko-ktp-XXXXXX"));
    if (!DesktopSession::hideTelepathyClients(data.path(), {QStringLiteral("Polari")}))
        return 3;
    VeskoTest::ManagerActivation::addDataFolder(data.path());
    EchoTestEnvironment environment(QStringLiteral(VESKO_ECHO_DATA_DIR));
    return VeskoTest::veskoTestMain(argc, argv, []() -> QObject* { return new TestKtpAuthHandler; }, nullptr);
}

#include "tst-ktp-auth-handler.moc"
