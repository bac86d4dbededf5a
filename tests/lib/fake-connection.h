// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#ifndef VESKO_TESTS_FAKE_CONNECTION_H
#define VESKO_TESTS_FAKE_CONNECTION_H

#include <telepathy-vesko/server/abstract-connection.h>

#include <QHash>
#include <QStringList>
#include <QVariantList>

// A connection whose operations answer with what the test set beforehand
// and remember how they were called. Every operation fills its results
// whatever its code, so that a test can see that a failed call does not
// deliver them.
class FakeConnection : public Server::AbstractConnection
{
    Q_OBJECT

public:
    FakeConnection(const QString& connectionManagerName, const QString& protocol, const QString& name,
                   QObject* parent = nullptr);

    // The error code each operation returns, by operation name
    // ("RequestHandles", "CreateChannel", ...); 0 for names not set.
    QHash<QString, int> codes;
    // The arguments of each operation's last call, by operation name, as
    // variants of the types the operation received (out-arguments left out).
    // Tp::UIntList and Tp::QualifiedPropertyValueMap variants compare by value.
    QHash<QString, QVariantList> lastArguments;
    // The operations called, in order.
    QStringList calls;

    // What the operations hand back.
    uint status = 0;
    uint self = 0;
    Tp::UIntList requestedHandles;
    QStringList inspectedIdentifiers;
    QStringList attributeInterfaces;
    Tp::ContactAttributesMap attributes;
    QDBusObjectPath channelPath;
    Tp::QualifiedPropertyValueMap channelProperties;
    bool yours = false;
    ChannelDetailsList channelList;
    RequestableChannelClassList channelClasses;

    void Connect() override;
    void Disconnect() override;
    uint GetStatus() override;
    uint selfHandle() override;
    int RequestHandles(uint Handle_Type, const QStringList& Identifiers, Tp::UIntList& list) override;
    int HoldHandles(uint Handle_Type, const Tp::UIntList& Handles) override;
    int InspectHandles(uint Handle_Type, const Tp::UIntList& Handles, QStringList& list) override;
    int ReleaseHandles(uint Handle_Type, const Tp::UIntList& Handles) override;
    QStringList contactAttributeInterfaces() override;
    int GetContactAttributes(Tp::UIntList Handles, const QStringList& Interfaces, bool Hold,
                             Tp::ContactAttributesMap& Attributes) override;
    int CreateChannel(const Tp::QualifiedPropertyValueMap& Request, QDBusObjectPath& Channel,
                      Tp::QualifiedPropertyValueMap& Properties) override;
    int EnsureChannel(const Tp::QualifiedPropertyValueMap& Request, bool& Yours, QDBusObjectPath& Channel,
                      Tp::QualifiedPropertyValueMap& Properties) override;
    ChannelDetailsList channels() override;
    RequestableChannelClassList requestableChannelClasses() override;

protected:
    int record(const QString& operation, const QVariantList& arguments = QVariantList());
};

#endif
