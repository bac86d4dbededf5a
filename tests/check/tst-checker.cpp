// telepathy-vesko-check against connection managers with one known fault
// each: the checker must name that fault, and only that one, and leave no
// connection behind.

#include "scripted-manager.h"

#include <telepathy-vesko/test/bus-test.h>
#include <telepathy-vesko/test/manager-activation.h>
#include <telepathy-vesko/test/test-main.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

using namespace VeskoTest;

namespace {

// The map keeps its keys sorted, so withStatus returns ids in alphabetical order and its result
// can be compared directly with the sorted failures column. If the report is unreadable, the map
// stays empty.
struct Outcome
{
    bool finished = false;
    int exitCode = -1;
    QMap<QString, QString> statuses; // check id -> PASS/WARN/FAIL/SKIP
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
    // Both XDG variables are set so that the checker looks for telepathy/managers below the test's
    // folder, where ScriptedManager wrote its file, and not in the folders of the machine. An
    // empty dataFolder leaves the environment of the test process as it is, which examples() uses.
    if (!dataFolder.isEmpty()) {
        environment.insert(QStringLiteral("XDG_DATA_HOME"), dataFolder + QLatin1String("/home"));
        environment.insert(QStringLiteral("XDG_DATA_DIRS"), dataFolder);
    }
    checker.setProcessEnvironment(environment);
    checker.start(QStringLiteral(VESKO_CHECK_BINARY), QStringList{QStringLiteral("--json")} + arguments);
    Outcome outcome;
    // A plain QProcess::waitForFinished would block the event loop that ScriptedManager needs to
    // answer the checker, and the checker's calls would go unanswered.
    outcome.finished = BusTest::waitFor([&checker] { return checker.state() == QProcess::NotRunning; }, 60000);
    if (!outcome.finished) {
        // After a kill the exit code means nothing, so callers check finished before the other
        // fields.
        checker.kill();
        checker.waitForFinished();
    }
    outcome.exitCode = checker.exitCode();
    outcome.output = checker.readAllStandardOutput();
    // Each step of this chain turns bad input into an empty value: output that is not JSON, or has
    // no checks array, ends as an empty list and so as no statuses. If an id occurs twice, the
    // later entry wins.
    const QJsonArray checks = QJsonDocument::fromJson(outcome.output).object().value(QStringLiteral("checks")).toArray();
    for (const QJsonValue& check : checks) {
        const QJsonObject entry = check.toObject();
        outcome.statuses.insert(entry.value(QStringLiteral("id")).toString(), entry.value(QStringLiteral("status")).toString());
    }
    if (outcome.statuses.isEmpty())
        qWarning().noquote() << outcome.output << checker.readAllStandardError();
    return outcome;
}

} // namespace

class TestChecker : public BusTest
{
    Q_OBJECT

private Q_SLOTS:
    void brokenManagers_data();
    void brokenManagers();
    void examples_data();
    void examples();
};

// Each row switches on at most one fault and names one check with its expected status, while
// failures holds the complete list of checks that fail. Names differ between rows, so every row
// has its own manager name and bus connection.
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
    // A warning is not a failure: this row expects WARN, an empty failures list and therefore exit
    // code 0.
    QTest::newRow("name with _") << "scripted_name" << int(ScriptedManager::NoFault) << "manager.name" << warn
                                 << QStringList();
    QTest::newRow("RequestConnection never answered")
        << "scriptedsilent" << int(ScriptedManager::NeverAnswers) << "connection.request" << fail
        << QStringList{QStringLiteral("connection.request"), QStringLiteral("replies.answered")};
}

void TestChecker::brokenManagers()
{
    QFETCH(QString, name);
    QFETCH(int, fault);
    QFETCH(QString, check);
    QFETCH(QString, status);
    QFETCH(QStringList, failures);

    // Declared before the manager, so the folder outlives it. The manager's constructor puts the
    // .manager file there before the checker starts.
    QTemporaryDir data;
    QVERIFY(data.isValid());
    ScriptedManager manager(name, ScriptedManager::Fault(fault), data.path());
    QVERIFY(manager.start());

    // The account matches the self id that the scripted connection reports. The explicit limits
    // bound the rows where an answer or a signal does not come.
    const Outcome outcome = runChecker({name, QStringLiteral("--param"), QStringLiteral("account=me@talk"),
                                        QStringLiteral("--timeout"), QStringLiteral("2000"),
                                        QStringLiteral("--connect-timeout"), QStringLiteral("1000")},
                                       data.path());
    QVERIFY(outcome.finished);
    QVERIFY2(outcome.statuses.value(check) == status, outcome.output.constData());
    QCOMPARE(outcome.withStatus(QStringLiteral("FAIL")), failures);
    QCOMPARE(outcome.exitCode, failures.isEmpty() ? 0 : 1);
    // Only the sound row expects PASS, so only there does a stray warning fail the test; in the
    // other rows warnings are let through.
    if (status == QLatin1String("PASS"))
        QCOMPARE(outcome.withStatus(QStringLiteral("WARN")), QStringList());
    // What the checker opened, it closed.
    QVERIFY(!manager.connectionOnBus());
}

// The connection managers this project ships pass, whether the checker
// starts them by activation (and then ends them) or finds them running
// (and then leaves them running).
void TestChecker::examples_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("startedByTest");

    QTest::newRow("echo, activated by the checker") << "veskoecho" << false;
    QTest::newRow("minimal, running already") << "veskominimal" << true;
}

void TestChecker::examples()
{
#ifdef VESKO_NO_EXAMPLES
    QSKIP("the examples are not built");
#endif
    QFETCH(QString, name);
    QFETCH(bool, startedByTest);

    ManagerActivation manager(name);
    // Without this the ownership check at the end would prove nothing, as the manager could have
    // been running before the test.
    QVERIFY(!hasOwner(manager.busName()));
    if (startedByTest)
        QVERIFY(manager.start());
    const Outcome outcome = runChecker({name, QStringLiteral("--param"), QStringLiteral("account=alice@example.com")},
                                       QString());
    QVERIFY(outcome.finished);
    QVERIFY2(outcome.withStatus(QStringLiteral("FAIL")).isEmpty(), outcome.output.constData());
    QCOMPARE(outcome.statuses.value(QStringLiteral("messages.message-sent")), QStringLiteral("PASS"));
    QCOMPARE(outcome.exitCode, 0);
    // With false the checker started the manager and must have ended it; with true the manager
    // must still be there. This has to be read before stop() is called.
    QCOMPARE(hasOwner(manager.busName()), startedByTest);
    QVERIFY(manager.stop());
}

int main(int argc, char** argv)
{
    // Where the build tree keeps the examples' .service and .manager files.
    ManagerActivation::addDataFolder(QStringLiteral(VESKO_ECHO_DATA_DIR));
    ManagerActivation::addDataFolder(QStringLiteral(VESKO_MINIMAL_DATA_DIR));
    // TestChecker is built by a function handed to veskoTestMain, so the data folders are added
    // before the test object exists.
    return veskoTestMain(argc, argv, []() -> QObject* { return new TestChecker; }, nullptr);
}

#include "tst-checker.moc"
