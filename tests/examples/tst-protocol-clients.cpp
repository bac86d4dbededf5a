// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

// The examples' protocols as real clients read them: telepathy-glib's
// TpConnectionManager from the generated .manager file and then from the
// running manager (the two agree), with TpProtocol's NormalizeContact and
// IdentifyAccount (as Mission Control names accounts with it), and
// Telepathy-Qt's ProtocolInfo with its Addressing calls.

#include "echo-test-environment.h"
#include "pending-operations.h"

#include <telepathy-vesko/test/bus-test.h>
#include <telepathy-vesko/test/manager-activation.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <TelepathyQt/AvatarSpec>
#include <TelepathyQt/ChannelFactory>
#include <TelepathyQt/ConnectionFactory>
#include <TelepathyQt/ConnectionManager>
#include <TelepathyQt/ContactFactory>
#include <TelepathyQt/Debug>
#include <TelepathyQt/PendingReady>
#include <TelepathyQt/PendingString>
#include <TelepathyQt/PresenceSpec>
#include <TelepathyQt/ProtocolInfo>
#include <TelepathyQt/ProtocolParameter>

using namespace VeskoTest;

namespace {

QJsonObject runScript(const QStringList& arguments, QString* error)
{
    QProcess script;
    script.start(QStringLiteral("/usr/bin/python3"), QStringList{QStringLiteral(VESKO_TP_PROTOCOLS_SCRIPT)} + arguments);
    if (!BusTest::waitFor([&script] { return script.state() == QProcess::NotRunning; }, 60000)) {
        script.kill();
        script.waitForFinished();
    }
    const QByteArray output = script.readAllStandardOutput();
    const QJsonObject result = QJsonDocument::fromJson(output).object();
    if (script.exitStatus() != QProcess::NormalExit || script.exitCode() != 0 || result.isEmpty())
        *error = QStringLiteral("tp-protocols.py ended with %1: ").arg(script.exitCode())
            + QString::fromUtf8(output + script.readAllStandardError());
    return result;
}

QStringList statusNames(const Tp::PresenceSpecList& statuses)
{
    QStringList names;
    for (const Tp::PresenceSpec& status : statuses)
        names << status.presence().status();
    names.sort();
    return names;
}

} // namespace

class TestProtocolClients : public BusTest
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        Tp::registerTypes();
        Tp::enableWarnings(false);
    }

    // Every example: what telepathy-glib reads from the .manager file is
    // what it reads from the running manager, and NormalizeContact uses
    // the protocol's normaliser.
    void telepathyGlib_data()
    {
        QTest::addColumn<QString>("manager");
        QTest::addColumn<QStringList>("requests"); // normalize:PROTOCOL=CONTACT, identify:PROTOCOL=PARAMETERS
        QTest::addColumn<QStringList>("answers");

        QTest::newRow("minimal") << "veskominimal"
                                 << QStringList{QStringLiteral("normalize:minimal=Alice@Example.COM"),
                                                QStringLiteral("identify:minimal=account=MC@Example.COM")}
                                 << QStringList{QStringLiteral("normalize:minimal=alice@example.com"),
                                                QStringLiteral("identify:minimal=mc@example.com")};
        QTest::newRow("echo") << "veskoecho" << QStringList{QStringLiteral("normalize:echo=Bob@Example.com")}
                              << QStringList{QStringLiteral("normalize:echo=bob@example.com")};
        QTest::newRow("duo, two protocols")
            << "veskoduo"
            << QStringList{QStringLiteral("normalize:talk=Bob@Example.COM"), QStringLiteral("normalize:relay=NiCk"),
                           QStringLiteral("identify:relay=account=NiCk;server=irc.example.com"),
                           QStringLiteral("identify:talk=account=Bob@Example.COM")}
            << QStringList{QStringLiteral("normalize:talk=bob@example.com"), QStringLiteral("normalize:relay=nick"),
                           QStringLiteral("identify:relay=nick@irc.example.com"),
                           QStringLiteral("identify:talk=error: parameter \"password\" is required")};
        QTest::newRow("irc") << "veskoirc"
                             << QStringList{QStringLiteral("normalize:irc=NiCk[1]"),
                                            QStringLiteral("identify:irc=account=NiCk;server=IRC.Example.com")}
                             << QStringList{QStringLiteral("normalize:irc=nick{1}"),
                                            QStringLiteral("identify:irc=nick@irc.example.com")};
    }

    void telepathyGlib()
    {
        QFETCH(QString, manager);
        QFETCH(QStringList, requests);
        QFETCH(QStringList, answers);
        ManagerActivation activation(manager);
        QVERIFY(!hasOwner(activation.busName()));
        QString error;
        const QJsonObject result = runScript(QStringList{manager} + requests, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        const QJsonObject file = result.value(QStringLiteral("file")).toObject();
        const QJsonObject live = result.value(QStringLiteral("live")).toObject();
        QVERIFY(!live.isEmpty());
        QCOMPARE(file.keys(), live.keys());
        for (const QString& protocol : live.keys()) {
            QJsonObject fromFile = file.value(protocol).toObject();
            QJsonObject running = live.value(protocol).toObject();
            // telepathy-glib reads a protocol's addressing only from the bus.
            for (const char* key : {"vcard_fields", "uri_schemes"}) {
                fromFile.remove(QLatin1String(key));
                running.remove(QLatin1String(key));
            }
            QVERIFY2(fromFile == running,
                     qPrintable(protocol + QLatin1Char('\n') + QString::fromUtf8(QJsonDocument(fromFile).toJson())
                                + QString::fromUtf8(QJsonDocument(running).toJson())));
        }
        QStringList given;
        for (const QJsonValue& answer : result.value(QStringLiteral("answers")).toArray())
            given << answer.toString();
        QCOMPARE(given, answers);

        if (manager == QLatin1String("veskominimal")) {
            // The running example's parameters, presences, English name and icon.
            const QJsonObject minimal = live.value(QStringLiteral("minimal")).toObject();
            QCOMPARE(minimal.value(QStringLiteral("english_name")).toString(), QStringLiteral("Minimal"));
            QCOMPARE(minimal.value(QStringLiteral("icon")).toString(), QStringLiteral("im-minimal"));
            const QJsonArray parameters = minimal.value(QStringLiteral("params")).toArray();
            QCOMPARE(parameters.at(0).toArray(), (QJsonArray{"account", "s", true, false, false, QJsonValue()}));
            QCOMPARE(parameters.at(1).toArray(), (QJsonArray{"password-prompt", "b", false, false, true, "false"}));
            QCOMPARE(minimal.value(QStringLiteral("statuses")).toArray().first().toArray(),
                     (QJsonArray{"available", 2, true, true}));
        }
        QVERIFY(activation.stop());
    }

    // Telepathy-Qt's ProtocolInfo of both of the two-protocol example's
    // protocols, and its Addressing calls.
    void telepathyQt()
    {
        const QDBusConnection bus = QDBusConnection::sessionBus();
        ManagerActivation activation(QStringLiteral("veskoduo"));
        Tp::ConnectionManagerPtr manager =
            Tp::ConnectionManager::create(bus, QStringLiteral("veskoduo"), Tp::ConnectionFactory::create(bus),
                                          Tp::ChannelFactory::create(bus), Tp::ContactFactory::create());
        QString error;
        QVERIFY2(finishes(manager->becomeReady(), &error), qPrintable(error));
        QStringList protocols = manager->supportedProtocols();
        protocols.sort();
        QCOMPARE(protocols, (QStringList{QStringLiteral("relay"), QStringLiteral("talk")}));

        Tp::ProtocolInfo talk = manager->protocol(QStringLiteral("talk"));
        QCOMPARE(talk.englishName(), QStringLiteral("Talk"));
        QCOMPARE(talk.iconName(), QStringLiteral("im-talk"));
        QCOMPARE(talk.vcardField(), QStringLiteral("x-talk"));
        const auto parameter = [&talk](const char* name) {
            for (const Tp::ProtocolParameter& parameter : talk.parameters()) {
                if (parameter.name() == QLatin1String(name))
                    return parameter;
            }
            return Tp::ProtocolParameter();
        };
        const Tp::ProtocolParameter password = parameter("password");
        QVERIFY(password.isRequired() && password.isSecret());
        const Tp::ProtocolParameter port = parameter("port");
        QCOMPARE(port.dbusSignature().signature(), QStringLiteral("q"));
        QCOMPARE(port.defaultValue().toUInt(), 5222u);
        QCOMPARE(statusNames(talk.allowedPresenceStatuses()),
                 (QStringList{"available", "away", "busy", "offline", "unknown"}));
        QCOMPARE(talk.avatarRequirements().supportedMimeTypes(), (QStringList{"image/png", "image/jpeg"}));
        QCOMPARE(talk.avatarRequirements().maximumBytes(), 65536u);
        QCOMPARE(talk.addressableVCardFields(), QStringList{QStringLiteral("x-talk")});
        QCOMPARE(talk.addressableUriSchemes(), QStringList{QStringLiteral("talk")});
        QString answer;
        const auto result = [&answer](Tp::PendingOperation* done) {
            answer = static_cast<Tp::PendingString*>(done)->result();
        };
        QVERIFY2(finishes(talk.normalizeVCardAddress(QStringLiteral("X-TALK"), QStringLiteral("Bob@Example.COM")),
                          &error, result),
                 qPrintable(error));
        QCOMPARE(answer, QStringLiteral("bob@example.com"));
        QVERIFY2(finishes(talk.normalizeContactUri(QStringLiteral("talk:Bob@Example.COM")), &error, result),
                 qPrintable(error));
        QCOMPARE(answer, QStringLiteral("talk:bob@example.com"));

        Tp::ProtocolInfo relay = manager->protocol(QStringLiteral("relay"));
        QCOMPARE(relay.englishName(), QStringLiteral("Relay"));
        QCOMPARE(statusNames(relay.allowedPresenceStatuses()), (QStringList{"available", "away", "offline"}));
        QVERIFY(!relay.avatarRequirements().isValid() || relay.avatarRequirements().supportedMimeTypes().isEmpty());
        QVERIFY(activation.stop());
    }
};

int main(int argc, char** argv)
{
    EchoTestEnvironment environment(QStringLiteral(VESKO_MINIMAL_DATA_DIR));
    for (const char* folder : {VESKO_ECHO_DATA_DIR, VESKO_DUO_DATA_DIR, VESKO_IRC_DATA_DIR})
        ManagerActivation::addDataFolder(QLatin1String(folder));
    return veskoTestMain(argc, argv, []() -> QObject* { return new TestProtocolClients; }, nullptr);
}

#include "tst-protocol-clients.moc"
