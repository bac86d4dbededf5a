// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

// telepathy-vesko-check against connection managers with one known fault
// each: the checker must name that fault, and only that one, and leave no
// connection behind.

#include "irc-server.h"
#include "room-manager.h"
#include "scripted-manager.h"

#include <telepathy-vesko/server/register-types.h>
#include <telepathy-vesko/test/bus-test.h>
#include <telepathy-vesko/test/manager-activation.h>
#include <telepathy-vesko/test/test-main.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <csignal>

using namespace VeskoTest;

namespace {

struct Outcome
{
    bool finished = false;
    int exitCode = -1;
    QMap<QString, QString> statuses; // check id -> PASS/WARN/FAIL/SKIP
    QMap<QString, QString> messages; // check id -> its message
    QByteArray output;

    QStringList withStatus(const QString& status) const
    {
        QStringList ids;
        for (auto it = statuses.cbegin(); it != statuses.cend(); ++it) {
            if (it.value() == status)
                ids << it.key();
        }
        return ids;
    }
};

// Runs the checker on this test's private bus, serving the managers of this
// process meanwhile.
Outcome runChecker(const QStringList& arguments, const QString& dataFolder)
{
    QProcess checker;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (!dataFolder.isEmpty()) {
        environment.insert(QStringLiteral("XDG_DATA_HOME"), dataFolder + QLatin1String("/home"));
        environment.insert(QStringLiteral("XDG_DATA_DIRS"), dataFolder);
    }
    checker.setProcessEnvironment(environment);
    checker.start(QStringLiteral(VESKO_CHECK_BINARY), QStringList{QStringLiteral("--json")} + arguments);
    Outcome outcome;
    outcome.finished = BusTest::waitFor([&checker] { return checker.state() == QProcess::NotRunning; }, 60000);
    if (!outcome.finished) {
        checker.kill();
        checker.waitForFinished();
    }
    outcome.exitCode = checker.exitCode();
    outcome.output = checker.readAllStandardOutput();
    const QJsonArray checks = QJsonDocument::fromJson(outcome.output).object().value(QStringLiteral("checks")).toArray();
    for (const QJsonValue& check : checks) {
        const QJsonObject entry = check.toObject();
        outcome.statuses.insert(entry.value(QStringLiteral("id")).toString(), entry.value(QStringLiteral("status")).toString());
        outcome.messages.insert(entry.value(QStringLiteral("id")).toString(), entry.value(QStringLiteral("message")).toString());
    }
    if (outcome.statuses.isEmpty())
        qWarning().noquote() << outcome.output << checker.readAllStandardError();
    return outcome;
}

// How a manager started by activation for endsWhatItStarted() misbehaves;
// the child writes its process id to <folder>/<kind>.pid.
const QString stubborn = QStringLiteral("stubborn"); // serves its name, ignores SIGTERM
const QString nameless = QStringLiteral("nameless"); // never takes its name
const QString hidden = QStringLiteral("hidden");     // nameless, and started without the bus's environment

QString pidFile(const QString& folder, const QString& kind)
{
    return folder + QLatin1Char('/') + kind + QLatin1String(".pid");
}

// A manager started by the bus from the .service file that
// endsWhatItStarted() writes: "<kind> <name> <folder>".
int childMain(const QString& mode)
{
    const QStringList words = mode.split(QLatin1Char(' '));
    if (words.size() != 3)
        return 2;
    const QString &kind = words.at(0), &name = words.at(1), &folder = words.at(2);
    QFile pid(pidFile(folder, kind));
    if (!pid.open(QIODevice::WriteOnly) || pid.write(QByteArray::number(QCoreApplication::applicationPid())) <= 0)
        return 3;
    pid.close();
    ScriptedManager manager(name, ScriptedManager::NoFault, folder);
    if (kind == stubborn) {
        std::signal(SIGTERM, SIG_IGN);
        if (!manager.start())
            return 4;
    }
    return QCoreApplication::exec();
}

bool isRunning(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = stat.readAll();
    const int end = text.lastIndexOf(')');
    return end > 0 && end + 2 < text.size() && text.at(end + 2) != 'Z';
}

} // namespace

class TestChecker : public BusTest
{
    Q_OBJECT

    IrcServer m_ircServer; // started for the first IRC manager

private Q_SLOTS:
    void brokenManagers_data();
    void brokenManagers();
    void rooms_data();
    void rooms();
    void examples_data();
    void examples();
    void ircManagers_data();
    void ircManagers();
    void endsWhatItStarted_data();
    void endsWhatItStarted();
    void authentication_data();
    void authentication();
};

void TestChecker::brokenManagers_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("fault");
    QTest::addColumn<QString>("check");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QStringList>("failures"); // every check that must FAIL, sorted

    const QString pass = QStringLiteral("PASS");
    const QString warn = QStringLiteral("WARN");
    const QString fail = QStringLiteral("FAIL");
    QTest::newRow("sound") << "scriptedsound" << int(ScriptedManager::NoFault) << "messages.message-sent" << pass
                           << QStringList();
    QTest::newRow("contact-id missing") << "scriptedid" << int(ScriptedManager::NoContactId) << "contacts.contact-id"
                                        << fail << QStringList{QStringLiteral("contacts.contact-id")};
    QTest::newRow("no StatusChanged on Connect")
        << "scriptedstatus" << int(ScriptedManager::NoStatusChanged) << "connection.status-changed" << fail
        << QStringList{QStringLiteral("connection.status-changed")};
    QTest::newRow("double reply") << "scripteddouble" << int(ScriptedManager::DoubleReply) << "replies.exactly-once"
                                  << fail << QStringList{QStringLiteral("replies.exactly-once")};
    QTest::newRow("invalid error name") << "scriptederror" << int(ScriptedManager::InvalidErrorName)
                                        << "replies.error-names" << fail
                                        << QStringList{QStringLiteral("replies.error-names")};
    QTest::newRow(".manager file differs") << "scriptedfile" << int(ScriptedManager::ManagerFileDiffers)
                                           << "manager-file.matches" << fail
                                           << QStringList{QStringLiteral("manager-file.matches")};
    QTest::newRow("name with _") << "scripted_name" << int(ScriptedManager::NoFault) << "manager.name" << warn
                                 << QStringList();
    QTest::newRow("Protocols differs from the Protocol object")
        << "scriptedprotocols" << int(ScriptedManager::ProtocolsDiffer) << "protocols.objects" << fail
        << QStringList{QStringLiteral("protocols.objects")};
    QTest::newRow("a secret in a debug message") << "scripteddebug" << int(ScriptedManager::DebugLeaksSecret)
                                                 << "debug.secrets" << fail
                                                 << QStringList{QStringLiteral("debug.secrets")};
    QTest::newRow("RequestConnection never answered")
        << "scriptedsilent" << int(ScriptedManager::NeverAnswers) << "connection.request" << fail
        << QStringList{QStringLiteral("connection.request"), QStringLiteral("replies.answered")};
    QTest::newRow(".manager file of 200 000 bogus parameters")
        << "scriptedbogus" << int(ScriptedManager::BogusParameters) << "manager-file.matches" << fail
        << QStringList{QStringLiteral("manager-file.matches")};
}

void TestChecker::brokenManagers()
{
    QFETCH(QString, name);
    QFETCH(int, fault);
    QFETCH(QString, check);
    QFETCH(QString, status);
    QFETCH(QStringList, failures);

    QTemporaryDir data;
    QVERIFY(data.isValid());
    ScriptedManager manager(name, ScriptedManager::Fault(fault), data.path());
    QVERIFY(manager.start());

    const Outcome outcome = runChecker({name, QStringLiteral("--param"), QStringLiteral("account=me@talk"),
                                        QStringLiteral("--param"), QStringLiteral("password=s3cret-pass"),
                                        QStringLiteral("--target"), QStringLiteral("friend@talk"),
                                        QStringLiteral("--timeout"), QStringLiteral("2000"),
                                        QStringLiteral("--connect-timeout"), QStringLiteral("1000")},
                                       data.path());
    QVERIFY(outcome.finished);
    QVERIFY2(outcome.statuses.value(check) == status, outcome.output.constData());
    QCOMPARE(outcome.withStatus(QStringLiteral("FAIL")), failures);
    QCOMPARE(outcome.exitCode, failures.isEmpty() ? 0 : 1);
    if (status == QLatin1String("PASS"))
        QCOMPARE(outcome.withStatus(QStringLiteral("WARN")), QStringList());
    // One check, one line that a reader can take in.
    for (const QString& message : outcome.messages)
        QVERIFY2(message.size() < 1500, qPrintable(message.left(200)));
    // What the checker opened, it closed.
    QVERIFY(!manager.connectionOnBus());
}

// A room on the library's base classes, sound or with one fault of its
// integrator, checked with --room; the chat goes to a contact of the list,
// never to the user.
void TestChecker::rooms_data()
{
    QTest::addColumn<int>("fault");
    QTest::addColumn<QString>("check");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QStringList>("failures"); // every check that must FAIL, sorted

    QTest::newRow("sound") << int(RoomManager::NoFault) << "room.leave" << "PASS" << QStringList();
    QTest::newRow("the user not among the members")
        << int(RoomManager::UserNotMember) << "room.self-member" << "FAIL"
        << QStringList{QStringLiteral("room.self-member")};
    QTest::newRow("no subject") << int(RoomManager::NoSubject) << "room.subject" << "WARN" << QStringList();
}

void TestChecker::rooms()
{
    QFETCH(int, fault);
    QFETCH(QString, check);
    QFETCH(QString, status);
    QFETCH(QStringList, failures);

    // The library's adaptors carry Telepathy-Qt's types and its own records.
    Tp::registerTypes();
    Server::registerTypes();
    QTemporaryDir data;
    QVERIFY(data.isValid());
    const QString name = QStringLiteral("roomcm%1").arg(fault);
    RoomManager manager(name, RoomManager::Fault(fault), data.path());
    manager.startService();
    QVERIFY(manager.isPublished());
    const Outcome outcome = runChecker({name, QStringLiteral("--param"), QStringLiteral("account=me"),
                                        QStringLiteral("--room"), QStringLiteral("#lounge")},
                                       data.path());
    QVERIFY(outcome.finished);
    QVERIFY2(outcome.statuses.value(check) == status, outcome.output.constData());
    QCOMPARE(outcome.withStatus(QStringLiteral("FAIL")), failures);
    if (!fault) {
        for (const char* room : {"room.join", "room.room-name", "room.group-flags", "room.member-identifiers",
                                 "room.members", "room.message-out", "room.message-in", "room.subject",
                                 "room.subject-set"})
            QVERIFY2(outcome.statuses.value(QLatin1String(room)) == QLatin1String("PASS"), room);
        QVERIFY(outcome.messages.value(QStringLiteral("room.message-in")).contains(QLatin1String("host")));
    }
    // Without --target, the chat is with the contact list's one contact.
    QCOMPARE(manager.chats, QStringList{QStringLiteral("host")});
}

// The connection managers this project ships pass, whether the checker
// starts them by activation (and then ends them) or finds them running
// (and then leaves them running).
void TestChecker::examples_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("startedByTest");
    QTest::addColumn<QStringList>("parameters");
    QTest::addColumn<bool>("chats");

    const QStringList alice{QStringLiteral("--param"), QStringLiteral("account=alice@example.com")};
    QTest::newRow("echo, activated by the checker, with a room")
        << "veskoecho" << false << alice + QStringList{QStringLiteral("--room"), QStringLiteral("#lobby")} << true;
    QTest::newRow("minimal, running already") << "veskominimal" << true << alice << true;
    QTest::newRow("duo, two protocols") << "veskoduo" << false
                                        << alice + QStringList{QStringLiteral("--param"), QStringLiteral("password=duo-secret")}
                                        << false;
}

// Each example's .manager file, written from its definitions, says what
// its Protocols property, its Protocol objects and GetParameters say.
void TestChecker::examples()
{
#ifdef VESKO_NO_EXAMPLES
    QSKIP("the examples are not built");
#endif
    QFETCH(QString, name);
    QFETCH(bool, startedByTest);
    QFETCH(QStringList, parameters);
    QFETCH(bool, chats);

    ManagerActivation manager(name);
    QVERIFY(!hasOwner(manager.busName()));
    if (startedByTest)
        QVERIFY(manager.start());
    const Outcome outcome = runChecker(QStringList{name} + parameters, QString());
    QVERIFY(outcome.finished);
    QVERIFY2(outcome.withStatus(QStringLiteral("FAIL")).isEmpty(), outcome.output.constData());
    for (const char* check : {"protocols.property", "protocols.objects", "protocols.identify-account",
                              "manager-file.matches", "manager-file.protocols", "manager-file.complete",
                              "debug.messages"})
        QVERIFY2(outcome.statuses.value(QLatin1String(check)) == QLatin1String("PASS"), check);
    if (chats)
        QCOMPARE(outcome.statuses.value(QStringLiteral("messages.message-sent")), QStringLiteral("PASS"));
    else
        QCOMPARE(outcome.statuses.value(QStringLiteral("debug.secrets")), QStringLiteral("PASS"));
    if (name == QLatin1String("veskoecho"))
        QCOMPARE(outcome.statuses.value(QStringLiteral("room.leave")), QStringLiteral("PASS"));
    QCOMPARE(outcome.exitCode, 0);
    QCOMPARE(hasOwner(manager.busName()), startedByTest);
    QVERIFY(manager.stop());
}

// The IRC example and the reference IRC manager, telepathy-idle, on an IRC
// server of the test's own.
void TestChecker::ircManagers_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("veskoirc") << "veskoirc";
    QTest::newRow("telepathy-idle") << "idle";
}

void TestChecker::ircManagers()
{
#ifdef VESKO_NO_EXAMPLES
    QSKIP("the examples are not built");
#endif
    QFETCH(QString, name);
    IrcServer& server = m_ircServer;
    QString error;
    QVERIFY2(IrcServer::missingServer().isEmpty(), qPrintable(IrcServer::missingServer()));
    QVERIFY2(server.start(&error), qPrintable(error));
    QStringList arguments{name, QStringLiteral("--param"), QStringLiteral("account=checker"),
                          QStringLiteral("--param"), QStringLiteral("server=") + server.host(),
                          QStringLiteral("--param"), QStringLiteral("port=%1").arg(server.port()),
                          QStringLiteral("--target"), QStringLiteral("peer")};
    // telepathy-idle paces what it sends to the server (two seconds a line):
    // its room checks, which pass, would take a quarter of a minute.
    const bool room = name == QLatin1String("veskoirc");
    if (room)
        arguments << QStringLiteral("--room") << QStringLiteral("#checker");
    const Outcome outcome = runChecker(arguments, QString());
    QVERIFY(outcome.finished);
    QVERIFY2(outcome.withStatus(QStringLiteral("FAIL")).isEmpty(), outcome.output.constData());
    QCOMPARE(outcome.statuses.value(QStringLiteral("messages.send")), QStringLiteral("PASS"));
    // telepathy-idle's own .manager file leaves out its names and channel
    // classes (a warning); it contradicts nothing.
    QCOMPARE(outcome.statuses.value(QStringLiteral("protocols.objects")), QStringLiteral("PASS"));
    QCOMPARE(outcome.statuses.value(QStringLiteral("manager-file.protocols")), QStringLiteral("PASS"));
    if (room) {
        for (const char* check : {"room.members", "room.subject-set", "room.leave"})
            QVERIFY2(outcome.statuses.value(QLatin1String(check)) == QLatin1String("PASS"), check);
    }
    QCOMPARE(outcome.exitCode, 0);
}

// A manager the checker had the bus start does not outlive the check:
// SIGTERM, then SIGKILL for one that ignores it, and one that never takes its
// name is found by what the bus started. Where the checker cannot tell the
// process, its report says so.
void TestChecker::endsWhatItStarted_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("status");   // of manager.stopped
    QTest::addColumn<QString>("saying");   // in its message
    QTest::addColumn<bool>("endedByCheck");

    QTest::newRow("ignores SIGTERM") << stubborn << "WARN" << "killed" << true;
    QTest::newRow("never takes its name") << nameless << "PASS" << "ended on SIGTERM" << true;
    QTest::newRow("cannot be told") << hidden << "WARN" << "end it yourself" << false;
}

void TestChecker::endsWhatItStarted()
{
    QFETCH(QString, kind);
    QFETCH(QString, status);
    QFETCH(QString, saying);
    QFETCH(bool, endedByCheck);

    const QString folder = QStringLiteral(VESKO_ACTIVATION_DIR);
    const QString name = QLatin1String("scriptedstarted") + kind;
    const QString busName = QLatin1String("org.freedesktop.Telepathy.ConnectionManager.") + name;
    QVERIFY(QDir().mkpath(folder + QLatin1String("/dbus-1/services")));
    QFile::remove(pidFile(folder, kind));
    // The child needs this bus; "hidden" is started without the variables
    // the bus gives the programs it starts.
    const QByteArray address = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    QFile service(folder + QLatin1String("/dbus-1/services/") + busName + QLatin1String(".service"));
    QVERIFY(service.open(QIODevice::WriteOnly | QIODevice::Truncate));
    service.write("[D-BUS Service]\nName=" + busName.toUtf8() + "\nExec=/usr/bin/env " + (kind == hidden ? "-i " : "")
                  + "VESKO_TEST_CHILD=\"" + QStringList{kind, name, folder}.join(QLatin1Char(' ')).toUtf8()
                  + "\" DBUS_SESSION_BUS_ADDRESS=" + address + " VESKO_TEST_PRIVATE_BUS=" + address + ' '
                  + QFile::encodeName(QCoreApplication::applicationFilePath()) + '\n');
    service.close();
    call(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
         QStringLiteral("org.freedesktop.DBus"), QStringLiteral("ReloadConfig"));

    const Outcome outcome = runChecker({name, QStringLiteral("--param"), QStringLiteral("account=me@talk"),
                                        QStringLiteral("--param"), QStringLiteral("password=s3cret-pass"),
                                        QStringLiteral("--timeout"), QStringLiteral("1000"),
                                        QStringLiteral("--connect-timeout"), QStringLiteral("1000")},
                                       folder);
    QVERIFY(outcome.finished);
    QFile pid(pidFile(folder, kind));
    QVERIFY2(pid.open(QIODevice::ReadOnly), "the bus did not start the manager");
    const qint64 process = pid.readAll().toLongLong();
    QVERIFY(process > 0);
    // A process the checker ended may take a moment to be reaped; one it
    // left must still run.
    const bool ended = endedByCheck ? waitFor([process] { return !isRunning(process); }, 3000) : !isRunning(process);
    if (!ended)
        ::kill(pid_t(process), SIGKILL);
    const QString message = outcome.messages.value(QStringLiteral("manager.stopped"));
    QVERIFY2(outcome.statuses.value(QStringLiteral("manager.stopped")) == status, qPrintable(message));
    QVERIFY2(message.contains(saying), qPrintable(message));
    QCOMPARE(ended, endedByCheck);
}

using CheckStatuses = QMap<QString, QString>;

// --password on the minimal example, which asks for one with
// password-prompt: the checker answers the prompt as a handler, reports each
// step, and never prints the password.
void TestChecker::authentication_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<CheckStatuses>("expected"); // check id -> status
    QTest::addColumn<int>("exitCode");

    const QString prompt = QStringLiteral("password-prompt=true");
    const QString pass = QStringLiteral("PASS");
    QTest::newRow("right password")
        << QStringList{"--param", prompt, "--password", "Sesame-5e1f"}
        << CheckStatuses{{"auth.channel", pass}, {"auth.start", pass}, {"auth.server", pass},
                                  {"auth.succeeded", pass}, {"auth.close", pass}, {"auth.secret", pass},
                                  {"connection.connected", pass}}
        << 0;
    QTest::newRow("wrong password")
        << QStringList{"--param", prompt, "--password", "wrong-77c0"}
        << CheckStatuses{{"auth.server", "FAIL"}, {"auth.secret", pass}, {"connection.connected", "WARN"}}
        << 1;
    QTest::newRow("prompt without --password")
        << QStringList{"--param", prompt} << CheckStatuses{{"auth.channel", pass}, {"auth.password", "WARN"}}
        << 0;
    QTest::newRow("--password, no prompt")
        << QStringList{"--password", "Sesame-5e1f"}
        << CheckStatuses{{"auth.channel", "WARN"}, {"connection.connected", pass}} << 0;
}

void TestChecker::authentication()
{
#ifdef VESKO_NO_EXAMPLES
    QSKIP("the examples are not built");
#endif
    QFETCH(QStringList, arguments);
    QFETCH(CheckStatuses, expected);
    QFETCH(int, exitCode);

    const Outcome outcome = runChecker(
        QStringList{QStringLiteral("veskominimal"), QStringLiteral("--param"), QStringLiteral("account=auth@example.com")}
            + arguments,
        QString());
    QVERIFY(outcome.finished);
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        QVERIFY2(outcome.statuses.value(it.key()) == it.value(), qPrintable(it.key() + QLatin1Char('\n') + outcome.output));
    QCOMPARE(outcome.exitCode, exitCode);
    const int given = arguments.indexOf(QStringLiteral("--password"));
    if (given >= 0)
        QVERIFY2(!outcome.output.contains(arguments.at(given + 1).toUtf8()), outcome.output.constData());
}

int main(int argc, char** argv)
{
    // Where the build tree keeps the examples' .service and .manager files.
    ManagerActivation::addDataFolder(QStringLiteral(VESKO_ECHO_DATA_DIR));
    ManagerActivation::addDataFolder(QStringLiteral(VESKO_MINIMAL_DATA_DIR));
    ManagerActivation::addDataFolder(QStringLiteral(VESKO_DUO_DATA_DIR));
    ManagerActivation::addDataFolder(QStringLiteral(VESKO_IRC_DATA_DIR));
    // Where endsWhatItStarted() writes the .service files of its managers.
    ManagerActivation::addDataFolder(QStringLiteral(VESKO_ACTIVATION_DIR));
    return veskoTestMain(argc, argv, []() -> QObject* { return new TestChecker; }, childMain);
}

#include "tst-checker.moc"
