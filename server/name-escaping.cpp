// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "name-escaping.h"

#include <QByteArray>

namespace Server {

namespace {

bool isAsciiAlnum(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

} // namespace

QString escapeName(const QString& text)
{
    if (text.isEmpty())
        return QStringLiteral("_");
    static const char hex[] = "0123456789abcdef";
    const QByteArray utf8 = text.toUtf8();
    QByteArray escaped;
    escaped.reserve(utf8.size() * 3);
    for (int i = 0; i < utf8.size(); ++i) {
        const char c = utf8.at(i);
        // Only the first position matters: "1a1" becomes "_31a1".
        const bool leadingDigit = i == 0 && c >= '0' && c <= '9';
        if (isAsciiAlnum(c) && !leadingDigit) {
            escaped.append(c);
        } else {
            // The byte must be unsigned, or a negative char would index outside the hex table. "é"
            // is the bytes c3 a9 and becomes "_c3_a9".
            const uchar u = uchar(c);
            escaped.append('_');
            escaped.append(hex[u >> 4]);
            escaped.append(hex[u & 0xf]);
        }
    }
    return QString::fromLatin1(escaped);
}

QString unescapeName(const QString& name)
{
    if (name == QLatin1String("_"))
        return QString();
    const QByteArray latin = name.toLatin1();
    QByteArray utf8;
    utf8.reserve(latin.size());
    for (int i = 0; i < latin.size(); ++i) {
        const char c = latin.at(i);
        if (c != '_') {
            utf8.append(c);
            continue;
        }
        // An escape cut short, as in "a_4", makes the whole name come back as it was.
        if (i + 2 >= latin.size())
            return name;
        const int high = hexValue(latin.at(i + 1));
        const int low = hexValue(latin.at(i + 2));
        if (high < 0 || low < 0)
            return name;
        utf8.append(char(high << 4 | low));
        i += 2;
    }
    // Only a canonical escape decodes: anything else (other characters, upper
    // case hex, escaped letters) was not made by escapeName().
    const QString text = QString::fromUtf8(utf8);
    // "_61" decodes to "a", but "a" escapes to itself, so "_61" is returned unchanged.
    return escapeName(text) == name ? text : name;
}

} // namespace Server
