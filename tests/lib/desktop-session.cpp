// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "desktop-session.h"

#include <telepathy-vesko/test/bus-test.h>

#include <QDBusMetaType>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QMap>
#include <QStandardPaths>

#include <signal.h>

using StringMap = QMap<QString, QString>;
Q_DECLARE_METATYPE(StringMap)

namespace {

const QString python = QStringLiteral("/usr/bin/python3");
const QString accessibilityScript = QStringLiteral(VESKO_TESTLIB_SOURCE_DIR "/accessible-objects.py");
const QString ifaceApplication = QStringLiteral("org.freedesktop.Application");

QString pathOfApplication(const QString& busName)
{
    return QLatin1Char('/') + QString(busName).replace(QLatin1Char('.'), QLatin1Char('/'));
}

uint processOf(const QString& busName)
{
    return VeskoTest::BusTest::call(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                    QStringLiteral("org.freedesktop.DBus"),
                                    QStringLiteral("GetConnectionUnixProcessID"), {busName})
        .arguments()
        .value(0)
        .toUInt();
}

bool ended(qint64 pid)
{
    return ::kill(pid_t(pid), 0) != 0;
}

} // namespace

DesktopSession::DesktopSession(const QString& artifactFolder)
    : m_artifacts(artifactFolder)
{
    qDBusRegisterMetaType<StringMap>();
}

DesktopSession::~DesktopSession()
{
    stop();
}

QString DesktopSession::missingTools()
{
    const struct {
        const char* program;
        const char* package;
    } tools[] = {{"Xvfb", "xvfb"}, {"xdotool", "xdotool"}, {"xwd", "x11-apps"}, {"convert", "imagemagick"}};
    QStringList missing;
    for (const auto& tool : tools) {
        if (QStandardPaths::findExecutable(QLatin1String(tool.program)).isEmpty())
            missing << QStringLiteral("%1 (Debian package %2)").arg(QLatin1String(tool.program), QLatin1String(tool.package));
    }
    // The accessibility reader runs on Debian's Python with gi's Atspi.
    QProcess probe;
    probe.start(python, {QStringLiteral("-c"),
                         QStringLiteral("import gi; gi.require_version('Atspi', '2.0'); from gi.repository import Atspi")});
    if (!probe.waitForFinished(20000) || probe.exitCode() != 0)
        missing << QStringLiteral("gi Atspi (Debian package gir1.2-atspi-2.0)");
    return missing.isEmpty() ? QString() : missing.join(QLatin1String(", ")) + QLatin1String(" missing");
}

bool DesktopSession::start(QString* error)
{
    QDir().mkpath(m_artifacts);
    // Xvfb picks a free display and writes its number to the given fd: its
    // standard output here.
    m_server.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                            QStringLiteral("0"), QStringLiteral("1024x768x24"), QStringLiteral("-nolisten"),
                                            QStringLiteral("tcp")});
    QByteArray number;
    VeskoTest::BusTest::waitFor(
        [&]() {
            number += m_server.readAllStandardOutput();
            return number.contains('\n') || m_server.state() == QProcess::NotRunning;
        },
        20000);
    if (!number.contains('\n')) {
        *error = QStringLiteral("Xvfb did not start: ") + QString::fromLocal8Bit(m_server.readAllStandardError());
        stop();
        return false;
    }
    m_display = QLatin1Char(':') + QString::fromLatin1(number.trimmed());

    // Every client draws without GL and speaks to the accessibility bus; no
    // wallet asks to be set up (ktp-auth-handler's would cover the window).
    // Qt WebEngine, which draws KDE's text UI's chat view, runs as root (on
    // CI) only without its sandbox, and shows its pages to the accessibility
    // bus only when asked.
    const StringMap environment{
        {QStringLiteral("DISPLAY"), m_display},
        {QStringLiteral("GDK_BACKEND"), QStringLiteral("x11")},
        {QStringLiteral("GSK_RENDERER"), QStringLiteral("cairo")},
        {QStringLiteral("LIBGL_ALWAYS_SOFTWARE"), QStringLiteral("1")},
        {QStringLiteral("GSETTINGS_BACKEND"), QStringLiteral("memory")},
        {QStringLiteral("GTK_A11Y"), QStringLiteral("atspi")},
        {QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb")},
        {QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1")},
        {QStringLiteral("QT_ACCESSIBILITY"), QStringLiteral("1")},
        // Qt WebEngine (KDE's chat view) refuses to run its sandbox as root,
        // has no GPU here, and tells the accessibility bus its text only when
        // asked to.
        {QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1")},
        {QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"), QStringLiteral("--force-renderer-accessibility --disable-gpu")},
    };
    for (auto it = environment.constBegin(); it != environment.constEnd(); ++it)
        qputenv(it.key().toLatin1().constData(), it.value().toUtf8());
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    QDir().mkpath(config);
    QFile wallet(config + QLatin1String("/kwalletrc"));
    if (wallet.open(QIODevice::WriteOnly))
        wallet.write("[Wallet]\nEnabled=false\nFirst Use=false\n");
    wallet.close();

    const QDBusMessage updated = VeskoTest::BusTest::call(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("UpdateActivationEnvironment"),
        {QVariant::fromValue(environment)});
    if (updated.type() != QDBusMessage::ReplyMessage) {
        *error = QStringLiteral("the bus keeps its activation environment: ") + updated.errorMessage();
        stop();
        return false;
    }
    return true;
}

bool DesktopSession::startSecretService(QString* error)
{
    // The default keyring, kept in plain text (no password to unlock it),
    // so that nobody is asked to make or unlock one.
    const QString keyrings = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + QLatin1String("/keyrings");
    QDir().mkpath(keyrings);
    const struct {
        const char* name;
        const char* content;
    } files[] = {{"/default", "login"},
                 {"/login.keyring", "[keyring]\ndisplay-name=login\nctime=0\nmtime=0\nlock-on-idle=false\nlock-after=false\n"}};
    for (const auto& file : files) {
        QFile written(keyrings + QLatin1String(file.name));
        if (!written.open(QIODevice::WriteOnly) || written.write(file.content) <= 0) {
            *error = QStringLiteral("cannot write ") + written.fileName();
            return false;
        }
    }
    m_secrets.start(QStringLiteral("gnome-keyring-daemon"),
                    {QStringLiteral("--foreground"), QStringLiteral("--components=secrets")});
    if (!m_secrets.waitForStarted(10000)) {
        *error = QStringLiteral("gnome-keyring-daemon is missing (Debian package gnome-keyring)");
        return false;
    }
    m_secrets.closeWriteChannel();
    if (!VeskoTest::BusTest::waitFor([]() { return VeskoTest::BusTest::hasOwner(QStringLiteral("org.freedesktop.secrets")); },
                                     10000)) {
        *error = QStringLiteral("gnome-keyring-daemon did not take org.freedesktop.secrets: ")
            + QString::fromLocal8Bit(m_secrets.readAllStandardError());
        return false;
    }
    return true;
}

bool DesktopSession::hideTelepathyClients(const QString& dataFolder, const QStringList& names)
{
    const QString folder = dataFolder + QLatin1String("/telepathy/clients");
    QDir().mkpath(folder);
    for (const QString& name : names) {
        QFile file(folder + QLatin1Char('/') + name + QLatin1String(".client"));
        // A client with no channel filter: Mission Control offers it nothing.
        if (!file.open(QIODevice::WriteOnly)
            || file.write("[org.freedesktop.Telepathy.Client]\nInterfaces=org.freedesktop.Telepathy.Client.Observer\n") <= 0)
            return false;
    }
    return true;
}

void DesktopSession::stop()
{
    for (qint64 pid : qAsConst(m_clients))
        ::kill(pid_t(pid), SIGTERM);
    for (qint64 pid : qAsConst(m_clients))
        VeskoTest::BusTest::waitFor([pid]() { return ended(pid); }, 5000);
    m_clients.clear();
    if (m_secrets.state() != QProcess::NotRunning) {
        m_secrets.terminate();
        if (!m_secrets.waitForFinished(5000))
            m_secrets.kill();
        m_secrets.waitForFinished(5000);
    }
    if (m_server.state() != QProcess::NotRunning) {
        m_server.terminate();
        if (!m_server.waitForFinished(5000))
            m_server.kill();
        m_server.waitForFinished(5000);
    }
}

bool DesktopSession::activateApplication(const QString& busName, QString* error)
{
    const QDBusMessage reply = VeskoTest::BusTest::call(busName, pathOfApplication(busName), ifaceApplication,
                                                        QStringLiteral("Activate"), {QVariantMap()}, 30000);
    if (reply.type() != QDBusMessage::ReplyMessage) {
        *error = busName + QLatin1String(" did not start: ") + reply.errorMessage();
        return false;
    }
    adopt(busName);
    return true;
}

bool DesktopSession::activateAction(const QString& busName, const QString& action, const QVariantList& parameter,
                                    QString* error)
{
    const QDBusMessage reply
        = VeskoTest::BusTest::call(busName, pathOfApplication(busName), ifaceApplication,
                                   QStringLiteral("ActivateAction"),
                                   {action, QVariant::fromValue(parameter), QVariantMap()}, 30000);
    if (reply.type() != QDBusMessage::ReplyMessage) {
        *error = QStringLiteral("%1 of %2 failed: %3").arg(action, busName, reply.errorMessage());
        return false;
    }
    return true;
}

void DesktopSession::adopt(const QString& busName)
{
    const uint pid = processOf(busName);
    if (pid && !m_clients.contains(pid))
        m_clients << pid;
}

bool DesktopSession::screenshot(const QString& name, QString* error) const
{
    QProcess grab;
    QProcess convert;
    grab.setStandardOutputProcess(&convert);
    const QString file = m_artifacts + QLatin1Char('/') + name + QLatin1String(".png");
    grab.start(QStringLiteral("xwd"), {QStringLiteral("-root"), QStringLiteral("-silent"), QStringLiteral("-display"), m_display});
    convert.start(QStringLiteral("convert"), {QStringLiteral("xwd:-"), QStringLiteral("png:") + file});
    const bool ok = grab.waitForFinished(20000) && grab.exitCode() == 0 && convert.waitForFinished(20000)
        && convert.exitCode() == 0;
    if (!ok && error)
        *error = QStringLiteral("no screenshot: ") + QString::fromLocal8Bit(grab.readAllStandardError() + convert.readAllStandardError());
    return ok;
}

QList<QJsonObject> DesktopSession::accessibleObjects(const QString& application, QString* error) const
{
    QByteArray output;
    QString failure;
    QList<QJsonObject> objects;
    if (!run(python, {accessibilityScript, QStringLiteral("list"), application}, &output, &failure)) {
        if (error)
            *error = failure;
        return objects;
    }
    for (const QByteArray& line : output.split('\n')) {
        const QJsonObject object = QJsonDocument::fromJson(line).object();
        if (!object.isEmpty())
            objects << object;
    }
    return objects;
}

QString DesktopSession::texts(const QString& application, QString* error) const
{
    QStringList texts;
    for (const QJsonObject& object : accessibleObjects(application, error)) {
        texts << object.value(QLatin1String("name")).toString() << object.value(QLatin1String("text")).toString();
    }
    texts.removeAll(QString());
    return texts.join(QLatin1Char('\n'));
}

bool DesktopSession::accessibleAction(const QString& application, const QString& role, const QString& name,
                                      const QString& action, QString* error) const
{
    QByteArray output;
    QString failure;
    const bool ok = run(python, {accessibilityScript, QStringLiteral("act"), application, role, name, action}, &output,
                        &failure);
    if (!ok && error)
        *error = failure;
    return ok;
}

bool DesktopSession::typeLine(const QString& text, QString* error) const
{
    QByteArray output;
    QString failure;
    const bool ok = run(QStringLiteral("xdotool"),
                        {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), text}, &output, &failure);
    if (!ok && error)
        *error = failure;
    return ok && pressKey(QStringLiteral("Return"), error);
}

bool DesktopSession::pressKey(const QString& key, QString* error) const
{
    QByteArray output;
    QString failure;
    const bool ok = run(QStringLiteral("xdotool"), {QStringLiteral("key"), key}, &output, &failure);
    if (!ok && error)
        *error = failure;
    return ok;
}

bool DesktopSession::focusWindow(const QString& title, QString* error) const
{
    return focusFound(QStringLiteral("--name"), title, error);
}

bool DesktopSession::focusWindowOfClass(const QString& windowClass, QString* error) const
{
    return focusFound(QStringLiteral("--class"), windowClass, error);
}

bool DesktopSession::focusFound(const QString& by, const QString& what, QString* error) const
{
    QByteArray output;
    QString failure;
    const bool ok = run(QStringLiteral("xdotool"),
                        {QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
                         QStringLiteral("--limit"), QStringLiteral("1"), by, what, QStringLiteral("windowfocus"),
                         QStringLiteral("--sync")},
                        &output, &failure);
    if (!ok && error)
        *error = failure;
    return ok;
}

bool DesktopSession::run(const QString& program, const QStringList& arguments, QByteArray* output, QString* error,
                         int timeout) const
{
    QProcess process;
    process.start(program, arguments);
    // The clients answer the accessibility calls from their own loops, but
    // this process may serve a connection manager: keep its loop going.
    const bool finished = VeskoTest::BusTest::waitFor(
        [&process]() { return process.state() == QProcess::NotRunning; }, timeout);
    if (!finished)
        process.kill();
    process.waitForFinished(1000);
    *output = process.readAllStandardOutput();
    const bool ok = finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    if (!ok)
        *error = program + QLatin1Char(' ') + arguments.join(QLatin1Char(' ')) + QLatin1String(": ")
            + QString::fromLocal8Bit(*output + process.readAllStandardError());
    return ok;
}
