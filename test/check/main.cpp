// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

// telepathy-vesko-check: drives a Telepathy connection manager the way
// Mission Control, Telepathy-Qt and telepathy-glib do and reports, check by
// check, what those clients would trip over.

#include "checker.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("telepathy-vesko-check"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Checks a Telepathy connection manager on the session bus (DBUS_SESSION_BUS_ADDRESS) against what the "
        "Telepathy clients need. Exits with 1 when a check fails, 2 on a usage error."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("manager"), QStringLiteral("The manager's name, e.g. idle."));
    const QCommandLineOption protocol(QStringLiteral("protocol"),
                                      QStringLiteral("The protocol to connect with (default: the first one)."),
                                      QStringLiteral("name"));
    const QCommandLineOption param(QStringLiteral("param"),
                                   QStringLiteral("An account parameter, typed after GetParameters; lists are "
                                                  "separated by ';'. Repeat for more."),
                                   QStringLiteral("key=value"));
    const QCommandLineOption target(QStringLiteral("target"),
                                    QStringLiteral("The contact to open a text channel to (default: one of the "
                                                   "contact list, never the user, whom Mission Control cannot "
                                                   "chat with)."),
                                    QStringLiteral("id"));
    const QCommandLineOption room(QStringLiteral("room"),
                                  QStringLiteral("A room to join and check: its members, a message out and in, the "
                                                 "subject (set, then set back), and leaving it."),
                                  QStringLiteral("id"));
    const QCommandLineOption timeout(QStringLiteral("timeout"), QStringLiteral("Time for each call, and for a manager the check started to end on SIGTERM before it is killed, ms (5000)."),
                                     QStringLiteral("ms"), QStringLiteral("5000"));
    const QCommandLineOption connectTimeout(QStringLiteral("connect-timeout"),
                                            QStringLiteral("Time to come online after Connect, ms (20000)."),
                                            QStringLiteral("ms"), QStringLiteral("20000"));
    const QCommandLineOption json(QStringLiteral("json"), QStringLiteral("Print the report as JSON."));
    const QCommandLineOption keep(QStringLiteral("keep-manager"),
                                  QStringLiteral("Leave running a manager that the check started by activation."));
    const QCommandLineOption password(QStringLiteral("password"),
                                      QStringLiteral("Answer the manager's password prompt (a ServerAuthentication "
                                                     "channel) with this password, as an authentication handler "
                                                     "would, and check each step. The report never shows it."),
                                      QStringLiteral("password"));
    parser.addOptions({protocol, param, target, room, timeout, connectTimeout, json, keep, password});
    parser.process(app);

    if (parser.positionalArguments().size() != 1) {
        std::fprintf(stderr, "%s\n", qPrintable(parser.helpText()));
        return 2;
    }
    Checker::Options options;
    options.manager = parser.positionalArguments().constFirst();
    options.protocol = parser.value(protocol);
    options.target = parser.value(target);
    options.room = parser.value(room);
    bool ok = true;
    options.timeout = parser.value(timeout).toInt(&ok);
    bool connectOk = true;
    options.connectTimeout = parser.value(connectTimeout).toInt(&connectOk);
    if (!ok || !connectOk || options.timeout <= 0 || options.connectTimeout <= 0) {
        std::fprintf(stderr, "telepathy-vesko-check: timeouts are positive numbers of milliseconds\n");
        return 2;
    }
    for (const QString& given : parser.values(param)) {
        const int equals = given.indexOf(QLatin1Char('='));
        if (equals <= 0) {
            std::fprintf(stderr, "telepathy-vesko-check: --param takes key=value, not \"%s\"\n", qPrintable(given));
            return 2;
        }
        options.parameters.append({given.left(equals), given.mid(equals + 1)});
    }
    options.keepManager = parser.isSet(keep);
    options.hasPassword = parser.isSet(password);
    options.password = parser.value(password);

    Checker checker(options);
    const Report report = checker.run();
    const QString out = parser.isSet(json) ? report.json(options.manager) : report.text();
    std::fputs(out.toUtf8().constData(), stdout);
    return report.count(Report::Fail) > 0 ? 1 : 0;
}
