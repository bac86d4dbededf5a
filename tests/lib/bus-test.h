#ifndef VESKO_TESTS_BUS_TEST_H
#define VESKO_TESTS_BUS_TEST_H

#include "private-bus.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QTest>
#include <QVariant>
#include <QVariantMap>

#include <functional>

// Base of the bus tests. Services under test are published by the test
// process on their own connections; the helpers here call them from a
// second connection and wait for replies and signals by running the event
// loop, so the services keep being served while a test waits.
class BusTest : public QObject
{
    Q_OBJECT

public:
    explicit BusTest(QObject* parent = nullptr);

    // The caller's connection: never the one a service is published on.
    static QDBusConnection client();
    static QString clientName();

    // Sends the call from client() and waits for its reply (an error message
    // named org.freedesktop.DBus.Error.NoReply after @p timeout ms).
    static QDBusMessage call(const QDBusMessage& message, int timeout = 5000);
    static QDBusMessage call(const QString& service, const QString& path, const QString& interface,
                             const QString& member, const QVariantList& arguments = QVariantList(),
                             int timeout = 5000);

    // org.freedesktop.DBus.Properties.Get and GetAll, from client().
    static QDBusMessage getProperty(const QString& service, const QString& path, const QString& interface,
                                    const QString& name);
    static QDBusMessage getAllProperties(const QString& service, const QString& path, const QString& interface);

    // Runs the event loop until @p condition holds or @p timeout ms passed.
    static bool waitFor(const std::function<bool()>& condition, int timeout = 5000);
    // Runs the event loop for @p ms, e.g. to see that nothing more arrives.
    static void spin(int ms);

    // Whether @p service currently has an owner on the bus.
    static bool hasOwner(const QString& service);
    static QString ownerOf(const QString& service);
};

// Collects one D-Bus signal as client() receives it.
class BusSignalSpy : public QObject
{
    Q_OBJECT

public:
    BusSignalSpy(const QString& path, const QString& interface, const QString& name,
                 const QDBusConnection& connection = BusTest::client());
    ~BusSignalSpy() override;

    bool isValid() const { return m_valid; }
    QList<QDBusMessage> messages;
    // Waits until at least @p count signals arrived.
    bool wait(int count = 1, int timeout = 5000);

private Q_SLOTS:
    void onSignal(const QDBusMessage& message);

private:
    QDBusConnection m_connection;
    QString m_path;
    QString m_interface;
    QString m_name;
    bool m_valid = false;
};

// main() of a bus test: gives the process a private session bus before
// anything touches the bus, then runs the test object. With the variant
// taking @p childFunction, a process started with VESKO_TEST_CHILD=mode runs
// childFunction(mode) instead (see runChild()).
int veskoTestMain(int argc, char** argv, QObject* (*createTest)(), int (*childFunction)(const QString&));

#define VESKO_TEST_MAIN(TestObject)                                                                                   \
    int main(int argc, char** argv)                                                                                   \
    {                                                                                                                 \
        return veskoTestMain(argc, argv, []() -> QObject* { return new TestObject; }, nullptr);                       \
    }

#define VESKO_TEST_MAIN_WITH_CHILD(TestObject, childFunction)                                                         \
    int main(int argc, char** argv)                                                                                   \
    {                                                                                                                 \
        return veskoTestMain(argc, argv, []() -> QObject* { return new TestObject; }, childFunction);                 \
    }

// The result of running this test binary again as a child with
// VESKO_TEST_CHILD=@p mode, on the same private bus.
struct ChildResult
{
    bool finished = false;
    bool crashed = false;
    int exitCode = -1;
    QByteArray output; // stdout and stderr
};
ChildResult runChild(const QString& mode, int timeout = 20000);

#endif
