// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "checker.h"

#include "manager-file.h"

#include <QDBusObjectPath>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSet>

#include <TelepathyQt/Constants>

#include <csignal>

using VeskoTest::RawReply;
using VeskoTest::RawSignal;
using VeskoTest::RawVariant;

namespace {

// The bus daemon's name is also the name of its interface, so dbusService is passed both as the
// destination and as the interface.
const QString dbusService = QStringLiteral("org.freedesktop.DBus");
const QString dbusPath = QStringLiteral("/org/freedesktop/DBus");
const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");

// The numbers of a connection's status on the wire. Connected is 0, which is also what toUInt()
// gives for a missing value, so the presence of a status must be tested before its number is.
// Disconnected is the highest, and connect() takes anything above it for an unknown status.
enum : uint { Connected = 0, Connecting = 1, Disconnected = 2 };
// The ContactListState at which the list can be read; checkContactList() waits for this one.
enum : uint { ContactListSuccess = 3 };

// Contact attributes are keyed by interface, slash and name: the connection interface with
// "contact-id" gives "org.freedesktop.Telepathy.Connection/contact-id".
QString attribute(const QString& interface, const char* name)
{
    return interface + QLatin1Char('/') + QLatin1String(name);
}

// Channel properties travel in one map under their full names, with a dot where attribute() puts a
// slash: the channel interface with "ChannelType" gives
// "org.freedesktop.Telepathy.Channel.ChannelType".
QString member(const QString& interface, const char* name)
{
    return interface + QLatin1Char('.') + QLatin1String(name);
}

// The errors of the Telepathy specification, as Telepathy-Qt names them.
const QSet<QString>& telepathyErrors()
{
    // Built on the first call and kept for the life of the process, so the reference that is
    // returned stays valid.
    static const QSet<QString> names{
        TP_QT_ERROR_NETWORK_ERROR, TP_QT_ERROR_NOT_IMPLEMENTED, TP_QT_ERROR_INVALID_ARGUMENT,
        TP_QT_ERROR_NOT_AVAILABLE, TP_QT_ERROR_PERMISSION_DENIED, TP_QT_ERROR_DISCONNECTED,
        TP_QT_ERROR_INVALID_HANDLE, TP_QT_ERROR_CHANNEL_BANNED, TP_QT_ERROR_CHANNEL_FULL,
        TP_QT_ERROR_CHANNEL_INVITE_ONLY, TP_QT_ERROR_NOT_YOURS, TP_QT_ERROR_CANCELLED,
        TP_QT_ERROR_AUTHENTICATION_FAILED, TP_QT_ERROR_ENCRYPTION_NOT_AVAILABLE, TP_QT_ERROR_ENCRYPTION_ERROR,
        TP_QT_ERROR_CERT_NOT_PROVIDED, TP_QT_ERROR_CERT_UNTRUSTED, TP_QT_ERROR_CERT_EXPIRED,
        TP_QT_ERROR_CERT_NOT_ACTIVATED, TP_QT_ERROR_CERT_FINGERPRINT_MISMATCH, TP_QT_ERROR_CERT_HOSTNAME_MISMATCH,
        TP_QT_ERROR_CERT_SELF_SIGNED, TP_QT_ERROR_CERT_REVOKED, TP_QT_ERROR_CERT_INSECURE,
        TP_QT_ERROR_CERT_INVALID, TP_QT_ERROR_CERT_LIMIT_EXCEEDED, TP_QT_ERROR_NOT_CAPABLE, TP_QT_ERROR_OFFLINE,
        TP_QT_ERROR_CHANNEL_KICKED, TP_QT_ERROR_BUSY, TP_QT_ERROR_NO_ANSWER, TP_QT_ERROR_DOES_NOT_EXIST,
        TP_QT_ERROR_TERMINATED, TP_QT_ERROR_MEDIA_CODECS_INCOMPATIBLE, TP_QT_ERROR_MEDIA_UNSUPPORTED_TYPE,
        TP_QT_ERROR_MEDIA_STREAMING_ERROR, TP_QT_ERROR_CONNECTION_REFUSED, TP_QT_ERROR_CONNECTION_FAILED,
        TP_QT_ERROR_CONNECTION_LOST, TP_QT_ERROR_ALREADY_CONNECTED, TP_QT_ERROR_CONNECTION_REPLACED,
        TP_QT_ERROR_REGISTRATION_EXISTS, TP_QT_ERROR_SERVICE_BUSY, TP_QT_ERROR_RESOURCE_UNAVAILABLE,
        TP_QT_ERROR_WOULD_BREAK_ANONYMITY, TP_QT_ERROR_NOT_YET, TP_QT_ERROR_REJECTED,
        TP_QT_ERROR_PICKED_UP_ELSEWHERE, TP_QT_ERROR_SERVICE_CONFUSED, TP_QT_ERROR_CONFUSED,
        TP_QT_ERROR_SOFTWARE_UPGRADE_REQUIRED, TP_QT_ERROR_EMERGENCY_CALLS_NOT_SUPPORTED,
        TP_QT_ERROR_INSUFFICIENT_BALANCE, TP_QT_ERROR_CAPTCHA_NOT_SUPPORTED,
    };
    return names;
}

// An empty text for a name clients understand, else why they do not.
QString errorNameProblem(const QString& name)
{
    // Wants at least two elements joined by dots, none of which starts with a digit:
    // "org.example.Failed" matches, "Failed" and "org.example.2nd" do not.
    static const QRegularExpression syntax(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*(\\.[A-Za-z_][A-Za-z0-9_]*)+$"));
    // 255 is the longest name D-Bus allows, in bytes. A name that reaches the size test has
    // matched the pattern and is plain ASCII, so its count of characters is its count of bytes.
    if (!syntax.match(name).hasMatch() || name.size() > 255)
        return QStringLiteral("is not a D-Bus error name");
    // Just the names below the Telepathy prefix are looked up in the set. A well-formed name from
    // elsewhere, such as "com.example.Failed", has no problem here; callers ask isKnownNamespace()
    // about it.
    if (name.startsWith(QLatin1String("org.freedesktop.Telepathy.Error.")) && !telepathyErrors().contains(name))
        return QStringLiteral("is not an error of the Telepathy specification");
    // The empty text is the good result, so callers test isEmpty() and can put any other result
    // straight after the name in a message.
    return QString();
}

// Compares the prefix alone: a misspelt Telepathy error is in a known namespace too. Callers
// therefore look at errorNameProblem() first.
bool isKnownNamespace(const QString& name)
{
    return name.startsWith(QLatin1String("org.freedesktop.Telepathy.Error."))
        || name.startsWith(QLatin1String("org.freedesktop.DBus.Error."));
}

// Whether the property is there with exactly this D-Bus signature. The values of a received map
// are RawVariants that keep the signature they had on the wire, so an "i" where clients expect "u"
// is told apart, which the converted QVariant alone would hide behind toUInt().
bool has(const QVariantMap& properties, const QString& name, const char* signature)
{
    return properties.contains(name)
        && properties.value(name).value<RawVariant>().signature == QLatin1String(signature);
}

struct TypedProperty
{
    const char* name;
    const char* signature;
};

// Those of @p required that @p properties lacks or has with another
// signature, each as "Name (signature)"; with @p interface, the keys of
// @p properties are qualified by it.
QStringList missingOf(const QVariantMap& properties, std::initializer_list<TypedProperty> required,
                      const QString& interface = QString())
{
    QStringList missing;
    for (const TypedProperty& property : required) {
        const QString key = interface.isEmpty() ? QLatin1String(property.name) : member(interface, property.name);
        if (!has(properties, key, property.signature))
            missing << QStringLiteral("%1 (%2)").arg(QLatin1String(property.name), QLatin1String(property.signature));
    }
    return missing;
}

// Unwraps the RawVariant around a property's value. An absent name is no error here: it converts
// to 0, false or an empty text, so use has() first wherever that could be taken for a real answer.
QVariant valueOf(const QVariantMap& properties, const QString& name)
{
    return properties.value(name).value<RawVariant>().value;
}

// Whether the RequestableChannelClasses @p classes offer Text channels to
// targets of @p handleType.
bool offersText(const QVariantList& classes, uint handleType)
{
    for (const QVariant& entry : classes) {
        const QVariantMap fixed = entry.toList().value(0).toMap();
        if (valueOf(fixed, member(TP_QT_IFACE_CHANNEL, "ChannelType")).toString() == TP_QT_IFACE_CHANNEL_TYPE_TEXT
            && valueOf(fixed, member(TP_QT_IFACE_CHANNEL, "TargetHandleType")).toUInt() == handleType)
            return true;
    }
    return false;
}

// Gives an empty path when the value is missing or is not an object path, so a comparison with a
// real path then simply fails.
QString pathOf(const QVariant& value)
{
    return value.value<QDBusObjectPath>().path();
}

// A connection's object path is made of its bus name, and a path element cannot hold a hyphen:
// "local-xmpp" becomes "local_xmpp" in both.
QString protocolForBusName(const QString& protocol)
{
    QString escaped = protocol;
    return escaped.replace(QLatin1Char('-'), QLatin1Char('_'));
}


const QString protocolInterface = QStringLiteral("org.freedesktop.Telepathy.Protocol");
const QString presenceInterface = QStringLiteral("org.freedesktop.Telepathy.Protocol.Interface.Presence");
const QString avatarsInterface = QStringLiteral("org.freedesktop.Telepathy.Protocol.Interface.Avatars");
const QString addressingInterface = QStringLiteral("org.freedesktop.Telepathy.Protocol.Interface.Addressing");
const QString debugInterface = QStringLiteral("org.freedesktop.Telepathy.Debug");
const QString debugPath = QStringLiteral("/org/freedesktop/Telepathy/debug");

const char* const protocolProperties[] = {"Interfaces", "Parameters", "ConnectionInterfaces",
                                          "RequestableChannelClasses", "VCardField", "EnglishName", "Icon",
                                          "AuthenticationTypes"};
const char* const avatarProperties[] = {"SupportedAvatarMIMETypes", "MinimumAvatarHeight", "MinimumAvatarWidth",
                                        "RecommendedAvatarHeight", "RecommendedAvatarWidth", "MaximumAvatarHeight",
                                        "MaximumAvatarWidth", "MaximumAvatarBytes"};

// A value as RawCaller read it, written out with the types of its variants,
// to compare two values whichever call they came with.
QString canonical(const QVariant& value)
{
    if (value.userType() == qMetaTypeId<RawVariant>()) {
        const RawVariant variant = value.value<RawVariant>();
        return QLatin1String("<") + variant.signature + QLatin1String(">") + canonical(variant.value);
    }
    if (value.userType() == QMetaType::QVariantList) {
        QStringList items;
        for (const QVariant& item : value.toList())
            items << canonical(item);
        return QLatin1Char('[') + items.join(QLatin1String(", ")) + QLatin1Char(']');
    }
    if (value.userType() == QMetaType::QVariantMap) {
        QStringList items;
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            items << it.key() + QLatin1String(": ") + canonical(it.value());
        return QLatin1Char('{') + items.join(QLatin1String(", ")) + QLatin1Char('}');
    }
    if (value.userType() == QMetaType::QStringList)
        return QLatin1Char('[') + value.toStringList().join(QLatin1String(", ")) + QLatin1Char(']');
    if (value.userType() == qMetaTypeId<QDBusObjectPath>())
        return value.value<QDBusObjectPath>().path();
    return value.toString();
}

// A value of the D-Bus type @p signature as the .manager file writes it,
// resolved, from the file (@p written) or from the bus (@p served), so that
// the two compare equal when they mean the same.
QString fileValue(const QString& signature, const QString& written)
{
    const QByteArray type = signature.toLatin1();
    if (type == "b")
        return written.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || written == QLatin1String("1")
            ? QStringLiteral("true")
            : QStringLiteral("false");
    if (type == "as" || type == "ao")
        return ManagerFile::splitList(written).join(QLatin1Char('\n'));
    if (type == "d")
        return QString::number(written.toDouble(), 'g', 17);
    if (type == "y" || type == "q" || type == "u" || type == "t")
        return QString::number(written.toULongLong());
    if (type == "n" || type == "i" || type == "x")
        return QString::number(written.toLongLong());
    return ManagerFile::unescape(written);
}

QString servedValue(const QString& signature, const QVariant& value)
{
    const QByteArray type = signature.toLatin1();
    if (type == "b")
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    if (type == "as")
        return value.toStringList().join(QLatin1Char('\n'));
    if (type == "ao") {
        QStringList paths;
        for (const QVariant& path : value.toList())
            paths << pathOf(path);
        return paths.join(QLatin1Char('\n'));
    }
    if (type == "d")
        return QString::number(value.toDouble(), 'g', 17);
    if (type == "o")
        return pathOf(value);
    return value.toString();
}

// The channel classes as the file and the bus give them, each written out
// the same way: the fixed properties, then the allowed ones, sorted.
QStringList servedClasses(const QVariant& value)
{
    QStringList classes;
    for (const QVariant& entry : value.toList()) {
        const QVariantList fields = entry.toList();
        const QVariantMap fixed = fields.value(0).toMap();
        QStringList parts;
        for (auto it = fixed.cbegin(); it != fixed.cend(); ++it) {
            const RawVariant variant = it.value().value<RawVariant>();
            parts << it.key() + QLatin1Char(' ') + variant.signature + QLatin1Char('=')
                    + servedValue(variant.signature, variant.value);
        }
        QStringList allowed = fields.value(1).toStringList();
        allowed.sort();
        classes << parts.join(QLatin1Char('\n')) + QLatin1String("\nallowed=") + allowed.join(QLatin1Char(';'));
    }
    classes.sort();
    return classes;
}

QStringList fileClasses(const ManagerFile& file, const QStringList& groups)
{
    QStringList classes;
    for (const QString& group : groups) {
        const QMap<QString, QString> keys = file.rawGroup(group);
        QStringList parts;
        for (auto it = keys.cbegin(); it != keys.cend(); ++it) {
            if (!it.key().contains(QLatin1Char(' ')))
                continue;
            const QString signature = it.key().section(QLatin1Char(' '), -1);
            parts << it.key() + QLatin1Char('=') + fileValue(signature, it.value());
        }
        QStringList allowed = file.list(group, QStringLiteral("allowed"));
        allowed.sort();
        classes << parts.join(QLatin1Char('\n')) + QLatin1String("\nallowed=") + allowed.join(QLatin1Char(';'));
    }
    classes.sort();
    return classes;
}

// Whether @p secret is among the texts of @p value, at any depth.
bool containsText(const QVariant& value, const QString& secret)
{
    if (value.userType() == qMetaTypeId<RawVariant>())
        return containsText(value.value<RawVariant>().value, secret);
    if (value.userType() == QMetaType::QString)
        return value.toString().contains(secret);
    if (value.userType() == QMetaType::QStringList) {
        for (const QString& text : value.toStringList()) {
            if (text.contains(secret))
                return true;
        }
        return false;
    }
    if (value.userType() == QMetaType::QVariantMap) {
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            if (it.key().contains(secret) || containsText(it.value(), secret))
                return true;
        }
        return false;
    }
    if (value.userType() == QMetaType::QVariantList) {
        for (const QVariant& element : value.toList()) {
            if (containsText(element, secret))
                return true;
        }
    }
    return false;
}

} // namespace

Checker::Checker(const Options& options)
    : m_options(options)
{
}

Report Checker::run()
{
    if (!m_bus.isConnected()) {
        m_report.fail(QStringLiteral("bus"), QStringLiteral("no session bus at DBUS_SESSION_BUS_ADDRESS"));
        return m_report;
    }
    m_managerBus = QLatin1String("org.freedesktop.Telepathy.ConnectionManager.") + m_options.manager;
    m_managerPath = QLatin1String("/org/freedesktop/Telepathy/ConnectionManager/") + m_options.manager;

    if (!checkName())
        return m_report;
    const bool reachable = checkManager();
    if (reachable)
        checkProtocols();
    checkManagerFile();
    if (reachable && requestConnection()) {
        if (connect())
            checkConnected();
        disconnect();
    }
    if (reachable)
        checkDebug();
    checkReplies();
    stopManager();
    return m_report;
}

// ---- calls ------------------------------------------------------------------

RawReply Checker::call(const QString& service, const QString& path, const QString& interface,
                       const QString& memberName, const QVariantList& arguments)
{
    // Sends one call, notes its serial for checkReplies() and waits up to the timeout for the
    // answer. Callers get a RawReply in every case and tell three outcomes apart: an error has
    // isError set, an answer has a replySerial, and silence has neither. That is why they test
    // both fields before they read the arguments.
    const quint32 serial = m_bus.send(service, path, interface, memberName, arguments);
    // A serial of 0 means that nothing went out. The failure is dressed as an error reply so that
    // callers need no separate path, and it is not added to m_calls, where it would count as a
    // call the service left unanswered.
    if (!serial) {
        RawReply unsent;
        unsent.isError = true;
        unsent.errorName = QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs");
        unsent.strings << QStringLiteral("the checker could not send %1.%2").arg(interface, memberName);
        return unsent;
    }
    // A short label for the report: Connect on org.freedesktop.Telepathy.Connection becomes
    // "Connection.Connect".
    const QString what = interface.section(QLatin1Char('.'), -1) + QLatin1Char('.') + memberName;
    // Noted for calls that time out as well; those are the ones checkReplies() lists as missing.
    m_calls.append(Call{serial, what});
    const QList<RawReply> replies = m_bus.waitForReply(serial, m_options.timeout);
    // Hands on the first answer, as a client would. A second answer to the same serial is not
    // looked at here but shows in the count checkReplies() makes. With no answer at all the
    // default RawReply stands for silence, which describe() words as "no reply".
    return replies.isEmpty() ? RawReply() : replies.constFirst();
}

// Reads the properties of one interface in a single call. Callers take the map from the first
// argument; after a failure that map is empty, so has() is false for each property they ask about.
RawReply Checker::getAll(const QString& service, const QString& path, const QString& interface)
{
    return call(service, path, propertiesInterface, QStringLiteral("GetAll"), {interface});
}

// The unique name behind a well-known one, or an empty string when it has no owner or the bus did
// not answer. It calls m_bus directly, not call(): the error for a name without an owner is an
// ordinary answer of the bus daemon and must not be judged as one of the service's error names.
QString Checker::nameOwner(const QString& name)
{
    const RawReply reply = m_bus.call(dbusService, dbusPath, dbusService, QStringLiteral("GetNameOwner"), {name},
                                      m_options.timeout);
    return reply.isError || reply.strings.isEmpty() ? QString() : reply.strings.constFirst();
}

// A service handles one caller's calls in order: once this is answered,
// whatever it sent for earlier calls has arrived.
void Checker::barrier(const QString& service, const QString& path)
{
    // What Introspect returns is not used, only the fact that it was answered. Going through m_bus
    // keeps this call out of m_calls, so it does not add to the number of calls reported.
    m_bus.call(service, path, QStringLiteral("org.freedesktop.DBus.Introspectable"), QStringLiteral("Introspect"),
               QVariantList(), m_options.timeout);
    // Leaves another 100 ms for messages the service sends just after its answer, such as a second
    // reply to an earlier call.
    m_bus.pump(100);
}

// Words a reply that was not what a check wanted, for the end of its message.
QString Checker::describe(const RawReply& reply)
{
    // Both fields are needed: a call that could not be sent has no replySerial either, but it is
    // an error with a name and a text worth showing.
    if (!reply.replySerial && !reply.isError)
        return QStringLiteral("no reply");
    // Reached when a check wanted an error and the call succeeded, as with the unknown protocol in
    // checkManager().
    if (!reply.isError)
        return QStringLiteral("no error");
    // By D-Bus custom the first string of an error is its message, so the result reads
    // "org.example.Failed (no such account)", or the bare name when the error has no text.
    const QString text = reply.strings.isEmpty() ? QString() : QLatin1String(" (") + reply.strings.constFirst() + QLatin1Char(')');
    return reply.errorName + text;
}

// ---- the manager ------------------------------------------------------------

bool Checker::checkName()
{
    // Judged before anything is called: "my-manager" fails and ends the run, "my_manager" passes
    // with a warning, "mymanager" passes.
    static const QRegularExpression valid(QStringLiteral("^[A-Za-z][A-Za-z0-9_]*$"));
    const QString& name = m_options.manager;
    if (!valid.match(name).hasMatch()) {
        m_report.fail(QStringLiteral("manager.name"),
                      QStringLiteral("no client can use \"%1\": a manager name is a letter followed by letters, "
                                     "digits and underscores")
                          .arg(name));
        // False makes run() return with this one failure.
        return false;
    }
    // An underscore is valid on the bus, so the other checks go on after the warning.
    if (name.contains(QLatin1Char('_'))) {
        m_report.warn(QStringLiteral("manager.name"),
                      QStringLiteral("Telepathy-Qt 0.9.8 will not find this manager's protocols for an account: it "
                                     "takes the manager name from the account's object path, where \"_\" is escaped "
                                     "to \"_5f\"; use letters and digits only"));
    } else {
        m_report.pass(QStringLiteral("manager.name"), QStringLiteral("\"%1\" is letters and digits").arg(name));
    }
    return true;
}

bool Checker::checkManager()
{
    const bool wasRunning = !nameOwner(m_managerBus).isEmpty();
    if (!wasRunning) {
        const RawReply activatable = m_bus.call(dbusService, dbusPath, dbusService,
                                                QStringLiteral("ListActivatableNames"), {}, m_options.timeout);
        const QStringList names = activatable.arguments.value(0).toStringList();
        if (!names.contains(m_managerBus)) {
            m_report.fail(QStringLiteral("manager.reachable"),
                          QStringLiteral("Mission Control cannot start this manager: %1 is neither owned nor "
                                         "activatable on this bus (no D-Bus .service file for it)")
                              .arg(m_managerBus));
            return false;
        }
        // The first call starts it: what the bus runs from now on may be its.
        const RawReply id = m_bus.call(dbusService, dbusPath, dbusService, QStringLiteral("GetId"), {},
                                       m_options.timeout);
        m_activated.reset(new ActivatedProcesses(m_managerBus, qgetenv("DBUS_SESSION_BUS_ADDRESS"),
                                                 id.isError ? QString() : id.strings.value(0)));
        m_activated->snapshot();
    }

    const RawReply protocols = call(m_managerBus, m_managerPath, TP_QT_IFACE_CONNECTION_MANAGER,
                                    QStringLiteral("ListProtocols"));
    m_managerOwner = nameOwner(m_managerBus);
    if (m_activated && !m_managerOwner.isEmpty())
        m_managerPid = processOf(m_managerOwner);
    if (protocols.isError || !protocols.replySerial || protocols.signature != QLatin1String("as")) {
        m_report.fail(QStringLiteral("manager.list-protocols"),
                      QStringLiteral("Mission Control and Telepathy-Qt cannot list this manager's protocols: "
                                     "ListProtocols gave %1")
                          .arg(protocols.isError || !protocols.replySerial ? describe(protocols)
                                                                            : QLatin1String("signature ") + protocols.signature));
        return false;
    }
    m_report.pass(QStringLiteral("manager.reachable"),
                  wasRunning ? QStringLiteral("%1 is running").arg(m_managerBus)
                             : QStringLiteral("%1 was started by D-Bus activation").arg(m_managerBus));
    m_protocols = protocols.arguments.value(0).toStringList();
    m_report.pass(QStringLiteral("manager.list-protocols"),
                  QStringLiteral("protocols: %1").arg(Report::list(m_protocols)));

    bool parametersOk = true;
    for (const QString& protocol : qAsConst(m_protocols)) {
        const RawReply parameters = call(m_managerBus, m_managerPath, TP_QT_IFACE_CONNECTION_MANAGER,
                                         QStringLiteral("GetParameters"), {protocol});
        if (parameters.isError || !parameters.replySerial || parameters.signature != QLatin1String("a(susv)")) {
            parametersOk = false;
            m_report.fail(QStringLiteral("manager.get-parameters"),
                          QStringLiteral("Mission Control cannot create accounts for %1: GetParameters gave %2")
                              .arg(protocol, parameters.signature.isEmpty() || parameters.isError
                                       ? describe(parameters)
                                       : QLatin1String("signature ") + parameters.signature));
            continue;
        }
        m_parameters.insert(protocol, parameters.arguments.value(0).toList());
    }
    if (parametersOk)
        m_report.pass(QStringLiteral("manager.get-parameters"), QStringLiteral("parameters of every protocol"));

    // Account managers ask about protocols a manager may not have.
    const RawReply unknown = call(m_managerBus, m_managerPath, TP_QT_IFACE_CONNECTION_MANAGER,
                                  QStringLiteral("GetParameters"), {QStringLiteral("vesko-check-no-such-protocol")});
    if (unknown.isError && unknown.errorName == TP_QT_ERROR_NOT_IMPLEMENTED) {
        m_report.pass(QStringLiteral("manager.unknown-protocol"), QStringLiteral("NotImplemented"));
    } else {
        m_report.warn(QStringLiteral("manager.unknown-protocol"),
                      QStringLiteral("telepathy-glib and Mission Control expect NotImplemented for a protocol the "
                                     "manager does not have; GetParameters gave %1")
                          .arg(describe(unknown)));
    }
    return true;
}

void Checker::checkManagerFile()
{
    const QString path = ManagerFile::find(m_options.manager);
    if (path.isEmpty()) {
        m_report.warn(QStringLiteral("manager-file.found"),
                      QStringLiteral("Mission Control and telepathy-glib must start the manager to learn its "
                                     "protocols, and cannot list them while it is not running: no %1.manager below "
                                     "telepathy/managers in XDG_DATA_HOME or XDG_DATA_DIRS")
                          .arg(m_options.manager));
        return;
    }
    ManagerFile file;
    if (!file.load(path)) {
        m_report.fail(QStringLiteral("manager-file.found"),
                      QStringLiteral("Mission Control cannot read %1: %2").arg(path, file.error()));
        return;
    }
    m_report.pass(QStringLiteral("manager-file.found"), path);

    QStringList problems;
    const QString busName = file.managerValue(QStringLiteral("BusName"));
    const QString objectPath = file.managerValue(QStringLiteral("ObjectPath"));
    if (!busName.isEmpty() && busName != m_managerBus)
        problems << QStringLiteral("BusName is %1, not %2").arg(busName, m_managerBus);
    if (!objectPath.isEmpty() && objectPath != m_managerPath)
        problems << QStringLiteral("ObjectPath is %1, not %2").arg(objectPath, m_managerPath);

    const QMap<QString, ManagerFile::Protocol> protocols = file.protocols();
    for (const QString& protocol : qAsConst(m_protocols)) {
        if (!protocols.contains(protocol))
            problems << QStringLiteral("protocol %1 is served but not in the file").arg(protocol);
    }
    for (auto it = protocols.cbegin(); it != protocols.cend(); ++it) {
        const QString& protocol = it.key();
        if (!m_protocols.isEmpty() && !m_protocols.contains(protocol)) {
            problems << QStringLiteral("protocol %1 is in the file but not served").arg(protocol);
            continue;
        }
        if (!m_parameters.contains(protocol))
            continue;
        ManagerFile::Protocol inFile = it.value();
        for (const QVariant& entry : m_parameters.value(protocol)) {
            const QVariantList entryFields = entry.toList();
            const QString name = entryFields.value(0).toString();
            const uint flags = entryFields.value(1).toUInt();
            const QString signature = entryFields.value(2).toString();
            const QVariant defaultValue = entryFields.value(3).value<RawVariant>().value;
            if (!inFile.contains(name)) {
                problems << QStringLiteral("%1: parameter %2 is served but not in the file").arg(protocol, name);
                continue;
            }
            const ManagerFile::Parameter parameter = inFile.take(name);
            if (parameter.signature != signature)
                problems << QStringLiteral("%1: parameter %2 has signature %3 in the file, %4 served")
                                .arg(protocol, name, parameter.signature, signature);
            const struct {
                uint flag;
                const char* word;
            } words[] = {{Tp::ConnMgrParamFlagRequired, "required"},
                         {Tp::ConnMgrParamFlagRegister, "register"},
                         {Tp::ConnMgrParamFlagSecret, "secret"},
                         {Tp::ConnMgrParamFlagDBusProperty, "dbus-property"}};
            for (const auto& word : words) {
                const bool served = flags & word.flag;
                if (served != parameter.flags.contains(QLatin1String(word.word)))
                    problems << QStringLiteral("%1: parameter %2 is %3\"%4\" in the file but %5 served")
                                    .arg(protocol, name, served ? QStringLiteral("not ") : QString(),
                                         QLatin1String(word.word), served ? QStringLiteral("so") : QStringLiteral("not"));
            }
            const bool servedDefault = flags & Tp::ConnMgrParamFlagHasDefault;
            if (servedDefault != parameter.hasDefault) {
                problems << QStringLiteral("%1: parameter %2 has %3 default in the file, %4 served")
                                .arg(protocol, name, parameter.hasDefault ? QStringLiteral("a") : QStringLiteral("no"),
                                     servedDefault ? QStringLiteral("one") : QStringLiteral("none"));
            } else if (servedDefault) {
                const QString served = servedValue(signature, defaultValue);
                if (fileValue(signature, parameter.defaultValue) != served)
                    problems << QStringLiteral("%1: parameter %2 defaults to \"%3\" in the file, \"%4\" served")
                                    .arg(protocol, name, parameter.defaultValue, served);
            }
        }
        for (auto extra = inFile.cbegin(); extra != inFile.cend(); ++extra)
            problems << QStringLiteral("%1: parameter %2 is in the file but not served").arg(protocol, extra.key());
    }
    if (problems.isEmpty()) {
        m_report.pass(QStringLiteral("manager-file.matches"), QStringLiteral("protocols and parameters agree"));
    } else {
        m_report.fail(QStringLiteral("manager-file.matches"),
                      QStringLiteral("Mission Control builds accounts from the .manager file and the manager "
                                     "refuses or ignores what it sends: %1")
                          .arg(Report::list(problems, QStringLiteral("; "))));
    }

    problems.clear();
    QStringList omissions;
    checkManagerFileProtocols(file, problems, omissions);
    if (!omissions.isEmpty()) {
        m_report.warn(QStringLiteral("manager-file.complete"),
                      QStringLiteral("account dialogs show less while the manager is not running: the .manager file "
                                     "leaves out %1")
                          .arg(Report::list(omissions, QStringLiteral(", "))));
    } else if (!m_protocolObjects.isEmpty()) {
        m_report.pass(QStringLiteral("manager-file.complete"), QStringLiteral("every property of the Protocol objects"));
    }
    if (m_protocolObjects.isEmpty()) {
        m_report.skip(QStringLiteral("manager-file.protocols"), QStringLiteral("no Protocol objects to compare with"));
    } else if (problems.isEmpty()) {
        m_report.pass(QStringLiteral("manager-file.protocols"),
                      QStringLiteral("names, icons, interfaces, channel classes, statuses, avatar rules and "
                                     "addressing agree with the Protocol objects"));
    } else {
        m_report.fail(QStringLiteral("manager-file.protocols"),
                      QStringLiteral("account dialogs and Mission Control show what the .manager file says while "
                                     "the manager is not running, and what its Protocol objects say once it is: %1")
                          .arg(Report::list(problems, QStringLiteral("; "))));
    }
}

void Checker::checkManagerFileProtocols(const ManagerFile& file, QStringList& problems, QStringList& omissions)
{
    const QString managerGroup = QStringLiteral("ConnectionManager");
    if (file.list(managerGroup, QStringLiteral("Interfaces")) != m_managerInterfaces)
        problems << QStringLiteral("the manager's Interfaces are [%1] in the file, [%2] served")
                        .arg(file.list(managerGroup, QStringLiteral("Interfaces")).join(QLatin1String(", ")),
                             m_managerInterfaces.join(QLatin1String(", ")));
    for (auto it = m_protocolObjects.cbegin(); it != m_protocolObjects.cend(); ++it) {
        const QString& protocol = it.key();
        const QString group = QStringLiteral("Protocol ") + protocol;
        const QVariantMap& served = it.value();
        const auto property = [&served](const QString& interface, const char* name) {
            return served.value(member(interface, name)).value<RawVariant>().value;
        };
        // A key the file leaves out says nothing; one that says otherwise
        // than the object is wrong.
        const auto compare = [&](const QString& key, const QString& inFile, const QString& onBus) {
            if (inFile == onBus)
                return;
            if (!file.has(group, key))
                omissions << QStringLiteral("%1: %2").arg(protocol, key);
            else
                problems << QStringLiteral("%1: %2 is \"%3\" in the file, \"%4\" served")
                                .arg(protocol, key, Report::cut(inFile, 80), Report::cut(onBus, 80));
        };
        const auto compareList = [&](const QString& key, const QVariant& onBus) {
            compare(key, file.list(group, key).join(QLatin1Char(';')), onBus.toStringList().join(QLatin1Char(';')));
        };
        for (const char* name : {"Interfaces", "ConnectionInterfaces", "AuthenticationTypes"})
            compareList(QLatin1String(name), property(protocolInterface, name));
        for (const char* name : {"VCardField", "EnglishName", "Icon"})
            compare(QLatin1String(name), file.value(group, QLatin1String(name)),
                    property(protocolInterface, name).toString());
        const QStringList inFile = fileClasses(file, file.list(group, QStringLiteral("RequestableChannelClasses")));
        const QStringList onBus = servedClasses(property(protocolInterface, "RequestableChannelClasses"));
        if (inFile != onBus && !file.has(group, QStringLiteral("RequestableChannelClasses")))
            omissions << QStringLiteral("%1: RequestableChannelClasses").arg(protocol);
        else if (inFile != onBus)
            problems << QStringLiteral("%1: the requestable channel classes differ (%2 in the file, %3 served)")
                            .arg(protocol)
                            .arg(inFile.size())
                            .arg(onBus.size());

        const QStringList interfaces = property(protocolInterface, "Interfaces").toStringList();
        QStringList statusesInFile;
        const QMap<QString, QString> keys = file.rawGroup(group);
        for (auto key = keys.cbegin(); key != keys.cend(); ++key) {
            if (key.key().startsWith(QLatin1String("status-")))
                statusesInFile << key.key().mid(7) + QLatin1Char('=') + key.value().simplified();
        }
        QStringList statusesServed;
        if (interfaces.contains(presenceInterface)) {
            const QVariantMap statuses = property(presenceInterface, "Statuses").toMap();
            for (auto status = statuses.cbegin(); status != statuses.cend(); ++status) {
                const QVariantList statusSpec = status.value().toList();
                QString text = QString::number(statusSpec.value(0).toUInt());
                if (statusSpec.value(1).toBool())
                    text += QLatin1String(" settable");
                if (statusSpec.value(2).toBool())
                    text += QLatin1String(" message");
                statusesServed << status.key() + QLatin1Char('=') + text;
            }
        }
        statusesInFile.sort();
        statusesServed.sort();
        if (statusesInFile.isEmpty() && !statusesServed.isEmpty())
            omissions << QStringLiteral("%1: the statuses").arg(protocol);
        else if (statusesInFile != statusesServed)
            problems << QStringLiteral("%1: the statuses are [%2] in the file, [%3] served")
                            .arg(protocol, Report::list(statusesInFile, QStringLiteral(", ")),
                                 Report::list(statusesServed, QStringLiteral(", ")));
        if (interfaces.contains(avatarsInterface)) {
            compareList(QStringLiteral("SupportedAvatarMIMETypes"), property(avatarsInterface, "SupportedAvatarMIMETypes"));
            for (const char* name : avatarProperties) {
                if (qstrcmp(name, "SupportedAvatarMIMETypes") != 0)
                    compare(QLatin1String(name), fileValue(QStringLiteral("u"), file.value(group, QLatin1String(name))),
                            property(avatarsInterface, name).toString());
            }
        }
        if (interfaces.contains(addressingInterface)) {
            compareList(QStringLiteral("AddressableVCardFields"), property(addressingInterface, "AddressableVCardFields"));
            compareList(QStringLiteral("AddressableURISchemes"), property(addressingInterface, "AddressableURISchemes"));
        }
    }
}

void Checker::checkProtocols()
{
    const RawReply manager = getAll(m_managerBus, m_managerPath, TP_QT_IFACE_CONNECTION_MANAGER);
    const QVariantMap managerProperties = manager.isError ? QVariantMap() : manager.arguments.value(0).toMap();
    m_managerInterfaces = valueOf(managerProperties, QStringLiteral("Interfaces")).toStringList();
    const QVariantMap protocols = valueOf(managerProperties, QStringLiteral("Protocols")).toMap();
    if (protocols.isEmpty()) {
        m_report.skip(QStringLiteral("protocols.property"),
                      QStringLiteral("no Protocols property: telepathy-glib, Telepathy-Qt and Mission Control fall "
                                     "back to ListProtocols and GetParameters"));
    } else if (QStringList(protocols.keys()) != [this] {
                   QStringList listed = m_protocols;
                   listed.sort();
                   return listed;
               }()) {
        m_report.fail(QStringLiteral("protocols.property"),
                      QStringLiteral("telepathy-glib and Telepathy-Qt take the protocols from Protocols, Mission "
                                     "Control's older paths from ListProtocols, and they differ: [%1] and [%2]")
                          .arg(Report::list(protocols.keys(), QStringLiteral(", ")),
                               Report::list(m_protocols, QStringLiteral(", "))));
    } else {
        m_report.pass(QStringLiteral("protocols.property"), QStringLiteral("the protocols of ListProtocols"));
    }

    QStringList problems;
    for (const QString& protocol : qAsConst(m_protocols)) {
        const QString path = m_managerPath + QLatin1Char('/') + protocolForBusName(protocol);
        const RawReply object = getAll(m_managerBus, path, protocolInterface);
        const QVariantMap properties = object.isError ? QVariantMap() : object.arguments.value(0).toMap();
        if (!properties.contains(QStringLiteral("Parameters"))) {
            if (protocols.contains(protocol))
                problems << QStringLiteral("%1: Protocols lists it, but there is no Protocol object at %2 (%3)")
                                .arg(protocol, path, describe(object));
            continue;
        }
        QVariantMap qualifiedProperties;
        const auto add = [&qualifiedProperties](const QString& interface, const QVariantMap& values) {
            for (auto it = values.cbegin(); it != values.cend(); ++it)
                qualifiedProperties.insert(interface + QLatin1Char('.') + it.key(), it.value());
        };
        add(protocolInterface, properties);
        const QStringList interfaces = valueOf(properties, QStringLiteral("Interfaces")).toStringList();
        for (const QString& interface : {presenceInterface, avatarsInterface, addressingInterface}) {
            if (!interfaces.contains(interface))
                continue;
            const RawReply more = getAll(m_managerBus, path, interface);
            if (more.isError || !more.replySerial) {
                problems << QStringLiteral("%1: Interfaces lists %2, but GetAll of it gave %3")
                                .arg(protocol, interface, describe(more));
                continue;
            }
            add(interface, more.arguments.value(0).toMap());
        }
        m_protocolObjects.insert(protocol, qualifiedProperties);

        if (m_parameters.contains(protocol)
            && canonical(valueOf(properties, QStringLiteral("Parameters"))) != canonical(QVariant(m_parameters.value(protocol))))
            problems << QStringLiteral("%1: Parameters differs from what GetParameters gives").arg(protocol);
        if (!protocols.contains(protocol))
            continue;
        // Protocols holds the immutable properties, as the object gives them.
        QStringList immutable;
        for (const char* name : protocolProperties)
            immutable << member(protocolInterface, name);
        if (interfaces.contains(presenceInterface))
            immutable << member(presenceInterface, "Statuses");
        if (interfaces.contains(avatarsInterface)) {
            for (const char* name : avatarProperties)
                immutable << member(avatarsInterface, name);
        }
        const QVariantMap listed = protocols.value(protocol).toMap();
        // Others it may hold, as the Addressing ones, must agree as well.
        for (auto it = listed.cbegin(); it != listed.cend(); ++it) {
            if (!immutable.contains(it.key()) && qualifiedProperties.contains(it.key()))
                immutable << it.key();
        }
        for (const QString& key : qAsConst(immutable)) {
            if (!listed.contains(key))
                problems << QStringLiteral("%1: Protocols lacks %2").arg(protocol, key);
            else if (canonical(listed.value(key)) != canonical(qualifiedProperties.value(key)))
                problems << QStringLiteral("%1: %2 is %3 in Protocols, %4 on the Protocol object")
                                .arg(protocol, key, Report::cut(canonical(listed.value(key)), 80),
                                     Report::cut(canonical(qualifiedProperties.value(key)), 80));
        }
    }
    if (m_protocolObjects.isEmpty() && protocols.isEmpty()) {
        m_report.skip(QStringLiteral("protocols.objects"), QStringLiteral("no Protocol objects"));
    } else if (problems.isEmpty()) {
        m_report.pass(QStringLiteral("protocols.objects"),
                      QStringLiteral("the Protocol objects agree with Protocols and GetParameters"));
    } else {
        m_report.fail(QStringLiteral("protocols.objects"),
                      QStringLiteral("telepathy-glib and Telepathy-Qt read Protocols, account dialogs the Protocol "
                                     "objects, Mission Control GetParameters, and they disagree: %1")
                          .arg(Report::list(problems, QStringLiteral("; "))));
    }
}

void Checker::checkIdentifyAccount(const QVariantMap& parameters)
{
    if (!m_protocolObjects.contains(m_protocol)) {
        m_report.skip(QStringLiteral("protocols.identify-account"), QStringLiteral("no Protocol object"));
        return;
    }
    const QString path = m_managerPath + QLatin1Char('/') + protocolForBusName(m_protocol);
    const RawReply reply = call(m_managerBus, path, protocolInterface, QStringLiteral("IdentifyAccount"), {parameters});
    if (!reply.isError && reply.replySerial && reply.signature == QLatin1String("s")
        && !reply.strings.value(0).isEmpty()) {
        m_report.pass(QStringLiteral("protocols.identify-account"),
                      QStringLiteral("Mission Control names the account after \"%1\"").arg(reply.strings.value(0)));
    } else if (reply.isError && reply.errorName == TP_QT_ERROR_NOT_IMPLEMENTED) {
        m_report.skip(QStringLiteral("protocols.identify-account"),
                      QStringLiteral("NotImplemented: Mission Control names accounts after their parameters"));
    } else {
        m_report.warn(QStringLiteral("protocols.identify-account"),
                      QStringLiteral("Mission Control cannot name a new account after IdentifyAccount, which gave "
                                     "%1, and falls back to the parameters")
                          .arg(reply.isError || !reply.replySerial ? describe(reply)
                                                                   : QLatin1String("signature ") + reply.signature));
    }
}

// KDE's and Empathy's debug viewers read the Debug object; none of what it
// holds may repeat a secret the check gave.
void Checker::checkDebug()
{
    const RawReply properties = getAll(m_managerBus, debugPath, debugInterface);
    const QVariantMap values = properties.isError ? QVariantMap() : properties.arguments.value(0).toMap();
    if (!values.contains(QStringLiteral("Enabled"))) {
        m_report.skip(QStringLiteral("debug.messages"), QStringLiteral("no Debug object at %1").arg(debugPath));
        return;
    }
    const RawReply messages = call(m_managerBus, debugPath, debugInterface, QStringLiteral("GetMessages"));
    if (!has(values, QStringLiteral("Enabled"), "b") || messages.isError || !messages.replySerial
        || messages.signature != QLatin1String("a(dsus)")) {
        m_report.fail(QStringLiteral("debug.messages"),
                      QStringLiteral("debug viewers cannot read the Debug object: Enabled is %1, GetMessages gave %2")
                          .arg(values.value(QStringLiteral("Enabled")).value<RawVariant>().signature,
                               messages.isError || !messages.replySerial ? describe(messages)
                                                                          : QLatin1String("signature ") + messages.signature));
        return;
    }
    m_report.pass(QStringLiteral("debug.messages"),
                  QStringLiteral("%1 messages").arg(messages.arguments.value(0).toList().size()));

    QStringList secrets;
    QMap<QString, uint> flags;
    for (const QVariant& entry : m_parameters.value(m_protocol))
        flags.insert(entry.toList().value(0).toString(), entry.toList().value(1).toUInt());
    for (const auto& given : qAsConst(m_options.parameters)) {
        if ((flags.value(given.first) & Tp::ConnMgrParamFlagSecret) && given.second.size() >= 3)
            secrets << given.second;
    }
    if (m_options.hasPassword && m_options.password.size() >= 3)
        secrets << m_options.password;
    if (secrets.isEmpty()) {
        m_report.skip(QStringLiteral("debug.secrets"), QStringLiteral("no secret given to look for"));
        return;
    }
    for (const QString& secret : qAsConst(secrets)) {
        if (containsText(messages.arguments.value(0), secret)) {
            m_report.fail(QStringLiteral("debug.secrets"),
                          QStringLiteral("anyone who opens a debug viewer reads a secret parameter: a debug message "
                                         "holds it"));
            return;
        }
    }
    m_report.pass(QStringLiteral("debug.secrets"), QStringLiteral("no secret in any message"));
}

// ---- the connection ---------------------------------------------------------

QVariantMap Checker::buildParameters()
{
    QMap<QString, QString> signatures;
    QStringList required;
    for (const QVariant& entry : m_parameters.value(m_protocol)) {
        const QVariantList entryFields = entry.toList();
        signatures.insert(entryFields.value(0).toString(), entryFields.value(2).toString());
        if (entryFields.value(1).toUInt() & Tp::ConnMgrParamFlagRequired)
            required << entryFields.value(0).toString();
    }
    QVariantMap parameters;
    for (const auto& given : qAsConst(m_options.parameters)) {
        const QString signature = signatures.value(given.first, QStringLiteral("s"));
        const QString& text = given.second;
        QVariant value = text;
        if (signature == QLatin1String("b"))
            value = text == QLatin1String("true") || text == QLatin1String("1");
        else if (signature == QLatin1String("u"))
            value = text.toUInt();
        else if (signature == QLatin1String("i"))
            value = text.toInt();
        else if (signature == QLatin1String("q"))
            value = QVariant::fromValue(ushort(text.toUInt()));
        else if (signature == QLatin1String("n"))
            value = QVariant::fromValue(short(text.toInt()));
        else if (signature == QLatin1String("y"))
            value = QVariant::fromValue(uchar(text.toUInt()));
        else if (signature == QLatin1String("x"))
            value = text.toLongLong();
        else if (signature == QLatin1String("t"))
            value = text.toULongLong();
        else if (signature == QLatin1String("d"))
            value = text.toDouble();
        else if (signature == QLatin1String("as"))
            value = text.split(QLatin1Char(';'), Qt::SkipEmptyParts);
        else if (signature == QLatin1String("o"))
            value = QVariant::fromValue(QDBusObjectPath(text));
        parameters.insert(given.first, value);
        required.removeAll(given.first);
    }
    if (!required.isEmpty()) {
        m_report.warn(QStringLiteral("connection.parameters"),
                      QStringLiteral("required parameters not given with --param: %1")
                          .arg(Report::list(required)));
    }
    return parameters;
}

bool Checker::requestConnection()
{
    m_protocol = m_options.protocol;
    if (m_protocol.isEmpty())
        m_protocol = m_protocols.value(0);
    if (m_protocol.isEmpty()) {
        m_report.skip(QStringLiteral("connection.request"), QStringLiteral("the manager serves no protocol"));
        return false;
    }
    const QVariantMap parameters = buildParameters();
    // Mission Control names a new account first.
    checkIdentifyAccount(parameters);
    m_bus.addMatch(QStringLiteral("type='signal',sender='%1',path='%2'").arg(m_managerBus, m_managerPath));
    const int signalsBefore = m_bus.receivedSignals().size();

    const RawReply reply = call(m_managerBus, m_managerPath, TP_QT_IFACE_CONNECTION_MANAGER,
                                QStringLiteral("RequestConnection"), {m_protocol, parameters});
    // Clients call the connection as soon as the reply is in: its name must
    // be owned by then.
    const QString busName = reply.arguments.value(0).toString();
    const QString owner = reply.isError || busName.isEmpty() ? QString() : nameOwner(busName);
    if (reply.isError || !reply.replySerial || reply.signature != QLatin1String("so")) {
        m_report.fail(QStringLiteral("connection.request"),
                      QStringLiteral("Mission Control cannot bring an account of %1 online: RequestConnection gave %2")
                          .arg(m_protocol, reply.isError || !reply.replySerial ? describe(reply)
                                                                                : QLatin1String("signature ") + reply.signature));
        return false;
    }
    m_connectionBus = busName;
    m_connectionPath = pathOf(reply.arguments.value(1));
    m_connectionOwner = owner;
    m_report.pass(QStringLiteral("connection.request"), QStringLiteral("%1 at %2").arg(m_connectionBus, m_connectionPath));

    const QString prefix = QLatin1String("org.freedesktop.Telepathy.Connection.") + m_options.manager + QLatin1Char('.')
        + protocolForBusName(m_protocol) + QLatin1Char('.');
    QString expectedPath = QLatin1Char('/') + m_connectionBus;
    expectedPath.replace(QLatin1Char('.'), QLatin1Char('/'));
    if (!m_connectionBus.startsWith(prefix) || m_connectionPath != expectedPath) {
        m_report.fail(QStringLiteral("connection.names"),
                      QStringLiteral("Telepathy-Qt and telepathy-glib derive a connection's manager, protocol and "
                                     "path from its bus name: expected %1... at the path made of the name, got %2 "
                                     "at %3")
                          .arg(prefix, m_connectionBus, m_connectionPath));
    } else {
        m_report.pass(QStringLiteral("connection.names"), QStringLiteral("bus name and object path agree"));
    }
    if (owner.isEmpty()) {
        m_report.fail(QStringLiteral("connection.owned-on-reply"),
                      QStringLiteral("Mission Control's first call to the connection fails with ServiceUnknown: %1 "
                                     "has no owner when RequestConnection answers")
                          .arg(m_connectionBus));
    } else {
        m_report.pass(QStringLiteral("connection.owned-on-reply"), QStringLiteral("owned by %1").arg(owner));
    }

    const int newConnection = m_bus.waitForSignal(
        [this](const RawSignal& signal) {
            return signal.member == QLatin1String("NewConnection")
                && signal.arguments.value(0).toString() == m_connectionBus;
        },
        m_options.timeout, signalsBefore);
    if (newConnection < 0) {
        m_report.warn(QStringLiteral("connection.new-connection"),
                      QStringLiteral("telepathy-glib's connection-manager proxies and other observers of the manager "
                                     "do not learn of the connection: no NewConnection signal"));
    } else {
        m_report.pass(QStringLiteral("connection.new-connection"), QStringLiteral("NewConnection seen"));
    }

    // Everything the connection sends, and its name leaving the bus.
    m_bus.addMatch(QStringLiteral("type='signal',sender='%1'").arg(m_connectionBus));
    m_bus.addMatch(QStringLiteral("type='signal',sender='org.freedesktop.DBus',member='NameOwnerChanged',arg0='%1'")
                       .arg(m_connectionBus));
    return true;
}

void Checker::checkConnectionProperties(const QVariantMap& properties, bool connected)
{
    if (connected) {
        // Only the status changes on Connect; the rest was judged before.
        m_selfHandle = valueOf(properties, QStringLiteral("SelfHandle")).toUInt();
        if (has(properties, QStringLiteral("SelfID"), "s"))
            m_selfId = valueOf(properties, QStringLiteral("SelfID")).toString();
        if (properties.contains(QStringLiteral("Status"))) {
            const uint status = valueOf(properties, QStringLiteral("Status")).toUInt();
            if (status == Connected) {
                m_report.pass(QStringLiteral("connection.property.Status.connected"), QStringLiteral("0"));
            } else {
                m_report.fail(QStringLiteral("connection.property.Status.connected"),
                              QStringLiteral("Telepathy-Qt takes the connection for offline: Status is %1 after "
                                             "StatusChanged Connected")
                                  .arg(status));
            }
        }
        return;
    }
    const QString iface = TP_QT_IFACE_CONNECTION;
    auto typed = [&](const char* name, const char* signature, Report::Status missing, const QString& client) {
        const QString id = QStringLiteral("connection.property.%1").arg(QLatin1String(name));
        const QString property = member(iface, name);
        if (!properties.contains(QLatin1String(name))) {
            m_report.add(missing, id, client + QStringLiteral(": %1 missing from GetAll").arg(property));
            return false;
        }
        if (!has(properties, QLatin1String(name), signature)) {
            m_report.fail(id, client + QStringLiteral(": %1 has signature %2, not %3")
                                            .arg(property, properties.value(QLatin1String(name)).value<RawVariant>().signature,
                                                 QLatin1String(signature)));
            return false;
        }
        return true;
    };

    if (typed("Interfaces", "as", Report::Fail,
              QStringLiteral("Telepathy-Qt asks for contacts without presence or alias"))) {
        m_report.pass(QStringLiteral("connection.property.Interfaces"),
                      Report::list(valueOf(properties, QStringLiteral("Interfaces")).toStringList()));
    }
    if (typed("HasImmortalHandles", "b", Report::Fail, QStringLiteral("telepathy-logger will not log this connection"))) {
        if (valueOf(properties, QStringLiteral("HasImmortalHandles")).toBool()) {
            m_report.pass(QStringLiteral("connection.property.HasImmortalHandles"), QStringLiteral("true"));
        } else {
            m_report.warn(QStringLiteral("connection.property.HasImmortalHandles"),
                          QStringLiteral("telepathy-logger will not log this connection: HasImmortalHandles is false"));
        }
    }
    if (typed("SelfHandle", "u", Report::Fail,
              QStringLiteral("Telepathy-Qt and telepathy-glib cannot find the self contact"))) {
        m_selfHandle = valueOf(properties, QStringLiteral("SelfHandle")).toUInt();
        m_report.pass(QStringLiteral("connection.property.SelfHandle"), QString::number(m_selfHandle));
    }
    if (typed("SelfID", "s", Report::Warn,
              QStringLiteral("telepathy-glib needs another round trip for the self contact's identifier"))) {
        m_selfId = valueOf(properties, QStringLiteral("SelfID")).toString();
        m_report.pass(QStringLiteral("connection.property.SelfID"), m_selfId);
    }
    if (typed("Status", "u", Report::Warn, QStringLiteral("Telepathy-Qt needs a GetStatus round trip"))) {
        const uint status = valueOf(properties, QStringLiteral("Status")).toUInt();
        const QString id = QStringLiteral("connection.property.Status");
        if (status == Disconnected) {
            m_report.pass(id, QString::number(status));
        } else {
            m_report.fail(id, QStringLiteral("Mission Control and Telepathy-Qt take a connection that was never "
                                             "asked to connect for %1: Status is %2 before Connect")
                                  .arg(status == Connected ? QStringLiteral("online") : QStringLiteral("connecting"))
                                  .arg(status));
        }
    }
}

bool Checker::connect()
{
    const RawReply before = getAll(m_connectionBus, m_connectionPath, TP_QT_IFACE_CONNECTION);
    if (before.isError || !before.replySerial) {
        m_report.fail(QStringLiteral("connection.get-all"),
                      QStringLiteral("Telepathy-Qt and telepathy-glib cannot introspect the connection: "
                                     "GetAll(Connection) gave %1")
                          .arg(describe(before)));
    } else {
        checkConnectionProperties(before.arguments.value(0).toMap(), false);
    }

    const int signalsBefore = m_bus.receivedSignals().size();
    const RawReply connect = call(m_connectionBus, m_connectionPath, TP_QT_IFACE_CONNECTION, QStringLiteral("Connect"));
    if (connect.isError || !connect.replySerial) {
        m_report.fail(QStringLiteral("connection.connect"),
                      QStringLiteral("Mission Control cannot bring the account online: Connect gave %1")
                          .arg(describe(connect)));
        return false;
    }
    m_report.pass(QStringLiteral("connection.connect"), QStringLiteral("answered"));

    // Clients wait for StatusChanged(Connected), or Disconnected with a reason.
    const QString connectionIface = TP_QT_IFACE_CONNECTION;
    QList<uint> sequence;
    QString connectionError;
    int from = signalsBefore;
    uint last = Disconnected;
    QStringList problems;
    for (;;) {
        const int index = m_bus.waitForSignal(
            [&](const RawSignal& signal) {
                return signal.path == m_connectionPath
                    && ((signal.interface == connectionIface
                         && (signal.member == QLatin1String("StatusChanged")
                             || signal.member == QLatin1String("ConnectionError")))
                        || (signal.interface == TP_QT_IFACE_CONNECTION_INTERFACE_REQUESTS
                            && signal.member == QLatin1String("NewChannels")));
            },
            m_options.connectTimeout, from);
        if (index < 0)
            break;
        from = index + 1;
        const RawSignal signal = m_bus.receivedSignals().at(index);
        if (signal.member == QLatin1String("NewChannels")) {
            // A password prompt, dispatched while connecting.
            for (const QVariant& entry : signal.arguments.value(0).toList()) {
                const QVariantMap properties = entry.toList().value(1).toMap();
                if (valueOf(properties, member(TP_QT_IFACE_CHANNEL, "ChannelType")).toString()
                    == TP_QT_IFACE_CHANNEL_TYPE_SERVER_AUTHENTICATION)
                    authenticate(pathOf(entry.toList().value(0)), properties);
            }
            continue;
        }
        if (signal.member == QLatin1String("ConnectionError")) {
            connectionError = signal.arguments.value(0).toString();
            continue;
        }
        const uint status = signal.arguments.value(0).toUInt();
        const uint reason = signal.arguments.value(1).toUInt();
        sequence << status;
        if (status > Disconnected || (status == Connecting && last != Disconnected)
            || (status == Connected && last == Connected)) {
            problems << QStringLiteral("%1 after %2").arg(status).arg(last);
        }
        last = status;
        if (status == Connected)
            break;
        if (status == Disconnected) {
            m_disconnected = true;
            if (!connectionError.isEmpty()) {
                const QString problem = errorNameProblem(connectionError);
                if (!problem.isEmpty() || !isKnownNamespace(connectionError))
                    m_report.warn(QStringLiteral("connection.connection-error"),
                                  QStringLiteral("Mission Control cannot tell the user why: ConnectionError %1 %2")
                                      .arg(connectionError,
                                           problem.isEmpty() ? QStringLiteral("is outside the Telepathy errors") : problem));
            }
            m_report.warn(QStringLiteral("connection.connected"),
                          QStringLiteral("the connection did not come online (StatusChanged Disconnected, reason %1%2): "
                                         "what needs it is not checked")
                              .arg(reason)
                              .arg(connectionError.isEmpty() ? QString() : QLatin1String(", ") + connectionError));
            break;
        }
    }

    if (m_options.hasPassword && !m_askedForPassword)
        m_report.warn(QStringLiteral("auth.channel"),
                      QStringLiteral("--password was given, but the manager asked for no password: no "
                                     "ServerAuthentication channel while connecting"));

    QStringList names;
    for (uint status : qAsConst(sequence))
        names << (status == Connected ? QStringLiteral("Connected")
                                      : status == Connecting ? QStringLiteral("Connecting")
                                                             : status == Disconnected ? QStringLiteral("Disconnected")
                                                                                      : QString::number(status));
    if (sequence.isEmpty()) {
        const RawReply status = call(m_connectionBus, m_connectionPath, TP_QT_IFACE_CONNECTION,
                                     QStringLiteral("GetStatus"));
        m_report.fail(QStringLiteral("connection.status-changed"),
                      QStringLiteral("Mission Control and Telepathy-Qt wait for StatusChanged and never see the "
                                     "account online: no StatusChanged within %1 ms of Connect (GetStatus gives %2)")
                          .arg(m_options.connectTimeout)
                          .arg(status.isError || !status.replySerial ? describe(status)
                                                                      : QString::number(status.arguments.value(0).toUInt())));
        return false;
    }
    if (!problems.isEmpty()) {
        m_report.fail(QStringLiteral("connection.status-changed"),
                      QStringLiteral("Mission Control and Telepathy-Qt follow the status from StatusChanged and lose "
                                     "track of it: %1 (sequence %2)")
                          .arg(Report::list(problems), Report::list(names)));
    } else {
        m_report.pass(QStringLiteral("connection.status-changed"), Report::list(names));
    }
    return last == Connected;
}

namespace {

const QString saslInterface = QStringLiteral("org.freedesktop.Telepathy.Channel.Interface.SASLAuthentication");
const QString passwordMechanism = QStringLiteral("X-TELEPATHY-PASSWORD");

const char* saslStatusName(uint status)
{
    static const char* const names[] = {"Not_Started", "In_Progress",   "Server_Succeeded", "Client_Accepted",
                                        "Succeeded",   "Server_Failed", "Client_Failed"};
    return status < 7 ? names[status] : "unknown";
}


} // namespace

// Answers a ServerAuthentication channel as Polari's prompt or
// ktp-auth-handler does: X-TELEPATHY-PASSWORD with the password, then
// AcceptSASL once the server has taken it, then Close.
void Checker::authenticate(const QString& channel, const QVariantMap& properties)
{
    m_askedForPassword = true;
    const int from = m_bus.receivedSignals().size();
    QStringList problems;
    if (valueOf(properties, member(TP_QT_IFACE_CHANNEL_TYPE_SERVER_AUTHENTICATION, "AuthenticationMethod"))
            .toString()
        != saslInterface)
        problems << QStringLiteral("AuthenticationMethod is not SASLAuthentication (the handlers' filters name it)");
    if (!valueOf(properties, member(TP_QT_IFACE_CHANNEL, "Interfaces")).toStringList().contains(saslInterface))
        problems << QStringLiteral("Interfaces lacks SASLAuthentication");
    if (valueOf(properties, member(TP_QT_IFACE_CHANNEL, "Requested")).toBool()
        || valueOf(properties, member(TP_QT_IFACE_CHANNEL, "TargetHandleType")).toUInt() != 0)
        problems << QStringLiteral("Requested must be false and TargetHandleType None");
    if (!valueOf(properties, member(saslInterface, "AvailableMechanisms")).toStringList().contains(passwordMechanism))
        problems << QStringLiteral("AvailableMechanisms (immutable) lacks X-TELEPATHY-PASSWORD");
    if (!problems.isEmpty()) {
        m_report.fail(QStringLiteral("auth.channel"),
                      QStringLiteral("Polari and ktp-auth-handler do not take the password prompt %1: %2")
                          .arg(channel, problems.join(QLatin1String("; "))));
    } else {
        m_report.pass(QStringLiteral("auth.channel"),
                      QStringLiteral("password prompt %1 announced while connecting").arg(channel));
    }
    if (!m_options.hasPassword) {
        m_report.warn(QStringLiteral("auth.password"),
                      QStringLiteral("the manager asks for a password and --password was not given: the prompt is "
                                     "closed, as the channel dispatcher does when no handler takes it"));
        call(m_connectionBus, channel, TP_QT_IFACE_CHANNEL, QStringLiteral("Close"));
        return;
    }

    const RawReply start = call(m_connectionBus, channel, saslInterface, QStringLiteral("StartMechanismWithData"),
                                {passwordMechanism, m_options.password.toUtf8()});
    if (start.isError || !start.replySerial) {
        m_report.fail(QStringLiteral("auth.start"),
                      QStringLiteral("the handler cannot hand over the password: StartMechanismWithData gave %1")
                          .arg(describe(start)));
        call(m_connectionBus, channel, TP_QT_IFACE_CHANNEL, QStringLiteral("Close"));
        checkSecret(from);
        return;
    }
    m_report.pass(QStringLiteral("auth.start"), QStringLiteral("StartMechanismWithData(X-TELEPATHY-PASSWORD) answered"));

    const int outcome = waitForSaslStatus(channel, from,
                                          {Tp::SASLStatusServerSucceeded, Tp::SASLStatusServerFailed,
                                           Tp::SASLStatusClientFailed, Tp::SASLStatusSucceeded});
    const RawSignal changed = outcome >= 0 ? m_bus.receivedSignals().at(outcome) : RawSignal();
    const uint status = changed.arguments.value(0).toUInt();
    if (outcome < 0) {
        m_report.fail(QStringLiteral("auth.server"),
                      QStringLiteral("the handler waits for ever: no SASLStatusChanged to Server_Succeeded or "
                                     "Server_Failed within %1 ms of the password")
                          .arg(m_options.connectTimeout));
    } else if (status == Tp::SASLStatusServerFailed || status == Tp::SASLStatusClientFailed) {
        m_report.fail(QStringLiteral("auth.server"),
                      QStringLiteral("the password was refused: SASLStatus %1, SASLError %2")
                          .arg(QLatin1String(saslStatusName(status)), changed.arguments.value(1).toString()));
    } else if (status != Tp::SASLStatusServerSucceeded) {
        m_report.fail(QStringLiteral("auth.server"),
                      QStringLiteral("Polari and ktp-auth-handler confirm with AcceptSASL in Server_Succeeded; the "
                                     "status went to %1")
                          .arg(QLatin1String(saslStatusName(status))));
    } else {
        m_report.pass(QStringLiteral("auth.server"), QStringLiteral("Server_Succeeded"));
        const int accepted = m_bus.receivedSignals().size();
        const RawReply accept = call(m_connectionBus, channel, saslInterface, QStringLiteral("AcceptSASL"));
        const int succeeded = waitForSaslStatus(channel, accepted, {Tp::SASLStatusSucceeded});
        if (accept.isError || !accept.replySerial || succeeded < 0) {
            m_report.fail(QStringLiteral("auth.succeeded"),
                          QStringLiteral("the login does not go on: AcceptSASL gave %1%2")
                              .arg(describe(accept), succeeded < 0 ? QStringLiteral(", and no Succeeded") : QString()));
        } else {
            m_report.pass(QStringLiteral("auth.succeeded"), QStringLiteral("AcceptSASL, then Succeeded"));
        }
    }
    // A handler closes the channel when it is done, whatever the outcome.
    const RawReply close = call(m_connectionBus, channel, TP_QT_IFACE_CHANNEL, QStringLiteral("Close"));
    if (close.isError || !close.replySerial)
        m_report.warn(QStringLiteral("auth.close"),
                      QStringLiteral("the handler's Close of the prompt gave %1").arg(describe(close)));
    else
        m_report.pass(QStringLiteral("auth.close"), QStringLiteral("closed"));
    checkSecret(from);
}

int Checker::waitForSaslStatus(const QString& channel, int from, const QList<uint>& wanted)
{
    return m_bus.waitForSignal(
        [&](const RawSignal& signal) {
            return signal.path == channel && signal.interface == saslInterface
                && signal.member == QLatin1String("SASLStatusChanged")
                && wanted.contains(signal.arguments.value(0).toUInt());
        },
        m_options.connectTimeout, from);
}

// Nothing that others see (signals, error texts) repeats the password.
void Checker::checkSecret(int from)
{
    if (m_options.password.size() < 3) {
        m_report.skip(QStringLiteral("auth.secret"), QStringLiteral("a password this short cannot be looked for"));
        return;
    }
    m_bus.pump(50);
    const QList<RawSignal> received = m_bus.receivedSignals();
    for (int i = from; i < received.size(); ++i) {
        if (containsText(QVariant(received.at(i).arguments), m_options.password)) {
            m_report.fail(QStringLiteral("auth.secret"),
                          QStringLiteral("every process on the bus can read the password: %1 carries it")
                              .arg(received.at(i).member));
            return;
        }
    }
    m_report.pass(QStringLiteral("auth.secret"), QStringLiteral("in no signal"));
}

void Checker::checkConnected()
{
    m_report.pass(QStringLiteral("connection.connected"), QStringLiteral("online"));
    const RawReply after = getAll(m_connectionBus, m_connectionPath, TP_QT_IFACE_CONNECTION);
    if (after.isError || !after.replySerial) {
        m_report.fail(QStringLiteral("connection.get-all.connected"),
                      QStringLiteral("Telepathy-Qt and telepathy-glib cannot introspect the connection: "
                                     "GetAll(Connection) gave %1")
                          .arg(describe(after)));
        return;
    }
    const QVariantMap properties = after.arguments.value(0).toMap();
    checkConnectionProperties(properties, true);

    const RawReply interfaces = call(m_connectionBus, m_connectionPath, TP_QT_IFACE_CONNECTION,
                                     QStringLiteral("GetInterfaces"));
    m_interfaces = interfaces.arguments.value(0).toStringList();
    if (properties.contains(QStringLiteral("Interfaces"))) {
        const QStringList property = valueOf(properties, QStringLiteral("Interfaces")).toStringList();
        if (interfaces.isError || !interfaces.replySerial) {
            m_interfaces = property;
        } else if (QSet<QString>(property.cbegin(), property.cend())
                   != QSet<QString>(m_interfaces.cbegin(), m_interfaces.cend())) {
            m_report.fail(QStringLiteral("connection.interfaces-agree"),
                          QStringLiteral("Telepathy-Qt (the property) and older telepathy-glib clients (GetInterfaces) "
                                         "see different interfaces: [%1] against [%2]")
                              .arg(Report::list(property), Report::list(m_interfaces)));
        } else {
            m_report.pass(QStringLiteral("connection.interfaces-agree"), QStringLiteral("property and GetInterfaces"));
        }
    }

    checkSelfContact();
    checkPresence();
    checkContactList();
    const bool requests = checkRequests();
    if (requests)
        checkTextChannel();
    if (!m_classes.isEmpty() && !m_options.room.isEmpty())
        checkRoom();
}

// Fetches the user's own contact the way clients do and compares its identifier as told by the
// attribute, by the SelfID property and by InspectHandles.
void Checker::checkSelfContact()
{
    // 0 is not the handle of any contact. Before Connect it was acceptable; now that the
    // connection is online the user must have one.
    if (m_selfHandle == 0) {
        m_report.fail(QStringLiteral("contacts.self-handle"),
                      QStringLiteral("Telepathy-Qt and telepathy-glib cannot build the self contact: SelfHandle is 0 "
                                     "while connected"));
        return;
    }
    const QString contacts = TP_QT_IFACE_CONNECTION_INTERFACE_CONTACTS;
    if (!m_interfaces.contains(contacts)) {
        m_report.fail(QStringLiteral("contacts.interface"),
                      QStringLiteral("Telepathy-Qt and telepathy-glib build every contact with GetContactAttributes: "
                                     "%1 is not among the connection's interfaces")
                          .arg(contacts));
        return;
    }
    // Asks for one handle and names no further interfaces, since the contact-id belongs to the
    // connection itself and is expected without being asked for; the last argument holds the
    // handle. The list is wrapped with fromValue() so that it stays one typed argument, an array
    // of "u".
    const RawReply reply = call(m_connectionBus, m_connectionPath, contacts, QStringLiteral("GetContactAttributes"),
                                {QVariant::fromValue(QList<uint>{m_selfHandle}), QStringList(), true});
    if (reply.isError || !reply.replySerial) {
        m_report.fail(QStringLiteral("contacts.contact-id"),
                      QStringLiteral("Telepathy-Qt and telepathy-glib cannot build the self contact: "
                                     "GetContactAttributes gave %1")
                          .arg(describe(reply)));
        return;
    }
    // The reply maps handles to maps of attributes. Its numeric keys become text in a QVariantMap,
    // so handle 7 is found under "7". A handle that is missing from the reply gives an empty map
    // and fails the next test.
    const QVariantMap attributes = reply.arguments.value(0).toMap().value(QString::number(m_selfHandle)).toMap();
    const QString contactId = attribute(TP_QT_IFACE_CONNECTION, "contact-id");
    if (!has(attributes, contactId, "s")) {
        m_report.fail(QStringLiteral("contacts.contact-id"),
                      QStringLiteral("Telepathy-Qt and telepathy-glib cannot build the self contact: the %1 attribute "
                                     "is missing from GetContactAttributes")
                          .arg(contactId));
        return;
    }
    const QString id = valueOf(attributes, contactId).toString();
    // Asks the same by the older method. It is used only if it answers; an error here does not
    // count against the contact.
    const RawReply inspected = call(m_connectionBus, m_connectionPath, TP_QT_IFACE_CONNECTION,
                                    QStringLiteral("InspectHandles"),
                                    {uint(Tp::HandleTypeContact), QVariant::fromValue(QList<uint>{m_selfHandle})});
    const QString inspectedId = inspected.arguments.value(0).toStringList().value(0);
    // SelfID is compared first and only when it is known; InspectHandles comes second. At most one
    // of the two differences is reported.
    if (!m_selfId.isEmpty() && id != m_selfId) {
        m_report.fail(QStringLiteral("contacts.contact-id"),
                      QStringLiteral("Telepathy-Qt and telepathy-glib show two identities for the user: contact-id "
                                     "\"%1\", SelfID \"%2\"")
                          .arg(id, m_selfId));
    } else if (!inspected.isError && inspected.replySerial && inspectedId != id) {
        m_report.fail(QStringLiteral("contacts.contact-id"),
                      QStringLiteral("clients that still use InspectHandles see another identity: contact-id \"%1\", "
                                     "InspectHandles \"%2\"")
                          .arg(id, inspectedId));
    } else {
        m_report.pass(QStringLiteral("contacts.contact-id"), id);
    }
    // With no SelfID property the contact-id serves as the user's identifier from here on.
    if (m_selfId.isEmpty())
        m_selfId = id;
}

bool Checker::checkRequests()
{
    const QString requests = TP_QT_IFACE_CONNECTION_INTERFACE_REQUESTS;
    if (!m_interfaces.contains(requests)) {
        m_report.fail(QStringLiteral("requests.interface"),
                      QStringLiteral("Mission Control and Telepathy-Qt request every channel through %1, which is not "
                                     "among the connection's interfaces")
                          .arg(requests));
        return false;
    }
    const RawReply reply = getAll(m_connectionBus, m_connectionPath, requests);
    const QVariantMap properties = reply.arguments.value(0).toMap();
    bool ok = true;
    if (!has(properties, QStringLiteral("Channels"), "a(oa{sv})")) {
        ok = false;
        m_report.fail(QStringLiteral("requests.channels"),
                      QStringLiteral("Mission Control cannot take over the channels already open: Requests.Channels "
                                     "is missing or not a(oa{sv}) (%1)")
                          .arg(reply.isError ? describe(reply) : QStringLiteral("GetAll answered")));
    } else {
        m_report.pass(QStringLiteral("requests.channels"), QStringLiteral("a(oa{sv})"));
    }
    if (!has(properties, QStringLiteral("RequestableChannelClasses"), "a(a{sv}as)")) {
        m_report.fail(QStringLiteral("requests.channel-classes"),
                      QStringLiteral("Mission Control and Telepathy-Qt see no channel they may request: "
                                     "Requests.RequestableChannelClasses is missing or not a(a{sv}as)"));
        return false;
    }
    m_classes = valueOf(properties, QStringLiteral("RequestableChannelClasses")).toList();
    if (!offersText(m_classes, Tp::HandleTypeContact)) {
        m_report.warn(QStringLiteral("requests.channel-classes"),
                      QStringLiteral("Mission Control offers no text chat on this account: no requestable Text "
                                     "channel class with TargetHandleType Contact"));
        return false;
    }
    m_report.pass(QStringLiteral("requests.channel-classes"), QStringLiteral("text chats with contacts"));
    return ok;
}

void Checker::checkPresence()
{
    const QString presence = TP_QT_IFACE_CONNECTION_INTERFACE_SIMPLE_PRESENCE;
    if (!m_interfaces.contains(presence))
        return;
    const RawReply reply = getAll(m_connectionBus, m_connectionPath, presence);
    const QVariantMap properties = reply.arguments.value(0).toMap();
    if (!has(properties, QStringLiteral("Statuses"), "a{s(ubb)}")) {
        m_report.fail(QStringLiteral("presence.statuses"),
                      QStringLiteral("Mission Control cannot set the account's presence: SimplePresence.Statuses is "
                                     "missing or not a{s(ubb)} (%1)")
                          .arg(reply.isError ? describe(reply) : QStringLiteral("GetAll answered")));
    } else {
        m_report.pass(QStringLiteral("presence.statuses"),
                      Report::list(valueOf(properties, QStringLiteral("Statuses")).toMap().keys()));
    }
    if (!has(properties, QStringLiteral("MaximumStatusMessageLength"), "u")) {
        m_report.warn(QStringLiteral("presence.maximum-status-message-length"),
                      QStringLiteral("telepathy-glib and Telepathy-Qt take status messages of any length: "
                                     "SimplePresence.MaximumStatusMessageLength missing"));
    }
    const RawReply attributes = call(m_connectionBus, m_connectionPath, TP_QT_IFACE_CONNECTION_INTERFACE_CONTACTS,
                                     QStringLiteral("GetContactAttributes"),
                                     {QVariant::fromValue(QList<uint>{m_selfHandle}), QStringList{presence}, true});
    const QVariantMap self = attributes.arguments.value(0).toMap().value(QString::number(m_selfHandle)).toMap();
    if (!has(self, attribute(presence, "presence"), "(uss)")) {
        m_report.fail(QStringLiteral("presence.attribute"),
                      QStringLiteral("Telepathy-Qt contacts show an unknown presence: the %1 attribute is missing "
                                     "from GetContactAttributes (%2)")
                          .arg(attribute(presence, "presence"),
                               attributes.isError || !attributes.replySerial ? describe(attributes)
                                                                              : QStringLiteral("answered without it")));
    } else {
        m_report.pass(QStringLiteral("presence.attribute"), QStringLiteral("self presence given"));
    }
}

void Checker::checkContactList()
{
    const QString list = TP_QT_IFACE_CONNECTION_INTERFACE_CONTACT_LIST;
    if (!m_interfaces.contains(list))
        return;
    const int signalsBefore = m_bus.receivedSignals().size();
    const RawReply reply = getAll(m_connectionBus, m_connectionPath, list);
    const QVariantMap properties = reply.arguments.value(0).toMap();
    if (!has(properties, QStringLiteral("ContactListState"), "u")) {
        m_report.fail(QStringLiteral("contact-list.state"),
                      QStringLiteral("folks and Telepathy-Qt wait for a contact list that never comes: "
                                     "ContactList.ContactListState missing (%1)")
                          .arg(reply.isError ? describe(reply) : QStringLiteral("GetAll answered")));
        return;
    }
    uint state = valueOf(properties, QStringLiteral("ContactListState")).toUInt();
    if (state != ContactListSuccess) {
        const int index = m_bus.waitForSignal(
            [&](const RawSignal& signal) {
                return signal.interface == list && signal.member == QLatin1String("ContactListStateChanged")
                    && signal.arguments.value(0).toUInt() == ContactListSuccess;
            },
            m_options.connectTimeout, signalsBefore);
        if (index >= 0)
            state = ContactListSuccess;
    }
    if (state != ContactListSuccess) {
        m_report.warn(QStringLiteral("contact-list.state"),
                      QStringLiteral("folks lists no one from this account: ContactListState is %1, not Success").arg(state));
        return;
    }
    m_report.pass(QStringLiteral("contact-list.state"), QStringLiteral("Success"));
    const RawReply attributes = call(m_connectionBus, m_connectionPath, list, QStringLiteral("GetContactListAttributes"),
                                     {QStringList(), true});
    if (attributes.isError || !attributes.replySerial) {
        m_report.fail(QStringLiteral("contact-list.attributes"),
                      QStringLiteral("folks and Telepathy-Qt list no one: GetContactListAttributes gave %1")
                          .arg(describe(attributes)));
        return;
    }
    const QVariantMap contacts = attributes.arguments.value(0).toMap();
    QStringList withoutId;
    for (auto it = contacts.cbegin(); it != contacts.cend(); ++it) {
        const QVariantMap contact = it.value().toMap();
        if (!has(contact, attribute(TP_QT_IFACE_CONNECTION, "contact-id"), "s"))
            withoutId << it.key();
        else if (m_peerId.isEmpty() && it.key().toUInt() != m_selfHandle)
            m_peerId = valueOf(contact, attribute(TP_QT_IFACE_CONNECTION, "contact-id")).toString();
    }
    if (!withoutId.isEmpty()) {
        m_report.fail(QStringLiteral("contact-list.attributes"),
                      QStringLiteral("folks and Telepathy-Qt cannot build these contacts: no contact-id for handles %1")
                          .arg(Report::list(withoutId)));
    } else {
        m_report.pass(QStringLiteral("contact-list.attributes"), QStringLiteral("%1 contacts").arg(contacts.size()));
    }
}

// ---- the text channel -------------------------------------------------------

void Checker::checkTextChannel()
{
    const QString channelIface = TP_QT_IFACE_CHANNEL;
    const QString requests = TP_QT_IFACE_CONNECTION_INTERFACE_REQUESTS;
    // A peer: Mission Control cannot open a chat with the user.
    const QString target = m_options.target.isEmpty() ? m_peerId : m_options.target;
    if (target.isEmpty()) {
        m_report.skip(QStringLiteral("channel.ensure"),
                      QStringLiteral("no one to chat with: the contact list is empty; give --target"));
        return;
    }
    const QVariantMap request{{member(channelIface, "ChannelType"), TP_QT_IFACE_CHANNEL_TYPE_TEXT},
                              {member(channelIface, "TargetHandleType"), uint(Tp::HandleTypeContact)},
                              {member(channelIface, "TargetID"), target}};
    const int signalsBefore = m_bus.receivedSignals().size();
    const RawReply ensured = call(m_connectionBus, m_connectionPath, requests, QStringLiteral("EnsureChannel"), {request});
    if (ensured.isError || !ensured.replySerial || ensured.signature != QLatin1String("boa{sv}")) {
        m_report.fail(QStringLiteral("channel.ensure"),
                      QStringLiteral("Mission Control cannot open a chat with %1: EnsureChannel gave %2")
                          .arg(target, ensured.isError || !ensured.replySerial ? describe(ensured)
                                                                                : QLatin1String("signature ") + ensured.signature));
        return;
    }
    const bool yours = ensured.arguments.value(0).toBool();
    const QString channel = pathOf(ensured.arguments.value(1));
    const QVariantMap properties = ensured.arguments.value(2).toMap();
    m_report.pass(QStringLiteral("channel.ensure"), QStringLiteral("%1 (%2)").arg(channel, yours ? QStringLiteral("new")
                                                                                                  : QStringLiteral("existing")));

    const QStringList missing = missingOf(properties,
                                          {{"ChannelType", "s"},
                                           {"TargetHandleType", "u"},
                                           {"TargetHandle", "u"},
                                           {"TargetID", "s"},
                                           {"Requested", "b"},
                                           {"InitiatorHandle", "u"},
                                           {"InitiatorID", "s"},
                                           {"Interfaces", "as"}},
                                          channelIface);
    if (!missing.isEmpty()) {
        m_report.fail(QStringLiteral("channel.properties"),
                      QStringLiteral("Mission Control cannot dispatch the channel to a handler: immutable properties "
                                     "missing or mistyped in the EnsureChannel reply: %1")
                          .arg(Report::list(missing)));
    } else {
        m_report.pass(QStringLiteral("channel.properties"), QStringLiteral("immutable properties given"));
    }

    if (yours) {
        const int announced = m_bus.waitForSignal(
            [&](const RawSignal& signal) {
                if (signal.member != QLatin1String("NewChannels") || signal.interface != requests)
                    return false;
                for (const QVariant& entry : signal.arguments.value(0).toList()) {
                    if (pathOf(entry.toList().value(0)) == channel)
                        return true;
                }
                return false;
            },
            m_options.timeout, signalsBefore);
        if (announced < 0) {
            m_report.fail(QStringLiteral("channel.new-channels"),
                          QStringLiteral("Mission Control never dispatches the chat: no NewChannels for %1").arg(channel));
        } else {
            m_report.pass(QStringLiteral("channel.new-channels"), QStringLiteral("NewChannels seen"));
        }
    }

    const RawReply again = call(m_connectionBus, m_connectionPath, requests, QStringLiteral("EnsureChannel"), {request});
    if (again.isError || !again.replySerial || pathOf(again.arguments.value(1)) != channel
        || again.arguments.value(0).toBool()) {
        m_report.fail(QStringLiteral("channel.ensure-again"),
                      QStringLiteral("Mission Control opens a second window for the same chat: a second EnsureChannel "
                                     "gave %1")
                          .arg(again.isError || !again.replySerial
                                   ? describe(again)
                                   : QStringLiteral("%1, Yours %2").arg(pathOf(again.arguments.value(1)),
                                                                        again.arguments.value(0).toBool()
                                                                            ? QStringLiteral("true")
                                                                            : QStringLiteral("false"))));
    } else {
        m_report.pass(QStringLiteral("channel.ensure-again"), QStringLiteral("the same channel, not yours"));
    }

    const QStringList interfaces = valueOf(properties, member(channelIface, "Interfaces")).toStringList();
    checkMessages(channel, interfaces);
    closeChannel(channel);
}

void Checker::checkMessages(const QString& channel, const QStringList& interfaces)
{
    const QString messages = TP_QT_IFACE_CHANNEL_INTERFACE_MESSAGES;
    if (!interfaces.contains(messages)) {
        m_report.warn(QStringLiteral("messages.interface"),
                      QStringLiteral("Telepathy-Qt and telepathy-logger get messages without headers or parts: the "
                                     "channel has no %1")
                          .arg(messages));
        return;
    }
    const RawReply reply = getAll(m_connectionBus, channel, messages);
    const QVariantMap properties = reply.arguments.value(0).toMap();
    const QStringList missing = missingOf(properties, {{"SupportedContentTypes", "as"},
                                                       {"MessagePartSupportFlags", "u"},
                                                       {"PendingMessages", "aaa{sv}"},
                                                       {"DeliveryReportingSupport", "u"}});
    if (!missing.isEmpty()) {
        m_report.fail(QStringLiteral("messages.properties"),
                      QStringLiteral("Telepathy-Qt's TextChannel cannot read the message queue: Messages properties "
                                     "missing or mistyped: %1 (%2)")
                          .arg(Report::list(missing),
                               reply.isError ? describe(reply) : QStringLiteral("GetAll answered")));
    } else {
        m_report.pass(QStringLiteral("messages.properties"), QStringLiteral("queue and content types"));
    }
    if (!has(properties, QStringLiteral("MessageTypes"), "au")) {
        m_report.warn(QStringLiteral("messages.message-types"),
                      QStringLiteral("Telepathy-Qt's TextChannel::supportedMessageTypes() is empty: "
                                     "Messages.MessageTypes missing from GetAll"));
    } else {
        m_report.pass(QStringLiteral("messages.message-types"), QStringLiteral("given"));
    }

    const int signalsBefore = m_bus.receivedSignals().size();
    const QVariantList parts{QVariantMap{{QStringLiteral("message-type"), uint(Tp::ChannelTextMessageTypeNormal)}},
                             QVariantMap{{QStringLiteral("content-type"), QStringLiteral("text/plain")},
                                         {QStringLiteral("content"), QStringLiteral("telepathy-vesko-check")}}};
    const RawReply sent = call(m_connectionBus, channel, messages, QStringLiteral("SendMessage"), {parts, 0u});
    if (sent.isError || !sent.replySerial || sent.signature != QLatin1String("s")) {
        m_report.fail(QStringLiteral("messages.send"),
                      QStringLiteral("the user's message never leaves: SendMessage gave %1")
                          .arg(sent.isError || !sent.replySerial ? describe(sent)
                                                                  : QLatin1String("signature ") + sent.signature));
        return;
    }
    const QString token = sent.strings.value(0);
    m_report.pass(QStringLiteral("messages.send"), QStringLiteral("token \"%1\"").arg(token));
    const int index = m_bus.waitForSignal(
        [&](const RawSignal& signal) {
            return signal.path == channel && signal.interface == messages
                && signal.member == QLatin1String("MessageSent");
        },
        m_options.timeout, signalsBefore);
    if (index < 0) {
        m_report.fail(QStringLiteral("messages.message-sent"),
                      QStringLiteral("Telepathy-Qt never reports the message as sent and telepathy-logger does not "
                                     "log it: no MessageSent after SendMessage"));
        return;
    }
    const RawSignal signal = m_bus.receivedSignals().at(index);
    const QVariantMap header = signal.arguments.value(0).toList().value(0).toMap();
    if (signal.arguments.value(2).toString() != token) {
        m_report.fail(QStringLiteral("messages.message-sent"),
                      QStringLiteral("Telepathy-Qt cannot match the sent message to its request: MessageSent carries "
                                     "token \"%1\", SendMessage gave \"%2\"")
                          .arg(signal.arguments.value(2).toString(), token));
        return;
    }
    QStringList headerMissing;
    for (const char* key : {"message-sender", "message-sender-id", "message-sent"}) {
        if (!header.contains(QLatin1String(key)))
            headerMissing << QLatin1String(key);
    }
    if (!headerMissing.isEmpty()) {
        m_report.warn(QStringLiteral("messages.message-sent"),
                      QStringLiteral("telepathy-logger logs the outgoing message without its sender or time: "
                                     "MessageSent header lacks %1")
                          .arg(Report::list(headerMissing)));
    } else {
        m_report.pass(QStringLiteral("messages.message-sent"), QStringLiteral("with sender and time"));
    }
}

// Closes the chat and waits for both announcements: Closed from the channel itself and
// ChannelClosed from the connection, which different clients listen to.
void Checker::closeChannel(const QString& channel)
{
    // Both searches below start at this one mark, so it does not matter which of the two signals
    // comes first or whether they precede the reply.
    const int signalsBefore = m_bus.receivedSignals().size();
    const RawReply closed = call(m_connectionBus, channel, TP_QT_IFACE_CHANNEL, QStringLiteral("Close"));
    if (closed.isError || !closed.replySerial) {
        m_report.fail(QStringLiteral("channel.close"),
                      QStringLiteral("chat windows cannot close the chat: Close gave %1").arg(describe(closed)));
        return;
    }
    const int closedSignal = m_bus.waitForSignal(
        [&](const RawSignal& signal) {
            return signal.path == channel && signal.member == QLatin1String("Closed");
        },
        m_options.timeout, signalsBefore);
    // This one is not sent from the channel's path, so the channel is recognised by the path in
    // the first argument.
    const int channelClosed = m_bus.waitForSignal(
        [&](const RawSignal& signal) {
            return signal.member == QLatin1String("ChannelClosed") && pathOf(signal.arguments.value(0)) == channel;
        },
        m_options.timeout, signalsBefore);
    // One missing signal is enough to fail. If both are missing the message names Channel.Closed.
    if (closedSignal < 0 || channelClosed < 0) {
        m_report.fail(QStringLiteral("channel.close"),
                      QStringLiteral("Mission Control and Telepathy-Qt keep the closed chat open: no %1 after Close")
                          .arg(closedSignal < 0 ? QStringLiteral("Channel.Closed") : QStringLiteral("Requests.ChannelClosed")));
    } else {
        m_report.pass(QStringLiteral("channel.close"), QStringLiteral("Closed and ChannelClosed seen"));
    }
}

// ---- a room ------------------------------------------------------------------

void Checker::checkRoom()
{
    const QString channelIface = TP_QT_IFACE_CHANNEL;
    if (!offersText(m_classes, Tp::HandleTypeRoom)) {
        m_report.fail(QStringLiteral("room.channel-class"),
                      QStringLiteral("Polari and KDE's text UI cannot join rooms on this account: no requestable Text "
                                     "channel class with TargetHandleType Room"));
        return;
    }
    const QVariantMap request{{member(channelIface, "ChannelType"), TP_QT_IFACE_CHANNEL_TYPE_TEXT},
                              {member(channelIface, "TargetHandleType"), uint(Tp::HandleTypeRoom)},
                              {member(channelIface, "TargetID"), m_options.room}};
    // Joining takes a round trip to the server: the reply may take as long as connecting.
    const quint32 serial = m_bus.send(m_connectionBus, m_connectionPath, TP_QT_IFACE_CONNECTION_INTERFACE_REQUESTS,
                                      QStringLiteral("EnsureChannel"), {request});
    m_calls.append(Call{serial, QStringLiteral("Requests.EnsureChannel")});
    const QList<RawReply> replies = serial ? m_bus.waitForReply(serial, m_options.connectTimeout) : QList<RawReply>();
    const RawReply joined = replies.isEmpty() ? RawReply() : replies.constFirst();
    if (joined.isError || !joined.replySerial || joined.signature != QLatin1String("boa{sv}")) {
        m_report.fail(QStringLiteral("room.join"),
                      QStringLiteral("Polari cannot join %1: EnsureChannel gave %2")
                          .arg(m_options.room, joined.isError || !joined.replySerial
                                                   ? describe(joined)
                                                   : QLatin1String("signature ") + joined.signature));
        return;
    }
    const QString room = pathOf(joined.arguments.value(1));
    const QVariantMap properties = joined.arguments.value(2).toMap();
    m_report.pass(QStringLiteral("room.join"), room);
    const QStringList interfaces = valueOf(properties, member(channelIface, "Interfaces")).toStringList();
    if (valueOf(properties, member(channelIface, "TargetHandleType")).toUInt() != Tp::HandleTypeRoom) {
        m_report.fail(QStringLiteral("room.properties"),
                      QStringLiteral("Mission Control hands the room to a chat handler, not a room's: its "
                                     "TargetHandleType is %1, not Room (2)")
                          .arg(valueOf(properties, member(channelIface, "TargetHandleType")).toUInt()));
    }
    if (!has(properties, member(TP_QT_IFACE_CHANNEL_INTERFACE_ROOM, "RoomName"), "s")) {
        m_report.warn(QStringLiteral("room.room-name"),
                      QStringLiteral("Telepathy-Qt and Polari show the room without its name: Room2.RoomName is not "
                                     "among its immutable properties"));
    } else {
        m_report.pass(QStringLiteral("room.room-name"),
                      valueOf(properties, member(TP_QT_IFACE_CHANNEL_INTERFACE_ROOM, "RoomName")).toString());
    }
    if (!interfaces.contains(TP_QT_IFACE_CHANNEL_INTERFACE_GROUP)) {
        m_report.fail(QStringLiteral("room.group"),
                      QStringLiteral("Polari and KDE's text UI show no members: the room has no %1")
                          .arg(TP_QT_IFACE_CHANNEL_INTERFACE_GROUP));
        closeChannel(room);
        return;
    }
    const bool inRoom = checkRoomMembers(room);
    if (interfaces.contains(TP_QT_IFACE_CHANNEL_INTERFACE_MESSAGES))
        checkRoomMessages(room);
    if (interfaces.contains(TP_QT_IFACE_CHANNEL_INTERFACE_SUBJECT)) {
        checkRoomSubject(room);
    } else {
        m_report.warn(QStringLiteral("room.subject"),
                      QStringLiteral("Polari and KDE's text UI show no topic: the room has no %1")
                          .arg(TP_QT_IFACE_CHANNEL_INTERFACE_SUBJECT));
    }
    if (inRoom)
        leaveRoom(room);
    else
        closeChannel(room);
}

bool Checker::checkRoomMembers(const QString& room)
{
    const RawReply reply = getAll(m_connectionBus, room, TP_QT_IFACE_CHANNEL_INTERFACE_GROUP);
    const QVariantMap group = reply.arguments.value(0).toMap();
    const QStringList missing = missingOf(group, {{"GroupFlags", "u"},
                                                  {"Members", "au"},
                                                  {"SelfHandle", "u"},
                                                  {"LocalPendingMembers", "a(uuus)"},
                                                  {"RemotePendingMembers", "au"},
                                                  {"HandleOwners", "a{uu}"},
                                                  {"MemberIdentifiers", "a{us}"}});
    if (!missing.isEmpty()) {
        m_report.fail(QStringLiteral("room.group-properties"),
                      QStringLiteral("telepathy-glib and Telepathy-Qt cannot read the members: Group properties "
                                     "missing or mistyped: %1 (%2)")
                          .arg(Report::list(missing), reply.isError ? describe(reply) : QStringLiteral("GetAll answered")));
        return false;
    }
    const uint flags = valueOf(group, QStringLiteral("GroupFlags")).toUInt();
    if (!(flags & Tp::ChannelGroupFlagProperties) || !(flags & Tp::ChannelGroupFlagMembersChangedDetailed)) {
        m_report.warn(QStringLiteral("room.group-flags"),
                      QStringLiteral("telepathy-glib and Telepathy-Qt fall back to the deprecated methods and signals: "
                                     "GroupFlags %1 lacks Properties (2048) or Members_Changed_Detailed (4096)")
                          .arg(flags));
    } else {
        m_report.pass(QStringLiteral("room.group-flags"), QString::number(flags));
    }
    QList<uint> members;
    for (const QVariant& handle : valueOf(group, QStringLiteral("Members")).toList())
        members << handle.toUInt();
    const uint self = valueOf(group, QStringLiteral("SelfHandle")).toUInt();
    const QVariantMap identifiers = valueOf(group, QStringLiteral("MemberIdentifiers")).toMap();
    QStringList unnamed;
    for (uint handle : members + QList<uint>{self}) {
        if (handle && !identifiers.contains(QString::number(handle)))
            unnamed << QString::number(handle);
    }
    unnamed.removeDuplicates();
    if (!unnamed.isEmpty()) {
        m_report.fail(QStringLiteral("room.member-identifiers"),
                      QStringLiteral("telepathy-glib asks for each member's identifier: MemberIdentifiers lacks the "
                                     "handles %1")
                          .arg(Report::list(unnamed)));
    } else {
        m_report.pass(QStringLiteral("room.member-identifiers"), QStringLiteral("every member named"));
    }
    if (!self || !members.contains(self)) {
        m_report.fail(QStringLiteral("room.self-member"),
                      QStringLiteral("Polari shows the user outside the room once joined: SelfHandle %1 is not among "
                                     "the %2 members")
                          .arg(self)
                          .arg(members.size()));
        return false;
    }
    QStringList names;
    for (uint handle : qAsConst(members))
        names << identifiers.value(QString::number(handle)).toString();
    m_report.pass(QStringLiteral("room.members"), Report::list(names));
    return true;
}

void Checker::checkRoomMessages(const QString& room)
{
    const QString messages = TP_QT_IFACE_CHANNEL_INTERFACE_MESSAGES;
    const int signalsBefore = m_bus.receivedSignals().size();
    const QVariantList parts{QVariantMap{{QStringLiteral("message-type"), uint(Tp::ChannelTextMessageTypeNormal)}},
                             QVariantMap{{QStringLiteral("content-type"), QStringLiteral("text/plain")},
                                         {QStringLiteral("content"), QStringLiteral("telepathy-vesko-check")}}};
    const RawReply sent = call(m_connectionBus, room, messages, QStringLiteral("SendMessage"), {parts, 0u});
    if (sent.isError || !sent.replySerial) {
        m_report.fail(QStringLiteral("room.message-out"),
                      QStringLiteral("the user's message never reaches the room: SendMessage gave %1").arg(describe(sent)));
        return;
    }
    m_report.pass(QStringLiteral("room.message-out"), QStringLiteral("sent"));
    // Whether someone answers is the room's affair (an echo network does);
    // a quiet room is given two seconds at most.
    const int wait = qMin(m_options.timeout, 2000);
    const int index = m_bus.waitForSignal(
        [&](const RawSignal& signal) {
            return signal.path == room && signal.interface == messages
                && signal.member == QLatin1String("MessageReceived");
        },
        wait, signalsBefore);
    if (index < 0) {
        m_report.skip(QStringLiteral("room.message-in"), QStringLiteral("no member wrote within %1 ms").arg(wait));
        return;
    }
    const QVariantMap header = m_bus.receivedSignals().at(index).arguments.value(0).toList().value(0).toMap();
    const uint sender = valueOf(header, QStringLiteral("message-sender")).toUInt();
    const QString senderId = valueOf(header, QStringLiteral("message-sender-id")).toString();
    if (!sender || senderId.isEmpty()) {
        m_report.fail(QStringLiteral("room.message-in"),
                      QStringLiteral("telepathy-logger logs the room's messages without who wrote them, and Polari "
                                     "shows no name: the message has no %1")
                          .arg(sender ? QStringLiteral("message-sender-id") : QStringLiteral("message-sender")));
    } else {
        m_report.pass(QStringLiteral("room.message-in"), QStringLiteral("from %1").arg(senderId));
    }
}

void Checker::checkRoomSubject(const QString& room)
{
    const QString subject = TP_QT_IFACE_CHANNEL_INTERFACE_SUBJECT;
    const RawReply reply = getAll(m_connectionBus, room, subject);
    const QVariantMap properties = reply.arguments.value(0).toMap();
    const QStringList missing = missingOf(
        properties, {{"Subject", "s"}, {"Actor", "s"}, {"ActorHandle", "u"}, {"Timestamp", "x"}, {"CanSet", "b"}});
    if (!missing.isEmpty()) {
        m_report.fail(QStringLiteral("room.subject"),
                      QStringLiteral("Polari cannot show the topic: Subject2 properties missing or mistyped: %1 (%2)")
                          .arg(Report::list(missing), reply.isError ? describe(reply) : QStringLiteral("GetAll answered")));
        return;
    }
    const QString before = valueOf(properties, QStringLiteral("Subject")).toString();
    m_report.pass(QStringLiteral("room.subject"), QStringLiteral("\"%1\"").arg(Report::cut(before, 60)));
    if (!valueOf(properties, QStringLiteral("CanSet")).toBool())
        return;
    // A new subject, and the old one back.
    const QString wanted = QStringLiteral("telepathy-vesko-check");
    const int signalsBefore = m_bus.receivedSignals().size();
    const RawReply set = call(m_connectionBus, room, subject, QStringLiteral("SetSubject"), {wanted});
    if (set.isError || !set.replySerial) {
        m_report.warn(QStringLiteral("room.subject-set"),
                      QStringLiteral("Polari's topic cannot be changed although CanSet is true: SetSubject gave %1")
                          .arg(describe(set)));
        return;
    }
    const int index = m_bus.waitForSignal(
        [&](const RawSignal& signal) {
            return signal.path == room && signal.member == QLatin1String("PropertiesChanged")
                && signal.arguments.value(0).toString() == subject
                && valueOf(signal.arguments.value(1).toMap(), QStringLiteral("Subject")).toString() == wanted;
        },
        m_options.timeout, signalsBefore);
    if (index < 0) {
        m_report.fail(QStringLiteral("room.subject-set"),
                      QStringLiteral("Polari keeps showing the old topic: no PropertiesChanged of Subject2 with the new "
                                     "subject after SetSubject"));
    } else {
        m_report.pass(QStringLiteral("room.subject-set"), QStringLiteral("PropertiesChanged seen"));
    }
    call(m_connectionBus, room, subject, QStringLiteral("SetSubject"), {before});
}

void Checker::leaveRoom(const QString& room)
{
    const int signalsBefore = m_bus.receivedSignals().size();
    const RawReply self = call(m_connectionBus, room, TP_QT_IFACE_CHANNEL_INTERFACE_GROUP, QStringLiteral("GetSelfHandle"));
    const uint handle = self.arguments.value(0).toUInt();
    const RawReply left = call(m_connectionBus, room, TP_QT_IFACE_CHANNEL_INTERFACE_GROUP, QStringLiteral("RemoveMembers"),
                               {QVariant::fromValue(QList<uint>{handle}), QString()});
    if (left.isError || !left.replySerial) {
        m_report.fail(QStringLiteral("room.leave"),
                      QStringLiteral("Polari and telepathy-glib leave rooms with RemoveMembers on the user, which gave "
                                     "%1; they fall back to Close")
                          .arg(describe(left)));
        closeChannel(room);
        return;
    }
    const int change = m_bus.waitForSignal(
        [&](const RawSignal& signal) {
            if (signal.path != room || signal.member != QLatin1String("MembersChangedDetailed"))
                return false;
            for (const QVariant& removed : signal.arguments.value(1).toList()) {
                if (removed.toUInt() == handle)
                    return true;
            }
            return false;
        },
        m_options.timeout, signalsBefore);
    const int closed = m_bus.waitForSignal(
        [&](const RawSignal& signal) { return signal.path == room && signal.member == QLatin1String("Closed"); },
        m_options.timeout, signalsBefore);
    if (closed < 0) {
        m_report.fail(QStringLiteral("room.leave"),
                      QStringLiteral("Polari keeps the room it left open: no Closed after RemoveMembers on the user"));
        closeChannel(room);
    } else if (change < 0 || change > closed) {
        m_report.warn(QStringLiteral("room.leave"),
                      QStringLiteral("telepathy-glib and Telepathy-Qt cannot tell why the room closed: no "
                                     "MembersChangedDetailed removing the user before Closed"));
    } else {
        m_report.pass(QStringLiteral("room.leave"), QStringLiteral("the user's removal, then Closed"));
    }
}

// ---- the end ----------------------------------------------------------------

void Checker::disconnect()
{
    // Ends the connection and makes sure that its name leaves the bus. The mark is taken even if
    // Disconnect is not called, but it is used only for the status; the search for the name starts
    // elsewhere.
    const int signalsBefore = m_bus.receivedSignals().size();
    // After a Disconnected seen in connect() there is nothing left to ask for, and the connection
    // may be gone already, so only the release of its name is checked.
    if (!m_disconnected) {
        // Lets late and repeated replies to the earlier calls come in while the connection still
        // exists. Once it has left, they could no longer be counted.
        barrier(m_connectionBus, m_connectionPath);
        const RawReply reply = call(m_connectionBus, m_connectionPath, TP_QT_IFACE_CONNECTION,
                                    QStringLiteral("Disconnect"));
        if (reply.isError || !reply.replySerial) {
            m_report.fail(QStringLiteral("connection.disconnect"),
                          QStringLiteral("Mission Control cannot take the account offline: Disconnect gave %1")
                              .arg(describe(reply)));
        } else {
            // The reply alone does not tell clients that the account is offline; the signal does,
            // so both are needed for a pass.
            const int index = m_bus.waitForSignal(
                [&](const RawSignal& signal) {
                    // The number must be that of Disconnected: any other status sent on the way is
                    // passed over.
                    return signal.member == QLatin1String("StatusChanged") && signal.path == m_connectionPath
                        && signal.arguments.value(0).toUInt() == Disconnected;
                },
                m_options.timeout, signalsBefore);
            if (index < 0) {
                m_report.fail(QStringLiteral("connection.disconnect"),
                              QStringLiteral("Mission Control and Telepathy-Qt keep the account online: no "
                                             "StatusChanged Disconnected after Disconnect"));
            } else {
                m_report.pass(QStringLiteral("connection.disconnect"), QStringLiteral("StatusChanged Disconnected"));
            }
        }
    }

    // A connection that is disconnected leaves the bus.
    const int released = m_bus.waitForSignal(
        [&](const RawSignal& signal) {
            // The arguments are the name, its old owner and its new one; an empty new owner means
            // that the name was given up. The search begins at signal 0, because the connection
            // may have left as early as in connect(), long before the mark above.
            return signal.member == QLatin1String("NameOwnerChanged")
                && signal.arguments.value(0).toString() == m_connectionBus && signal.arguments.value(2).toString().isEmpty();
        },
        m_options.timeout, 0);
    // The missing signal alone is not held against the connection: the bus is asked whether the
    // name still has an owner, and only then is it a failure.
    if (released < 0 && !nameOwner(m_connectionBus).isEmpty()) {
        m_report.fail(QStringLiteral("connection.name-released"),
                      QStringLiteral("Mission Control cannot connect the account again and Telepathy-Qt never "
                                     "invalidates the connection: %1 stays owned after Disconnected")
                          .arg(m_connectionBus));
    } else {
        m_report.pass(QStringLiteral("connection.name-released"), QStringLiteral("the connection left the bus"));
    }
}

void Checker::checkReplies()
{
    if (!m_managerOwner.isEmpty() && !nameOwner(m_managerBus).isEmpty())
        barrier(m_managerBus, m_managerPath);

    QStringList missing;
    QStringList doubled;
    QStringList badNames;
    QStringList foreignNames;
    for (const Call& made : qAsConst(m_calls)) {
        const int count = m_bus.replyCount(made.serial);
        if (count == 0)
            missing << made.what;
        else if (count > 1)
            doubled << QStringLiteral("%1 (%2 replies)").arg(made.what).arg(count);
    }
    for (const RawReply& reply : m_bus.allReplies()) {
        if (!reply.isError)
            continue;
        bool ours = false;
        QString what;
        for (const Call& made : qAsConst(m_calls)) {
            if (made.serial == reply.replySerial) {
                ours = true;
                what = made.what;
            }
        }
        if (!ours)
            continue;
        const QString problem = errorNameProblem(reply.errorName);
        if (!problem.isEmpty())
            badNames << QStringLiteral("%1 from %2 %3").arg(reply.errorName, what, problem);
        else if (!isKnownNamespace(reply.errorName))
            foreignNames << QStringLiteral("%1 from %2").arg(reply.errorName, what);
    }

    if (!missing.isEmpty()) {
        m_report.fail(QStringLiteral("replies.answered"),
                      QStringLiteral("Mission Control and Telepathy-Qt wait on these calls until their own timeout "
                                     "and then fail the operation: no reply within %1 ms to %2")
                          .arg(m_options.timeout)
                          .arg(Report::list(missing)));
    } else {
        m_report.pass(QStringLiteral("replies.answered"), QStringLiteral("%1 calls answered").arg(m_calls.size()));
    }
    if (!doubled.isEmpty()) {
        m_report.fail(QStringLiteral("replies.exactly-once"),
                      QStringLiteral("every client acts on the first answer and drops the other, so which outcome it "
                                     "sees is chance: more than one reply to %1")
                          .arg(Report::list(doubled)));
    } else {
        m_report.pass(QStringLiteral("replies.exactly-once"), QStringLiteral("one reply per call"));
    }
    if (!badNames.isEmpty()) {
        m_report.fail(QStringLiteral("replies.error-names"),
                      QStringLiteral("telepathy-glib turns these into an unknown remote error and Mission Control "
                                     "and Telepathy-Qt cannot tell what failed: %1")
                          .arg(Report::list(badNames, QStringLiteral("; "))));
    } else if (!foreignNames.isEmpty()) {
        m_report.warn(QStringLiteral("replies.error-names"),
                      QStringLiteral("telepathy-glib reports errors outside the Telepathy and D-Bus names as unknown "
                                     "remote errors: %1")
                          .arg(Report::list(foreignNames, QStringLiteral("; "))));
    } else {
        m_report.pass(QStringLiteral("replies.error-names"), QStringLiteral("every error name is a Telepathy or D-Bus one"));
    }
}

// The processes of the manager that the checker had the bus start: the owner
// of its name, and any other the bus started for it since (one that never
// took the name). Sets @p problem when there may be one it cannot tell.
QList<uint> Checker::startedProcesses(QString* problem)
{
    QList<uint> processes;
    const auto add = [&processes](uint pid) {
        if (pid != 0 && !processes.contains(pid) && ActivatedProcesses::isRunning(pid))
            processes << pid;
    };
    add(m_managerPid);
    const QString owner = nameOwner(m_managerBus);
    if (!owner.isEmpty())
        add(processOf(owner));
    const QList<uint> started = m_activated->startedSince();
    for (uint pid : started)
        add(pid);
    // A manager that owned its name is known by it; one that never did only
    // by what the bus started.
    if (m_managerOwner.isEmpty() && owner.isEmpty()) {
        if (!m_activated->problem().isEmpty())
            *problem = m_activated->problem();
        else if (processes.isEmpty())
            *problem = QStringLiteral("it never took its name, and no process the bus started for it runs");
    }
    return processes;
}

uint Checker::processOf(const QString& owner)
{
    const RawReply pid = m_bus.call(dbusService, dbusPath, dbusService, QStringLiteral("GetConnectionUnixProcessID"),
                                    {owner}, m_options.timeout);
    return pid.isError ? 0 : pid.arguments.value(0).toUInt();
}

void Checker::stopManager()
{
    if (!m_activated || m_options.keepManager)
        return;
    // The checker had the bus start it: it does not outlive the check. A
    // manager may end by itself once its last connection has gone.
    QElapsedTimer timer;
    timer.start();
    while (!m_managerOwner.isEmpty() && nameOwner(m_managerBus) == m_managerOwner && timer.elapsed() < 500)
        m_bus.pump(50);

    QString problem;
    const QString owner = nameOwner(m_managerBus);
    const QList<uint> processes = startedProcesses(&problem);
    const auto running = [&processes] {
        QList<uint> left;
        for (uint pid : processes) {
            if (ActivatedProcesses::isRunning(pid))
                left << pid;
        }
        return left;
    };
    for (uint pid : processes)
        ::kill(pid_t(pid), SIGTERM);
    timer.restart();
    while (!running().isEmpty() && timer.elapsed() < m_options.timeout)
        m_bus.pump(50);
    const QList<uint> stubborn = running();
    for (uint pid : stubborn)
        ::kill(pid_t(pid), SIGKILL);
    timer.restart();
    while (!running().isEmpty() && timer.elapsed() < m_options.timeout)
        m_bus.pump(50);
    // The bus drops the name of a process that has ended a moment later:
    // once the checker is done, the manager's name is free again.
    while (!owner.isEmpty() && nameOwner(m_managerBus) == owner && timer.elapsed() < m_options.timeout)
        m_bus.pump(50);

    QStringList ids;
    for (uint pid : processes)
        ids << QString::number(pid);
    if (!stubborn.isEmpty()) {
        m_report.warn(QStringLiteral("manager.stopped"),
                      QStringLiteral("a desktop session ends its connection managers with SIGTERM when it closes, "
                                     "and this one ignored it for %1 ms: the checker killed process %2")
                          .arg(m_options.timeout)
                          .arg(Report::list(ids)));
    } else if (!problem.isEmpty()) {
        m_report.warn(QStringLiteral("manager.stopped"),
                      QStringLiteral("the checker had the bus start %1%2, but cannot tell every process that "
                                     "started (%3): if one still runs, end it yourself")
                          .arg(m_managerBus,
                               processes.isEmpty() ? QString() : QStringLiteral(" and ended process %1").arg(Report::list(ids)),
                               problem));
    } else if (!processes.isEmpty()) {
        m_report.pass(QStringLiteral("manager.stopped"),
                      QStringLiteral("process %1, started for the check, ended on SIGTERM").arg(Report::list(ids)));
    } else {
        m_report.pass(QStringLiteral("manager.stopped"), QStringLiteral("the manager started for the check has ended"));
    }
}
