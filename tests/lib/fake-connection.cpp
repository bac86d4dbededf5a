// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "fake-connection.h"

#include <QMetaType>

// The static initialiser runs once per process however many connections are created, since Qt
// refuses a second comparator for the same type.
FakeConnection::FakeConnection(const QString& connectionManagerName, const QString& protocol, const QString& name,
                               QObject* parent)
    : AbstractConnection(connectionManagerName, protocol, name, parent)
{
    // Without a comparator, variants of these types compare equal only when
    // they share their data, and recorded arguments never would.
    static const bool comparable = QMetaType::registerEqualsComparator<Tp::UIntList>()
        && QMetaType::registerEqualsComparator<Tp::QualifiedPropertyValueMap>();
    Q_UNUSED(comparable)
}

// After two calls of one operation, calls holds its name twice but lastArguments only the second
// set. An operation without an entry in codes gets 0, the default-constructed int.
int FakeConnection::record(const QString& operation, const QVariantList& arguments)
{
    calls.append(operation);
    lastArguments.insert(operation, arguments);
    return codes.value(operation);
}

void FakeConnection::Connect()
{
    // There is no return value to carry a code, so an entry in codes for this name has no effect;
    // the same goes for the other operations that ignore what record() returns.
    record(QStringLiteral("Connect"));
}

void FakeConnection::Disconnect()
{
    record(QStringLiteral("Disconnect"));
}

uint FakeConnection::GetStatus()
{
    // Queries are logged like commands, so a status read by the caller also shows up in calls and
    // counts when a test compares the whole list.
    record(QStringLiteral("GetStatus"));
    return status;
}

uint FakeConnection::selfHandle()
{
    record(QStringLiteral("selfHandle"));
    return self;
}

int FakeConnection::RequestHandles(uint Handle_Type, const QStringList& Identifiers, Tp::UIntList& list)
{
    // The result is assigned whatever code record() returns, so a failing call still leaves data
    // in the out-parameter.
    list = requestedHandles;
    return record(QStringLiteral("RequestHandles"), {Handle_Type, Identifiers});
}

int FakeConnection::HoldHandles(uint Handle_Type, const Tp::UIntList& Handles)
{
    // QVariant has no constructor for this list type, so fromValue() is needed; QStringList and
    // plain numbers convert by themselves.
    return record(QStringLiteral("HoldHandles"), {Handle_Type, QVariant::fromValue(Handles)});
}

int FakeConnection::InspectHandles(uint Handle_Type, const Tp::UIntList& Handles, QStringList& list)
{
    list = inspectedIdentifiers;
    return record(QStringLiteral("InspectHandles"), {Handle_Type, QVariant::fromValue(Handles)});
}

int FakeConnection::ReleaseHandles(uint Handle_Type, const Tp::UIntList& Handles)
{
    return record(QStringLiteral("ReleaseHandles"), {Handle_Type, QVariant::fromValue(Handles)});
}

QStringList FakeConnection::contactAttributeInterfaces()
{
    record(QStringLiteral("contactAttributeInterfaces"));
    return attributeInterfaces;
}

int FakeConnection::GetContactAttributes(Tp::UIntList Handles, const QStringList& Interfaces, bool Hold,
                                         Tp::ContactAttributesMap& Attributes)
{
    Attributes = attributes;
    return record(QStringLiteral("GetContactAttributes"), {QVariant::fromValue(Handles), Interfaces, Hold});
}

int FakeConnection::CreateChannel(const Tp::QualifiedPropertyValueMap& Request, QDBusObjectPath& Channel,
                                  Tp::QualifiedPropertyValueMap& Properties)
{
    Channel = channelPath;
    Properties = channelProperties;
    // Only the request is recorded; the path and properties are results and stay out of
    // lastArguments.
    return record(QStringLiteral("CreateChannel"), {QVariant::fromValue(Request)});
}

int FakeConnection::EnsureChannel(const Tp::QualifiedPropertyValueMap& Request, bool& Yours,
                                  QDBusObjectPath& Channel, Tp::QualifiedPropertyValueMap& Properties)
{
    Yours = yours;
    Channel = channelPath;
    Properties = channelProperties;
    return record(QStringLiteral("EnsureChannel"), {QVariant::fromValue(Request)});
}

ChannelDetailsList FakeConnection::channels()
{
    record(QStringLiteral("channels"));
    return channelList;
}

RequestableChannelClassList FakeConnection::requestableChannelClasses()
{
    record(QStringLiteral("requestableChannelClasses"));
    return channelClasses;
}
