// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "fake-connection.h"
#include "log-collector.h"

#include <telepathy-vesko/server/abstract-connection-manager.h>
#include <telepathy-vesko/server/register-types.h>
#include <telepathy-vesko/test/bus-test.h>
#include <telepathy-vesko/test/test-main.h>

#include <algorithm>
#include <memory>

#include <TelepathyQt/Types>

using namespace VeskoTest;

namespace {

const QString cmInterface = QStringLiteral("org.freedesktop.Telepathy.ConnectionManager");
// Ends in a dot so that a manager's name can be appended: with "taken" the result is the bus name
// the warning has to contain.
const QString cmPrefix = QStringLiteral("org.freedesktop.Telepathy.ConnectionManager.");
const char forwardChild[] = "forward";

class Manager : public Server::AbstractConnectionManager
{
    Q_OBJECT

public:
    explicit Manager(const QString& name)
        : AbstractConnectionManager(name, QStringLiteral("proto"), nullptr)
    {
    }

    int code = 0;
    // When set, GetParameters answers later with this error text.
    QString delayedError;
    std::unique_ptr<FakeConnection> connection;

    int GetParameters(const QString& protocol, Tp::ParamSpecList& parametersList) override
    {
        Q_UNUSED(protocol)
        Q_UNUSED(parametersList)
        if (!delayedError.isEmpty())
            delayCurrentCall().fail(411, delayedError);
        return code;
    }

    QStringList ListProtocols() override { return {QStringLiteral("proto")}; }

    // A connection named after the account, as managers name them.
    int RequestConnection(const QString& protocol, const QVariantMap& parameters, QString& busName,
                          QDBusObjectPath& objectPath) override
    {
        connection.reset(new FakeConnection(getName(), protocol, parameters.value(QStringLiteral("account")).toString()));
        connection->startService();
        busName = connection->getBusName();
        objectPath = QDBusObjectPath(connection->getObjectPath());
        return connection->isPublished() ? code : 403;
    }
};

QObject* objectAt(const Manager& manager)
{
    // QDBusConnection(name) opens nothing, it attaches to the connection already known by that
    // name. The lookup therefore covers the manager's own connection and not the test's client().
    return QDBusConnection(manager.getBusName()).objectRegisteredAt(manager.getObjectPath());
}

// Publishes a manager and a connection after the registrations that @p mode
// names ("types:" followed by "tp", "server", both or none), as a program
// that forgot some would.
int typesChild(const QString& mode)
{
    // Plain substring tests are enough, because neither word occurs in the other or in the prefix
    // "types:". The mode "types:tp server" thus makes both registrations.
    if (mode.contains(QLatin1String("tp")))
        Tp::registerTypes();
    if (mode.contains(QLatin1String("server")))
        Server::registerTypes();
    Manager manager(QStringLiteral("types"));
    manager.startService();
    FakeConnection connection(QStringLiteral("types"), QStringLiteral("proto"), QStringLiteral("account"));
    connection.startService();
    // Another account in the same process. The parent accepts a single warning for each forgotten
    // call, so this further start must not repeat it.
    FakeConnection second(QStringLiteral("types"), QStringLiteral("proto"), QStringLiteral("second"));
    second.startService();
    return 0;
}

// Publishes a manager and calls it three times: a call without an error
// path, one that succeeds and one answered with an error reply, with the
// logging rules the parent gave it.
int childMain(const QString& mode)
{
    if (mode.startsWith(QLatin1String("types:")))
        return typesChild(mode);
    // An unknown mode ends with 2, which fails the parent's check for exit code 0 instead of
    // passing as a silent child.
    if (mode != QLatin1String(forwardChild))
        return 2;
    // Both come before the manager starts, since GetParameters would otherwise be left off the bus
    // and the calls below would not reach the manager.
    Tp::registerTypes();
    Server::registerTypes();
    Manager manager(QStringLiteral("child"));
    manager.startService();
    BusTest::call(manager.getBusName(), manager.getObjectPath(), cmInterface, QStringLiteral("ListProtocols"));
    BusTest::call(manager.getBusName(), manager.getObjectPath(), cmInterface, QStringLiteral("GetParameters"),
                  {QStringLiteral("proto")});
    // The published object reads the field during the call, so the same request now fails without
    // a restart.
    manager.code = 411;
    const QDBusMessage reply = BusTest::call(manager.getBusName(), manager.getObjectPath(), cmInterface,
                                             QStringLiteral("GetParameters"), {QStringLiteral("proto")});
    return reply.type() == QDBusMessage::ErrorMessage ? 0 : 3;
}

} // namespace

class TestDiagnostics : public BusTest
{
    Q_OBJECT

private Q_SLOTS:
    // The tests in this process compare exact numbers of warnings, so a warning about forgotten
    // registrations must not be added to the ones they provoke.
    void initTestCase()
    {
        Tp::registerTypes();
        Server::registerTypes();
    }

    // The name stays with its owner and the object stays registered: the
    // warning is the only difference an unclaimable name makes.
    void warnsWhenTheNameIsOwnedElsewhere()
    {
        const QString busName = cmPrefix + QStringLiteral("taken");
        QVERIFY(client().registerService(busName));
        LogCollector log;
        Manager manager(QStringLiteral("taken"));
        manager.startService();

        const QStringList warnings = log.messages(QtWarningMsg);
        QCOMPARE(warnings.size(), 1);
        QVERIFY2(warnings.first().contains(busName), qPrintable(warnings.first()));
        // baseService() is the unique name of the connection that holds the bus name: the warning
        // has to tell who the owner is, not just that there is one.
        QVERIFY2(warnings.first().contains(client().baseService()), qPrintable(warnings.first()));
        QCOMPARE(ownerOf(busName), client().baseService());
        QCOMPARE(objectAt(manager), &manager);
        QVERIFY(client().unregisterService(busName));
    }

    void warnsWhenThePathIsTaken()
    {
        Manager first(QStringLiteral("twice"));
        first.startService();
        // Created after the first manager has started, so the count below covers the second start
        // alone.
        LogCollector log;
        Manager second(QStringLiteral("twice"));
        second.startService();

        const QStringList warnings = log.messages(QtWarningMsg);
        QCOMPARE(warnings.size(), 1);
        QVERIFY2(warnings.first().contains(second.getObjectPath()), qPrintable(warnings.first()));
        QVERIFY2(warnings.first().contains(QLatin1String("already")), qPrintable(warnings.first()));
        // Both managers have the same bus name and path, so this lookup tells whether the second
        // start replaced the first object.
        QCOMPARE(objectAt(first), &first);
        // For a reply without arguments value(0) is an invalid variant, which turns into an empty
        // list and fails the comparison rather than reading past the end.
        QCOMPARE(call(first.getBusName(), first.getObjectPath(), cmInterface, QStringLiteral("ListProtocols"))
                     .arguments().value(0).toStringList(),
                 QStringList{QStringLiteral("proto")});
    }

    // A name with a space is neither a valid object path nor a bus name:
    // both warnings come, each with its reason.
    void warnsAboutInvalidNames()
    {
        LogCollector log;
        Manager manager(QStringLiteral("bad name"));
        manager.startService();

        const QStringList warnings = log.messages(QtWarningMsg);
        QCOMPARE(warnings.size(), 2);
        // The checks by index depend on the order of the warnings: object path first, bus name
        // second.
        QVERIFY2(warnings.at(0).contains(manager.getObjectPath()), qPrintable(warnings.at(0)));
        QVERIFY2(warnings.at(0).contains(QLatin1String("not a valid object path")), qPrintable(warnings.at(0)));
        QVERIFY2(warnings.at(1).contains(manager.getBusName()), qPrintable(warnings.at(1)));
        QVERIFY(!hasOwner(manager.getBusName()));
    }

    // Without its types a member silently drops off the bus (UnknownMethod,
    // or a property missing from GetAll): a warning names the call the
    // program forgot, once.
    void warnsAboutMissingRegistrations_data()
    {
        QTest::addColumn<QString>("registered");
        QTest::addColumn<QStringList>("missing");
        const QString tp = QStringLiteral("Tp::registerTypes()");
        const QString server = QStringLiteral("Server::registerTypes()");
        QTest::newRow("none") << "" << QStringList{tp, server};
        QTest::newRow("Telepathy-Qt's only") << "tp" << QStringList{server};
        QTest::newRow("the library's only") << "server" << QStringList{tp};
        QTest::newRow("both") << "tp server" << QStringList();
    }

    void warnsAboutMissingRegistrations()
    {
        QFETCH(QString, registered);
        QFETCH(QStringList, missing);
        const ChildResult child = runChild(QStringLiteral("types:") + registered);
        QVERIFY(child.finished);
        QCOMPARE(child.exitCode, 0);
        const QString output = QString::fromLocal8Bit(child.output);
        // Counting, not just searching, catches a warning that the second connection repeats. In
        // the row "tp" the text for Tp must occur 0 times and the one for Server once.
        for (const QString& call : {QStringLiteral("Tp::registerTypes()"), QStringLiteral("Server::registerTypes()")})
            QVERIFY2(output.count(QStringLiteral("call ") + call) == (missing.contains(call) ? 1 : 0), qPrintable(output));
        // The phrase has to appear exactly when something is missing, which also catches a warning
        // that names neither call.
        QVERIFY2(missing.isEmpty() == !output.contains(QLatin1String("before starting services")), qPrintable(output));
    }

    // A value from the bus has no bound: an account of a megabyte makes a
    // connection's names as long, an error text may be as long. Each message
    // shows such a value cut, and says so.
    void longValuesAreCut_data()
    {
        QTest::addColumn<QString>("member");
        QTest::addColumn<QVariantList>("arguments");
        QTest::addColumn<QString>("delayedError");
        const QString huge(1 << 20, QLatin1Char('a'));
        QTest::newRow("account") << "RequestConnection"
                                 << QVariantList{QStringLiteral("proto"), QVariantMap{{QStringLiteral("account"), huge}}}
                                 << QString();
        QTest::newRow("delayed error text") << "GetParameters" << QVariantList{QStringLiteral("proto")} << huge;
    }

    void longValuesAreCut()
    {
        QFETCH(QString, member);
        QFETCH(QVariantList, arguments);
        QFETCH(QString, delayedError);
        Manager manager(QStringLiteral("flood"));
        manager.delayedError = delayedError;
        manager.startService();
        QLoggingCategory::setFilterRules(QStringLiteral("telepathy.vesko.debug=true"));
        LogCollector log;
        const QDBusMessage reply = call(manager.getBusName(), manager.getObjectPath(), cmInterface, member, arguments);
        QLoggingCategory::setFilterRules(QString());
        QCOMPARE(reply.type(), QDBusMessage::ErrorMessage);

        const QStringList messages = log.messages(QtWarningMsg) + log.messages(QtDebugMsg);
        QVERIFY(!messages.isEmpty());
        bool cut = false;
        for (const QString& message : messages) {
            QVERIFY2(message.size() < 2000, qPrintable(message.left(300)));
            cut = cut || message.contains(QLatin1String("more characters]"));
        }
        QVERIFY2(cut, qPrintable(messages.join(QLatin1Char('\n'))));
    }

    void debugMessagesFollowTheLoggingRules_data()
    {
        QTest::addColumn<QByteArray>("rules");
        QTest::addColumn<bool>("debug");
        QTest::newRow("default") << QByteArray() << false;
        QTest::newRow("debug enabled") << QByteArray("telepathy.vesko.debug=true") << true;
    }

    void debugMessagesFollowTheLoggingRules()
    {
        QFETCH(QByteArray, rules);
        QFETCH(bool, debug);
        // The child inherits this environment. Removing the variable keeps rules set by the
        // surrounding shell out of the default row.
        if (rules.isEmpty())
            qunsetenv("QT_LOGGING_RULES");
        else
            qputenv("QT_LOGGING_RULES", rules);
        const ChildResult child = runChild(QLatin1String(forwardChild));
        // Removed before the first check, because a failing QVERIFY returns at once and would
        // leave the rule to later children.
        qunsetenv("QT_LOGGING_RULES");
        QVERIFY(child.finished);
        QCOMPARE(child.exitCode, 0);

        const QString output = QString::fromLocal8Bit(child.output);
        const QString path = QStringLiteral("/org/freedesktop/Telepathy/ConnectionManager/child");
        const QStringList lines = output.split(QLatin1Char('\n'));
        // True when one single line holds all the parts. Parts spread over several lines do not
        // count, which keeps the successful GetParameters call apart from the failed one.
        const auto has = [&lines](const QStringList& parts) {
            return std::any_of(lines.cbegin(), lines.cend(), [&parts](const QString& line) {
                return std::all_of(parts.cbegin(), parts.cend(), [&line](const QString& part) { return line.contains(part); });
            });
        };
        // Comparing with debug tests both directions: the line must be there with the rule and
        // must be absent without it.
        QVERIFY2(has({QStringLiteral("ConnectionManagerAdaptor::ListProtocols"), path}) == debug, qPrintable(output));
        QVERIFY2(has({QStringLiteral("GetParameters"), path, QStringLiteral("success")}) == debug, qPrintable(output));
        QVERIFY2(has({QStringLiteral("GetParameters"), path, QStringLiteral("error 411"),
                      QStringLiteral("org.freedesktop.Telepathy.Error.NotImplemented")}) == debug,
                 qPrintable(output));
    }
};

VESKO_TEST_MAIN_WITH_CHILD(TestDiagnostics, childMain)

#include "tst-diagnostics.moc"
