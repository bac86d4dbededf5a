// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: BSD-3-Clause

#include "echo-downloads.h"

#include <telepathy-vesko/server/error-code.h>
#include <telepathy-vesko/server/name-escaping.h>

#include <QDir>
#include <QFileInfo>
#include <QHostAddress>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUrl>

namespace {

// The example fetches nothing from other machines.
bool isLoopback(const QUrl& url)
{
    const QString host = url.host();
    return host == QLatin1String("localhost") || QHostAddress(host).isLoopback();
}

} // namespace

EchoDownloads::EchoDownloads(QObject* parent)
    : QObject(parent)
{
    m_network.setProxy(QNetworkProxy::NoProxy);
}

EchoDownloads::~EchoDownloads()
{
    // Gone with its channel: stop quietly, keep no partial file.
    for (Transfer& transfer : m_transfers) {
        // The reply is still null between start() and the queued begin().
        if (transfer.reply) {
            // Disconnect before abort(), which emits finished() at once: onFinished() would
            // otherwise take entries out of the hash during this loop.
            transfer.reply->disconnect(this);
            transfer.reply->abort();
        }
        delete transfer.file;
    }
}

QString EchoDownloads::folder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)
        + QLatin1String("/veskoecho/downloads");
}

QString EchoDownloads::fileFor(const QString& messageId)
{
    return folder() + QLatin1Char('/') + Server::escapeName(messageId);
}

int EchoDownloads::start(const QString& messageId, const QString& url)
{
    const QUrl source(url, QUrl::StrictMode);
    if (messageId.isEmpty() || !source.isValid())
        return Server::ErrorCode::InvalidArgument;
    const QString scheme = source.scheme();
    if (scheme == QLatin1String("file")) {
        // Checked here so that a missing file, a directory or an unreadable file fails the call
        // itself, before anything is announced.
        const QFileInfo file(source.toLocalFile());
        if (!file.isFile() || !file.isReadable())
            return Server::ErrorCode::DoesNotExist;
    } else if (scheme == QLatin1String("http")) {
        if (!isLoopback(source))
            return Server::ErrorCode::PermissionDenied;
    } else if (scheme != QLatin1String("data")) {
        return Server::ErrorCode::NotImplemented;
    }
    if (m_transfers.contains(messageId))
        return Server::ErrorCode::Busy;

    Transfer transfer;
    QDir().mkpath(folder());
    // QSaveFile writes to a temporary file and puts it in place on commit(), so an earlier
    // download of the same id survives until a new one succeeds.
    transfer.file = new QSaveFile(fileFor(messageId), this);
    if (!transfer.file->open(QIODevice::WriteOnly)) {
        delete transfer.file;
        return Server::ErrorCode::Failed;
    }
    // Inserted once the file is open, so each entry has a file; onFinished() and end() use it
    // without a null check.
    m_transfers.insert(messageId, transfer);
    // The download begins after the call has been answered, so that the
    // caller hears Started after its reply.
    QMetaObject::invokeMethod(this, [this, messageId, source]() { begin(messageId, source); }, Qt::QueuedConnection);
    return 0;
}

void EchoDownloads::begin(const QString& messageId, const QUrl& url)
{
    auto transfer = m_transfers.find(messageId);
    if (transfer == m_transfers.end() || transfer->reply)
        return; // cancelled meanwhile
    emit started(messageId);
    QNetworkReply* reply = m_network.get(QNetworkRequest(url));
    transfer->reply = reply;
    // Data is written as it arrives. The reply is compared as well as the id, so a reply cannot
    // write into the file of another transfer under the same id.
    connect(reply, &QNetworkReply::readyRead, this, [this, messageId, reply]() {
        auto found = m_transfers.find(messageId);
        if (found != m_transfers.end() && found->reply == reply)
            found->file->write(reply->readAll());
    });
    connect(reply, &QNetworkReply::downloadProgress, this,
            [this, messageId](qint64 received, qint64 total) { onProgress(messageId, received, total); });
    connect(reply, &QNetworkReply::finished, this, [this, messageId]() { onFinished(messageId); });
}

void EchoDownloads::onProgress(const QString& messageId, qint64 received, qint64 total)
{
    auto transfer = m_transfers.find(messageId);
    // A total of -1 means the size is unknown, and 0 would divide by zero; neither gives a
    // percentage.
    if (transfer == m_transfers.end() || total <= 0)
        return;
    // 512 of 2048 bytes gives 51200 / 2048 = 25. Repeats of a value are dropped below, and as
    // percent starts at 0, a first 0 is not reported.
    const uint percent = uint(qBound<qint64>(0, received * 100 / total, 100));
    if (percent == transfer->percent)
        return;
    transfer->percent = percent;
    emit progress(messageId, percent);
}

void EchoDownloads::onFinished(const QString& messageId)
{
    auto transfer = m_transfers.find(messageId);
    if (transfer == m_transfers.end())
        return;
    QNetworkReply* reply = transfer->reply;
    uint status = 0;
    switch (reply->error()) {
    case QNetworkReply::NoError:
        // Bytes that no readyRead has delivered are still in the reply and must be written before
        // the commit.
        transfer->file->write(reply->readAll());
        status = transfer->file->commit() ? 0 : Server::ErrorCode::Failed;
        break;
    case QNetworkReply::OperationCanceledError:
        status = Server::ErrorCode::Cancelled;
        break;
    case QNetworkReply::ContentNotFoundError:
        status = Server::ErrorCode::DoesNotExist;
        break;
    default:
        status = Server::ErrorCode::NetworkError;
        break;
    }
    // Without a known total no percentage was reported, so a successful download still shows 100
    // before it finishes.
    if (status == 0 && transfer->percent != 100)
        emit progress(messageId, 100);
    end(messageId, status);
}

void EchoDownloads::end(const QString& messageId, uint status)
{
    // Taken out before finished is emitted, so a receiver may start the same id again from its
    // slot.
    Transfer transfer = m_transfers.take(messageId);
    if (transfer.reply) {
        transfer.reply->disconnect(this);
        // end() can run inside the reply's own finished signal, where deleting the reply directly
        // would be unsafe.
        transfer.reply->deleteLater();
    }
    if (status != 0)
        transfer.file->cancelWriting(); // nothing half-written is left behind
    delete transfer.file;
    emit finished(messageId, status);
}

int EchoDownloads::cancel(const QString& messageId)
{
    auto transfer = m_transfers.find(messageId);
    if (transfer == m_transfers.end())
        return Server::ErrorCode::InvalidArgument;
    if (transfer->reply) {
        // If abort() reached onFinished(), that would end the transfer first, and the end() below
        // would find no entry and use a null file.
        transfer->reply->disconnect(this);
        transfer->reply->abort();
    }
    end(messageId, Server::ErrorCode::Cancelled);
    return 0;
}

void EchoDownloads::cancelAll()
{
    // A copy of the keys, because cancel() removes entries from the hash.
    const QStringList running = m_transfers.keys();
    for (const QString& messageId : running)
        cancel(messageId);
}
