// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: BSD-3-Clause

#ifndef VESKO_ECHO_DOWNLOADS_H
#define VESKO_ECHO_DOWNLOADS_H

#include <QHash>
#include <QNetworkAccessManager>
#include <QObject>
#include <QString>

class QNetworkReply;
class QSaveFile;

// The attachments of one channel, fetched from file:, data: and loopback
// http: URLs into the cache folder, one file per message id. Downloads run
// in the event loop; each reports started, progress and finished, the last
// with 0 for success or an error code.
class EchoDownloads : public QObject
{
    Q_OBJECT

public:
    explicit EchoDownloads(QObject* parent);
    ~EchoDownloads() override;

    // $XDG_CACHE_HOME/veskoecho/downloads
    static QString folder();
    // Where the attachment of @p messageId goes. The id is escaped, so no
    // id ("../x", "/etc/passwd") names a file outside the folder.
    static QString fileFor(const QString& messageId);

    // Error code, 0 when the download has been started.
    int start(const QString& messageId, const QString& url);
    int cancel(const QString& messageId);
    void cancelAll();

Q_SIGNALS:
    void started(const QString& messageId);
    void progress(const QString& messageId, uint percent);
    void finished(const QString& messageId, uint status);

private:
    struct Transfer
    {
        QNetworkReply* reply = nullptr;
        QSaveFile* file = nullptr;
        uint percent = 0;
    };

    void begin(const QString& messageId, const QUrl& url);
    void onProgress(const QString& messageId, qint64 received, qint64 total);
    void onFinished(const QString& messageId);
    void end(const QString& messageId, uint status);

    QNetworkAccessManager m_network;
    QHash<QString, Transfer> m_transfers;
};

#endif
