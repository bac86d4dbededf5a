// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#ifndef TELEPATHY_VESKO_CHECK_CHECKER_H
#define TELEPATHY_VESKO_CHECK_CHECKER_H

#include "activated-processes.h"
#include "manager-file.h"
#include "report.h"

#include <telepathy-vesko/test/raw-caller.h>

#include <QList>
#include <QPair>
#include <QScopedPointer>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// Drives a connection manager the way the Telepathy clients do, from a
// connection of its own, and reports what those clients would trip over.
class Checker
{
public:
    struct Options
    {
        QString manager;
        QString protocol; // empty: the only (or first) protocol served
        QList<QPair<QString, QString>> parameters;
        QString target; // the contact to open a text channel to; empty: one of the contact list
        QString room;   // the room to join; empty: no room checks
        int timeout = 5000; // per call, ms
        int connectTimeout = 20000;
        bool keepManager = false;
        // Answer a password prompt with this, as an authentication handler
        // would; the report never shows it.
        bool hasPassword = false;
        QString password;
    };

    explicit Checker(const Options& options);

    Report run();

private:
    struct Call
    {
        quint32 serial;
        QString what;
    };

    VeskoTest::RawReply call(const QString& service, const QString& path, const QString& interface,
                             const QString& member, const QVariantList& arguments = QVariantList());
    VeskoTest::RawReply getAll(const QString& service, const QString& path, const QString& interface);
    QString nameOwner(const QString& name);
    void barrier(const QString& service, const QString& path);

    bool checkName();
    void checkManagerFile();
    bool checkManager();
    void checkProtocols();
    void checkManagerFileProtocols(const ManagerFile& file, QStringList& problems, QStringList& omissions);
    void checkIdentifyAccount(const QVariantMap& parameters);
    void checkDebug();
    bool requestConnection();
    void checkConnectionProperties(const QVariantMap& properties, bool connected);
    bool connect();
    void authenticate(const QString& channel, const QVariantMap& properties);
    int waitForSaslStatus(const QString& channel, int from, const QList<uint>& wanted);
    void checkSecret(int from);
    void checkConnected();
    void checkSelfContact();
    bool checkRequests();
    void checkPresence();
    void checkContactList();
    void checkTextChannel();
    void checkRoom();
    bool checkRoomMembers(const QString& room);
    void checkRoomMessages(const QString& room);
    void checkRoomSubject(const QString& room);
    void leaveRoom(const QString& room);
    void checkMessages(const QString& channel, const QStringList& interfaces);
    void closeChannel(const QString& channel);
    void disconnect();
    void checkReplies();
    void stopManager();
    QList<uint> startedProcesses(QString* problem);
    uint processOf(const QString& owner);

    QVariantMap buildParameters();
    // A failed call: the reason as a client would show it.
    static QString describe(const VeskoTest::RawReply& reply);

    Options m_options;
    Report m_report;
    VeskoTest::RawCaller m_bus;
    QList<Call> m_calls;

    QString m_managerBus;
    QString m_managerPath;
    QString m_managerOwner;
    uint m_managerPid = 0; // the process of m_managerOwner, once the checker started it
    // The processes the bus had started before the checker asked it to
    // start the manager; null when the manager was running already.
    QScopedPointer<ActivatedProcesses> m_activated;
    QStringList m_protocols;
    QMap<QString, QVariantList> m_parameters; // by protocol: the GetParameters reply
    QStringList m_managerInterfaces;
    // By protocol: the Protocol object's properties (and its interfaces'),
    // by qualified name, as RawVariant.
    QMap<QString, QVariantMap> m_protocolObjects;
    QString m_protocol;

    QString m_connectionBus;
    QString m_connectionPath;
    QString m_connectionOwner;
    bool m_disconnected = false;
    bool m_askedForPassword = false;
    QStringList m_interfaces;
    uint m_selfHandle = 0;
    QString m_selfId;
    QString m_peerId; // a contact of the list, to chat with
    QVariantList m_classes; // RequestableChannelClasses
};

#endif
