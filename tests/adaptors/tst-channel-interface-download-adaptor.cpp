#include "bus-test.h"

#include <telepathy-vesko/adaptors/channel-interface-download-adaptor.h>
#include <telepathy-vesko/server/abstract-channel-interface-download.h>
#include <telepathy-vesko/server/abstract-channel.h>
#include <telepathy-vesko/server/register-types.h>

#include <QDBusConnection>
#include <QMetaMethod>
#include <QProcess>

#include <TelepathyQt/Types>

#include <cstdio>

namespace {

const QString downloadInterface = QStringLiteral("org.freedesktop.Telepathy.Channel.Interface.Download");
const QString channelInterface = QStringLiteral("org.freedesktop.Telepathy.Channel");
const QString textType = QStringLiteral("org.freedesktop.Telepathy.Channel.Type.Text");

// Stands in for the connection a channel lives under: all a channel takes
// from its parent is the bus name and the object path.
class Parent : public Server::AbstractService
{
    Q_OBJECT

public:
    explicit Parent(const QString& name)
        : AbstractService(name, nullptr)
    {
    }
    QString getBusName() const override { return QStringLiteral("org.freedesktop.Telepathy.Connection.dl.proto.") + getName(); }
    QString getObjectPath() const override
    {
        return QStringLiteral("/org/freedesktop/Telepathy/Connection/dl/proto/") + getName();
    }
};

class PlainChannel : public Server::AbstractChannel
{
    Q_OBJECT

public:
    explicit PlainChannel(QObject* parent)
        : AbstractChannel(QStringLiteral("channel"), parent)
    {
    }
    QString channelType() override { return textType; }
    uint initiatorHandle() override { return 0; }
    QString initiatorID() override { return QString(); }
    bool requested() override { return false; }
    uint targetHandle() override { return 0; }
    uint targetHandleType() override { return 0; }
    QString targetID() override { return QString(); }
    int Close() override { return 0; }
    QString GetChannelType() override { return channelType(); }
    void GetHandle(uint& Target_Handle_Type, uint& Target_Handle) override { Target_Handle_Type = Target_Handle = 0; }
    void close() { emit Closed(); }
};

// Records each call as text and answers with the same code throughout.
class DownloadChannelBase : public PlainChannel, public Server::AbstractChannelInterfaceDownload
{
    Q_OBJECT

public:
    using PlainChannel::PlainChannel;

    int code = 0;
    QStringList calls;

    int Download(const QString& Message_Id, const QString& url) override
    {
        calls << QStringLiteral("Download %1 %2").arg(Message_Id, url);
        return code;
    }
    int Cancel(const QString& Message_Id) override
    {
        calls << QStringLiteral("Cancel %1").arg(Message_Id);
        return code;
    }
    void CancelAll() override { calls << QStringLiteral("CancelAll"); }
    int SendReadReport(const QString& messageId, const QString& to, bool isRead) override
    {
        calls << QStringLiteral("SendReadReport %1 %2 %3").arg(messageId, to, isRead ? "true" : "false");
        return code;
    }
};

class DownloadChannel : public DownloadChannelBase
{
    Q_OBJECT

public:
    explicit DownloadChannel(QObject* parent)
        : DownloadChannelBase(parent)
    {
        new Server::ChannelInterfaceDownloadAdaptor(this);
        addInterface(downloadInterface);
    }
    void announce(const QString& id, uint status)
    {
        emit Started(id);
        emit Completed(id, status);
    }

Q_SIGNALS:
    void Started(const QString& Message_Id);
    void Completed(const QString& Message_Id, uint Status_Code);
};

// The signals with other argument types.
class MistypedChannel : public DownloadChannelBase
{
    Q_OBJECT

public:
    explicit MistypedChannel(QObject* parent)
        : DownloadChannelBase(parent)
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

// A channel published under its own parent, so every test has a fresh name.
template <typename Channel>
struct Published
{
    explicit Published(const QString& name)
        : parent(name)
        , channel(new Channel(&parent))
    {
        channel->startService();
    }
    QString busName() const { return channel->getBusName(); }
    QString path() const { return channel->getObjectPath(); }
    QDBusMessage call(const QString& member, const QVariantList& arguments = QVariantList()) const
    {
        return BusTest::call(busName(), path(), downloadInterface, member, arguments);
    }
    // Answered at once with the channel type, whatever the channel's code.
    bool controlCall() const
    {
        const QDBusMessage reply =
            BusTest::getProperty(busName(), path(), channelInterface, QStringLiteral("ChannelType"));
        return qvariant_cast<QDBusVariant>(reply.arguments().value(0)).variant() == QVariant(textType);
    }
    Parent parent;
    Channel* channel;
};

QString resultOf(const QDBusMessage& reply)
{
    if (reply.type() != QDBusMessage::ReplyMessage)
        return QStringLiteral("error ") + reply.errorName() + QStringLiteral(": ") + reply.errorMessage();
    QStringList values;
    for (const QVariant& value : reply.arguments())
        values << value.toString();
    return (QStringList{reply.signature()} + values).join(QLatin1Char(' '));
}

// Every reply and error the bus carries to client(), seen by a bus monitor:
// the D-Bus module hands a caller only the first reply to a call, so a
// second one would show only here. Entries are "return" followed by the
// first line of the printed arguments, if any, or "error <name>".
class ReplyMonitor
{
public:
    ReplyMonitor()
    {
        const QString to = BusTest::clientName();
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.start(QStringLiteral("dbus-monitor"),
                        {QStringLiteral("--session"), QStringLiteral("--monitor"),
                         QStringLiteral("type='method_return',destination='%1'").arg(to),
                         QStringLiteral("type='error',destination='%1'").arg(to)});
        // A monitor loses its unique name once its rules are in place.
        m_ready = BusTest::waitFor([this] { return read().contains("member=NameLost"); });
    }
    ~ReplyMonitor()
    {
        m_process.kill();
        m_process.waitForFinished();
    }
    bool isReady() const { return m_ready; }
    QStringList replies()
    {
        QStringList result;
        bool firstArgument = false;
        for (const QByteArray& line : read().split('\n')) {
            if (line.startsWith("method return ")) {
                result << QStringLiteral("return");
                firstArgument = true;
            } else if (line.startsWith("error ")) {
                const int start = line.indexOf("error_name=") + 11;
                result << QStringLiteral("error ") + QString::fromUtf8(line.mid(start, line.indexOf(' ', start) - start));
                firstArgument = false;
            } else if (firstArgument && line.startsWith("   ")) {
                result.last() += QLatin1Char(' ') + QString::fromUtf8(line.simplified());
                firstArgument = false;
            } else {
                firstArgument = false;
            }
        }
        return result;
    }
    // The replies up to the answer of controlCall(), made after the calls
    // under test: once it is here, everything before it is.
    QStringList untilControl()
    {
        BusTest::waitFor([this] { return replies().contains(controlEntry); });
        return replies();
    }
    static const QString controlEntry;

private:
    QByteArray read()
    {
        m_output += m_process.readAll();
        return m_output;
    }
    QProcess m_process;
    QByteArray m_output;
    bool m_ready = false;
};

const QString ReplyMonitor::controlEntry = QStringLiteral("return variant string \"%1\"").arg(textType);

int childMain(const QString& member)
{
    Parent parent(QStringLiteral("child"));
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

// The D-Bus interface, properties and methods that @p meta declares itself,
// with types and argument names, in declaration order.
QStringList declarationsOf(const QMetaObject& meta)
{
    QStringList result;
    for (int i = meta.classInfoOffset(); i < meta.classInfoCount(); ++i)
        result << QStringLiteral("%1: %2").arg(QLatin1String(meta.classInfo(i).name()), QLatin1String(meta.classInfo(i).value()));
    for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i)
        result << QStringLiteral("%1 %2").arg(QLatin1String(meta.property(i).typeName()), QLatin1String(meta.property(i).name()));
    for (int i = meta.methodOffset(); i < meta.methodCount(); ++i) {
        const QMetaMethod method = meta.method(i);
        QStringList parameters;
        for (int p = 0; p < method.parameterCount(); ++p)
            parameters << QString::fromLatin1(method.parameterTypes().at(p) + ' ' + method.parameterNames().at(p));
        result << QStringLiteral("%1 %2 %3(%4)")
                      .arg(QLatin1String(method.methodType() == QMetaMethod::Signal ? "signal" : "slot"),
                           QLatin1String(method.typeName()), QLatin1String(method.name()),
                           parameters.join(QLatin1Char(',')));
    }
    return result;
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

        ReplyMonitor monitor;
        QVERIFY(monitor.isReady());
        QCOMPARE(resultOf(published.call(member, arguments)), result);
        QVERIFY(published.controlCall());
        QCOMPARE(monitor.untilControl(), (QStringList{seen, ReplyMonitor::controlEntry}));
        QCOMPARE(published.channel->calls, QStringList{received});
    }

    void cancelAllAnswersEmpty()
    {
        // The operation has no result: however the channel fares, the
        // caller gets the same empty reply.
        Published<DownloadChannel> published(nextName());

        ReplyMonitor monitor;
        QVERIFY(monitor.isReady());
        const QDBusMessage reply = published.call(QStringLiteral("CancelAll"));
        QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
        QCOMPARE(reply.signature(), QString());
        QVERIFY(reply.arguments().isEmpty());
        QVERIFY(published.controlCall());
        QCOMPARE(monitor.untilControl(), (QStringList{QStringLiteral("return"), ReplyMonitor::controlEntry}));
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
            QVERIFY(started.messages.isEmpty());
            QVERIFY(completed.messages.isEmpty());
            return;
        }
        QCOMPARE(started.messages.size(), 1);
        QCOMPARE(started.messages[0].signature(), QStringLiteral("s"));
        QCOMPARE(started.messages[0].arguments(), QVariantList{QStringLiteral("m7")});
        QCOMPARE(completed.messages.size(), 1);
        QCOMPARE(completed.messages[0].signature(), QStringLiteral("su"));
        QCOMPARE(completed.messages[0].arguments(), (QVariantList{QStringLiteral("m7"), 404u}));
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
