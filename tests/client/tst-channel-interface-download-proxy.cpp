// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "declarations.h"
#include "download-channel.h"
#include "published.h"

#include <telepathy-vesko/client/channel-interface-download-proxy.h>
#include <telepathy-vesko/server/register-types.h>
#include <telepathy-vesko/test/bus-test.h>
#include <telepathy-vesko/test/test-main.h>

#include <QDBusConnection>
#include <QDBusPendingCallWatcher>
#include <QDBusVirtualObject>
#include <QMutex>
#include <QMutexLocker>
#include <QProcess>
#include <QSignalSpy>
#include <QThread>

#include <TelepathyQt/Types>

using namespace VeskoTest;

namespace {

const QString downloadInterface = QStringLiteral("org.freedesktop.Telepathy.Channel.Interface.Download");
const QString recorderPath = QStringLiteral("/recorder");

// A server of the Download interface under the test's control: keeps every
// call it gets and answers it as told. It lives on a thread of its own, so
// that the test's thread may block in waitForFinished().
class Recorder : public QDBusVirtualObject
{
    Q_OBJECT

public:
    QString introspect(const QString&) const override { return QString(); }
    // Runs on the recorder's thread while the test's thread reads and resets the same members,
    // hence the lock. The call is stored before the answer is sent, so once a client has its
    // reply, calls() contains that call. An answer that is neither empty nor error, such as u,
    // yields the uint 5.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        // Calls on other interfaces are left to QtDBus and not stored, so they do not disturb the
        // count in callsAsSent.
        if (message.interface() != downloadInterface)
            return false;
        QMutexLocker locker(&m_mutex);
        m_calls << message;
        if (m_answer == QLatin1String("empty"))
            connection.send(message.createReply());
        else if (m_answer == QLatin1String("error"))
            connection.send(message.createErrorReply(QStringLiteral("org.example.Refused"), QStringLiteral("refused")));
        else
            connection.send(message.createReply(QVariant::fromValue(uint(5))));
        return true;
    }
    // Choosing the answer also drops the stored calls, under one lock, so calls() afterwards holds
    // only what arrived for that answer.
    void answerWith(const QString& answer)
    {
        QMutexLocker locker(&m_mutex);
        m_answer = answer;
        m_calls.clear();
    }
    QList<QDBusMessage> calls()
    {
        QMutexLocker locker(&m_mutex);
        return m_calls;
    }

private:
    QMutex m_mutex;
    QString m_answer;
    QList<QDBusMessage> m_calls;
};

// One of the proxy's calls, by the name the rows use.
QDBusPendingReply<uint> invoke(ChannelInterfaceDownloadProxy& proxy, const QString& call)
{
    if (call == QLatin1String("Download"))
        return proxy.Download(QStringLiteral("m1"), QStringLiteral("http://example.org/1"));
    if (call == QLatin1String("Cancel"))
        return proxy.Cancel(QStringLiteral("m2"));
    if (call == QLatin1String("CancelAll"))
        return proxy.CancelAll();
    // Every name not matched above ends here. The flag is true for SendReadReport read and false
    // for SendReadReport unread, so the row texts must keep this spelling.
    return proxy.SendReadReport(QStringLiteral("m3"), QStringLiteral("alice"), call == QLatin1String("SendReadReport read"));
}

// Folds a finished reply into one string, for example 5 for a value, or error org.example.Refused:
// refused for an error, so rows can state either kind in one column.
QString outcomeOf(const QDBusPendingReply<uint>& reply)
{
    if (reply.isError())
        return QStringLiteral("error ") + reply.error().name() + QStringLiteral(": ") + reply.error().message();
    return QString::number(reply.value());
}

} // namespace

class TestChannelInterfaceDownloadProxy : public BusTest
{
    Q_OBJECT

private:
    QThread m_recorderThread;
    Recorder* m_recorder = nullptr;
    QString m_recorderName;
    int m_serial = 0;

private Q_SLOTS:
    void initTestCase()
    {
        Tp::registerTypes();
        Server::registerTypes();
        // Created without a parent, because moveToThread refuses an object that has one. QtDBus
        // then delivers the calls in the thread the object lives in.
        m_recorder = new Recorder;
        m_recorder->moveToThread(&m_recorderThread);
        m_recorderThread.start();
        QDBusConnection connection =
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("proxy-recorder"));
        QVERIFY(connection.registerVirtualObject(recorderPath, m_recorder));
        m_recorderName = connection.baseService();
    }

    void cleanupTestCase()
    {
        // The order matters: first no new calls can come in, then the thread ends, and only then
        // is the recorder deleted, when no handler can still be using it.
        QDBusConnection(QStringLiteral("proxy-recorder")).unregisterObject(recorderPath);
        m_recorderThread.quit();
        m_recorderThread.wait();
        delete m_recorder;
    }

    void declarations()
    {
        const QMetaObject& meta = ChannelInterfaceDownloadProxy::staticMetaObject;
        QCOMPARE(meta.className(), "ChannelInterfaceDownloadProxy");
        QCOMPARE(meta.superClass(), &QDBusAbstractInterface::staticMetaObject);
        // Parameter names are part of the compared text, so renaming one fails here just as
        // changing a type does.
        QCOMPARE(declarationsOf(meta),
                 (QStringList{
                     QStringLiteral("signal void Completed(QString Message_Id,uint Status_Code)"),
                     QStringLiteral("signal void Started(QString Message_Id)"),
                     QStringLiteral("slot QDBusPendingReply<uint> Cancel(QString Message_Id)"),
                     QStringLiteral("slot QDBusPendingReply<uint> Download(QString Message_Id,QString url)"),
                     QStringLiteral("slot QDBusPendingReply<uint> CancelAll()"),
                     QStringLiteral("slot QDBusPendingReply<uint> SendReadReport(QString messageId,QString to,bool isRead)"),
                 }));
        ChannelInterfaceDownloadProxy proxy(QStringLiteral("org.example.Remote"), QStringLiteral("/remote"), client());
        QCOMPARE(proxy.service(), QStringLiteral("org.example.Remote"));
        QCOMPARE(proxy.path(), QStringLiteral("/remote"));
        QCOMPARE(proxy.interface(), downloadInterface);
        QCOMPARE(proxy.connection().name(), client().name());
    }

    void callsAsSent_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("member");
        QTest::addColumn<QString>("signature");
        QTest::addColumn<QVariantList>("arguments");
        QTest::newRow("Download") << "Download" << "Download" << "ss"
                                  << QVariantList{QStringLiteral("m1"), QStringLiteral("http://example.org/1")};
        QTest::newRow("Cancel") << "Cancel" << "Cancel" << "s" << QVariantList{QStringLiteral("m2")};
        QTest::newRow("CancelAll") << "CancelAll" << "CancelAll" << "" << QVariantList();
        QTest::newRow("SendReadReport read") << "SendReadReport read" << "SendReadReport" << "ssb"
                                             << QVariantList{QStringLiteral("m3"), QStringLiteral("alice"), true};
        QTest::newRow("SendReadReport unread") << "SendReadReport unread" << "SendReadReport" << "ssb"
                                               << QVariantList{QStringLiteral("m3"), QStringLiteral("alice"), false};
    }

    // What each call puts on the bus, and what each kind of answer makes of
    // its pending reply, read with a blocking waitForFinished().
    void callsAsSent()
    {
        QFETCH(QString, call);
        QFETCH(QString, member);
        QFETCH(QString, signature);
        QFETCH(QVariantList, arguments);
        ChannelInterfaceDownloadProxy proxy(m_recorderName, recorderPath, client());
        const bool cancelAll = call == QLatin1String("CancelAll");

        const QStringList answers{QStringLiteral("u"), QStringLiteral("error"), QStringLiteral("empty")};
        for (const QString& answer : answers) {
            // Must precede invoke: it clears the list, so the count of one below covers just this
            // call.
            m_recorder->answerWith(answer);
            QDBusPendingReply<uint> reply = invoke(proxy, call);
            reply.waitForFinished();
            QVERIFY(reply.isFinished());

            const QList<QDBusMessage> calls = m_recorder->calls();
            QCOMPARE(calls.size(), 1);
            QCOMPARE(calls[0].type(), QDBusMessage::MethodCallMessage);
            QCOMPARE(calls[0].interface(), downloadInterface);
            QCOMPARE(calls[0].path(), recorderPath);
            QCOMPARE(calls[0].member(), member);
            QCOMPARE(calls[0].signature(), signature);
            QCOMPARE(calls[0].arguments(), arguments);

            if (answer == QLatin1String("u")) {
                QCOMPARE(outcomeOf(reply), QStringLiteral("5"));
            } else if (answer == QLatin1String("error")) {
                QCOMPARE(outcomeOf(reply), QStringLiteral("error org.example.Refused: refused"));
            } else if (cancelAll) {
                // The library's own channels answer CancelAll like this.
                QVERIFY(!reply.isError());
                QCOMPARE(reply.value(), 0u);
            } else {
                // The reply type expects the signature u, so a reply without arguments turns into
                // an InvalidSignature error on the client's side even though the server sent no
                // error.
                QVERIFY(reply.isError());
                QCOMPARE(reply.error().type(), QDBusError::InvalidSignature);
            }
            // A copy refers to the same pending call and must read the same, including the empty
            // CancelAll reply that counts as 0.
            const QDBusPendingReply<uint> copy = reply;
            QCOMPARE(outcomeOf(copy), outcomeOf(reply));
        }
    }

    // The code is set on the channel before the call: 0 arrives as a value, while 428, 432 and 414
    // arrive as D-Bus errors with different names.
    void libraryServer_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("outcome");
        // Builds the text outcomeOf gives for an error whose message names the adaptor's method;
        // for Cancel 432 it reads error org.freedesktop.Telepathy.Error.Cancelled: uint
        // Server::ChannelInterfaceDownloadAdaptor::Cancel(const QString&, const QDBusMessage&).
        const auto error = [](const QString& name, const QString& text) {
            return QStringLiteral("error %1: uint Server::ChannelInterfaceDownloadAdaptor::%2").arg(name, text);
        };
        QTest::newRow("Download 0") << "Download" << 0 << "0";
        QTest::newRow("Download 428")
            << "Download" << 428
            << error(QStringLiteral("org.freedesktop.Telepathy.Error.InvalidArgument"),
                     QStringLiteral("Download(const QString&, const QString&, const QDBusMessage&)"));
        QTest::newRow("Cancel 0") << "Cancel" << 0 << "0";
        QTest::newRow("Cancel 432") << "Cancel" << 432
                                    << error(QStringLiteral("org.freedesktop.Telepathy.Error.Cancelled"),
                                             QStringLiteral("Cancel(const QString&, const QDBusMessage&)"));
        QTest::newRow("SendReadReport 0") << "SendReadReport unread" << 0 << "0";
        QTest::newRow("SendReadReport 414")
            << "SendReadReport read" << 414
            << error(QStringLiteral("org.freedesktop.Telepathy.Error.PermissionDenied"),
                     QStringLiteral("SendReadReport(const QString&, const QString&, bool, const QDBusMessage&)"));
        QTest::newRow("CancelAll") << "CancelAll" << 0 << "0";
    }

    // Against a channel of this library, read through a watcher as an
    // event-driven client would.
    void libraryServer()
    {
        QFETCH(QString, call);
        QFETCH(int, code);
        QFETCH(QString, outcome);
        Published<DownloadChannel> published(QStringLiteral("p%1").arg(++m_serial));
        DownloadChannel* channel = published.channel;
        channel->code = code;
        ChannelInterfaceDownloadProxy proxy(channel->getBusName(), channel->getObjectPath(), client());

        const QDBusPendingReply<uint> reply = invoke(proxy, call);
        // The watcher shares the pending call with reply. Its finished signal is emitted from the
        // event loop, so the spy created next cannot miss it even if the answer is already there.
        QDBusPendingCallWatcher watcher(reply);
        QSignalSpy finished(&watcher, &QDBusPendingCallWatcher::finished);
        QVERIFY(finished.wait());
        QCOMPARE(watcher.isError(), outcome.startsWith(QLatin1String("error")));
        QCOMPARE(outcomeOf(reply), outcome);
    }

    void remoteSignals()
    {
        Published<DownloadChannel> published(QStringLiteral("p%1").arg(++m_serial));
        DownloadChannel* channel = published.channel;

        // The proxy asks the bus for a signal only once something is
        // connected to it: watch its subscriptions, and its calls, which
        // the bus passes on in the order the proxy sent them.
        QProcess monitor;
        monitor.start(QStringLiteral("dbus-monitor"),
                      {QStringLiteral("--session"), QStringLiteral("--monitor"),
                       QStringLiteral("type='method_call',interface='org.freedesktop.DBus',member='AddMatch'"),
                       QStringLiteral("type='method_call',interface='%1'").arg(downloadInterface)});
        QByteArray watched;
        // readAll drains the process's output, so it is appended: the negative checks below search
        // everything seen since the start.
        const auto read = [&] { return watched += monitor.readAll(); };
        // When the bus turns the connection into a monitor it takes its name away, and NameLost is
        // printed. Waiting for that ensures the monitor is watching before the proxy exists.
        QVERIFY(waitFor([&] { return read().contains("member=NameLost"); }));

        ChannelInterfaceDownloadProxy proxy(channel->getBusName(), channel->getObjectPath(), client());
        // This call is a marker. Messages from the proxy keep their order, so once Download shows
        // up in the monitor, a subscription sent earlier would have shown up too, and its absence
        // is conclusive.
        const QDBusPendingReply<uint> download = invoke(proxy, QStringLiteral("Download"));
        QVERIFY(waitFor([&] { return download.isFinished(); }));
        QCOMPARE(outcomeOf(download), QStringLiteral("0"));
        QVERIFY(waitFor([&] { return read().contains("member=Download"); }));
        QVERIFY(!watched.contains("member='Started'"));

        // Creating the spy is what connects to the signal and triggers the subscription. In the
        // monitor's output a match rule quotes the member, as in member='Started', while a call's
        // own header does not, as in member=Download.
        QSignalSpy started(&proxy, &ChannelInterfaceDownloadProxy::Started);
        QVERIFY(waitFor([&] { return read().contains("member='Started'"); }));
        QVERIFY(!watched.contains("member='Completed'"));
        monitor.kill();
        monitor.waitForFinished();

        QSignalSpy completed(&proxy, &ChannelInterfaceDownloadProxy::Completed);
        // The subscription reaches the bus before anything sent after it.
        call(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
             QStringLiteral("org.freedesktop.DBus.Peer"), QStringLiteral("Ping"));
        channel->announce(QStringLiteral("m1"), 200);
        QVERIFY(completed.wait());
        // Started is not waited for separately: messages from one sender arrive in order, so it
        // has to be here by the time Completed is.
        QCOMPARE(started.size(), 1);
        QCOMPARE(started[0], QVariantList{QStringLiteral("m1")});
        QCOMPARE(completed.size(), 1);
        QCOMPARE(completed[0], (QVariantList{QStringLiteral("m1"), 200u}));
    }
};

VESKO_TEST_MAIN(TestChannelInterfaceDownloadProxy)

#include "tst-channel-interface-download-proxy.moc"
