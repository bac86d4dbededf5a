// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "bus-test.h"

#include <QDBusConnectionInterface>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QElapsedTimer>
#include <QCoreApplication>
#include <QEventLoop>
#include <QTest>
#include <QTimer>

namespace VeskoTest {

// Nothing yet: the private part is there for what a later version keeps.
class BusTestPrivate
{
};

namespace {

const char clientConnectionName[] = "vesko-test-client";

} // namespace

BusTest::BusTest(QObject* parent)
    : QObject(parent)
{
}

BusTest::~BusTest() = default;

QDBusConnection BusTest::client()
{
    // connectToBus() returns the existing connection when the name is already in use, so repeated
    // calls share one connection and one unique bus name.
    return QDBusConnection::connectToBus(QDBusConnection::SessionBus, QLatin1String(clientConnectionName));
}

QString BusTest::clientName()
{
    return client().baseService();
}

QDBusMessage BusTest::call(const QDBusMessage& message, int timeout)
{
    QDBusPendingCall pending = client().asyncCall(message, timeout);
    QDBusPendingCallWatcher watcher(pending);
    QEventLoop loop;
    QObject::connect(&watcher, &QDBusPendingCallWatcher::finished, &loop, &QEventLoop::quit);
    // A backstop for when the call's own timeout does not end the wait: with a timeout of 5000 the
    // loop quits after 7000 ms at the latest.
    QTimer::singleShot(timeout + 2000, &loop, &QEventLoop::quit);
    if (!pending.isFinished())
        loop.exec();
    if (!pending.isFinished()) {
        // Built locally, so callers get an error message to inspect in this case too.
        return message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.NoReply"),
                                        QStringLiteral("no reply within the test's wait"));
    }
    return pending.reply();
}

QDBusMessage BusTest::call(const QString& service, const QString& path, const QString& interface,
                           const QString& member, const QVariantList& arguments, int timeout)
{
    QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, member);
    message.setArguments(arguments);
    return call(message, timeout);
}

QDBusMessage BusTest::getProperty(const QString& service, const QString& path, const QString& interface,
                                  const QString& name)
{
    return call(service, path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
                {interface, name});
}

QDBusMessage BusTest::getAllProperties(const QString& service, const QString& path, const QString& interface)
{
    return call(service, path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("GetAll"),
                {interface});
}

bool BusTest::waitFor(const std::function<bool()>& condition, int timeout)
{
    QElapsedTimer timer;
    timer.start();
    // The condition is tested before the clock, so one that already holds succeeds even with a
    // timeout of 0.
    while (!condition()) {
        if (timer.elapsed() > timeout)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // processEvents() returns at once when nothing is pending; the short sleep keeps the loop
        // from using a full core.
        QTest::qSleep(1);
    }
    return true;
}

void BusTest::spin(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

bool BusTest::hasOwner(const QString& service)
{
    return !ownerOf(service).isEmpty();
}

QString BusTest::ownerOf(const QString& service)
{
    const QDBusMessage reply = call(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                    QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetNameOwner"), {service});
    // The bus answers with an error for a name without an owner; that and a call that timed out
    // both give an empty string, which hasOwner() reports as false.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return QString();
    return reply.arguments().constFirst().toString();
}

} // namespace VeskoTest
