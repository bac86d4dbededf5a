// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: BSD-3-Clause

#include "irc-line.h"

#include <QTextCodec>

namespace {

QString decode(const QByteArray& bytes)
{
    QTextCodec::ConverterState state;
    const QString text = QTextCodec::codecForMib(106)->toUnicode(bytes.constData(), bytes.size(), &state);
    return state.invalidChars ? QString::fromLatin1(bytes) : text;
}

QString foldCase(const QString& name)
{
    QString folded = name.toLower();
    for (QChar& c : folded) {
        switch (c.unicode()) {
        case '[': c = QLatin1Char('{'); break;
        case ']': c = QLatin1Char('}'); break;
        case '\\': c = QLatin1Char('|'); break;
        case '~': c = QLatin1Char('^'); break;
        default: break;
        }
    }
    return folded;
}

bool isSpecial(QChar c)
{
    return QStringLiteral("[]\\`_^{|}").contains(c);
}

const char ctcpMark = '\001';

} // namespace

IrcLine IrcLine::parse(const QByteArray& raw)
{
    IrcLine line;
    const QString text = decode(raw);
    int at = 0;
    const auto word = [&text, &at]() {
        int end = text.indexOf(QLatin1Char(' '), at);
        if (end < 0)
            end = text.size();
        const QString found = text.mid(at, end - at);
        at = end;
        while (at < text.size() && text.at(at) == QLatin1Char(' '))
            ++at;
        return found;
    };
    if (text.startsWith(QLatin1Char(':'))) {
        ++at;
        line.prefix = word();
    }
    line.command = word().toUpper();
    while (at < text.size()) {
        if (text.at(at) == QLatin1Char(':')) {
            line.params << text.mid(at + 1);
            break;
        }
        line.params << word();
    }
    return line;
}

QByteArray IrcLine::format(const QString& command, const QStringList& params)
{
    QString line = command;
    for (int i = 0; i < params.size(); ++i) {
        const QString& param = params.at(i);
        const bool last = i == params.size() - 1;
        line += QLatin1Char(' ');
        if (last && (param.isEmpty() || param.contains(QLatin1Char(' ')) || param.startsWith(QLatin1Char(':'))))
            line += QLatin1Char(':');
        line += param;
    }
    // Line breaks would end the line early and smuggle in a command.
    line.remove(QLatin1Char('\r'));
    line.remove(QLatin1Char('\n'));
    return line.toUtf8() + "\r\n";
}

QString normalizeNick(const QString& nick)
{
    const QString trimmed = nick.trimmed();
    if (trimmed.isEmpty() || !(trimmed.at(0).isLetter() || isSpecial(trimmed.at(0))))
        return QString();
    for (QChar c : trimmed) {
        if (!(c.isLetterOrNumber() || isSpecial(c) || c == QLatin1Char('-')))
            return QString();
    }
    return foldCase(trimmed);
}

QString normalizeChannel(const QString& channel)
{
    const QString trimmed = channel.trimmed();
    if (trimmed.size() < 2 || !QStringLiteral("#&+!").contains(trimmed.at(0)))
        return QString();
    for (QChar c : trimmed) {
        if (c.isSpace() || c == QLatin1Char(',') || c == QLatin1Char('\a') || c.unicode() < 0x20)
            return QString();
    }
    return foldCase(trimmed);
}

bool isCtcp(const QString& text)
{
    return text.size() > 1 && text.startsWith(QLatin1Char(ctcpMark));
}

QString ctcpCommand(const QString& text)
{
    QString inner = text.mid(1);
    if (inner.endsWith(QLatin1Char(ctcpMark)))
        inner.chop(1);
    return inner.section(QLatin1Char(' '), 0, 0).toUpper();
}

QString ctcpText(const QString& text)
{
    QString inner = text.mid(1);
    if (inner.endsWith(QLatin1Char(ctcpMark)))
        inner.chop(1);
    return inner.section(QLatin1Char(' '), 1);
}
