// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "declarations.h"
#include "download-channel.h"
#include "plain-channel.h"
#include "published.h"

#include <telepathy-vesko/adaptors/channel-interface-download-adaptor.h>
#include <telepathy-vesko/server/register-types.h>
#include <telepathy-vesko/test/bus-signal-spy.h>
#include <telepathy-vesko/test/bus-test.h>
#include <telepathy-vesko/test/reply-monitor.h>
#include <telepathy-vesko/test/test-main.h>

#include <QDBusConnection>

#include <TelepathyQt/Types>

#include <cstdio>

using namespace VeskoTest;

namespace {

const QString downloadInterface = QStringLiteral("org.freedesktop.Telepathy.Channel.Interface.Download");
const QString channelInterface = QStringLiteral("org.freedesktop.Telepathy.Channel");

// The signals with other argument types.
class MistypedChannel : public DownloadOperations
{
    Q_OBJECT

public:
    explicit MistypedChannel(QObject* parent)
        : DownloadOperations(parent)
    {
        new Server::ChannelInterfaceDownloadAdaptor(this);
    }
    void announce(const QString& id, uint status)
    {
        emit Started(id.toUtf8());
        emit Completed(id, int(status));
    }

Q_SIGNALS:
    void Started(const QByteArray& Message_Id);
    void Completed(const QString& Message_Id, int Status_Code);
};

// Answered at once with the channel type, whatever the channel's code.
template <typename Channel>
bool controlCall(const Published<Channel>& published)
{
    const QDBusMessage reply = BusTest::getProperty(published.busName(), published.path(), channelInterface,
                                                    QStringLiteral("ChannelType"));
    return qvariant_cast<QDBusVariant>(reply.arguments().value(0)).variant() == QVariant(PlainChannel::textType());
}

QString resultOf(const QDBusMessage& reply)
{
    if (reply.type() != QDBusMessage::ReplyMessage)
        return QStringLiteral("error ") + reply.errorName() + QStringLiteral(": ") + reply.errorMessage();
    QStringList values;
    for (const QVariant& value : reply.arguments())
        values << value.toString();
    return (QStringList{reply.signature()} + values).join(QLatin1Char(' '));
}

// The reply to controlCall() as the monitor sees it.
const QString controlEntry = QStringLiteral("return variant string \"%1\"").arg(PlainChannel::textType());

int childMain(const QString& member)
{
    ParentService parent(QStringLiteral("child"));
    PlainChannel* channel = new PlainChannel(&parent);
    new Server::ChannelInterfaceDownloadAdaptor(channel);
    channel->startService();
    std::printf("published\n");
    std::fflush(stdout);
    QVariantList arguments;
    if (member == QLatin1String("Download"))
        arguments = {QStringLiteral("m1"), QStringLiteral("http://example.org/1")};
    else if (member == QLatin1String("Cancel"))
        arguments = {QStringLiteral("m1")};
    else if (member == QLatin1String("SendReadReport"))
        arguments = {QStringLiteral("m1"), QStringLiteral("alice"), true};
    const QDBusMessage reply =
        BusTest::call(channel->getBusName(), channel->getObjectPath(), downloadInterface, member, arguments);
    std::printf("answered: %s\n", qPrintable(reply.errorName()));
    return 0;
}

} // namespace

class TestChannelInterfaceDownloadAdaptor : public BusTest
{
    Q_OBJECT

private:
    int m_serial = 0;
    QString nextName() { return QStringLiteral("d%1").arg(++m_serial); }

private Q_SLOTS:
    void initTestCase()
    {
        Tp::registerTypes();
        Server::registerTypes();
    }

    void declarations()
    {
        QCOMPARE(declarationsOf(Server::ChannelInterfaceDownloadAdaptor::staticMetaObject),
                 (QStringList{
                     QStringLiteral("D-Bus Interface: ") + downloadInterface,
                     QStringLiteral("signal void Started(QString Message_Id)"),
                     QStringLiteral("signal void Completed(QString Message_Id,uint Status_Code)"),
                     QStringLiteral("slot uint Download(QString Message_Id,QString url,QDBusMessage message)"),
                     QStringLiteral("slot uint Cancel(QString Message_Id,QDBusMessage message)"),
                     QStringLiteral("slot void CancelAll(QDBusMessage message)"),
                     QStringLiteral("slot uint SendReadReport(QString messageId,QString to,bool isRead,QDBusMessage message)"),
                 }));
    }

    void answers_data()
    {
        QTest::addColumn<QString>("member");
        QTest::addColumn<QVariantList>("arguments");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("received"); // the call as the channel got it
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("seen"); // the reply as the monitor sees it

        const QString downloadText = QStringLiteral(
            "uint Server::ChannelInterfaceDownloadAdaptor::Download(const QString&, const QString&, const QDBusMessage&)");
        const QString cancelText =
            QStringLiteral("uint Server::ChannelInterfaceDownloadAdaptor::Cancel(const QString&, const QDBusMessage&)");
        const QString reportText = QStringLiteral("uint Server::ChannelInterfaceDownloadAdaptor::SendReadReport("
                                                  "const QString&, const QString&, bool, const QDBusMessage&)");
        const auto error = [](const QString& name, const QString& text) {
            return QStringLiteral("error %1: %2").arg(name, text);
        };
        const QString invalidArgument = QStringLiteral("org.freedesktop.Telepathy.Error.InvalidArgument");
        const QString failed = QStringLiteral("org.freedesktop.DBus.Error.Failed");
        const QString cancelled = QStringLiteral("org.freedesktop.Telepathy.Error.Cancelled");
        const QString denied = QStringLiteral("org.freedesktop.Telepathy.Error.PermissionDenied");
        const QString zero = QStringLiteral("u 0");
        const QString zeroSeen = QStringLiteral("return uint32 0");
        const QVariantList download{QStringLiteral("m1"), QStringLiteral("http://example.org/1")};
        const QVariantList cancel{QStringLiteral("m2")};

        QTest::newRow("Download 0") << "Download" << download << 0 << "Download m1 http://example.org/1" << zero
                                    << zeroSeen;
        QTest::newRow("Download 428") << "Download" << download << 428 << "Download m1 http://example.org/1"
                                      << error(invalidArgument, downloadText) << "error " + invalidArgument;
        QTest::newRow("Download 1") << "Download" << download << 1 << "Download m1 http://example.org/1"
                                    << error(failed, downloadText) << "error " + failed;
        QTest::newRow("Cancel 0") << "Cancel" << cancel << 0 << "Cancel m2" << zero << zeroSeen;
        QTest::newRow("Cancel 432") << "Cancel" << cancel << 432 << "Cancel m2" << error(cancelled, cancelText)
                                    << "error " + cancelled;
        QTest::newRow("SendReadReport read")
            << "SendReadReport" << QVariantList{QStringLiteral("m3"), QStringLiteral("alice"), true} << 0
            << "SendReadReport m3 alice true" << zero << zeroSeen;
        QTest::newRow("SendReadReport unread")
            << "SendReadReport" << QVariantList{QStringLiteral("m3"), QStringLiteral("bob"), false} << 0
            << "SendReadReport m3 bob false" << zero << zeroSeen;
        QTest::newRow("SendReadReport 414")
            << "SendReadReport" << QVariantList{QStringLiteral("m3"), QStringLiteral("bob"), false} << 414
            << "SendReadReport m3 bob false" << error(denied, reportText) << "error " + denied;
    }

    void answers()
    {
        QFETCH(QString, member);
        QFETCH(QVariantList, arguments);
        QFETCH(int, code);
        QFETCH(QString, received);
        QFETCH(QString, result);
        QFETCH(QString, seen);
        Published<DownloadChannel> published(nextName());
        published.channel->code = code;

        ReplyMonitor monitor(controlEntry);
        QVERIFY(monitor.isReady());
        QCOMPARE(resultOf(published.call(downloadInterface, member, arguments)), result);
        QVERIFY(controlCall(published));
        QCOMPARE(monitor.untilControl(), (QStringList{seen, controlEntry}));
        QCOMPARE(published.channel->calls, QStringList{received});
    }

    void cancelAllAnswersEmpty()
    {
        // The operation has no result: however the channel fares, the
        // caller gets the same empty reply.
        Published<DownloadChannel> published(nextName());

        ReplyMonitor monitor(controlEntry);
        QVERIFY(monitor.isReady());
        const QDBusMessage reply = published.call(downloadInterface, QStringLiteral("CancelAll"));
        QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
        QCOMPARE(reply.signature(), QString());
        QVERIFY(reply.arguments().isEmpty());
        QVERIFY(controlCall(published));
        QCOMPARE(monitor.untilControl(), (QStringList{QStringLiteral("return"), controlEntry}));
        QCOMPARE(published.channel->calls, QStringList{QStringLiteral("CancelAll")});
    }

    void signalRelay_data()
    {
        QTest::addColumn<bool>("typedAsTheAdaptor");
        QTest::newRow("Started(QString), Completed(QString,uint)") << true;
        QTest::newRow("Started(QByteArray), Completed(QString,int)") << false;
    }

    void signalRelay()
    {
        QFETCH(bool, typedAsTheAdaptor);
        const QString name = nextName();
        Published<DownloadChannel> good(name + QStringLiteral("good"));
        Published<MistypedChannel> mistyped(name + QStringLiteral("mistyped"));
        const QString path = typedAsTheAdaptor ? good.path() : mistyped.path();

        BusSignalSpy started(path, downloadInterface, QStringLiteral("Started"));
        BusSignalSpy completed(path, downloadInterface, QStringLiteral("Completed"));
        BusSignalSpy closed(path, channelInterface, QStringLiteral("Closed"));
        QVERIFY(started.isValid() && completed.isValid() && closed.isValid());

        if (typedAsTheAdaptor) {
            good.channel->announce(QStringLiteral("m7"), 404);
            good.channel->close();
        } else {
            mistyped.channel->announce(QStringLiteral("m7"), 404);
            mistyped.channel->close();
        }
        // Closed comes last from the same connection: once it is here, the
        // others would be too.
        QVERIFY(closed.wait());
        if (!typedAsTheAdaptor) {
            QVERIFY(started.messages().isEmpty());
            QVERIFY(completed.messages().isEmpty());
            return;
        }
        QCOMPARE(started.messages().size(), 1);
        QCOMPARE(started.messages()[0].signature(), QStringLiteral("s"));
        QCOMPARE(started.messages()[0].arguments(), QVariantList{QStringLiteral("m7")});
        QCOMPARE(completed.messages().size(), 1);
        QCOMPARE(completed.messages()[0].signature(), QStringLiteral("su"));
        QCOMPARE(completed.messages()[0].arguments(), (QVariantList{QStringLiteral("m7"), 404u}));
    }

    void missingInterfaceEndsTheProcess_data()
    {
        QTest::addColumn<QString>("member");
        QTest::newRow("Download") << "Download";
        QTest::newRow("Cancel") << "Cancel";
        QTest::newRow("CancelAll") << "CancelAll";
        QTest::newRow("SendReadReport") << "SendReadReport";
    }

    void missingInterfaceEndsTheProcess()
    {
        QFETCH(QString, member);
        const ChildResult child = runChild(member);
        QVERIFY(child.finished);
        QVERIFY2(child.output.contains("published\n"), child.output.constData());
        QVERIFY2(child.output.contains("Error in Server::AbstractChannelInterfaceDownload* "
                                       "Server::ChannelInterfaceDownloadAdaptor::getInterfaceOrFail() const: "
                                       "unable to get AbstractChannelInterfaceDownload"),
                 child.output.constData());
        QVERIFY(!child.output.contains("answered"));
        QVERIFY(child.crashed || child.exitCode != 0);
    }
};

VESKO_TEST_MAIN_WITH_CHILD(TestChannelInterfaceDownloadAdaptor, childMain)

#include "tst-channel-interface-download-adaptor.moc"
