// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#ifndef VESKO_TESTS_DESKTOP_SESSION_H
#define VESKO_TESTS_DESKTOP_SESSION_H

#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>

// A desktop for the graphical Telepathy clients a test drives (Polari, KDE's
// text UI, ktp-auth-handler): an Xvfb display of its own, found with
// -displayfd so that tests can run side by side, and the settings desktop
// programs read (GTK and Qt on X11 without GL, accessibility on, GSettings
// in memory, no wallet). Both go to this process's environment and to the
// private bus's activation environment, so a client that Mission Control
// starts by D-Bus activation opens its windows here. The temporary home and
// XDG folders come from the test's environment (EchoTestEnvironment).
//
// Screenshots go to a folder of the test's build tree as artifacts. The test
// reads and drives the clients' windows through the accessibility bus
// (AT-SPI, as a screen reader does) and types with xdotool. Everything
// started here is stopped by its process id.
class DesktopSession
{
public:
    // Screenshots are written to @p artifactFolder (made if missing).
    explicit DesktopSession(const QString& artifactFolder);
    ~DesktopSession();
    DesktopSession(const DesktopSession&) = delete;
    DesktopSession& operator=(const DesktopSession&) = delete;

    // The programs and packages missing for a desktop test, or an empty string.
    static QString missingTools();

    // Starts the display and sets up the environment; false, with @p error
    // saying why, when Xvfb did not come up.
    bool start(QString* error);
    // Stops the programs started or activated for this session, then the display.
    void stop();

    // Asks the bus to start the D-Bus activatable application @p busName
    // (org.freedesktop.Application.Activate) and waits for its name.
    bool activateApplication(const QString& busName, QString* error);
    // Calls the action @p action of the application @p busName with @p parameter
    // (org.freedesktop.Application.ActivateAction; a QDBusVariant's worth, or none).
    bool activateAction(const QString& busName, const QString& action, const QVariantList& parameter,
                        QString* error);
    // Remembers the process owning @p busName so that stop() ends it.
    void adopt(const QString& busName);
    // Starts a secret service (gnome-keyring) with an unlocked keyring, for
    // clients that keep passwords there (Polari).
    bool startSecretService(QString* error);
    // Writes Telepathy client files to @p dataFolder/telepathy/clients that
    // hide the installed clients @p names ("KTp.SASLHandler") from Mission
    // Control: put the folder first in XDG_DATA_DIRS before the bus starts.
    static bool hideTelepathyClients(const QString& dataFolder, const QStringList& names);

    // Writes the whole screen to the artifact folder, as @p name.png.
    bool screenshot(const QString& name, QString* error = nullptr) const;

    // The accessible objects of the application named @p application (as
    // AT-SPI names it: "polari", "ktp-text-ui"), depth first: role, name,
    // text (of text objects). Empty, with @p error, when it is not on the
    // accessibility bus. Objects hidden in the window are listed too (GTK 4
    // does not tell them apart): look for what only a shown one says.
    QList<QJsonObject> accessibleObjects(const QString& application, QString* error = nullptr) const;
    // The names and texts of accessibleObjects(), a line each.
    QString texts(const QString& application, QString* error = nullptr) const;
    // Performs @p action ("click", "activate"; "focus" gives it the keyboard
    // focus) on the first object of @p role whose name contains @p name.
    bool accessibleAction(const QString& application, const QString& role, const QString& name,
                          const QString& action, QString* error = nullptr) const;
    // Types @p text, then Return, into the window that has the focus (xdotool).
    bool typeLine(const QString& text, QString* error = nullptr) const;
    // Presses the key @p key ("Escape") in the window that has the focus.
    bool pressKey(const QString& key, QString* error = nullptr) const;
    // Gives the keyboard focus to the first window whose title contains @p title.
    bool focusWindow(const QString& title, QString* error = nullptr) const;
    // Gives the keyboard focus to the first window of the X class @p windowClass ("ktp-text-ui").
    bool focusWindowOfClass(const QString& windowClass, QString* error = nullptr) const;

private:
    bool focusFound(const QString& by, const QString& what, QString* error) const;
    bool run(const QString& program, const QStringList& arguments, QByteArray* output, QString* error,
             int timeout = 20000) const;

    QString m_artifacts;
    QString m_display;
    QProcess m_server;
    QProcess m_secrets;
    QList<qint64> m_clients;
};

#endif
