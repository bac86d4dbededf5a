// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: BSD-3-Clause

// vesko-demo-client: drives the example connection manager veskoecho
// through one session and prints what each step did. Exits with 1 when a
// step failed.

#include "demo-client.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <TelepathyQt/Debug>
#include <TelepathyQt/Types>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Drives the veskoecho connection manager through one session."));
    parser.addHelpOption();
    // The defaults in Options double as the parser's default values, so an option left off the
    // command line comes back from parser.value() unchanged.
    DemoClient::Options options;
    const QCommandLineOption account(QStringLiteral("account"), QStringLiteral("The account to connect."),
                                     QStringLiteral("id"), options.account);
    const QCommandLineOption contact(QStringLiteral("contact"), QStringLiteral("The contact to chat with."),
                                     QStringLiteral("id"), options.contact);
    const QCommandLineOption text(QStringLiteral("text"), QStringLiteral("The message to send."),
                                  QStringLiteral("text"), options.text);
    const QCommandLineOption attachment(QStringLiteral("attachment"),
                                        QStringLiteral("URL of the attachment to download (file:, data: or loopback http:)."),
                                        QStringLiteral("url"));
    parser.addOptions({account, contact, text, attachment});
    parser.process(app);
    // process() has already ended the program for --help or an unknown option, so the values can
    // be read without further checks. The attachment has no default and is an empty string when
    // not given.
    options.account = parser.value(account);
    options.contact = parser.value(contact);
    options.text = parser.value(text);
    options.attachmentUrl = parser.value(attachment);

    // Qt's D-Bus layer must know the Telepathy types before the client makes its first call with
    // them.
    Tp::registerTypes();
    Tp::enableDebug(qEnvironmentVariableIsSet("VESKO_DEMO_DEBUG"));
    Tp::enableWarnings(false);

    QTextStream out(stdout);
    DemoClient client(out);
    // A true result becomes exit code 0. The stream is declared before the client and so is
    // destroyed after it.
    return client.run(options) ? 0 : 1;
}
