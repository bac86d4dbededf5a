// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: BSD-3-Clause

#ifndef VESKOIRC_IRC_LINE_H
#define VESKOIRC_IRC_LINE_H

#include <QByteArray>
#include <QString>
#include <QStringList>

// One line of the IRC protocol (RFC 1459, RFC 2812):
//   [":" prefix " "] command {" " parameter} [" :" trailing parameter]
struct IrcLine
{
    QString prefix;     // "nick!user@host" of a user, or a server's name
    QString command;    // in upper case, or a three-digit reply number
    QStringList params; // the trailing parameter last, without its ':'

    // The line as received, without CR LF. Text is UTF-8, or Latin-1 where
    // it is not valid UTF-8 (older clients still send that).
    static IrcLine parse(const QByteArray& line);
    // A line to send, CR LF included: the last parameter goes as trailing.
    static QByteArray format(const QString& command, const QStringList& params = QStringList());

    // The nick of a user's prefix (the part before '!').
    QString nick() const { return prefix.section(QLatin1Char('!'), 0, 0); }
    QString param(int index) const { return params.value(index); }
};

// Nicks and channel names compare by RFC 1459's case mapping: a-z and
// {}|^ are the lower case of A-Z and []\~. Both give an empty string for a
// name the protocol does not allow.
QString normalizeNick(const QString& nick);
QString normalizeChannel(const QString& channel);

// A CTCP message (\001ACTION waves\001): its command and text.
bool isCtcp(const QString& text);
QString ctcpCommand(const QString& text);
QString ctcpText(const QString& text);

#endif
