// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: BSD-3-Clause

#ifndef VESKO_DEMO_CLIENT_H
#define VESKO_DEMO_CLIENT_H

#include <QObject>
#include <QString>
#include <QTextStream>

#include <TelepathyQt/Connection>
#include <TelepathyQt/ConnectionManager>
#include <TelepathyQt/TextChannel>
#include <TelepathyQt/Types>

#include <functional>

namespace Tp {
class PendingOperation;
}

// A Telepathy client of the example connection manager, written with
// Telepathy-Qt's client classes and the library's Download proxy. It walks
// through one session (protocols, connection, chat, echo, attachment,
// close, disconnect) and writes a line of transcript per step.
class DemoClient : public QObject
{
    Q_OBJECT

public:
    struct Options
    {
        QString account = QStringLiteral("alice@example.com");
        QString contact = QStringLiteral("bob@example.com");
        QString text = QStringLiteral("Hello, echo!");
        // Made up by the client (a file in a temporary folder) when empty.
        QString attachmentUrl;
        int timeout = 10000; // ms, per step
    };

    explicit DemoClient(QTextStream& transcript, QObject* parent = nullptr);

    // Runs every step; stops at the first that fails, but still closes and
    // disconnects what it opened. True when every step succeeded.
    bool run(const Options& options);

    // What the session produced, for those who check it.
    QString connectionBusName() const { return m_busName; }
    QString echoedText() const { return m_echoedText; }
    QString downloadedFile() const { return m_downloadedFile; }

private:
    bool step(const QString& title, const std::function<QString(bool& ok)>& body);
    // Waits for @p operation; false (with its error in @p error) if it failed.
    bool wait(Tp::PendingOperation* operation, QString& error,
              const std::function<void(Tp::PendingOperation*)>& onSuccess = {});
    bool waitUntil(const std::function<bool()>& condition);

    QString listProtocols(bool& ok);
    QString requestConnection(bool& ok);
    QString connectAccount(bool& ok);
    QString openChat(bool& ok);
    QString sendAndReceive(bool& ok);
    QString download(bool& ok);
    QString closeChat(bool& ok);
    QString disconnectAccount(bool& ok);

    QTextStream& m_out;
    Options m_options;
    Tp::ConnectionManagerPtr m_manager;
    Tp::ConnectionPtr m_connection;
    Tp::TextChannelPtr m_chat;
    QString m_busName;
    QString m_echoedText;
    QString m_echoToken;
    QString m_downloadedFile;
};

#endif
