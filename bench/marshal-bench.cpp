// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

// Writes and reads the same D-Bus values through QDBusArgument with this
// library's records and with Telepathy-Qt's, for callgrind to count:
//   vesko-bench-marshal library|tpqt parts|details ITERATIONS
// Only vesko_bench_marshal_loop() is meant to be counted
// (--toggle-collect=vesko_bench_marshal_loop). Reading needs an argument as
// QtDBus delivers it, so one copy of the value travels over the session bus
// first.
#include <telepathy-vesko/server/register-types.h>
#include <telepathy-vesko/types/channel-details.h>
#include <telepathy-vesko/types/message-part.h>

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QEventLoop>
#include <QTimer>

#include <TelepathyQt/Types>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Builds the same four entries, a header and three alternatives of one content, for either
// library's record type, so that a difference in the counts comes from the types and their
// operators and not from the data.
template <typename Part, typename PartList>
PartList makeParts()
{
    Part header;
    header.insert(QStringLiteral("message-type"), QDBusVariant(0u));
    header.insert(QStringLiteral("message-token"), QDBusVariant(QStringLiteral("client-token-0001")));
    PartList parts{header};
    const char* const alternatives[][2] = {
        {"text/plain", "Hello, this is the benchmark speaking."},
        {"text/html", "<p>Hello, this is the <b>benchmark</b> speaking.</p>"},
        {"text/x-bench", "hello"},
    };
    for (const auto& alternative : alternatives) {
        Part part;
        part.insert(QStringLiteral("alternative"), QDBusVariant(QStringLiteral("main")));
        part.insert(QStringLiteral("content-type"), QDBusVariant(QString::fromLatin1(alternative[0])));
        part.insert(QStringLiteral("content"), QDBusVariant(QString::fromLatin1(alternative[1])));
        parts.append(part);
    }
    return parts;
}

template <typename Details, typename DetailsList>
DetailsList makeDetails()
{
    DetailsList list;
    for (int i = 0; i < 100; ++i) {
        Details details;
        details.channel = QDBusObjectPath(QStringLiteral("/org/freedesktop/Telepathy/Connection/benchcm/bench/c0/chan%1").arg(i));
        const QString prefix = QStringLiteral("org.freedesktop.Telepathy.Channel.");
        details.properties.insert(prefix + QStringLiteral("ChannelType"),
                                  QStringLiteral("org.freedesktop.Telepathy.Channel.Type.Text"));
        // The unsigned literal matters: the variant is written with the type it holds, so a plain
        // 1 would travel as a signed D-Bus integer.
        details.properties.insert(prefix + QStringLiteral("TargetHandleType"), 1u);
        details.properties.insert(prefix + QStringLiteral("TargetHandle"), uint(i + 2));
        details.properties.insert(prefix + QStringLiteral("TargetID"), QStringLiteral("contact%1@example.com").arg(i));
        details.properties.insert(prefix + QStringLiteral("Requested"), true);
        details.properties.insert(prefix + QStringLiteral("InitiatorHandle"), 1u);
        details.properties.insert(prefix + QStringLiteral("InitiatorID"), QStringLiteral("self@example.com"));
        list.append(details);
    }
    return list;
}

// Sends `value` as a signal to ourselves and returns the argument as QtDBus
// hands it to a receiver: a QDBusArgument positioned for reading.
class Loopback : public QObject
{
    Q_OBJECT

public:
    QDBusArgument roundTrip(const QVariant& value)
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        const QString path = QStringLiteral("/marshal");
        const QString interface = QStringLiteral("org.vesko.Marshal");
        const QString name = QStringLiteral("Value");
        // Subscribes before sending, or the signal could pass unnoticed. Naming our own unique bus
        // name as the sender keeps out signals from other processes, such as a second benchmark
        // running at the same time.
        bus.connect(bus.baseService(), path, interface, name, this, SLOT(received(QDBusMessage)));
        QDBusMessage signal = QDBusMessage::createSignal(path, interface, name);
        signal << value;
        bus.send(signal);
        QEventLoop loop;
        // Connecting after the send loses nothing, since received() runs only when loop.exec()
        // handles events.
        connect(this, &Loopback::arrived, &loop, &QEventLoop::quit);
        // Bounds the wait to ten seconds. If nothing arrived by then, m_argument is still
        // default-constructed, its signature is empty, and the check below ends the program.
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        loop.exec();
        if (!m_argument.currentSignature().size()) {
            std::fprintf(stderr, "vesko-bench-marshal: the value did not come back over the bus\n");
            std::exit(1);
        }
        return m_argument;
    }

Q_SIGNALS:
    void arrived();

private Q_SLOTS:
    void received(const QDBusMessage& message)
    {
        // value(0) gives an invalid variant for a message without arguments, and the cast then
        // gives an empty argument, which roundTrip() treats like a timeout.
        m_argument = qvariant_cast<QDBusArgument>(message.arguments().value(0));
        Q_EMIT arrived();
    }

private:
    QDBusArgument m_argument;
};

// The state for one run, passed through the loop as a void pointer because the counted function
// has C linkage and cannot be a template.
template <typename List>
struct Work
{
    List value;
    QDBusArgument wire;
    List decoded;
};

template <typename List>
void writeAndRead(void* context)
{
    auto* work = static_cast<Work<List>*>(context);
    QDBusArgument out;
    out << work->value;
    // Reading moves the position of a QDBusArgument, so each pass reads from a copy and work->wire
    // stays at its start for the next one.
    QDBusArgument in(work->wire);
    in >> work->decoded;
}

} // namespace

// Kept out of line and unmangled so that callgrind can count it alone.
extern "C" __attribute__((noinline)) void vesko_bench_marshal_loop(void (*step)(void*), void* context,
                                                                    long iterations)
{
    for (long i = 0; i < iterations; ++i)
        step(context);
}

template <typename List>
int run(const List& value, long iterations)
{
    Work<List> work;
    work.value = value;
    Loopback loopback;
    // The trip over the bus happens before the counted loop and so stays out of the count. It
    // needs the list types registered with QtDBus, which main() does first.
    work.wire = loopback.roundTrip(QVariant::fromValue(value));
    vesko_bench_marshal_loop(&writeAndRead<List>, &work, iterations);
    // Shows that the last pass really decoded something. It compares the number of entries, not
    // their contents.
    if (work.decoded.size() != value.size()) {
        std::fprintf(stderr, "vesko-bench-marshal: read %d entries, wrote %d\n", int(work.decoded.size()),
                     int(value.size()));
        return 1;
    }
    // work.wire was never read from directly, so it still reports the signature of the whole
    // value, aa{sv} for the parts.
    std::printf("MARSHAL %s entries=%d iterations=%ld\n", qPrintable(work.wire.currentSignature()),
                int(value.size()), iterations);
    return 0;
}

// Exits with 2 for a wrong number of arguments, 1 when the value is lost or decodes to the wrong
// size, and 0 otherwise.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: vesko-bench-marshal library|tpqt parts|details ITERATIONS\n");
        return 2;
    }
    Server::registerTypes();
    Tp::registerTypes();
    // Only the exact words "library" and "parts" are tested; any other word selects Telepathy-Qt's
    // types or the details.
    const bool library = std::strcmp(argv[1], "library") == 0;
    const bool parts = std::strcmp(argv[2], "parts") == 0;
    // Text that is not a number becomes 0, so the loop makes no pass, decoded stays empty and
    // run() returns 1.
    const long iterations = std::atol(argv[3]);

    if (parts) {
        if (library)
            return run(makeParts<MessagePart, MessagePartList>(), iterations);
        return run(makeParts<Tp::MessagePart, Tp::MessagePartList>(), iterations);
    }
    if (library)
        return run(makeDetails<ChannelDetails, ChannelDetailsList>(), iterations);
    return run(makeDetails<Tp::ChannelDetails, Tp::ChannelDetailsList>(), iterations);
}

#include "marshal-bench.moc"
