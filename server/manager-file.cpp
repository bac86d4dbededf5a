// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "manager-file.h"

#include "abstract-connection-manager.h"
#include "abstract-protocol-interface-addressing.h"
#include "abstract-protocol-interface-avatars.h"
#include "abstract-protocol-interface-presence.h"
#include "abstract-protocol.h"
#include "logging-p.h"
#include "parameter-defaults-p.h"

#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QFile>

#include <TelepathyQt/Constants>

#include <cstdio>

namespace Server {

namespace {

const QString option = QStringLiteral("--write-manager-file");

// A "localestring" of the Desktop Entry format; @p inList also escapes the
// separator of a "localestrings" list.
QString escaped(const QString& text, bool inList = false)
{
    QString out;
    out.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\\'))
            out += QLatin1String("\\\\");
        else if (c == QLatin1Char('\n'))
            out += QLatin1String("\\n");
        else if (c == QLatin1Char('\t'))
            out += QLatin1String("\\t");
        else if (c == QLatin1Char('\r'))
            out += QLatin1String("\\r");
        else if (c == QLatin1Char(' ') && i == 0)
            out += QLatin1String("\\s");
        else if (c == QLatin1Char(';') && inList)
            out += QLatin1String("\\;");
        else
            out += c;
    }
    return out;
}

QString list(const QStringList& items)
{
    QString out;
    for (const QString& item : items)
        out += escaped(item, true) + QLatin1Char(';');
    return out;
}

// @p value written as a default-p key and a fixed channel class property
// take it; false for a type the format has no form for.
bool valueText(const QVariant& value, const QString& signature, QString& text)
{
    const QByteArray wanted = signature.toLatin1();
    if (wanted == "s") {
        text = escaped(value.toString());
    } else if (wanted == "o") {
        text = value.value<QDBusObjectPath>().path();
    } else if (wanted == "b") {
        text = value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    } else if (wanted == "y" || wanted == "q" || wanted == "u" || wanted == "t") {
        text = QString::number(value.toULongLong());
    } else if (wanted == "n" || wanted == "i" || wanted == "x") {
        text = QString::number(value.toLongLong());
    } else if (wanted == "d") {
        text = QString::number(value.toDouble(), 'g', 17);
    } else if (wanted == "as") {
        text = list(value.toStringList());
    } else if (wanted == "ao") {
        QStringList paths;
        for (const QDBusObjectPath& path : value.value<QList<QDBusObjectPath>>())
            paths << path.path();
        text = list(paths);
    } else {
        return false;
    }
    return true;
}

QString signatureOf(const QVariant& value)
{
    const char* signature = QDBusMetaType::typeToSignature(value.userType());
    return signature ? QLatin1String(signature) : QString();
}

struct Writer
{
    QString text;
    QString protocol;

    void group(const QString& name) { text += QLatin1Char('[') + name + QLatin1String("]\n"); }
    void key(const QString& name, const QString& value) { text += name + QLatin1Char('=') + value + QLatin1Char('\n'); }
    void keyIfAny(const QString& name, const QString& value)
    {
        if (!value.isEmpty())
            key(name, value);
    }

    void parameters(const Tp::ParamSpecList& parameters)
    {
        const struct {
            uint flag;
            const char* word;
        } words[] = {{Tp::ConnMgrParamFlagRequired, "required"},
                     {Tp::ConnMgrParamFlagRegister, "register"},
                     {Tp::ConnMgrParamFlagSecret, "secret"},
                     {Tp::ConnMgrParamFlagDBusProperty, "dbus-property"}};
        for (const Tp::ParamSpec& parameter : parameters) {
            QString value = parameter.signature;
            for (const auto& word : words) {
                if (parameter.flags & word.flag)
                    value += QLatin1Char(' ') + QLatin1String(word.word);
            }
            key(QStringLiteral("param-") + parameter.name, value);
            if (!(parameter.flags & Tp::ConnMgrParamFlagHasDefault))
                continue;
            QString defaultText;
            if (valueText(parameter.defaultValue.variant(), parameter.signature, defaultText)) {
                key(QStringLiteral("default-") + parameter.name, defaultText);
            } else {
                qCWarning(lcVesko).noquote() << "The .manager file leaves out the default of parameter"
                                             << parameter.name << "of" << protocol << "- a" << parameter.signature
                                             << "cannot be written there";
            }
        }
    }

    // The groups of the channel classes, written after the protocol's.
    QString channelClasses(const RequestableChannelClassList& classes, QStringList& names)
    {
        QString groups;
        int number = 0;
        for (const RequestableChannelClass& channelClass : classes) {
            const QString name = protocol + QStringLiteral("-class-") + QString::number(++number);
            names << name;
            groups += QLatin1Char('[') + name + QLatin1String("]\n");
            for (auto it = channelClass.fixedProperties.cbegin(); it != channelClass.fixedProperties.cend(); ++it) {
                const QString signature = signatureOf(it.value());
                QString value;
                if (!valueText(it.value(), signature, value)) {
                    qCWarning(lcVesko).noquote() << "The .manager file leaves out the fixed property" << it.key()
                                                 << "of a channel class of" << protocol
                                                 << "- its type cannot be written there";
                    continue;
                }
                groups += it.key() + QLatin1Char(' ') + signature + QLatin1Char('=') + value + QLatin1Char('\n');
            }
            groups += QStringLiteral("allowed=") + list(channelClass.allowedProperties) + QStringLiteral("\n\n");
        }
        return groups;
    }

    void protocolObject(AbstractProtocol* object)
    {
        Tp::ParamSpecList parameterList = object->parameters();
        completeParameterDefaults(protocol, parameterList);
        const QStringList interfaces = object->interfaces();
        group(QStringLiteral("Protocol ") + protocol);
        key(QStringLiteral("Interfaces"), list(interfaces));
        key(QStringLiteral("ConnectionInterfaces"), list(object->connectionInterfaces()));
        parameters(parameterList);
        QStringList classNames;
        const QString classGroups = channelClasses(object->requestableChannelClasses(), classNames);
        key(QStringLiteral("RequestableChannelClasses"), list(classNames));
        keyIfAny(QStringLiteral("VCardField"), escaped(object->vCardField()));
        keyIfAny(QStringLiteral("EnglishName"), escaped(object->englishName()));
        keyIfAny(QStringLiteral("Icon"), escaped(object->icon()));
        key(QStringLiteral("AuthenticationTypes"), list(object->authenticationTypes()));

        auto* presence = dynamic_cast<AbstractProtocolInterfacePresence*>(object);
        if (presence && interfaces.contains(TP_QT_IFACE_PROTOCOL_INTERFACE_PRESENCE)) {
            const Tp::SimpleStatusSpecMap statuses = presence->statuses();
            for (auto it = statuses.cbegin(); it != statuses.cend(); ++it) {
                QString value = QString::number(it.value().type);
                if (it.value().maySetOnSelf)
                    value += QLatin1String(" settable");
                if (it.value().canHaveMessage)
                    value += QLatin1String(" message");
                key(QStringLiteral("status-") + it.key(), value);
            }
        }
        auto* avatars = dynamic_cast<AbstractProtocolInterfaceAvatars*>(object);
        if (avatars && interfaces.contains(TP_QT_IFACE_PROTOCOL_INTERFACE_AVATARS)) {
            key(QStringLiteral("SupportedAvatarMIMETypes"), list(avatars->supportedAvatarMimeTypes()));
            key(QStringLiteral("MinimumAvatarHeight"), QString::number(avatars->minimumAvatarHeight()));
            key(QStringLiteral("MinimumAvatarWidth"), QString::number(avatars->minimumAvatarWidth()));
            key(QStringLiteral("RecommendedAvatarHeight"), QString::number(avatars->recommendedAvatarHeight()));
            key(QStringLiteral("RecommendedAvatarWidth"), QString::number(avatars->recommendedAvatarWidth()));
            key(QStringLiteral("MaximumAvatarHeight"), QString::number(avatars->maximumAvatarHeight()));
            key(QStringLiteral("MaximumAvatarWidth"), QString::number(avatars->maximumAvatarWidth()));
            key(QStringLiteral("MaximumAvatarBytes"), QString::number(avatars->maximumAvatarBytes()));
        }
        auto* addressing = dynamic_cast<AbstractProtocolInterfaceAddressing*>(object);
        if (addressing && interfaces.contains(TP_QT_IFACE_PROTOCOL_INTERFACE_ADDRESSING)) {
            keyIfAny(QStringLiteral("AddressableVCardFields"), list(addressing->addressableVCardFields()));
            keyIfAny(QStringLiteral("AddressableURISchemes"), list(addressing->addressableUriSchemes()));
        }
        text += QLatin1Char('\n') + classGroups;
    }
};

QString requestedPath(const QStringList& arguments)
{
    for (int i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (argument == option)
            return i + 1 < arguments.size() ? arguments.at(i + 1) : QString();
        if (argument.startsWith(option + QLatin1Char('=')))
            return argument.mid(option.size() + 1);
    }
    return QString();
}

} // namespace

QString managerFileText(AbstractConnectionManager& manager)
{
    Writer writer;
    writer.text = QStringLiteral("# Written by libtelepathy-vesko from the definition of ") + manager.getName()
        + QStringLiteral(".\n");
    writer.group(QStringLiteral("ConnectionManager"));
    writer.key(QStringLiteral("Interfaces"), list(manager.interfaces()));
    writer.text += QLatin1Char('\n');

    QStringList written;
    for (AbstractProtocol* object : manager.protocolObjects()) {
        writer.protocol = object->getName();
        written << writer.protocol;
        writer.protocolObject(object);
    }
    for (const QString& protocol : manager.ListProtocols()) {
        if (written.contains(protocol))
            continue;
        Tp::ParamSpecList parameters;
        if (manager.GetParameters(protocol, parameters) != 0) {
            qCWarning(lcVesko).noquote() << "The .manager file leaves out protocol" << protocol
                                         << "- GetParameters() failed for it";
            continue;
        }
        completeParameterDefaults(protocol, parameters);
        writer.protocol = protocol;
        writer.group(QStringLiteral("Protocol ") + protocol);
        writer.parameters(parameters);
        writer.text += QLatin1Char('\n');
    }
    return writer.text;
}

bool isManagerFileRequested(const QStringList& arguments)
{
    for (int i = 1; i < arguments.size(); ++i) {
        if (arguments.at(i) == option || arguments.at(i).startsWith(option + QLatin1Char('=')))
            return true;
    }
    return false;
}

int writeManagerFile(AbstractConnectionManager& manager, const QStringList& arguments)
{
    const QString path = requestedPath(arguments);
    if (path.isEmpty()) {
        std::fprintf(stderr, "%s needs a file name, or - for the standard output\n", qPrintable(option));
        return 1;
    }
    const QByteArray text = managerFileText(manager).toUtf8();
    QFile file;
    const bool opened = path == QLatin1String("-") ? file.open(stdout, QIODevice::WriteOnly)
                                                   : (file.setFileName(path), file.open(QIODevice::WriteOnly));
    if (!opened || file.write(text) != text.size() || !file.flush()) {
        std::fprintf(stderr, "Cannot write the .manager file %s: %s\n", qPrintable(path),
                     qPrintable(file.errorString()));
        return 1;
    }
    return 0;
}

} // namespace Server
