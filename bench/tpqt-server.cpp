// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

// The peer: Telepathy-Qt's service classes (connection manager, protocol,
// connection, text channel with the Messages interface) answering the same
// calls with the same trivial work. Its Emit hands the last channel received
// messages, which its text type announces with Received and MessageReceived.
//   vesko-bench-tpqt [--channels N]
#include "bench-support.h"

#include <QCoreApplication>

#include <TelepathyQt/BaseChannel>
#include <TelepathyQt/BaseConnection>
#include <TelepathyQt/BaseConnectionManager>
#include <TelepathyQt/BaseProtocol>
#include <TelepathyQt/Constants>
#include <TelepathyQt/DBusError>
#include <TelepathyQt/Types>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Bench::quitWhenStdinCloses(&app);
    Tp::registerTypes();

    Tp::BaseProtocolPtr protocol = Tp::BaseProtocol::create(QStringLiteral("bench"));
    Tp::BaseConnectionManagerPtr manager = Tp::BaseConnectionManager::create(QStringLiteral("benchcm"));
    manager->addProtocol(protocol);
    Tp::DBusError error;
    if (!manager->registerObject(&error))
        std::fprintf(stderr, "connection manager: %s\n", qPrintable(error.message()));

    Tp::BaseConnectionPtr connection =
        Tp::BaseConnection::create(QStringLiteral("benchcm"), QStringLiteral("bench"), QVariantMap());
    connection->setInspectHandlesCallback(
        Tp::BaseConnection::InspectHandlesCallback([](uint handleType, const Tp::UIntList& handles, Tp::DBusError* e) {
            if (handleType != Bench::contactHandleType) {
                e->set(QLatin1String(Bench::invalidArgumentName),
                       QStringLiteral("QStringList InspectHandles(uint, const Tp::UIntList&, Tp::DBusError*)"));
                return QStringList();
            }
            return Bench::inspect(handles);
        }));
    // GetInterfaces lists the plugged interfaces: the same two names the
    // other servers answer with (in an order of its own).
    connection->plugInterface(
        Tp::AbstractConnectionInterfacePtr::dynamicCast(Tp::BaseConnectionContactsInterface::create()));
    connection->plugInterface(Tp::AbstractConnectionInterfacePtr::dynamicCast(
        Tp::BaseConnectionRequestsInterface::create(connection.data())));
    if (!connection->registerObject(&error))
        std::fprintf(stderr, "connection: %s\n", qPrintable(error.message()));
    // The same self contact and status as the other servers, so that GetAll
    // answers the same values (HasImmortalHandles is always true here).
    connection->setSelfContact(1, Bench::identifiers().at(1));
    connection->setStatus(Tp::ConnectionStatusConnected, Tp::ConnectionStatusReasonRequested);

    // As in the other servers: one channel first, untimed, then the
    // channels whose start is measured.
    Tp::BaseChannelTextTypePtr lastText;
    auto startChannel = [&connection, &error, &lastText]() {
        Tp::BaseChannelPtr channel =
            Tp::BaseChannel::create(connection.data(), TP_QT_IFACE_CHANNEL_TYPE_TEXT, Tp::HandleTypeContact, 2);
        Tp::BaseChannelTextTypePtr text = Tp::BaseChannelTextType::create(channel.data());
        channel->plugInterface(Tp::AbstractChannelInterfacePtr::dynamicCast(text));
        lastText = text;
        Tp::BaseChannelMessagesInterfacePtr messages = Tp::BaseChannelMessagesInterface::create(
            text.data(), QStringList{QStringLiteral("text/plain")}, Tp::UIntList{Tp::ChannelTextMessageTypeNormal}, 0,
            0);
        messages->setSendMessageCallback(Tp::BaseChannelMessagesInterface::SendMessageCallback(
            [](const Tp::MessagePartList&, uint, Tp::DBusError*) { return Bench::messageToken(); }));
        channel->plugInterface(Tp::AbstractChannelInterfacePtr::dynamicCast(messages));
        if (!channel->registerObject(&error))
            std::fprintf(stderr, "channel: %s\n", qPrintable(error.message()));
        connection->addChannel(channel);
        return channel;
    };
    startChannel();
    const int channelCount = Bench::intOption(app.arguments(), QStringLiteral("--channels"), 1);
    Bench::StartMeter meter(channelCount);
    Tp::BaseChannelPtr channel;
    for (int i = 0; i < channelCount; ++i) {
        channel = startChannel();
        meter.started(i + 1);
    }
    if (channelCount > 1)
        meter.report("channels", channelCount);

    Bench::Control control([text = lastText](uint count) {
        const Tp::MessagePartList message = Bench::receivedMessage<Tp::MessagePart, Tp::MessagePartList>();
        for (uint i = 0; i < count; ++i)
            text->addReceivedMessage(message);
    });
    control.publish(connection->dbusConnection());

    Bench::reportReady(connection->busName(), connection->objectPath(), channel->objectPath());
    return app.exec();
}
