// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

// The roster benchmark's client.
//   vesko-bench-roster-client --dest BUS --connection PATH --contacts N --member list|attributes --calls K
//     makes K calls of GetContactListAttributes or GetContactAttributes (all
//     N contacts), both asking for presence and alias, checks every contact
//     of the last answer against the roster all servers serve, and prints
//     "CALLS K seconds" (on a wrong answer it says what is wrong and exits 1);
//   vesko-bench-roster-client --dest BUS --connection PATH --member ready
//     is a Telepathy-Qt client making the connection's roster ready (contacts
//     with alias and presence) and prints "ROSTER contacts seconds".
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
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

// What is wrong with @p reply, the answer for contacts 1..@p contacts with
// presence and alias (and the list's states where @p onList); empty when
// nothing is. The servers' roster: contact i is "contact<i>@bench.example"
// with the alias "Contact <i>", away with the message "out" where i is a
// multiple of 3 and available otherwise, on the list both ways.
QString replyProblem(const QDBusMessage& reply, int contacts, bool onList)
{
    const QString connection = TP_QT_IFACE_CONNECTION;
    const QString presenceName = TP_QT_IFACE_CONNECTION_INTERFACE_SIMPLE_PRESENCE + QLatin1String("/presence");
    const QString aliasName = TP_QT_IFACE_CONNECTION_INTERFACE_ALIASING + QLatin1String("/alias");
    const QString list = TP_QT_IFACE_CONNECTION_INTERFACE_CONTACT_LIST;
    const Tp::ContactAttributesMap map = qdbus_cast<Tp::ContactAttributesMap>(reply.arguments().value(0));
    if (map.size() != contacts)
        return QStringLiteral("%1 contacts, not %2").arg(map.size()).arg(contacts);
    for (uint handle = 1; handle <= uint(contacts); ++handle) {
        const auto found = map.constFind(handle);
        if (found == map.constEnd())
            return QStringLiteral("no contact %1").arg(handle);
        const QVariantMap& attributes = *found;
        const Tp::SimplePresence presence = qdbus_cast<Tp::SimplePresence>(attributes.value(presenceName));
        const bool away = handle % 3 == 0;
        const bool right =
            attributes.size() == (onList ? 5 : 3)
            && attributes.value(connection + QLatin1String("/contact-id"))
                   == QStringLiteral("contact%1@bench.example").arg(handle)
            && attributes.value(aliasName) == QStringLiteral("Contact %1").arg(handle)
            && presence.type == uint(away ? Tp::ConnectionPresenceTypeAway : Tp::ConnectionPresenceTypeAvailable)
            && presence.status == (away ? QStringLiteral("away") : QStringLiteral("available"))
            && presence.statusMessage == (away ? QStringLiteral("out") : QString())
            && (!onList
                || (attributes.value(list + QLatin1String("/subscribe")) == uint(Tp::SubscriptionStateYes)
                    && attributes.value(list + QLatin1String("/publish")) == uint(Tp::SubscriptionStateYes)));
        if (!right)
            return QStringLiteral("contact %1 has the wrong attributes (%2 of them)")
                .arg(handle)
                .arg(attributes.size());
    }
    return QString();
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
    QDBusMessage reply;
    for (int i = 0; i < calls; ++i) {
        reply = bus.call(call, QDBus::Block, 120000);
        if (reply.type() != QDBusMessage::ReplyMessage) {
            std::fprintf(stderr, "%s failed: %s\n", qPrintable(member), qPrintable(reply.errorMessage()));
            return 1;
        }
    }
    const double seconds = timer.nsecsElapsed() / 1e9;
    if (calls > 0) {
        const QString problem = replyProblem(reply, contacts, member == QLatin1String("list"));
        if (!problem.isEmpty()) {
            std::fprintf(stderr, "%s: wrong answer from %s: %s\n", qPrintable(member), qPrintable(dest),
                         qPrintable(problem));
            return 1;
        }
    }
    std::printf("CALLS %d %.3f\n", calls, seconds);
    return 0;
}
