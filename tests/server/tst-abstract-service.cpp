#include "virtual-slot.h"

#include <telepathy-vesko/server/abstract-service.h>
#include <telepathy-vesko/server/telepathy-error-string.h>
#include <telepathy-vesko/test/bus-signal-spy.h>
#include <telepathy-vesko/test/bus-test.h>
#include <telepathy-vesko/test/raw-caller.h>
#include <telepathy-vesko/test/test-main.h>

#include <QDBusAbstractAdaptor>
#include <QDBusPendingCall>
#include <QScopedPointer>

#include <climits>

using namespace VeskoTest;

namespace {

const QString probeInterface = QStringLiteral("com.example.Probe");
const QString failText = QStringLiteral("QString ProbeAdaptor::Fail(int, const QDBusMessage&)");

class ProbeService : public Server::AbstractService
{
    Q_OBJECT

public:
    explicit ProbeService(const QString& name)
        : AbstractService(name, nullptr)
    {
    }

    QString getObjectPath() const override { return QStringLiteral("/com/example/Probe/") + getName(); }
    QString getBusName() const override { return QStringLiteral("com.example.Probe.") + getName(); }

    void startService() override;

    // What the last Fail call's checkForError returned.
    bool lastAnswered = false;
    // The call that Hold has left unanswered.
    QDBusMessage held;

    void announce(const QString& text) { emit Announced(text); }

Q_SIGNALS:
    void Announced(const QString& text);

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
        QVERIFY(replies.at(0).isError);
        QCOMPARE(replies.at(0).errorName, sentName);
        QCOMPARE(replies.at(0).strings, QStringList(failText));
        QVERIFY(service.lastAnswered);
    }

    void successSendsNothing()
    {
        ProbeService service(QStringLiteral("success"));
        service.startService();
        const QList<RawReply> replies = rawCall(service, QStringLiteral("Fail"), {0});
        QCOMPARE(replies.size(), 1);
        QVERIFY(!replies.at(0).isError);
        QCOMPARE(replies.at(0).strings, QStringList(QStringLiteral("result")));
        QVERIFY(!service.lastAnswered);

        // Outside a call as well: nothing to send, nothing marked.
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
        QCOMPARE(spy.messages.constLast().arguments(), QVariantList({QStringLiteral("19")}));
        QCOMPARE(call(service.getBusName(), service.getObjectPath(), probeInterface, QStringLiteral("Ping")).errorName(),
                 QStringLiteral("org.freedesktop.DBus.Error.UnknownObject"));
    }

    void destructionKeepsName_data()
    {
        QTest::addColumn<bool>("stopFirst");
        QTest::newRow("published") << false;
        QTest::newRow("stopped") << true;
    }

    void destructionKeepsName()
    {
        QFETCH(bool, stopFirst);
        QScopedPointer<ProbeService> service(new ProbeService(stopFirst ? QStringLiteral("gone1") : QStringLiteral("gone2")));
        const QString busName = service->getBusName();
        const QString path = service->getObjectPath();
        service->startService();
        QVERIFY(hasOwner(busName));
        if (stopFirst)
            service->stopService();
        service.reset();

        QCOMPARE(ownerOf(busName), QDBusConnection(busName).baseService());
        QCOMPARE(call(busName, path, probeInterface, QStringLiteral("Ping")).errorName(),
                 QStringLiteral("org.freedesktop.DBus.Error.UnknownObject"));
    }
};

VESKO_TEST_MAIN(TestAbstractService)

#include "tst-abstract-service.moc"
