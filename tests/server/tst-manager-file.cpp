// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

// The .manager file written from a manager's Protocol objects: each kind of
// value in the form the Telepathy D-Bus specification gives it, escapes,
// protocols without an object, and the command-line switch.

#include <telepathy-vesko/server/abstract-connection-manager.h>
#include <telepathy-vesko/server/abstract-protocol-interface-presence.h>
#include <telepathy-vesko/server/abstract-protocol.h>
#include <telepathy-vesko/server/error-code.h>
#include <telepathy-vesko/server/manager-file.h>
#include <telepathy-vesko/server/register-types.h>

#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <TelepathyQt/Constants>
#include <TelepathyQt/Types>

namespace {

Tp::ParamSpec paramSpec(const char* name, const char* signature, uint flags, const QVariant& value)
{
    return Tp::ParamSpec{QLatin1String(name), flags, QLatin1String(signature), QDBusVariant(value)};
}

// Values of every kind the file has a form for, and one it has not.
class Protocol : public Server::AbstractProtocol, public Server::AbstractProtocolInterfacePresence
{
public:
    using AbstractProtocol::AbstractProtocol;

    Tp::ParamSpecList parameters() override
    {
        const uint d = Tp::ConnMgrParamFlagHasDefault;
        return {paramSpec("account", "s", uint(Tp::ConnMgrParamFlagRequired) | uint(Tp::ConnMgrParamFlagRegister), QString()),
                paramSpec("password", "s", Tp::ConnMgrParamFlagSecret, QString()),
                paramSpec("org.example.Duck.Macaroni", "b", uint(Tp::ConnMgrParamFlagDBusProperty) | d, true),
                paramSpec("greeting", "s", d, QStringLiteral(" hi\\there\n;")),
                paramSpec("port", "q", d, QVariant::fromValue(ushort(6667))),
                paramSpec("offset", "n", d, QVariant::fromValue(short(-5))),
                paramSpec("big", "x", d, QVariant::fromValue(qint64(-9000000000LL))),
                paramSpec("huge", "t", d, QVariant::fromValue(quint64(18446744073709551615ULL))),
                paramSpec("ratio", "d", d, 0.5),
                paramSpec("path", "o", d, QVariant::fromValue(QDBusObjectPath(QStringLiteral("/a/b")))),
                paramSpec("servers", "as", d, QStringList{QStringLiteral("a;b"), QStringLiteral("c")}),
                paramSpec("options", "a{sv}", d, QVariantMap{{QStringLiteral("k"), 1}})};
    }
    QString englishName() override { return QStringLiteral("Odd\nName"); }
    QString icon() override { return QStringLiteral("im-odd"); }
    QStringList connectionInterfaces() override { return {TP_QT_IFACE_CONNECTION_INTERFACE_REQUESTS}; }
    RequestableChannelClassList requestableChannelClasses() override
    {
        RequestableChannelClass text;
        text.fixedProperties.insert(TP_QT_IFACE_CHANNEL + QLatin1String(".ChannelType"), TP_QT_IFACE_CHANNEL_TYPE_TEXT);
        text.fixedProperties.insert(TP_QT_IFACE_CHANNEL + QLatin1String(".TargetHandleType"), 2u);
        text.fixedProperties.insert(QStringLiteral("org.example.Flag"), true);
        text.allowedProperties << TP_QT_IFACE_CHANNEL + QLatin1String(".TargetID");
        return {text, text};
    }
    Tp::SimpleStatusSpecMap statuses() override
    {
        return {{QStringLiteral("available"), {Tp::ConnectionPresenceTypeAvailable, true, true}},
                {QStringLiteral("hidden"), {Tp::ConnectionPresenceTypeHidden, true, false}},
                {QStringLiteral("offline"), {Tp::ConnectionPresenceTypeOffline, false, false}}};
    }
};

// "odd-proto" has an object; "plain" only GetParameters; "broken" fails.
class Manager : public Server::AbstractConnectionManager
{
public:
    Manager()
        : AbstractConnectionManager(QStringLiteral("filecm"), QStringLiteral("odd-proto"), nullptr)
    {
        new Protocol(QStringLiteral("odd-proto"), this);
    }

    int GetParameters(const QString& protocol, Tp::ParamSpecList& parameters) override
    {
        if (protocol != QLatin1String("plain"))
            return Server::ErrorCode::NotImplemented;
        parameters << paramSpec("nick", "s", Tp::ConnMgrParamFlagRequired, QString());
        return 0;
    }
    QStringList ListProtocols() override
    {
        return {QStringLiteral("odd-proto"), QStringLiteral("plain"), QStringLiteral("broken")};
    }
    int RequestConnection(const QString&, const QVariantMap&, QString&, QDBusObjectPath&) override
    {
        return Server::ErrorCode::NotImplemented;
    }
};

} // namespace

class TestManagerFile : public QObject
{
    Q_OBJECT

    QString m_text;

    // The lines of the group @p name.
    QStringList group(const QString& name) const
    {
        const QStringList lines = m_text.split(QLatin1Char('\n'));
        const int start = lines.indexOf(QLatin1Char('[') + name + QLatin1Char(']'));
        if (start < 0)
            return {};
        QStringList body;
        for (int i = start + 1; i < lines.size() && !lines.at(i).startsWith(QLatin1Char('[')); ++i) {
            if (!lines.at(i).isEmpty())
                body << lines.at(i);
        }
        return body;
    }

private Q_SLOTS:
    void initTestCase()
    {
        Tp::registerTypes();
        Server::registerTypes();
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("default of parameter options .* a\\{sv\\}")));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("leaves out protocol broken")));
        Manager manager;
        m_text = Server::managerFileText(manager);
    }

    void protocolKeys_data()
    {
        QTest::addColumn<QString>("line");
        const char* lines[] = {
            "Interfaces=org.freedesktop.Telepathy.Protocol.Interface.Presence;",
            "ConnectionInterfaces=org.freedesktop.Telepathy.Connection.Interface.Requests;",
            "param-account=s required register",
            "param-password=s secret",
            "param-org.example.Duck.Macaroni=b dbus-property",
            "default-org.example.Duck.Macaroni=true",
            "default-greeting=\\shi\\\\there\\n;",
            "default-port=6667",
            "default-offset=-5",
            "default-big=-9000000000",
            "default-huge=18446744073709551615",
            "default-ratio=0.5",
            "default-path=/a/b",
            "default-servers=a\\;b;c;",
            "param-options=a{sv}",
            "RequestableChannelClasses=odd-proto-class-1;odd-proto-class-2;",
            "EnglishName=Odd\\nName",
            "Icon=im-odd",
            "AuthenticationTypes=",
            "status-available=2 settable message",
            "status-hidden=5 settable",
            "status-offline=1",
        };
        for (const char* line : lines)
            QTest::newRow(line) << QString::fromUtf8(line);
    }

    void protocolKeys()
    {
        QFETCH(QString, line);
        QVERIFY2(group(QStringLiteral("Protocol odd-proto")).contains(line), qPrintable(m_text));
    }

    void restOfTheFile()
    {
        QCOMPARE(group(QStringLiteral("ConnectionManager")), QStringList{QStringLiteral("Interfaces=")});
        // No default for what the format cannot write, no empty optional keys.
        const QStringList odd = group(QStringLiteral("Protocol odd-proto"));
        QVERIFY(!odd.filter(QRegularExpression(QStringLiteral("^(default-options|default-account|VCardField)="))).size());
        QCOMPARE(group(QStringLiteral("odd-proto-class-2")),
                 (QStringList{QStringLiteral("org.example.Flag b=true"),
                              QStringLiteral("org.freedesktop.Telepathy.Channel.ChannelType s="
                                             "org.freedesktop.Telepathy.Channel.Type.Text"),
                              QStringLiteral("org.freedesktop.Telepathy.Channel.TargetHandleType u=2"),
                              QStringLiteral("allowed=org.freedesktop.Telepathy.Channel.TargetID;")}));
        QCOMPARE(group(QStringLiteral("Protocol plain")), QStringList{QStringLiteral("param-nick=s required")});
        QVERIFY(group(QStringLiteral("Protocol broken")).isEmpty());
    }

    void commandLine()
    {
        QVERIFY(!Server::isManagerFileRequested({QStringLiteral("cm"), QStringLiteral("--other")}));
        QVERIFY(Server::isManagerFileRequested({QStringLiteral("cm"), QStringLiteral("--write-manager-file"), QStringLiteral("x")}));
        QVERIFY(Server::isManagerFileRequested({QStringLiteral("cm"), QStringLiteral("--write-manager-file=x")}));

        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        Manager manager;
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("default of parameter options")));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("leaves out protocol broken")));
        const QString path = folder.filePath(QStringLiteral("filecm.manager"));
        QCOMPARE(Server::writeManagerFile(manager, {QStringLiteral("cm"), QStringLiteral("--write-manager-file=") + path}), 0);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(file.readAll()), m_text);
        QCOMPARE(Server::writeManagerFile(manager, {QStringLiteral("cm"), QStringLiteral("--write-manager-file")}), 1);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("default of parameter options")));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("leaves out protocol broken")));
        QCOMPARE(Server::writeManagerFile(manager, {QStringLiteral("cm"), QStringLiteral("--write-manager-file"),
                                                    folder.filePath(QStringLiteral("no/such/folder/x.manager"))}),
                 1);
    }
};

QTEST_GUILESS_MAIN(TestManagerFile)
#include "tst-manager-file.moc"
