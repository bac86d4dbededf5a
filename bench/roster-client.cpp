// The roster benchmark's client.
//   vesko-bench-roster-client --dest BUS --connection PATH --contacts N --member list|attributes --calls K
//     makes K calls of GetContactListAttributes or GetContactAttributes (all
//     N contacts), both asking for presence and alias, and prints
//     "CALLS K seconds";
//   vesko-bench-roster-client --dest BUS --connection PATH --member ready
//     is a Telepathy-Qt client making the connection's roster ready (contacts
//     with alias and presence) and prints "ROSTER contacts seconds".
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QElapsedTimer>

#include <TelepathyQt/ChannelFactory>
#include <TelepathyQt/Connection>
#include <TelepathyQt/Constants>
#include <TelepathyQt/ContactFactory>
#include <TelepathyQt/ContactManager>
#include <TelepathyQt/Debug>
#include <TelepathyQt/PendingReady>
#include <TelepathyQt/Types>

#include <cstdio>

namespace {

QString option(const QStringList& arguments, const char* name)
{
    const int index = arguments.indexOf(QLatin1String(name));
    return index > 0 ? arguments.value(index + 1) : QString();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Tp::registerTypes();
    Tp::enableWarnings(false);
    const QStringList arguments = app.arguments();
    const QString dest = option(arguments, "--dest");
    const QString path = option(arguments, "--connection");
    const QString member = option(arguments, "--member");
    const QDBusConnection bus = QDBusConnection::sessionBus();
    const QStringList interfaces{TP_QT_IFACE_CONNECTION_INTERFACE_SIMPLE_PRESENCE,
                                 TP_QT_IFACE_CONNECTION_INTERFACE_ALIASING};

    if (member == QLatin1String("ready")) {
        QElapsedTimer timer;
        timer.start();
        const Tp::ConnectionPtr connection = Tp::Connection::create(
            bus, dest, path, Tp::ChannelFactory::create(bus),
            Tp::ContactFactory::create(Tp::Contact::FeatureAlias | Tp::Contact::FeatureSimplePresence));
        Tp::PendingReady* ready = connection->becomeReady(Tp::Connection::FeatureCore | Tp::Connection::FeatureRoster);
        QObject::connect(ready, &Tp::PendingOperation::finished, [&](Tp::PendingOperation* operation) {
            if (operation->isError()) {
                std::fprintf(stderr, "roster not ready: %s\n", qPrintable(operation->errorMessage()));
                app.exit(1);
                return;
            }
            std::printf("ROSTER %d %.3f\n", connection->contactManager()->allKnownContacts().size(),
                        timer.nsecsElapsed() / 1e9);
            app.exit(0);
        });
        return app.exec();
    }

    const int calls = option(arguments, "--calls").toInt();
    const int contacts = option(arguments, "--contacts").toInt();
    QDBusMessage call;
    if (member == QLatin1String("list")) {
        call = QDBusMessage::createMethodCall(dest, path, TP_QT_IFACE_CONNECTION_INTERFACE_CONTACT_LIST,
                                              QStringLiteral("GetContactListAttributes"));
        call << interfaces << false;
    } else {
        Tp::UIntList handles;
        for (int i = 1; i <= contacts; ++i)
            handles << uint(i);
        call = QDBusMessage::createMethodCall(dest, path, TP_QT_IFACE_CONNECTION_INTERFACE_CONTACTS,
                                              QStringLiteral("GetContactAttributes"));
        call << QVariant::fromValue(handles) << interfaces << false;
    }
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < calls; ++i) {
        const QDBusMessage reply = bus.call(call, QDBus::Block, 120000);
        if (reply.type() != QDBusMessage::ReplyMessage) {
            std::fprintf(stderr, "%s failed: %s\n", qPrintable(member), qPrintable(reply.errorMessage()));
            return 1;
        }
    }
    std::printf("CALLS %d %.3f\n", calls, timer.nsecsElapsed() / 1e9);
    return 0;
}
