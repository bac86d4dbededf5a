// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "log-collector.h"
#include "virtual-slot.h"

#include <telepathy-vesko/adaptors/connection-manager-adaptor.h>
#include <telepathy-vesko/server/abstract-connection-manager.h>
#include <telepathy-vesko/server/register-types.h>
#include <telepathy-vesko/test/bus-signal-spy.h>
#include <telepathy-vesko/test/bus-test.h>
#include <telepathy-vesko/test/raw-caller.h>
#include <telepathy-vesko/test/test-main.h>

#include <QDBusArgument>
#include <QDBusMetaType>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>

#include <TelepathyQt/Types>

#include <atomic>
#include <thread>

using namespace VeskoTest;

namespace {

const QString cmInterface = QStringLiteral("org.freedesktop.Telepathy.ConnectionManager");
// Expected text of the error replies, compared as a whole in errorReplies. It spells out the
// adaptor method's signature, so a changed parameter type or order there must be repeated here.
const QString getParametersText = QStringLiteral(
    "Tp::ParamSpecList Server::ConnectionManagerAdaptor::GetParameters(const QString&, const QDBusMessage&)");
const QString requestConnectionText = QStringLiteral(
    "void Server::ConnectionManagerAdaptor::RequestConnection(const QString&, const QVariantMap&, const "
    "QDBusMessage&, QString&, QDBusObjectPath&)");

// Answers from its public fields and records the arguments that reached it, so a test can steer
// the reply from one side and check delivery on the other.
class Manager : public Server::AbstractConnectionManager
{
    Q_OBJECT

public:
    explicit Manager(const QString& name, const QString& protocol = QStringLiteral("proto"))
        : AbstractConnectionManager(name, protocol, nullptr)
    {
    }

    // Returned by GetParameters and RequestConnection alike. With 0 the call succeeds; another
    // value becomes an error reply, for example 411 gives NotImplemented and 999 the general
    // Failed.
    int code = 0;
    // Whether RequestConnection hands back a connection's name and path.
    bool fillResults = true;
    QStringList protocols{QStringLiteral("proto"), QStringLiteral("other")};
    // Written by GetParameters and RequestConnection, and read by announce() as the protocol
    // argument of the signal.
    QString lastProtocol;
    QVariantMap lastParameters;
    // Handed back by GetParameters behind the account parameter.
    Tp::ParamSpecList moreParameters;

    // The one parameter that carries a default value, "me". Tests compare replies against it and
    // expect it to be left out of the warning about missing defaults.
    static Tp::ParamSpec accountSpec()
    {
        Tp::ParamSpec parameter;
        parameter.name = QStringLiteral("account");
        parameter.flags = 1;
        parameter.signature = QStringLiteral("s");
        parameter.defaultValue = QDBusVariant(QStringLiteral("me"));
        return parameter;
    }

    // Appends the account parameter first, so moreParameters begins at index 1 of the reply. The
    // list is filled even when code reports an error, which leaves it to the adaptor to keep
    // results out of an error reply.
    int GetParameters(const QString& protocol, Tp::ParamSpecList& parametersList) override
    {
        lastProtocol = protocol;
        parametersList << accountSpec() << moreParameters;
        return code;
    }

    QStringList ListProtocols() override { return protocols; }

    // The arguments are recorded before anything else, so a test can tell that the call arrived
    // even if the reply is an error. Filling the results depends on fillResults alone and not on
    // code; that lets errorReplies combine an error code with filled results.
    int RequestConnection(const QString& protocol, const QVariantMap& parameters, QString& busName,
                          QDBusObjectPath& objectPath) override
    {
        lastProtocol = protocol;
        lastParameters = parameters;
        if (fillResults) {
            busName = QStringLiteral("org.freedesktop.Telepathy.Connection.cm.proto.acc");
            objectPath = QDBusObjectPath(QStringLiteral("/org/freedesktop/Telepathy/Connection/cm/proto/acc"));
        }
        return code;
    }

    // Emits the signal inherited from the base class, as a real subclass would on a new
    // connection. Set lastProtocol first, since it goes out as the third argument.
    void announce(const QString& busName, const QDBusObjectPath& path) { emit NewConnection(busName, path, lastProtocol); }
};

// The interface names an introspection document declares, and the members
// (methods, signals, properties) with their argument names per interface.
struct Introspection
{
    QSet<QString> interfaces;
    // Arguments are stored as "member.argument" beside the plain member names, for example
    // "GetParameters" and "GetParameters.Protocol". A list rather than a set keeps duplicates, so
    // a member exported twice would show up in a comparison.
    QHash<QString, QStringList> members;
};

// Walks the start elements in document order and remembers the interface and member last seen.
// That suffices because an arg element is nested in its method or signal, and that in its
// interface. On malformed XML the reader reports its end, and what was gathered so far is
// returned.
Introspection parseIntrospection(const QString& xml)
{
    Introspection result;
    QXmlStreamReader reader(xml);
    QString interface;
    QString member;
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement())
            continue;
        // Empty if the element has no name attribute. An unnamed result of GetParameters is
        // therefore recorded as "GetParameters.", with nothing after the dot.
        const QString name = reader.attributes().value(QLatin1String("name")).toString();
        if (reader.name() == QLatin1String("interface")) {
            interface = name;
            result.interfaces.insert(name);
        } else if (reader.name() == QLatin1String("method") || reader.name() == QLatin1String("signal")
                   || reader.name() == QLatin1String("property")) {
            member = name;
            result.members[interface] << member;
        } else if (reader.name() == QLatin1String("arg")) {
            result.members[interface] << member + QLatin1Char('.') + name;
        }
    }
    return result;
}

} // namespace

class TestAbstractConnectionManager : public BusTest
{
    Q_OBJECT

private:
    // Fixes the address and interface for calls to a manager. The reply may be an error message,
    // so callers check its type before they read arguments.
    static QDBusMessage callManager(const Manager& manager, const QString& member, const QVariantList& arguments = {})
    {
        return call(manager.getBusName(), manager.getObjectPath(), cmInterface, member, arguments);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // As an integrating program would: the library leaves the encodings
        // of the Telepathy types (Tp::ParamSpecList here) to Telepathy-Qt.
        Tp::registerTypes();
        Server::registerTypes();
    }

    // The names follow from the constructor's first argument, but the bus name is taken only by
    // startService(): it has no owner before that call.
    void publishesNameAndPath()
    {
        Manager manager(QStringLiteral("example"), QStringLiteral("any-protocol"));
        const QString busName = QStringLiteral("org.freedesktop.Telepathy.ConnectionManager.example");
        QCOMPARE(manager.getBusName(), busName);
        QCOMPARE(manager.getObjectPath(), QStringLiteral("/org/freedesktop/Telepathy/ConnectionManager/example"));
        QCOMPARE(manager.MyProtocol(), QStringLiteral("any-protocol"));
        QVERIFY(!hasOwner(busName));

        manager.startService();
        // Constructing a QDBusConnection from a name looks up an existing connection and opens
        // none. It is connected only if startService() registered its connection under the bus
        // name.
        QVERIFY(QDBusConnection(busName).isConnected());
        // The owner of a well-known name is reported as a unique connection name, which is what
        // baseService() returns. Equality shows that this very connection holds the name.
        QCOMPARE(ownerOf(busName), QDBusConnection(busName).baseService());
        const QDBusMessage reply = callManager(manager, QStringLiteral("ListProtocols"));
        QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
        QCOMPARE(reply.arguments().value(0).toStringList(), manager.protocols);
    }

    // Only the adaptor is exported: none of the manager's own slots (which
    // bear the same names), under no interface of their own.
    void introspectionShowsAdaptorOnly()
    {
        Manager manager(QStringLiteral("introspected"));
        manager.startService();
        const QDBusMessage reply = call(manager.getBusName(), manager.getObjectPath(),
                                        QStringLiteral("org.freedesktop.DBus.Introspectable"),
                                        QStringLiteral("Introspect"));
        QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
        const Introspection introspection = parseIntrospection(reply.arguments().value(0).toString());

        const QSet<QString> expected{cmInterface, QStringLiteral("org.freedesktop.DBus.Properties"),
                                     QStringLiteral("org.freedesktop.DBus.Introspectable"),
                                     QStringLiteral("org.freedesktop.DBus.Peer")};
        QCOMPARE(introspection.interfaces, expected);
        QStringList members = introspection.members.value(cmInterface);
        members.sort();
        // (Results have no argument names.)
        QCOMPARE(members, QStringList({QStringLiteral("GetParameters"), QStringLiteral("GetParameters."),
                                       QStringLiteral("GetParameters.Protocol"), QStringLiteral("Interfaces"),
                                       QStringLiteral("ListProtocols"), QStringLiteral("ListProtocols."),
                                       QStringLiteral("NewConnection"), QStringLiteral("NewConnection.busName"),
                                       QStringLiteral("NewConnection.objectPath"),
                                       QStringLiteral("NewConnection.protocol"), QStringLiteral("Protocols"),
                                       QStringLiteral("RequestConnection"),
                                       QStringLiteral("RequestConnection.busName"),
                                       QStringLiteral("RequestConnection.objectPath"),
                                       QStringLiteral("RequestConnection.parameters"),
                                       QStringLiteral("RequestConnection.protocol")}));
    }

    // Subclasses compiled against the library depend on the layout of the
    // virtual table: the base's operations, then these four in this order.
    void virtualOperationsInOrder()
    {
        using Base = Server::AbstractConnectionManager;
        QVERIFY(adjacentVirtualSlots(QList<std::ptrdiff_t>{
            virtualSlot(&Server::AbstractService::addInterface), virtualSlot(&Base::GetParameters),
            virtualSlot(&Base::ListProtocols), virtualSlot(&Base::RequestConnection), virtualSlot(&Base::MyProtocol)}));
    }

    // Each method is written as its kind, its normalized signature, a space and the parameter
    // names. Normalizing drops const references, while result parameters keep their "&".
    // ListProtocols has no parameters, so its entry ends in a space.
    void metaObjects_data()
    {
        QTest::addColumn<QByteArray>("className");
        QTest::addColumn<QStringList>("methods");
        QTest::addColumn<QByteArray>("dbusInterface");

        QTest::newRow("service") << QByteArray("Server::AbstractConnectionManager")
                                 << QStringList{QStringLiteral("signal NewConnection(QString,QDBusObjectPath,QString) "
                                                               "busName,objectPath,protocol"),
                                                QStringLiteral("slot GetParameters(QString,Tp::ParamSpecList&) "
                                                               "protocol,parametersList"),
                                                QStringLiteral("slot ListProtocols() "),
                                                QStringLiteral("slot RequestConnection(QString,QVariantMap,QString&,"
                                                               "QDBusObjectPath&) protocol,parameters,busName,objectPath")}
                                 << QByteArray();
        QTest::newRow("adaptor") << QByteArray("Server::ConnectionManagerAdaptor")
                                 << QStringList{QStringLiteral("signal NewConnection(QString,QDBusObjectPath,QString) "
                                                               "busName,objectPath,protocol"),
                                                QStringLiteral("slot GetParameters(QString,QDBusMessage) Protocol,message"),
                                                QStringLiteral("slot ListProtocols() "),
                                                QStringLiteral("slot RequestConnection(QString,QVariantMap,QDBusMessage,"
                                                               "QString&,QDBusObjectPath&) "
                                                               "protocol,parameters,message,busName,objectPath")}
                                 << QByteArray("org.freedesktop.Telepathy.ConnectionManager");
    }

    void metaObjects()
    {
        QFETCH(QByteArray, className);
        QFETCH(QStringList, methods);
        QFETCH(QByteArray, dbusInterface);
        // The static meta objects are enough here, so neither class needs an instance or a bus
        // connection.
        const QMetaObject& meta = className == "Server::ConnectionManagerAdaptor"
            ? Server::ConnectionManagerAdaptor::staticMetaObject
            : Server::AbstractConnectionManager::staticMetaObject;
        QCOMPARE(QByteArray(meta.className()), className);

        QStringList declared;
        // Starting at methodOffset() skips inherited methods, so only what the class itself
        // declares is compared, in order of declaration.
        for (int i = meta.methodOffset(); i < meta.methodCount(); ++i) {
            const QMetaMethod method = meta.method(i);
            // (Qt 5 makes every signal public.)
            QCOMPARE(method.access(), QMetaMethod::Public);
            declared << QString::fromLatin1((method.methodType() == QMetaMethod::Signal ? "signal " : "slot ")
                                            + method.methodSignature() + ' ' + method.parameterNames().join(','));
        }
        QCOMPARE(declared, methods);

        // The lookup also searches base classes. An index below classInfoOffset() is inherited,
        // and -1 means there is no such entry; both count as an empty interface name.
        const int info = meta.indexOfClassInfo("D-Bus Interface");
        QCOMPARE(info >= meta.classInfoOffset() ? QByteArray(meta.classInfo(info).value()) : QByteArray(),
                 dbusInterface);
    }

    void interfacesProperty()
    {
        Manager manager(QStringLiteral("interfaces"));
        manager.startService();
        QDBusMessage reply = getProperty(manager.getBusName(), manager.getObjectPath(), cmInterface,
                                         QStringLiteral("Interfaces"));
        QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
        QCOMPARE(reply.arguments().value(0).value<QDBusVariant>().variant().toStringList(), QStringList());

        // Added after the service has started, and twice: the property must follow later changes
        // and keep duplicates, so the result is "a", "a".
        manager.addInterface(QStringLiteral("a"));
        manager.addInterface(QStringLiteral("a"));
        reply = getProperty(manager.getBusName(), manager.getObjectPath(), cmInterface, QStringLiteral("Interfaces"));
        QCOMPARE(reply.arguments().value(0).value<QDBusVariant>().variant().toStringList(),
                 QStringList({QStringLiteral("a"), QStringLiteral("a")}));
    }

    void getParametersReachesSubclass()
    {
        Manager manager(QStringLiteral("parameters"));
        manager.startService();
        const QDBusMessage reply = callManager(manager, QStringLiteral("GetParameters"), {QStringLiteral("other")});
        QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
        // An array of structures, each holding a name (s), flags (u), a signature (s) and the
        // default value wrapped in a variant (v).
        QCOMPARE(reply.signature(), QStringLiteral("a(susv)"));
        QCOMPARE(manager.lastProtocol, QStringLiteral("other"));

        // A structure type arrives still marshalled, so it needs qdbus_cast, which relies on the
        // types registered in initTestCase().
        const Tp::ParamSpecList specs = qdbus_cast<Tp::ParamSpecList>(reply.arguments().value(0));
        QCOMPARE(specs.size(), 1);
        QCOMPARE(specs.at(0).name, Manager::accountSpec().name);
        QCOMPARE(specs.at(0).flags, Manager::accountSpec().flags);
        QCOMPARE(specs.at(0).signature, Manager::accountSpec().signature);
        QCOMPARE(specs.at(0).defaultValue.variant(), QVariant(QStringLiteral("me")));
    }

    // Without a default value a parameter still needs some value of its
    // type on the wire: an empty variant cannot be written at all.
    void parametersWithoutDefault()
    {
        // Signature given, signature sent: a type nobody registered (and a
        // file descriptor or a signature, which have no zero QtDBus can
        // send) goes out as a string.
        const QList<QPair<QString, QString>> signatures{
            {"s", "s"}, {"b", "b"},   {"y", "y"},         {"u", "u"},         {"x", "x"},     {"d", "d"},
            {"o", "o"}, {"g", "s"},   {"v", "v"},         {"as", "as"},       {"ay", "ay"},   {"au", "au"},
            {"ao", "ao"}, {"a{sv}", "a{sv}"}, {"a{ss}", "a{ss}"}, {"a(us)", "a(us)"}, {"h", "s"}, {"a(zz)", "s"}};
        Manager manager(QStringLiteral("nodefaults"));
        for (const auto& signature : signatures)
            manager.moreParameters << Tp::ParamSpec{QStringLiteral("p_") + signature.first, 0, signature.first,
                                                    QDBusVariant()};
        manager.startService();

        LogCollector log;
        // The second round repeats the call to show that the replies stay the same while the
        // warning is logged only once.
        for (int round = 0; round < 2; ++round) {
            const QDBusMessage reply = callManager(manager, QStringLiteral("GetParameters"), {QStringLiteral("proto")});
            QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
            const Tp::ParamSpecList specs = qdbus_cast<Tp::ParamSpecList>(reply.arguments().value(0));
            // The 18 signatures plus the account parameter at index 0 make 19 entries.
            QCOMPARE(specs.size(), signatures.size() + 1);
            QCOMPARE(specs.at(0).defaultValue.variant(), QVariant(QStringLiteral("me")));
            for (int i = 0; i < signatures.size(); ++i) {
                // Shifted by one because index 0 is the account parameter.
                const QVariant value = specs.at(i + 1).defaultValue.variant();
                // Types QtDBus doesn't demarshal by itself, such as a(us), arrive as a
                // QDBusArgument that knows its own signature. For the others the signature is
                // derived from the type of the value.
                const QString sent = value.userType() == qMetaTypeId<QDBusArgument>()
                    ? value.value<QDBusArgument>().currentSignature()
                    : QString::fromLatin1(QDBusMetaType::typeToSignature(value.userType()));
                QCOMPARE(sent, signatures.at(i).second);
            }
            // Spot checks of the values themselves: index 1 is "s" and gets an empty string, index
            // 4 is "u" and gets 0, index 7 is "o" and gets "/", since an object path may not be
            // empty.
            QCOMPARE(specs.at(1).defaultValue.variant(), QVariant(QString()));
            QCOMPARE(specs.at(4).defaultValue.variant(), QVariant(0u));
            QCOMPARE(specs.at(7).defaultValue.variant().value<QDBusObjectPath>().path(), QStringLiteral("/"));
        }
        const QStringList warnings = log.messages(QtWarningMsg);
        // One message must name the parameters without a default together, instead of one message
        // per parameter or per call.
        QCOMPARE(warnings.size(), 1);
        for (const auto& signature : signatures)
            QVERIFY2(warnings.first().contains(QStringLiteral("p_") + signature.first), qPrintable(warnings.first()));
        QVERIFY2(!warnings.first().contains(QLatin1String("account")), qPrintable(warnings.first()));
    }

    void requestConnection_data()
    {
        QTest::addColumn<bool>("fillResults");
        QTest::addColumn<QString>("busName");
        QTest::addColumn<QString>("objectPath");
        QTest::addColumn<QString>("errorName");
        QTest::newRow("connection") << true << QStringLiteral("org.freedesktop.Telepathy.Connection.cm.proto.acc")
                                    << QStringLiteral("/org/freedesktop/Telepathy/Connection/cm/proto/acc")
                                    << QString();
        // Success without results names no connection a client could use.
        QTest::newRow("nothing set") << false << QString() << QString()
                                     << QStringLiteral("org.freedesktop.DBus.Error.Failed");
    }

    void requestConnection()
    {
        QFETCH(bool, fillResults);
        QFETCH(QString, busName);
        QFETCH(QString, objectPath);
        QFETCH(QString, errorName);
        // Gives "request1" or "request0", so each row publishes under its own bus name.
        Manager manager(QStringLiteral("request") + QString::number(fillResults));
        manager.fillResults = fillResults;
        manager.startService();

        const QVariantMap parameters{{QStringLiteral("account"), QStringLiteral("me@example.com")},
                                     {QStringLiteral("port"), 5222u}};
        const QDBusMessage reply = callManager(manager, QStringLiteral("RequestConnection"),
                                               {QStringLiteral("proto"), parameters});
        // An empty errorName in the row stands for an expected success.
        if (errorName.isEmpty()) {
            QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
            QCOMPARE(reply.signature(), QStringLiteral("so"));
            QCOMPARE(reply.arguments().value(0).toString(), busName);
            QCOMPARE(reply.arguments().value(1).value<QDBusObjectPath>().path(), objectPath);
        } else {
            QCOMPARE(reply.errorName(), errorName);
        }
        // Checked for both rows: even where the reply is an error, the call must have reached the
        // subclass with its arguments unchanged.
        QCOMPARE(manager.lastProtocol, QStringLiteral("proto"));
        QCOMPARE(manager.lastParameters, parameters);
    }

    // Seen from the caller's side of the bus: the error reply and nothing
    // else, although the adaptor returns (filled) results after it.
    void errorReplies_data()
    {
        // Covers two codes with a Telepathy error name of their own, 428 and 411, and two without,
        // 999 and 1, which fall back to the general D-Bus error. The text is the called method's
        // signature in either case.
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("member");
        QTest::addColumn<QVariantList>("arguments");
        QTest::addColumn<QString>("errorName");
        QTest::addColumn<QString>("text");

        const QVariantList request{QStringLiteral("proto"), QVariantMap{{QStringLiteral("account"), QStringLiteral("me")}}};
        const QVariantList parameters{QStringLiteral("proto")};
        QTest::newRow("RequestConnection 428")
            << 428 << QStringLiteral("RequestConnection") << request
            << QStringLiteral("org.freedesktop.Telepathy.Error.InvalidArgument") << requestConnectionText;
        QTest::newRow("GetParameters 411") << 411 << QStringLiteral("GetParameters") << parameters
                                           << QStringLiteral("org.freedesktop.Telepathy.Error.NotImplemented")
                                           << getParametersText;
        QTest::newRow("RequestConnection 999") << 999 << QStringLiteral("RequestConnection") << request
                                               << QStringLiteral("org.freedesktop.DBus.Error.Failed")
                                               << requestConnectionText;
        QTest::newRow("GetParameters 1") << 1 << QStringLiteral("GetParameters") << parameters
                                         << QStringLiteral("org.freedesktop.DBus.Error.Failed") << getParametersText;
    }

    void errorReplies()
    {
        QFETCH(int, code);
        QFETCH(QString, member);
        QFETCH(QVariantList, arguments);
        QFETCH(QString, errorName);
        QFETCH(QString, text);
        Manager manager(QStringLiteral("errors") + member + QString::number(code));
        manager.code = code;
        manager.startService();

        // Works below the usual call interface so that the replies to one call can be counted; a
        // second reply to the same serial would otherwise go unnoticed.
        RawCaller raw;
        QVERIFY(raw.isConnected());
        const quint32 serial = raw.send(manager.getBusName(), manager.getObjectPath(), cmInterface, member, arguments);
        // D-Bus doesn't allow 0 as the serial of a message, so it can't stand for a call that was
        // sent.
        QVERIFY(serial != 0);
        const QList<RawReply> replies = raw.repliesTo(serial, manager.getBusName(), manager.getObjectPath(),
                                                      cmInterface, QStringLiteral("ListProtocols"));
        QCOMPARE(replies.size(), 1);
        QVERIFY(replies.at(0).isError);
        QCOMPARE(replies.at(0).errorName, errorName);
        // The text must be the only string in the reply. Manager fills the bus name here because
        // fillResults is left true, so a result that leaked into the error would show.
        QCOMPARE(replies.at(0).strings, QStringList(text));
        QCOMPARE(manager.lastProtocol, QStringLiteral("proto"));
    }

    void newConnectionRelayedOnce()
    {
        Manager manager(QStringLiteral("announcing"));
        manager.startService();
        // Any path: the signal must come from the manager's own.
        BusSignalSpy spy(QString(), cmInterface, QStringLiteral("NewConnection"));
        QVERIFY(spy.isValid());

        manager.lastProtocol = QStringLiteral("proto");
        const QDBusObjectPath path(QStringLiteral("/org/freedesktop/Telepathy/Connection/cm/proto/acc"));
        manager.announce(QStringLiteral("org.freedesktop.Telepathy.Connection.cm.proto.acc"), path);
        QVERIFY(spy.wait());
        // A round trip to the manager lets a second emission arrive first.
        QCOMPARE(callManager(manager, QStringLiteral("ListProtocols")).type(), QDBusMessage::ReplyMessage);
        spin(50);

        QCOMPARE(spy.messages().size(), 1);
        const QDBusMessage signal = spy.messages().at(0);
        QCOMPARE(signal.path(), manager.getObjectPath());
        QCOMPARE(signal.signature(), QStringLiteral("sos"));
        QCOMPARE(signal.arguments().value(0).toString(), QStringLiteral("org.freedesktop.Telepathy.Connection.cm.proto.acc"));
        QCOMPARE(signal.arguments().value(1).value<QDBusObjectPath>(), path);
        QCOMPARE(signal.arguments().value(2).toString(), QStringLiteral("proto"));
    }

    // A client that calls in the moment the name appears (as the call that
    // activated the service would) finds the object already there. The
    // moment is brief, so several managers are published in turn.
    void objectReadyWhenNameAppears()
    {
        // The number in the name gives each attempt a bus name that nobody has owned before, so
        // the moment of its appearance really occurs 20 times.
        for (int attempt = 0; attempt < 20; ++attempt) {
            Manager manager(QStringLiteral("racing") + QString::number(attempt));
            // Copied before the thread starts, so that the thread needs no access to the manager
            // while startService() runs.
            const QString busName = manager.getBusName();
            const QString path = manager.getObjectPath();
            std::atomic<bool> done(false);
            QStringList outcomes;
            // A thread of its own lets calls go out while this one is still inside startService().
            // It captures locals by reference and must therefore end before they go out of scope.
            std::thread caller([&] {
                RawCaller raw;
                outcomes = raw.callUntilOwned(busName, path, cmInterface, QStringLiteral("ListProtocols"));
                // Set last, after outcomes has been stored.
                done = true;
            });
            // Let the caller's first calls be refused before the name exists.
            spin(5);
            manager.startService();
            // Joining straight away would block the thread the manager lives in, and calls to it
            // would go unanswered. The wait is limited to 15000 and its result kept for later.
            const bool finished = waitFor([&done] { return done.load(); }, 15000);
            // Must come before the checks below: a failing QVERIFY returns from the function, and
            // destroying a thread that hasn't been joined terminates the program. Joining also
            // makes it valid to read outcomes here.
            caller.join();
            QVERIFY(finished);
            // An empty list would pass the next comparison without a single call having been made.
            // The pattern "." there matches a string of at least one character, so only failed
            // calls remain after filtering.
            QVERIFY(!outcomes.isEmpty());
            // "" for every call the manager received: none met a missing object.
            QCOMPARE(outcomes.filter(QRegularExpression(QStringLiteral("."))), QStringList());
        }
    }
};

// The .moc file is included below because classes with Q_OBJECT are defined in this source file
// and not in a header; their meta objects need the full class definitions.
VESKO_TEST_MAIN(TestAbstractConnectionManager)

#include "tst-abstract-connection-manager.moc"
