// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#ifndef VESKO_TESTS_SCRIPTED_MANAGER_H
#define VESKO_TESTS_SCRIPTED_MANAGER_H

#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <QString>

// A connection manager answering every call by hand (no library adaptors
// in between), with one protocol "talk", one connection and one text
// channel with Messages: just enough for the checker to find nothing wrong
// with it, unless one fault is switched on. It also writes the .manager
// file that account managers would read, below a data folder of the test's.
class ScriptedManager : public QDBusVirtualObject
{
    Q_OBJECT

public:
    enum Fault {
        NoFault,
        NoContactId,       // GetContactAttributes without the contact-id attribute
        NoStatusChanged,   // Connect connects without telling anyone
        DoubleReply,       // Connect answered twice: once with success, once with an error
        InvalidErrorName,  // GetParameters of an unknown protocol fails with a made-up Telepathy error
        ManagerFileDiffers, // the .manager file lists a parameter GetParameters does not
        NeverAnswers,      // RequestConnection is never answered
        ProtocolsDiffer,   // ConnectionManager.Protocols names the protocol otherwise than its Protocol object
        DebugLeaksSecret,  // a message of the Debug object holds the password
        BogusParameters,   // the .manager file lists 200 000 parameters GetParameters does not
    };

    ScriptedManager(const QString& name, Fault fault, const QString& dataFolder);
    ~ScriptedManager() override;

    // Claims the manager's name and serves it; false when that failed.
    bool start();
    // Whether the connection this manager made is still on the bus.
    bool connectionOnBus() const;

    QString introspect(const QString& path) const override;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

private:
    void reply(const QDBusMessage& call, const QVariantList& arguments = QVariantList());
    void error(const QDBusMessage& call, const QString& name);
    void emitSignal(const QString& path, const QString& interface, const QString& member,
                    const QVariantList& arguments);
    bool handleManager(const QDBusMessage& message);
    bool handleConnection(const QDBusMessage& message);
    bool handleChannel(const QDBusMessage& message);
    bool handleDebug(const QDBusMessage& message);
    QVariantMap protocolProperties(bool forProtocolsMap) const;
    QVariantMap properties(const QString& path, const QString& interface) const;
    QVariantMap channelProperties() const;
    void writeManagerFile(const QString& dataFolder) const;

    QString m_name;
    Fault m_fault;
    QDBusConnection m_bus;
    QString m_connectionBus;
    QString m_connectionPath;
    bool m_connectionOnBus = false;
    uint m_status = 2;
    bool m_channelOpen = false;
    int m_sent = 0;
};

#endif
