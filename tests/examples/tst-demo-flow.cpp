// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

// The demo's session as a test: Telepathy-Qt's client classes and the
// library's Download proxy drive the example connection manager.

#include "demo-client.h"
#include "echo-test-environment.h"
#include "loopback-http-server.h"

#include <telepathy-vesko/test/bus-test.h>

#include <QFile>

#include <TelepathyQt/Debug>
#include <TelepathyQt/Types>

using namespace VeskoTest;

class TestDemoFlow : public BusTest
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        Tp::registerTypes();
        Tp::enableWarnings(false);
    }

    void session_data()
    {
        // An empty attachment or contact leaves the choice to the client; "expected" is what the
        // downloaded file must contain.
        QTest::addColumn<QString>("attachment");
        QTest::addColumn<QByteArray>("expected");
        QTest::addColumn<QString>("contact");
        // Without an attachment the client writes a file of its own: these lines.
        QByteArray ownFile;
        for (int line = 1; line <= 2000; ++line)
            ownFile += "line " + QByteArray::number(line) + " of the attachment\n";
        QTest::newRow("file made by the client") << QString() << ownFile << QString();
        QTest::newRow("data url") << "data:text/plain;base64,SGVsbG8sIGVjaG8h" << QByteArray("Hello, echo!")
                                  << QString();
        // "http" is only a marker that session() swaps for the server's address, whose port is not
        // known until it listens. The body is too large for a single TCP segment, so it arrives in
        // pieces.
        QTest::newRow("loopback http") << "http" << QByteArray(300000, 'h') << QString();
        // The example answers EnsureChannel for such a contact only later.
        QTest::newRow("slow contact") << QString() << ownFile << "dave.slow";
    }

    void session()
    {
        QFETCH(QString, attachment);
        QFETCH(QByteArray, expected);
        QFETCH(QString, contact);
        // Started for every row, though only the "loopback http" row uses its address.
        LoopbackHttpServer server(expected);
        DemoClient::Options options;
        if (!contact.isEmpty())
            options.contact = contact;
        options.attachmentUrl = attachment == QLatin1String("http") ? server.url() : attachment;
        // Letters outside ASCII and spaces show whether the text survives the round trip
        // unchanged.
        options.text = QStringLiteral("Ünïcode and spaces");

        QString transcript;
        // Writes straight into the string, so the transcript can be read without a flush, also
        // after a failed run.
        QTextStream out(&transcript);
        DemoClient client(out);
        QVERIFY2(client.run(options), qPrintable(transcript));
        QVERIFY(!transcript.contains(QLatin1String("FAILED")));
        // Counting the steps catches one that was left out, which the search for "FAILED" would
        // miss.
        QCOMPARE(transcript.count(QLatin1String("  ok: ")), 8);

        QCOMPARE(client.echoedText(), options.text);
        QFile downloaded(client.downloadedFile());
        // Checks the place as well as the content: the file has to lie in the temporary cache
        // folder, not in the user's own.
        QVERIFY(downloaded.fileName().startsWith(EchoTestEnvironment::instance()->downloadFolder()));
        QVERIFY(downloaded.open(QIODevice::ReadOnly));
        QCOMPARE(downloaded.readAll(), expected);
        // Disconnected for good: the next session may use the same account.
        QVERIFY(!hasOwner(client.connectionBusName()));
    }

    void failedStepStillCleansUp()
    {
        DemoClient::Options options;
        // A scheme the example is expected to refuse, which makes the run fail at the download,
        // with the channel already open.
        options.attachmentUrl = QStringLiteral("ftp://127.0.0.1/attachment");
        QString transcript;
        QTextStream out(&transcript);
        DemoClient client(out);
        QVERIFY(!client.run(options));
        QVERIFY2(transcript.contains(QLatin1String("* Download an attachment\n  FAILED: "
                                                   "org.freedesktop.Telepathy.Error.NotImplemented")),
                 qPrintable(transcript));
        // The cleanup steps must not just run after the failure but succeed.
        QVERIFY2(transcript.contains(QLatin1String("* Close the channel\n  ok: ")), qPrintable(transcript));
        QVERIFY2(transcript.contains(QLatin1String("* Disconnect\n  ok: ")), qPrintable(transcript));
        QVERIFY(!hasOwner(client.connectionBusName()));
    }
};

ECHO_TEST_MAIN(TestDemoFlow)

#include "tst-demo-flow.moc"
