// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

// The example's presence, aliases, avatars and contact list as Debian's
// clients use them, on the private bus: Mission Control settles the
// presence it is asked for, takes the account's nickname from the self alias
// and hands the account's picture to SetAvatar; a Telepathy-Qt client gets
// the roster with presence, alias, avatar token and groups, changes a group
// and sees a presence change; folks lists the user and the roster.

#include "echo-test-environment.h"
#include "folks-individuals.h"
#include "pending-operations.h"

#include <telepathy-vesko/test/bus-test.h>

#include <QCryptographicHash>
#include <QDBusArgument>
#include <QDBusObjectPath>
#include <QProcess>
#include <QStandardPaths>

#include <TelepathyQt/ChannelFactory>
#include <TelepathyQt/Connection>
#include <TelepathyQt/Constants>
#include <TelepathyQt/Contact>
#include <TelepathyQt/ContactFactory>
#include <TelepathyQt/ContactManager>
#include <TelepathyQt/Debug>
#include <TelepathyQt/PendingReady>
#include <TelepathyQt/Presence>
#include <TelepathyQt/Types>

using namespace VeskoTest;

namespace {

// The tests drive one account from creation to offline over D-Bus, setting things through mc-tool
// or the account manager and reading them back from the account, the connection, Telepathy-Qt and
// folks. initTestCase stores the account's name in m_account, and the later steps build object
// paths or mc-tool arguments from it. Qt Test runs the slots in the order they are declared, and
// that order matters: presenceSettles asks for the connection that the avatar and roster tests
// then address by its fixed name, and folksListsTheRoster expects the message set there.
const QString accountManager = QStringLiteral("org.freedesktop.Telepathy.AccountManager");
const QString ifaceAccount = QStringLiteral("org.freedesktop.Telepathy.Account");
const QString connectionBus = QStringLiteral("org.freedesktop.Telepathy.Connection.veskoecho.echo.dave_40example_2ecom");
const QString connectionPath = QStringLiteral("/org/freedesktop/Telepathy/Connection/veskoecho/echo/dave_40example_2ecom");

// The example's friends: identifier and alias.
const QList<QPair<QString, QString>> friends{{QStringLiteral("alice@echo.example"), QStringLiteral("Alice Echo")},
                                             {QStringLiteral("bob@echo.example"), QStringLiteral("Bob Echo")},
                                             {QStringLiteral("carol@echo.example"), QStringLiteral("Carol Echo")}};
// The groups the example puts its friends in.
const QHash<QString, QStringList> friendGroups{{QStringLiteral("alice@echo.example"), {QStringLiteral("Friends")}},
                                               {QStringLiteral("bob@echo.example"), {QStringLiteral("Friends")}},
                                               {QStringLiteral("carol@echo.example"), {QStringLiteral("Work")}}};

// Runs a program to its end and returns its output, with ok telling whether it finished in time,
// did not crash and exited with 0. A program that cannot be started gives false and empty output.
QByteArray run(const QString& program, const QStringList& arguments, bool* ok, int timeout = 20000)
{
    QProcess process;
    // Error output is merged in because callers print the returned bytes as the failure message.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    *ok = process.waitForFinished(timeout) && process.exitStatus() == QProcess::NormalExit
        && process.exitCode() == 0;
    // Still running here means the timeout passed. The process is killed and waited for, so that
    // it is not running when the QProcess is destroyed at the end of the function.
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished();
    }
    return process.readAll();
}

} // namespace

// Each slot builds on the state its predecessors left on the bus, so a slot run alone or moved may
// find no connection, no message or no nickname.
class TestEchoRoster : public BusTest
{
    Q_OBJECT

    QString m_account;

    // m_account holds the name without the common prefix, the form handed back to mc-tool as an
    // argument; D-Bus calls need the full object path made here.
    QString accountPath() const { return QStringLiteral("/org/freedesktop/Telepathy/Account/") + m_account; }

    // The reply to a property read carries the value inside a D-Bus variant, which is unwrapped
    // here. A reply without arguments yields an invalid QVariant, which reads as an empty string
    // or false in the callers, so a wait on false alone would not prove that the property was
    // read.
    QVariant accountProperty(const QString& interface, const char* name) const
    {
        return getProperty(accountManager, accountPath(), interface, QLatin1String(name))
            .arguments().value(0).value<QDBusVariant>().variant();
    }

    Tp::SimplePresence currentPresence() const
    {
        // The presence is a D-Bus structure of type, status and message, so it needs qdbus_cast to
        // be demarshalled into the Telepathy-Qt type.
        return qdbus_cast<Tp::SimplePresence>(accountProperty(ifaceAccount, "CurrentPresence"));
    }

    // Asks the connection itself, not the account, for the avatar token of its own user: first the
    // self handle, then the tokens known for that handle. A handle absent from the reply gives
    // "none", which can't equal a hexadecimal hash and is distinct from the empty token.
    QString selfToken()
    {
        const QDBusMessage self = call(connectionBus, connectionPath, TP_QT_IFACE_CONNECTION,
                                       QStringLiteral("GetSelfHandle"));
        const uint handle = self.arguments().value(0).toUInt();
        const QDBusMessage tokens =
            call(connectionBus, connectionPath, TP_QT_IFACE_CONNECTION_INTERFACE_AVATARS,
                 QStringLiteral("GetKnownAvatarTokens"), {QVariant::fromValue(Tp::UIntList{handle})});
        return qdbus_cast<Tp::AvatarTokenMap>(tokens.arguments().value(0)).value(handle, QStringLiteral("none"));
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The Telepathy types must be registered with the D-Bus type system before values such as
        // UIntList or Avatar are sent or presences are read.
        Tp::registerTypes();
        Tp::enableWarnings(false);
        QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("mc-tool")).isEmpty(),
                 "mc-tool is missing (Debian package telepathy-mission-control-5)");
        bool ok = false;
        const QByteArray added = run(QStringLiteral("mc-tool"),
                                     {QStringLiteral("add"), QStringLiteral("veskoecho/echo"), QStringLiteral("Echo"),
                                      QStringLiteral("string:account=dave@example.com")},
                                     &ok);
        QVERIFY2(ok, added.constData());
        // The account's name is the last space-separated word of the output. Trimming comes first,
        // as a trailing newline would otherwise stay in the name and spoil the object path.
        m_account = QString::fromUtf8(added).trimmed().section(QLatin1Char(' '), -1);
        const QByteArray enabled = run(QStringLiteral("mc-tool"), {QStringLiteral("enable"), m_account}, &ok);
        QVERIFY2(ok, enabled.constData());
    }

    // Asked before the connection exists, the presence with its message is
    // what the account ends up with, and it stays there.
    void presenceSettles()
    {
        bool ok = false;
        const QByteArray requested = run(QStringLiteral("mc-tool"),
                                         {QStringLiteral("request"), m_account, QStringLiteral("available"),
                                          QStringLiteral("hello world")},
                                         &ok);
        QVERIFY2(ok, requested.constData());
        // Both conditions are needed: the message shows that the request arrived in the current
        // presence, and ChangingPresence being false shows that the account is no longer on its
        // way to another one.
        QVERIFY2(waitFor([this]() {
                     return currentPresence().statusMessage == QLatin1String("hello world")
                         && !accountProperty(ifaceAccount, "ChangingPresence").toBool();
                 }, 20000),
                 qPrintable(currentPresence().status + QLatin1Char('/') + currentPresence().statusMessage));
        // The values are read again after a second, so that a presence which is reached and then
        // replaced fails the comparisons below.
        spin(1000);
        const Tp::SimplePresence settled = currentPresence();
        QCOMPARE(settled.type, uint(Tp::ConnectionPresenceTypeAvailable));
        QCOMPARE(settled.status, QStringLiteral("available"));
        QCOMPARE(settled.statusMessage, QStringLiteral("hello world"));
        QCOMPARE(accountProperty(ifaceAccount, "ChangingPresence").toBool(), false);
        QVERIFY(hasOwner(connectionBus));
    }

    // The example calls its user by the name part of the account.
    void nicknameFromSelfAlias()
    {
        QVERIFY(waitFor([this]() { return accountProperty(ifaceAccount, "Nickname").toString() == QLatin1String("dave"); }));
    }

    // A picture given to the account goes to the connection's SetAvatar,
    // whose token is the SHA-1 of the data.
    void avatarReachesSetAvatar()
    {
        // The length is given explicitly: 8 signature bytes, 15 characters of text and the
        // literal's closing NUL make 24, and all of them are hashed and sent. A changed text needs
        // a changed length, as a larger one would read past the literal.
        const QByteArray picture("\x89PNG\r\n\x1a\n dave's picture", 24);
        const QString token = QString::fromLatin1(QCryptographicHash::hash(picture, QCryptographicHash::Sha1).toHex());
        QDBusMessage set = QDBusMessage::createMethodCall(accountManager, accountPath(),
                                                          QStringLiteral("org.freedesktop.DBus.Properties"),
                                                          QStringLiteral("Set"));
        // Set takes its value as a D-Bus variant, hence the QDBusVariant around the picture;
        // without it the structure would be sent bare and the signature would not match.
        set << QStringLiteral("org.freedesktop.Telepathy.Account.Interface.Avatar") << QStringLiteral("Avatar")
            << QVariant::fromValue(QDBusVariant(QVariant::fromValue(Tp::Avatar{picture, QStringLiteral("image/png")})));
        const QDBusMessage reply = call(set);
        QVERIFY2(reply.type() == QDBusMessage::ReplyMessage, qPrintable(reply.errorMessage()));
        // The reply only covers setting the property on the account. The connection's own token is
        // polled until it equals the hash of the bytes sent, which shows that the picture got
        // there whole.
        QVERIFY2(waitFor([this, &token]() { return selfToken() == token; }), qPrintable(selfToken()));
    }

    // Telepathy-Qt's roster: every friend with presence, alias, a known
    // avatar token (Alice's that of her picture) and its groups (which a
    // contact list shows it under), a group added through Telepathy-Qt, and
    // Carol's comings and goings as presenceChanged.
    void telepathyQtRoster()
    {
        const QDBusConnection bus = QDBusConnection::sessionBus();
        // The contact factory names the features that contacts are built with, so alias, avatar
        // token and presence can be read below without upgrading each contact first.
        const Tp::ConnectionPtr connection = Tp::Connection::create(
            bus, connectionBus, connectionPath, Tp::ChannelFactory::create(bus),
            Tp::ContactFactory::create(Tp::Contact::FeatureAlias | Tp::Contact::FeatureAvatarToken
                                       | Tp::Contact::FeatureSimplePresence));
        QString error;
        QVERIFY2(finishes(connection->becomeReady(Tp::Connection::FeatureCore | Tp::Connection::FeatureRoster
                                                  | Tp::Connection::FeatureRosterGroups),
                          &error),
                 qPrintable(error));
        QCOMPARE(connection->contactManager()->state(), Tp::ContactListStateSuccess);

        QHash<QString, Tp::ContactPtr> roster;
        for (const Tp::ContactPtr& contact : connection->contactManager()->allKnownContacts())
            roster.insert(contact->id(), contact);
        for (const auto& person : friends) {
            const Tp::ContactPtr contact = roster.value(person.first);
            // QVERIFY2 leaves the function on failure, so a friend missing from the roster is
            // reported by identifier and the null pointer is not used below.
            QVERIFY2(contact, qPrintable(person.first));
            QCOMPARE(contact->alias(), person.second);
            // Either presence is accepted, because the example changes presences while the test
            // runs.
            QVERIFY(contact->presence().type() == Tp::ConnectionPresenceTypeAvailable
                    || contact->presence().type() == Tp::ConnectionPresenceTypeAway);
            QCOMPARE(contact->subscriptionState(), Tp::Contact::PresenceStateYes);
            // Known does not mean that there is a picture: Bob passes here too, though his token
            // is checked to be empty further down.
            QVERIFY(contact->isAvatarTokenKnown());
            // Groups come in no promised order, so they are sorted before being compared with the
            // expected list.
            QStringList groups = contact->groups();
            groups.sort();
            QCOMPARE(groups, friendGroups.value(person.first));
        }
        QStringList allGroups = connection->contactManager()->allKnownGroups();
        allGroups.sort();
        // The comparison is exact, so it has to come before Pals is added below.
        QCOMPARE(allGroups, (QStringList{QStringLiteral("Friends"), QStringLiteral("Work")}));

        const Tp::ContactPtr bob = roster.value(QStringLiteral("bob@echo.example"));
        QVERIFY2(finishes(bob->addToGroup(QStringLiteral("Pals")), &error), qPrintable(error));
        // The finished request and the updated contact are separate events, so the group is waited
        // for rather than checked at once. The same holds after the removal.
        QVERIFY(waitFor([&bob]() { return bob->groups().contains(QLatin1String("Pals")); }));
        // Adding a group must leave the earlier ones in place; removing Pals again then brings Bob
        // back to Friends alone.
        QVERIFY(bob->groups().contains(QLatin1String("Friends")));
        QVERIFY(connection->contactManager()->allKnownGroups().contains(QLatin1String("Pals")));
        QVERIFY2(finishes(bob->removeFromGroup(QStringLiteral("Pals")), &error), qPrintable(error));
        QVERIFY(waitFor([&bob]() { return !bob->groups().contains(QLatin1String("Pals")); }));
        QCOMPARE(bob->groups(), QStringList{QStringLiteral("Friends")});
        // A SHA-1 hash has 20 bytes, which make 40 hexadecimal digits.
        QCOMPARE(roster.value(QStringLiteral("alice@echo.example"))->avatarToken().size(), 40);
        QCOMPARE(roster.value(QStringLiteral("bob@echo.example"))->avatarToken(), QString());

        const Tp::ContactPtr carol = roster.value(QStringLiteral("carol@echo.example"));
        // The presence is noted just before the signal is connected, so the first recorded change
        // can be compared with the state it replaced. The test relies on the example changing
        // Carol's presence within the ten seconds waited for.
        const Tp::ConnectionPresenceType before = carol->presence().type();
        QList<Tp::ConnectionPresenceType> changes;
        connect(carol.data(), &Tp::Contact::presenceChanged,
                [&changes](const Tp::Presence& presence) { changes << presence.type(); });
        QVERIFY(waitFor([&changes]() { return !changes.isEmpty(); }, 10000));
        QVERIFY(changes.first() != before);
    }

    // folks: the user, with the presence asked for, and each friend as an
    // individual with its presence.
    void folksListsTheRoster()
    {
        if (!FolksIndividuals::telepathyBackendInstalled())
            QSKIP("folks' Telepathy backend is missing (Debian package libfolks-telepathy26)");
        FolksIndividuals folks;
        QVERIFY2(folks.load(), qPrintable(folks.output()));
        const QString self = folks.find(QStringLiteral("is-user TRUE"));
        QVERIFY2(self.contains(QLatin1String("presence-message hello world")), qPrintable(folks.output()));
        QVERIFY2(self.contains(QLatin1String("alias dave ")), qPrintable(self));
        for (const auto& person : friends) {
            const QString individual = folks.find(QStringLiteral("alias ") + person.second);
            QVERIFY2(!individual.isEmpty(), qPrintable(person.first + QLatin1Char('\n') + folks.output()));
            QVERIFY2(individual.contains(QLatin1String("presence-type FOLKS_PRESENCE_TYPE_AVAILABLE"))
                         || individual.contains(QLatin1String("presence-type FOLKS_PRESENCE_TYPE_AWAY")),
                     qPrintable(individual));
            // The individual was found by alias, so this also ties it to the right identifier.
            QVERIFY2(individual.contains(person.first), qPrintable(individual));
        }
    }

    // Qt Test calls this even when initTestCase failed, so the account's name may still be empty
    // and there is then nothing to take offline.
    void cleanupTestCase()
    {
        bool ok = false;
        if (!m_account.isEmpty())
            run(QStringLiteral("mc-tool"), {QStringLiteral("request"), m_account, QStringLiteral("offline")}, &ok);
        // Waits up to ten seconds for the connection to give up its bus name, so that it is gone
        // before the test ends; it returns at once if the name has no owner.
        waitFor([]() { return !hasOwner(connectionBus); }, 10000);
    }
};

ECHO_TEST_MAIN(TestEchoRoster)

#include "tst-echo-roster.moc"
