// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: BSD-3-Clause

#include "demo-client.h"

#include "demo-progress.h"

#include <telepathy-vesko/client/channel-interface-download-proxy.h>
#include <telepathy-vesko/server/name-escaping.h>
#include <telepathy-vesko/server/telepathy-error-string.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusPendingCallWatcher>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <TelepathyQt/Channel>
#include <TelepathyQt/Connection>
#include <TelepathyQt/ConnectionLowlevel>
#include <TelepathyQt/ConnectionManager>
#include <TelepathyQt/ConnectionManagerLowlevel>
#include <TelepathyQt/Contact>
#include <TelepathyQt/ContactManager>
#include <TelepathyQt/Message>
#include <TelepathyQt/PendingChannel>
#include <TelepathyQt/PendingConnection>
#include <TelepathyQt/PendingReady>
#include <TelepathyQt/PendingSendMessage>
#include <TelepathyQt/ProtocolInfo>
#include <TelepathyQt/ProtocolParameter>
#include <TelepathyQt/TextChannel>

namespace {

// download() spells this name again in the cache path, so both change together.
const QString managerName = QStringLiteral("veskoecho");
const QString protocolName = QStringLiteral("echo");

} // namespace

DemoClient::DemoClient(QTextStream& transcript, QObject* parent)
    : QObject(parent)
    , m_out(transcript)
{
}

bool DemoClient::run(const Options& options)
{
    m_options = options;
    using namespace std::placeholders;
    // The && chain stops at the first failure, so a later stage can rely on what the earlier ones
    // stored, such as m_connection in openChat().
    const bool ok = step(QStringLiteral("List protocols and parameters"), std::bind(&DemoClient::listProtocols, this, _1))
        && step(QStringLiteral("Request a connection for ") + options.account,
                std::bind(&DemoClient::requestConnection, this, _1))
        && step(QStringLiteral("Connect"), std::bind(&DemoClient::connectAccount, this, _1))
        && step(QStringLiteral("Open a text channel to ") + options.contact, std::bind(&DemoClient::openChat, this, _1))
        && step(QStringLiteral("Send a message and receive the echo"), std::bind(&DemoClient::sendAndReceive, this, _1))
        && step(QStringLiteral("Download an attachment"), std::bind(&DemoClient::download, this, _1));
    // Whatever happened, leave nothing open behind.
    const bool closed = !m_chat || step(QStringLiteral("Close the channel"), std::bind(&DemoClient::closeChat, this, _1));
    // Depends on m_connection, not on ok: when Connect fails, the connection object from the stage
    // before still gets its disconnect request. The chat is closed first, while its connection is
    // up.
    const bool disconnected = !m_connection || step(QStringLiteral("Disconnect"), std::bind(&DemoClient::disconnectAccount, this, _1));
    return ok && closed && disconnected;
}

// ok starts false, so a body that returns early with an error text fails without touching it.
// Qt::endl flushes, which shows the title while the body is still waiting.
bool DemoClient::step(const QString& title, const std::function<QString(bool& ok)>& body)
{
    m_out << "* " << title << Qt::endl;
    bool ok = false;
    const QString outcome = body(ok);
    m_out << (ok ? "  ok: " : "  FAILED: ") << outcome << Qt::endl;
    return ok;
}

// Expects error to be empty on entry, since an empty error at the end is what counts as success.
// onSuccess runs inside the finished handler, while the operation can still be read.
bool DemoClient::wait(Tp::PendingOperation* operation, QString& error,
                      const std::function<void(Tp::PendingOperation*)>& onSuccess)
{
    // Pending operations delete themselves once finished: keep what they said.
    bool finished = false;
    QObject::connect(operation, &Tp::PendingOperation::finished, this, [&](Tp::PendingOperation* done) {
        finished = true;
        if (done->isError())
            error = done->errorName() + QLatin1String(": ") + done->errorMessage();
        else if (onSuccess)
            onSuccess(done);
    });
    if (!waitUntil([&finished]() { return finished; })) {
        error = QStringLiteral("no answer in time");
        return false;
    }
    return error.isEmpty();
}

// Tests the condition first, so one that already holds returns at once. Each call starts its own
// clock, so a stage with three waits can take about three times the timeout.
bool DemoClient::waitUntil(const std::function<bool()>& condition)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > m_options.timeout)
            return false;
        QEventLoop loop;
        // A nested loop of about 10 ms takes the place of a sleep, because D-Bus replies and
        // signals reach this object through the event loop and the condition could not change
        // without it.
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

QString DemoClient::listProtocols(bool& ok)
{
    m_manager = Tp::ConnectionManager::create(QDBusConnection::sessionBus(), managerName);
    QString error;
    if (!wait(m_manager->becomeReady(), error))
        return error;
    QStringList parameters;
    for (const Tp::ProtocolParameter& parameter : m_manager->protocol(protocolName).parameters()) {
        // A required string parameter named account reads "account (s, required)", an optional one
        // "account (s)".
        parameters << QStringLiteral("%1 (%2%3)").arg(parameter.name(), parameter.dbusSignature().signature(),
                                                      parameter.isRequired() ? QStringLiteral(", required") : QString());
    }
    ok = m_manager->supportedProtocols().contains(protocolName) && !parameters.isEmpty();
    return QStringLiteral("%1 offers %2; %3 takes %4")
        .arg(managerName, m_manager->supportedProtocols().join(QStringLiteral(", ")), protocolName,
             parameters.join(QStringLiteral(", ")));
}

QString DemoClient::requestConnection(bool& ok)
{
    Tp::PendingConnection* pending = m_manager->lowlevel()->requestConnection(
        protocolName, QVariantMap{{QStringLiteral("account"), m_options.account}});
    QString error;
    if (!wait(pending, error, [this](Tp::PendingOperation* done) {
            m_connection = static_cast<Tp::PendingConnection*>(done)->connection();
        }))
        return error;
    // Telepathy-Qt talks to the connection's unique name; its well-known
    // name follows from the object path.
    const QString prefix = QStringLiteral("/org/freedesktop/Telepathy/Connection/");
    const QString path = m_connection->objectPath();
    // Swaps slashes for dots after the prefix: a path ending in Connection/veskoecho/echo/x gives
    // a name ending in Connection.veskoecho.echo.x. A path without the prefix gives a meaningless
    // name, which the next check turns into a failure. disconnectAccount() later watches for this
    // name.
    m_busName = QStringLiteral("org.freedesktop.Telepathy.Connection.")
        + path.mid(prefix.size()).replace(QLatin1Char('/'), QLatin1Char('.'));
    ok = path.startsWith(prefix);
    return m_busName;
}

QString DemoClient::connectAccount(bool& ok)
{
    QString error;
    // Asking for FeatureSelfContact makes the wait last until the own contact is loaded, so
    // selfContact() can be dereferenced below.
    if (!wait(m_connection->lowlevel()->requestConnect(Tp::Connection::FeatureSelfContact), error))
        return error;
    ok = m_connection->status() == Tp::ConnectionStatusConnected;
    return QStringLiteral("connected as %1").arg(m_connection->selfContact()->id());
}

QString DemoClient::openChat(bool& ok)
{
    const QVariantMap request{
        {TP_QT_IFACE_CHANNEL + QLatin1String(".ChannelType"), TP_QT_IFACE_CHANNEL_TYPE_TEXT},
        {TP_QT_IFACE_CHANNEL + QLatin1String(".TargetHandleType"), uint(Tp::HandleTypeContact)},
        {TP_QT_IFACE_CHANNEL + QLatin1String(".TargetID"), m_options.contact},
    };
    Tp::PendingChannel* pending = m_connection->lowlevel()->ensureChannel(request);
    QString error;
    if (!wait(pending, error, [this](Tp::PendingOperation* done) {
            // The cast gives null for a channel of another class, which the check after the wait
            // reports.
            m_chat = Tp::TextChannelPtr::qObjectCast(static_cast<Tp::PendingChannel*>(done)->channel());
        }))
        return error;
    if (!m_chat)
        return QStringLiteral("the channel is not a text channel");
    // sendAndReceive() depends on FeatureMessageQueue: messageReceived and messageQueue() need it.
    if (!wait(m_chat->becomeReady(Tp::TextChannel::FeatureMessageQueue | Tp::TextChannel::FeatureMessageCapabilities),
              error))
        return error;
    ok = m_chat->targetId() == m_options.contact;
    return QStringLiteral("%1 with %2, interfaces %3")
        .arg(m_chat->objectPath().section(QLatin1Char('/'), -1), m_chat->targetId(),
             m_chat->interfaces().join(QStringLiteral(", ")));
}

QString DemoClient::sendAndReceive(bool& ok)
{
    QList<Tp::ReceivedMessage> received;
    // Connected before sending, so that an echo arriving ahead of the send's own reply is not
    // lost.
    QObject::connect(m_chat.data(), &Tp::TextChannel::messageReceived, this,
                     [&received](const Tp::ReceivedMessage& message) { received << message; });
    QString error;
    QString token;
    if (!wait(m_chat->send(m_options.text), error, [&token](Tp::PendingOperation* done) {
            token = static_cast<Tp::PendingSendMessage*>(done)->sentMessageToken();
        }))
        return error;
    if (!waitUntil([&received]() { return !received.isEmpty(); }))
        return QStringLiteral("sent \"%1\" (token %2), but no echo came back").arg(m_options.text, token);
    const Tp::ReceivedMessage echo = received.first();
    m_echoedText = echo.text();
    m_echoToken = echo.messageToken();
    // Everything received so far is acknowledged, though the first message alone is compared.
    // Telepathy-Qt takes a message off the queue once the channel reports it removed, so the wait
    // below confirms the acknowledgement.
    m_chat->acknowledge(received);
    if (!waitUntil([this]() { return m_chat->messageQueue().isEmpty(); }))
        return QStringLiteral("the echo stays pending after its acknowledgement");
    ok = m_echoedText == m_options.text && echo.sender() && echo.sender()->id() == m_options.contact;
    return QStringLiteral("sent \"%1\", %2 answered \"%3\" (message %4), acknowledged")
        .arg(m_options.text, echo.sender() ? echo.sender()->id() : QStringLiteral("nobody"), m_echoedText, m_echoToken);
}

// Has the channel fetch a file and compares the stored copy with the source. m_echoToken from
// sendAndReceive() serves as the message id in the request, in the signal filters and in the file
// name.
QString DemoClient::download(bool& ok)
{
    // Deleted with its contents when the method returns. It is declared here and not in the branch
    // below because the file has to exist until the download, which starts after that branch, has
    // completed.
    QTemporaryDir scratch;
    QString url = m_options.attachmentUrl;
    QByteArray expected;
    if (url.isEmpty()) {
        QFile attachment(scratch.filePath(QStringLiteral("attachment.txt")));
        // The numbered lines add up to 54893 bytes: 2000 times 24 fixed characters plus 6893
        // digits.
        for (int line = 1; line <= 2000; ++line)
            expected += "line " + QByteArray::number(line) + " of the attachment\n";
        if (!attachment.open(QIODevice::WriteOnly) || attachment.write(expected) != expected.size())
            return QStringLiteral("cannot write %1").arg(attachment.fileName());
        attachment.close();
        url = QUrl::fromLocalFile(attachment.fileName()).toString();
    } else if (QUrl(url).isLocalFile()) {
        QFile attachment(QUrl(url).toLocalFile());
        // expected stays empty for an unreadable file or a remote URL; the comparison is then
        // skipped and a non-empty result is enough.
        if (attachment.open(QIODevice::ReadOnly))
            expected = attachment.readAll();
    }

    ChannelInterfaceDownloadProxy proxy(m_chat->busName(), m_chat->objectPath(), QDBusConnection::sessionBus());
    bool started = false;
    bool completed = false;
    uint status = 0;
    // Declared ahead of progressWatch, which writes to it through a pointer and so has to be
    // destroyed first.
    QStringList progress;
    // Both signals are connected before the call, since they may arrive ahead of its reply. The id
    // test leaves out other downloads on the same channel.
    QObject::connect(&proxy, &ChannelInterfaceDownloadProxy::Started, this,
                     [&](const QString& id) { started = started || id == m_echoToken; });
    QObject::connect(&proxy, &ChannelInterfaceDownloadProxy::Completed, this, [&](const QString& id, uint code) {
        if (id == m_echoToken) {
            completed = true;
            status = code;
        }
    });
    // The Progress interface has only a signal; a plain bus match hears it.
    DemoProgress progressWatch(&progress);
    QDBusConnection::sessionBus().connect(m_chat->busName(), m_chat->objectPath(),
                                          QStringLiteral("org.freedesktop.Telepathy.Channel.Interface.Progress"),
                                          QStringLiteral("ActualProgressState"), &progressWatch,
                                          SLOT(onProgress(uint, uint, QString)));

    QDBusPendingReply<uint> reply = proxy.Download(m_echoToken, url);
    if (!waitUntil([&reply]() { return reply.isFinished(); }))
        return QStringLiteral("Download was not answered");
    if (reply.isError())
        return reply.error().name() + QLatin1String(": ") + reply.error().message();
    if (!waitUntil([&completed]() { return completed; }))
        return QStringLiteral("the download did not complete");
    QDBusConnection::sessionBus().disconnect(m_chat->busName(), m_chat->objectPath(),
                                             QStringLiteral("org.freedesktop.Telepathy.Channel.Interface.Progress"),
                                             QStringLiteral("ActualProgressState"), &progressWatch,
                                             SLOT(onProgress(uint, uint, QString)));
    if (status != 0)
        return QStringLiteral("completed with %1 (%2)").arg(status).arg(Server::TelepathyErrorString(int(status)));

    // The connection manager keeps attachments in its cache folder, one file
    // per message id.
    m_downloadedFile = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)
        + QLatin1String("/veskoecho/downloads/") + Server::escapeName(m_echoToken);
    QFile file(m_downloadedFile);
    const QByteArray content = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();

    QDBusPendingReply<uint> report = proxy.SendReadReport(m_echoToken, m_options.contact, true);
    waitUntil([&report]() { return report.isFinished(); });

    // A file that could not be opened left content empty, so it fails here, as does an empty
    // download of an empty source.
    ok = started && (expected.isEmpty() || content == expected) && !content.isEmpty() && !report.isError();
    return QStringLiteral("%1 -> %2 (%3 bytes%4), progress %5, read report %6")
        .arg(url.size() > 60 ? url.left(57) + QLatin1String("...") : url, m_downloadedFile)
        .arg(content.size())
        .arg(expected.isEmpty() || content == expected ? QString() : QStringLiteral(", NOT the attachment"))
        .arg(progress.isEmpty() ? QStringLiteral("none") : progress.join(QLatin1Char(' ')))
        .arg(report.isError() ? report.error().name() : QStringLiteral("sent"));
}

QString DemoClient::closeChat(bool& ok)
{
    QString error;
    if (!wait(m_chat->requestClose(), error))
        return error;
    // The channel is gone once Telepathy-Qt has heard Closed.
    ok = waitUntil([this]() { return !m_chat->isValid(); });
    // Read before the reset, which drops this client's reference to the channel.
    const QString path = m_chat->objectPath();
    m_chat.reset();
    return QStringLiteral("%1 closed").arg(path.section(QLatin1Char('/'), -1));
}

QString DemoClient::disconnectAccount(bool& ok)
{
    QString error;
    if (!wait(m_connection->lowlevel()->requestDisconnect(), error))
        return error;
    // The connection leaves the bus: its name goes as well.
    QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
    // The bus is asked anew in each round, as the name may go a moment after the disconnect
    // request is answered.
    const bool gone = waitUntil([this, bus]() { return !bus->isServiceRegistered(m_busName).value(); });
    m_connection.reset();
    ok = gone;
    return gone ? QStringLiteral("disconnected, %1 has left the bus").arg(m_busName)
                : QStringLiteral("disconnected, but %1 is still on the bus").arg(m_busName);
}
