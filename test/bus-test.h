// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#ifndef TELEPATHY_VESKO_TEST_BUS_TEST_H
#define TELEPATHY_VESKO_TEST_BUS_TEST_H

#include <telepathy-vesko/test/telepathy-vesko-test-export.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <memory>

namespace VeskoTest {

class BusTestPrivate;

/**
 * Base of a bus test (a QtTest object) and its call-and-wait helpers.
 *
 * A connection manager under test is usually published by the test process
 * itself, on connections of its own. The helpers call it from a second
 * connection, client(), and wait for replies and signals by running the
 * event loop, so the services keep being served while the test waits: a
 * blocking QDBus call would deadlock on a service of the same thread.
 * Every helper is static, so they serve fixtures outside a test object too.
 *
 * @ingroup testkit
 */
class TELEPATHY_VESKO_TEST_EXPORT BusTest : public QObject
{
    Q_OBJECT

public:
    /** Constructs the test object; nothing touches the bus yet. */
    explicit BusTest(QObject* parent = nullptr);
    /** Destroys the test object. */
    ~BusTest() override;

    /** The connection calls are made from: never one a service is published on. */
    static QDBusConnection client();
    /** The unique name of client() on the bus. */
    static QString clientName();

    /**
     * Sends @p message from client() and waits for its reply, serving the
     * event loop. When nothing came within @p timeout ms, returns an error
     * named org.freedesktop.DBus.Error.NoReply.
     */
    static QDBusMessage call(const QDBusMessage& message, int timeout = 5000);
    /** Builds the method call from its parts and sends it as call(const QDBusMessage&, int) does. */
    static QDBusMessage call(const QString& service, const QString& path, const QString& interface,
                             const QString& member, const QVariantList& arguments = QVariantList(),
                             int timeout = 5000);

    /** org.freedesktop.DBus.Properties.Get of @p interface's property @p name, from client(). */
    static QDBusMessage getProperty(const QString& service, const QString& path, const QString& interface,
                                    const QString& name);
    /** org.freedesktop.DBus.Properties.GetAll of @p interface, from client(). */
    static QDBusMessage getAllProperties(const QString& service, const QString& path, const QString& interface);

    /** Runs the event loop until @p condition holds (true) or @p timeout ms passed (false). */
    static bool waitFor(const std::function<bool()>& condition, int timeout = 5000);
    /** Runs the event loop for @p ms, e.g. to see that nothing more arrives. */
    static void spin(int ms);

    /** Whether @p service has an owner on the bus now. */
    static bool hasOwner(const QString& service);
    /** The unique name owning @p service, or an empty string. */
    static QString ownerOf(const QString& service);

private:
    std::unique_ptr<BusTestPrivate> const d;
};

} // namespace VeskoTest

#endif
