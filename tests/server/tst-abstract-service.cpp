// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "fake-connection.h"
#include "log-collector.h"
#include "virtual-slot.h"

#include <telepathy-vesko/server/abstract-service.h>
#include <telepathy-vesko/server/telepathy-error-string.h>
#include <telepathy-vesko/test/bus-signal-spy.h>
#include <telepathy-vesko/test/bus-test.h>
#include <telepathy-vesko/test/raw-caller.h>
#include <telepathy-vesko/test/test-main.h>

#include <QDBusAbstractAdaptor>
#include <QDBusPendingCall>
#include <QDir>
#include <QPointer>
#include <QProcess>
#include <QScopedPointer>
#include <QThread>

#include <climits>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

using namespace VeskoTest;

namespace {

const QString probeInterface = QStringLiteral("com.example.Probe");
const QString failText = QStringLiteral("QString ProbeAdaptor::Fail(int, const QDBusMessage&)");

class ProbeService : public Server::AbstractService
{
    Q_OBJECT

public:
    // With a parent, the probe lives under the parent's bus name, as a
    // channel under its connection.
    explicit ProbeService(const QString& name, ProbeService* parent = nullptr)
        : AbstractService(name, parent)
        , m_parent(parent)
    {
    }

    QString getObjectPath() const override
    {
        return m_parent ? m_parent->getObjectPath() + QLatin1Char('/') + getName()
                        : QStringLiteral("/com/example/Probe/") + getName();
    }
    QString getBusName() const override
    {
        return m_parent ? m_parent->getBusName() : QStringLiteral("com.example.Probe.") + getName();
    }

    void startService() override;

    // What the last Fail call's checkForError returned.
    bool lastAnswered = false;
    // The call that Hold has left unanswered.
    QDBusMessage held;

    void announce(const QString& text) { emit Announced(text); }

Q_SIGNALS:
    void Announced(const QString& text);

private:
    ProbeService* m_parent;

public Q_SLOTS:
    // Never exported: the object goes on the bus with its adaptors only.
    QString Hidden() { return QStringLiteral("hidden"); }
};

// Answers as the library's adaptors do, with a second, ordinary reply left
// for QtDBus to build from the result; plus a control that lets it through.
class ProbeAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.example.Probe")

public:
    explicit ProbeAdaptor(ProbeService* parent)
        : QDBusAbstractAdaptor(parent)
        , m_service(parent)
    {
        setAutoRelaySignals(true);
    }

Q_SIGNALS:
    void Announced(const QString& text);

public Q_SLOTS:
    QString Fail(int code, const QDBusMessage& message)
    {
        m_service->lastAnswered = m_service->checkForError(code, message, failText);
        return QStringLiteral("result");
    }

    QString Hold(const QDBusMessage& message)
    {
        message.setDelayedReply(true);
        m_service->held = message;
        return QString();
    }

    // An error reply without marking the call delayed: QtDBus still builds
    // the ordinary reply from the result.
    QString FailTwice(const QDBusMessage& message)
    {
        QDBusMessage error = message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.Failed"), failText);
        m_service->sendReply(error);
        return QStringLiteral("result");
    }

    void Ping() {}

private:
    ProbeService* m_service;
};

void ProbeService::startService()
{
    new ProbeAdaptor(this);
    AbstractService::startService();
}

// Counts the RequestName calls the bus receives for one name, seen by a
// dbus-monitor.
class NameRequests
{
public:
    explicit NameRequests(const QString& busName)
        : m_busName(busName)
    {
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.start(QStringLiteral("dbus-monitor"),
                        {QStringLiteral("--session"), QStringLiteral("--monitor"),
                         QStringLiteral("type='method_call',interface='org.freedesktop.DBus',member='RequestName'")});
        // A monitor loses its unique name once its rule is in place.
        m_ready = BusTest::waitFor([this] { return read().contains("member=NameLost"); });
    }
    ~NameRequests()
    {
        m_process.kill();
        m_process.waitForFinished();
    }

    bool isReady() const { return m_ready; }

    // The requests made so far: a control request of the test's own comes
    // after them.
    int count()
    {
        static int controls = 0;
        const QString control = QStringLiteral("com.example.Control.c%1").arg(++controls);
        BusTest::client().registerService(control);
        BusTest::waitFor([this, &control] { return requestsFor(control) == 1; });
        BusTest::client().unregisterService(control);
        return requestsFor(m_busName);
    }

private:
    QByteArray read()
    {
        m_output += m_process.readAll();
        return m_output;
    }
    int requestsFor(const QString& name)
    {
        return read().count("member=RequestName\n   string \"" + name.toUtf8() + '"');
    }

    QString m_busName;
    QProcess m_process;
    QByteArray m_output;
    bool m_ready = false;
};

// The unique name of the bus connection a service publishes on; empty when
// there is none.
QString uniqueNameOf(const QString& busName)
{
    const QDBusConnection connection(busName);
    return connection.isConnected() ? connection.baseService() : QString();
}

// Whether the bus connection named @p busName owns that name.
bool ownedByItsConnection(const QString& busName)
{
    const QString unique = uniqueNameOf(busName);
    return !unique.isEmpty() && BusTest::ownerOf(busName) == unique;
}

// The descriptors this process has open, by number.
QStringList openDescriptors()
{
    QStringList entries = QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System);
    entries.sort();
    return entries;
}

} // namespace

class TestAbstractService : public BusTest
{
    Q_OBJECT

private:
    QList<RawReply> rawCall(ProbeService& service, const QString& member, const QVariantList& arguments)
    {
        RawCaller raw;
        if (!raw.isConnected())
            return {};
        const quint32 serial = raw.send(service.getBusName(), service.getObjectPath(), probeInterface, member, arguments);
        return raw.repliesTo(serial, service.getBusName(), service.getObjectPath(), probeInterface,
                             QStringLiteral("Ping"));
    }

private Q_SLOTS:
    void interfaceList()
    {
        ProbeService service(QStringLiteral("interfaces"));
        QVERIFY(service.interfaces().isEmpty());
        service.addInterface(QStringLiteral("a"));
        service.addInterface(QStringLiteral("a"));
        QCOMPARE(service.interfaces(), QStringList({QStringLiteral("a"), QStringLiteral("a")}));
        QCOMPARE(service.getName(), QStringLiteral("interfaces"));
    }

    // Subclasses compiled against the library depend on this order.
    void virtualOperationsInOrder()
    {
        using Base = Server::AbstractService;
        QVERIFY(adjacentVirtualSlots(QList<std::ptrdiff_t>{
            virtualSlot(&Base::startService), virtualSlot(&Base::stopService), virtualSlot(&Base::getName),
            virtualSlot(&Base::getObjectPath), virtualSlot(&Base::getBusName), virtualSlot(&Base::interfaces),
            virtualSlot(&Base::addInterface)}));
        QVERIFY(virtualSlot(&Base::sendReply) % 2 == 0);
        QVERIFY(virtualSlot(&Base::checkForError) % 2 == 0);
    }

    // Nothing of the base's own reaches the bus or the meta-object system
    // but the one invokable integrators call for delayed replies.
    void metaObject()
    {
        const QMetaObject& meta = Server::AbstractService::staticMetaObject;
        QCOMPARE(QByteArray(meta.className()), QByteArray("Server::AbstractService"));
        QCOMPARE(meta.propertyCount(), meta.propertyOffset());
        QCOMPARE(meta.methodCount() - meta.methodOffset(), 1);
        const QMetaMethod method = meta.method(meta.methodOffset());
        QCOMPARE(method.methodSignature(), QByteArray("sendReply(QDBusMessage&)"));
        QCOMPARE(method.methodType(), QMetaMethod::Method);
        QCOMPARE(method.access(), QMetaMethod::Public);
        QCOMPARE(method.parameterNames(), QList<QByteArray>{"reply"});
    }

    void publishesOnItsOwnConnection()
    {
        ProbeService service(QStringLiteral("published"));
        QVERIFY(!hasOwner(service.getBusName()));
        service.startService();

        const QDBusConnection own(service.getBusName());
        QVERIFY(own.isConnected());
        QCOMPARE(ownerOf(service.getBusName()), own.baseService());
        QCOMPARE(call(service.getBusName(), service.getObjectPath(), probeInterface, QStringLiteral("Ping")).type(),
                 QDBusMessage::ReplyMessage);
        // The service's own slot stays off the bus.
        const QDBusMessage hidden = call(service.getBusName(), service.getObjectPath(), QString(),
                                         QStringLiteral("Hidden"));
        QCOMPARE(hidden.errorName(), QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"));
    }

    // The counter must be able to see a second reply, or the tests of
    // single replies below would prove nothing.
    void rawCallerSeesSecondReply()
    {
        ProbeService service(QStringLiteral("twice"));
        service.startService();
        const QList<RawReply> replies = rawCall(service, QStringLiteral("FailTwice"), {});
        QCOMPARE(replies.size(), 2);
        QVERIFY(replies.at(0).isError);
        QVERIFY(!replies.at(1).isError);
        QCOMPARE(replies.at(1).strings, QStringList(QStringLiteral("result")));
    }

    void failedCallAnsweredOnce_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("tableName");
        QTest::addColumn<QString>("sentName");

        // Success (an empty sentName): the ordinary reply goes out alone.
        QTest::newRow("0") << 0 << QStringLiteral("OK") << QString();
        const QString failed = QStringLiteral("org.freedesktop.DBus.Error.Failed");
        QTest::newRow("2") << 2 << failed << failed;
        QTest::newRow("21") << 21 << QStringLiteral("org.freedesktop.DBus.Error.UnknownObject")
                            << QStringLiteral("org.freedesktop.DBus.Error.UnknownObject");
        QTest::newRow("401") << 401 << QStringLiteral("org.freedesktop.Telepathy.Error.EncryptionError")
                             << QStringLiteral("org.freedesktop.Telepathy.Error.EncryptionError");
        QTest::newRow("414") << 414 << QStringLiteral("org.freedesktop.Telepathy.Error.PermissionDenied")
                             << QStringLiteral("org.freedesktop.Telepathy.Error.PermissionDenied");
        // Names the bus refuses go out as Failed; the table stays as it is.
        QTest::newRow("1") << 1 << QStringLiteral("other") << failed;
        QTest::newRow("22") << 22 << QStringLiteral("Other") << failed;
        QTest::newRow("400") << 400 << QStringLiteral("Other") << failed;
        QTest::newRow("439") << 439 << QStringLiteral("Other") << failed;
        QTest::newRow("-1") << -1 << QStringLiteral("Other") << failed;
        QTest::newRow("INT_MIN") << INT_MIN << QStringLiteral("Other") << failed;
    }

    void failedCallAnsweredOnce()
    {
        QFETCH(int, code);
        QFETCH(QString, tableName);
        QFETCH(QString, sentName);
        QCOMPARE(Server::TelepathyErrorString(code), tableName);

        ProbeService service(QStringLiteral("fail") + QString::number(code).replace(QLatin1Char('-'), QLatin1Char('m')));
        service.startService();
        const QList<RawReply> replies = rawCall(service, QStringLiteral("Fail"), {code});
        QCOMPARE(replies.size(), 1);
        const bool success = sentName.isEmpty();
        QCOMPARE(replies.at(0).isError, !success);
        QCOMPARE(replies.at(0).errorName, sentName);
        QCOMPARE(replies.at(0).strings, QStringList(success ? QStringLiteral("result") : failText));
        QCOMPARE(service.lastAnswered, !success);
    }

    // Outside a call as well: nothing to send, nothing marked.
    void successOutsideCallSendsNothing()
    {
        ProbeService service(QStringLiteral("success"));
        service.startService();
        const QDBusMessage message = QDBusMessage::createMethodCall(service.getBusName(), service.getObjectPath(),
                                                                    probeInterface, QStringLiteral("Fail"));
        QVERIFY(!service.checkForError(0, message, failText));
        QVERIFY(!message.isDelayedReply());
    }

    void stopWithdrawsPathKeepsName()
    {
        ProbeService service(QStringLiteral("stopped"));
        service.startService();
        QDBusPendingCall pending = client().asyncCall(
            QDBusMessage::createMethodCall(service.getBusName(), service.getObjectPath(), probeInterface,
                                           QStringLiteral("Hold")));
        QVERIFY(waitFor([&service] { return service.held.type() == QDBusMessage::MethodCallMessage; }));

        service.stopService();
        const QDBusMessage gone = call(service.getBusName(), service.getObjectPath(), probeInterface,
                                       QStringLiteral("Ping"));
        QCOMPARE(gone.errorName(), QStringLiteral("org.freedesktop.DBus.Error.UnknownObject"));
        QCOMPARE(ownerOf(service.getBusName()), QDBusConnection(service.getBusName()).baseService());

        // The connection still carries what the service sends.
        QDBusMessage late = service.held.createReply(QStringLiteral("late"));
        service.sendReply(late);
        QVERIFY(waitFor([&pending] { return pending.isFinished(); }));
        QCOMPARE(pending.reply().arguments(), QVariantList({QStringLiteral("late")}));
    }

    // A service's last signals (a channel's Closed, a connection's
    // StatusChanged) are typically emitted right before it leaves the bus.
    void signalsEmittedBeforeStopGoOut()
    {
        ProbeService service(QStringLiteral("lastwords"));
        service.startService();
        BusSignalSpy spy(service.getObjectPath(), probeInterface, QStringLiteral("Announced"));
        QVERIFY(spy.isValid());

        for (int i = 0; i < 20; ++i)
            service.announce(QString::number(i));
        service.stopService();

        QVERIFY(spy.wait(20));
        QCOMPARE(spy.messages().constLast().arguments(), QVariantList({QStringLiteral("19")}));
        QCOMPARE(call(service.getBusName(), service.getObjectPath(), probeInterface, QStringLiteral("Ping")).errorName(),
                 QStringLiteral("org.freedesktop.DBus.Error.UnknownObject"));
    }

    // Destroying a service gives up its share of the bus connection; the
    // last one closes it, and the bus drops the name with it.
    void destroyingTheLastUserClosesTheConnection_data()
    {
        QTest::addColumn<bool>("stopFirst");
        QTest::newRow("published") << false;
        QTest::newRow("stopped") << true;
    }

    void destroyingTheLastUserClosesTheConnection()
    {
        QFETCH(bool, stopFirst);
        QScopedPointer<ProbeService> parent(new ProbeService(stopFirst ? QStringLiteral("gone1") : QStringLiteral("gone2")));
        QPointer<ProbeService> child = new ProbeService(QStringLiteral("child"), parent.data());
        const QString busName = parent->getBusName();
        parent->startService();
        child->startService();
        const QString unique = uniqueNameOf(busName);
        QVERIFY(ownedByItsConnection(busName));
        if (stopFirst) {
            child->stopService();
            parent->stopService();
        }

        delete child;
        spin(50);
        QCOMPARE(ownerOf(busName), unique);
        parent.reset();
        QVERIFY(waitFor([&unique] { return !hasOwner(unique); }));
        QVERIFY(!hasOwner(busName));
    }

    // Leaving for good frees the name at once. The bus connection stays for
    // the services still using it and closes with the last of them; a
    // leftover's stopService() does not bring the name back.
    void leavingReleasesTheNameAndTheLastUserCloses()
    {
        ProbeService parent(QStringLiteral("leaving"));
        QPointer<ProbeService> child = new ProbeService(QStringLiteral("child"), &parent);
        parent.startService();
        child->startService();
        const QString busName = parent.getBusName();
        const QString unique = uniqueNameOf(busName);
        QVERIFY(ownedByItsConnection(busName));
        QVERIFY(parent.isPublished() && child->isPublished());

        parent.leaveBus();
        QVERIFY(!parent.isPublished());
        QVERIFY(!hasOwner(busName));
        QCOMPARE(call(unique, parent.getObjectPath(), probeInterface, QStringLiteral("Ping")).type(),
                 QDBusMessage::ErrorMessage);
        QCOMPARE(call(unique, child->getObjectPath(), probeInterface, QStringLiteral("Ping")).type(),
                 QDBusMessage::ReplyMessage);
        child->stopService();
        QVERIFY(!hasOwner(busName));
        QVERIFY(hasOwner(unique));

        delete child;
        QVERIFY(waitFor([&unique] { return !hasOwner(unique); }));

        // The service can be published again, on a new connection.
        parent.startService();
        QVERIFY(parent.isPublished());
        const QString again = uniqueNameOf(busName);
        QVERIFY(ownedByItsConnection(busName));
        QVERIFY(again != unique);
        parent.leaveBus();
        QVERIFY(waitFor([&again] { return !hasOwner(again); }));
        QVERIFY(!hasOwner(busName));
    }

    // A service that shares another's name (a channel) leaves the name and
    // the connection to it.
    void leavingSharerKeepsTheClaimersName()
    {
        ProbeService parent(QStringLiteral("sharer"));
        ProbeService* child = new ProbeService(QStringLiteral("child"), &parent);
        parent.startService();
        child->startService();
        const QString unique = uniqueNameOf(parent.getBusName());
        QVERIFY(ownedByItsConnection(parent.getBusName()));

        child->leaveBus();
        QVERIFY(!child->isPublished());
        QCOMPARE(call(parent.getBusName(), child->getObjectPath(), probeInterface, QStringLiteral("Ping")).errorName(),
                 QStringLiteral("org.freedesktop.DBus.Error.UnknownObject"));
        QCOMPARE(ownerOf(parent.getBusName()), unique);
        QCOMPARE(call(parent.getBusName(), parent.getObjectPath(), probeInterface, QStringLiteral("Ping")).type(),
                 QDBusMessage::ReplyMessage);
        QVERIFY(parent.isPublished());
    }

    // Nothing was claimed or registered: stopping must not claim the name on
    // some connection, or the service could not get it later.
    void stopBeforeStartTouchesNothing()
    {
        ProbeService service(QStringLiteral("neverstarted"));
        service.stopService();
        spin(50);
        QVERIFY(!hasOwner(service.getBusName()));

        service.startService();
        QVERIFY(service.isPublished());
        QVERIFY(ownedByItsConnection(service.getBusName()));
        QCOMPARE(call(service.getBusName(), service.getObjectPath(), probeInterface, QStringLiteral("Ping")).type(),
                 QDBusMessage::ReplyMessage);
    }

    // Stopping a channel asks for its connection's name only when the
    // connection never got it: not when it owns it (each request would add
    // to QtDBus's list of owned names), not when it released it.
    void stopAsksOnlyForANameNeverHeld_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("requests");
        QTest::addColumn<bool>("ownedAfter");
        QTest::newRow("owned") << "reask1" << "" << 0 << true;
        QTest::newRow("released by the connection") << "reask2" << "release" << 0 << false;
        QTest::newRow("owned elsewhere at the start, free now") << "reask3" << "taken" << 1 << true;
    }

    void stopAsksOnlyForANameNeverHeld()
    {
        QFETCH(QString, name);
        QFETCH(QString, before);
        QFETCH(int, requests);
        QFETCH(bool, ownedAfter);
        ProbeService parent(name);
        auto* child = new ProbeService(QStringLiteral("child"), &parent);
        const QString busName = parent.getBusName();
        if (before == QLatin1String("taken"))
            QVERIFY(client().registerService(busName));
        parent.startService();
        child->startService();
        if (before == QLatin1String("taken"))
            QVERIFY(client().unregisterService(busName));
        if (before == QLatin1String("release"))
            QVERIFY(QDBusConnection(busName).unregisterService(busName));

        NameRequests monitor(busName);
        QVERIFY(monitor.isReady());
        child->stopService();
        QCOMPARE(monitor.count(), requests);
        QCOMPARE(ownedByItsConnection(busName), ownedAfter);
    }

    // Channels come and go by the thousand under one connection.
    void startingUnderAnOwnedNameRequestsNothing()
    {
        ProbeService parent(QStringLiteral("busy"));
        parent.startService();
        NameRequests monitor(parent.getBusName());
        QVERIFY(monitor.isReady());
        for (int i = 0; i < 5; ++i) {
            QScopedPointer<ProbeService> child(new ProbeService(QStringLiteral("c%1").arg(i), &parent));
            child->startService();
            QVERIFY(child->isPublished());
            child->stopService();
        }
        QCOMPARE(monitor.count(), 0);
        QVERIFY(ownedByItsConnection(parent.getBusName()));
    }

    // Programs written before leaveBus() release a leaving connection's name
    // themselves; the next connection of that name, started while the old
    // object still lives, must claim it anew.
    void nameReleasedDirectlyIsClaimedByTheNextStart()
    {
        ProbeService old(QStringLiteral("successor"));
        old.startService();
        const QString busName = old.getBusName();
        old.stopService();
        QVERIFY(QDBusConnection(busName).unregisterService(busName));
        // No turn of the event loop in between: the library has not heard yet.

        ProbeService successor(QStringLiteral("successor"));
        successor.startService();
        QVERIFY(successor.isPublished());
        QVERIFY(ownedByItsConnection(busName));
    }

    void publicationState_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("ownedElsewhere");
        QTest::addColumn<bool>("published");
        QTest::addColumn<QString>("reason");
        QTest::newRow("published") << "state" << false << true << "";
        QTest::newRow("name owned elsewhere") << "stateowned" << true << false << "already owned";
        QTest::newRow("invalid name") << "state bad" << false << false << "not a valid object path";
    }

    void publicationState()
    {
        QFETCH(QString, name);
        QFETCH(bool, ownedElsewhere);
        QFETCH(bool, published);
        QFETCH(QString, reason);
        ProbeService service(name);
        QVERIFY(!service.isPublished());
        QVERIFY(service.publishError().isEmpty());
        if (ownedElsewhere)
            QVERIFY(client().registerService(service.getBusName()));

        service.startService();
        QCOMPARE(service.isPublished(), published);
        QVERIFY2(service.publishError().contains(reason), qPrintable(service.publishError()));
        QCOMPARE(service.publishError().isEmpty(), published);
        service.stopService();
        QVERIFY(!service.isPublished());
        if (ownedElsewhere)
            QVERIFY(client().unregisterService(service.getBusName()));
    }

    // A process out of file descriptors cannot open the connection. The
    // service says so, and QtDBus must not keep the failed connection under
    // the name, or the name could never be published again.
    void failedConnectionIsNotKept()
    {
#ifdef __SANITIZE_ADDRESS__
        QSKIP("The sanitizers need file descriptors of their own to check the library's code");
#endif
        ProbeService service(QStringLiteral("nofds"));
        rlimit saved;
        QCOMPARE(getrlimit(RLIMIT_NOFILE, &saved), 0);
        // Connections of earlier tests close their sockets late, on QtDBus's
        // own thread, and a slot freed there lets the connection through: wait
        // for the descriptors to settle, and try again if one was freed anyway.
        for (int attempt = 0; attempt < 5 && (attempt == 0 || service.isPublished()); ++attempt) {
            service.stopService();
            QStringList open = openDescriptors();
            for (int settle = 0; settle < 50; ++settle) {
                QTest::qWait(20);
                const QStringList now = openDescriptors();
                if (now == open)
                    break;
                open = now;
            }
            int highest = 0;
            for (const QString& entry : qAsConst(open))
                highest = qMax(highest, entry.toInt());
            rlimit low = saved;
            low.rlim_cur = rlim_t(highest + 1);
            QList<int> fillers; // the gaps below the limit
            QCOMPARE(setrlimit(RLIMIT_NOFILE, &low), 0);
            for (int fd = ::open("/dev/null", O_RDONLY); fd >= 0; fd = ::open("/dev/null", O_RDONLY))
                fillers << fd;
            service.startService();
            for (int fd : qAsConst(fillers))
                ::close(fd);
            QCOMPARE(setrlimit(RLIMIT_NOFILE, &saved), 0);
        }
        QVERIFY(!service.isPublished());
        QVERIFY2(service.publishError().contains(QLatin1String("Cannot connect")), qPrintable(service.publishError()));
        QVERIFY(!hasOwner(service.getBusName()));

        service.startService();
        QVERIFY(service.isPublished());
        QVERIFY(ownedByItsConnection(service.getBusName()));
    }

    // Services live in the application's thread: one started in another
    // thread, or started elsewhere while it belongs to another, is not
    // published, says why, and only the first refusal warns.
    void startedFromAnotherThread()
    {
        LogCollector log;
        bool published = true;
        QString why;
        bool owned = true;
        QScopedPointer<QThread> worker(QThread::create([&]() {
            FakeConnection connection(QStringLiteral("cm"), QStringLiteral("proto"), QStringLiteral("worker"));
            connection.startService();
            published = connection.isPublished();
            why = connection.publishError();
            owned = hasOwner(connection.getBusName());
        }));
        worker->start();
        QVERIFY(worker->wait(10000));
        QVERIFY(!published);
        QVERIFY2(why.contains(QLatin1String("thread that owns QCoreApplication")), qPrintable(why));
        QVERIFY(!owned);

        FakeConnection mine(QStringLiteral("cm"), QStringLiteral("proto"), QStringLiteral("mine"));
        worker.reset(QThread::create([&]() {
            mine.startService();
            published = mine.isPublished();
        }));
        worker->start();
        QVERIFY(worker->wait(10000));
        QVERIFY(!published);
        QVERIFY(!mine.publishError().isEmpty());
        QVERIFY(!hasOwner(mine.getBusName()));
        QCOMPARE(log.messages(QtWarningMsg).size(), 1);
        QVERIFY(log.messages(QtWarningMsg).first().contains(QLatin1String("worker")));

        // In its own thread the same service is published.
        mine.startService();
        QVERIFY(mine.isPublished());
        QVERIFY(mine.publishError().isEmpty());
    }
};

VESKO_TEST_MAIN(TestAbstractService)

#include "tst-abstract-service.moc"
