// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include <telepathy-vesko/server/name-escaping.h>
#include <telepathy-vesko/test/bus-test.h>
#include <telepathy-vesko/test/test-main.h>

#include <QRegularExpression>

using namespace VeskoTest;

class TestNameEscaping : public BusTest
{
    Q_OBJECT

private Q_SLOTS:
    void escapesToValidReversibleNames_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("escaped");
        QTest::newRow("account") << QStringLiteral("alice@example.com") << QStringLiteral("alice_40example_2ecom");
        // A name element may not be empty, so empty text becomes a lone underscore. That stays
        // unambiguous because a real underscore is written as _5f in the next row.
        QTest::newRow("empty") << QString() << QStringLiteral("_");
        QTest::newRow("underscore") << QStringLiteral("_") << QStringLiteral("_5f");
        // Only the first position matters: a bus name element may not start with a digit, so 1
        // (0x31) becomes _31.
        QTest::newRow("leading digit") << QStringLiteral("1abc") << QStringLiteral("_31abc");
        QTest::newRow("separators") << QStringLiteral("a.b/c") << QStringLiteral("a_2eb_2fc");
        QTest::newRow("hyphen") << QStringLiteral("my-room") << QStringLiteral("my_2droom");
        // Escaping works on UTF-8 bytes, not characters: ü gives _c3_bc and the emoji four
        // escapes. The e after _9f is plain text, as an escape takes exactly two hex digits.
        QTest::newRow("unicode") << QStringLiteral("Grüße, 世界 🙂")
                                 << QStringLiteral("Gr_c3_bc_c3_9fe_2c_20_e4_b8_96_e7_95_8c_20_f0_9f_99_82");
        QTest::newRow("long") << QStringLiteral("Conference room ").repeated(20)
                              << QStringLiteral("Conference_20room_20").repeated(20);
    }

    // Valid for the bus itself: the element rules of both kinds of name, and
    // a real registration of the path and (within the bus's 255 characters)
    // of the bus name.
    void escapesToValidReversibleNames()
    {
        QFETCH(QString, text);
        QFETCH(QString, escaped);
        QCOMPARE(Server::escapeName(text), escaped);
        QCOMPARE(Server::unescapeName(escaped), text);

        static const QRegularExpression busNameElement(QStringLiteral("^[A-Za-z_-][A-Za-z0-9_-]*$"));
        static const QRegularExpression pathElement(QStringLiteral("^[A-Za-z0-9_]+$"));
        QVERIFY(busNameElement.match(escaped).hasMatch());
        QVERIFY(pathElement.match(escaped).hasMatch());

        QObject object;
        const QString path = QStringLiteral("/org/example/Escaping/") + escaped;
        QVERIFY(client().registerObject(path, &object));
        QCOMPARE(client().objectRegisteredAt(path), &object);
        client().unregisterObject(path);

        const QString busName = QStringLiteral("org.example.Escaping.") + escaped;
        // The "long" row escapes to 400 characters, so with the 21 of the prefix it skips this
        // part and is tried as a path only.
        if (busName.size() <= 255) {
            QVERIFY(client().registerService(busName));
            QCOMPARE(ownerOf(busName), client().baseService());
            QVERIFY(client().unregisterService(busName));
        }
    }

    void leavesForeignNamesUnchanged_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("empty") << QString();
        QTest::newRow("cut escape") << QStringLiteral("abc_2");
        QTest::newRow("not hex") << QStringLiteral("_zz");
        QTest::newRow("upper-case hex") << QStringLiteral("a_2Eb");
        // 0x41 is A, which escapeName leaves bare, so decoding this would give one text two
        // spellings.
        QTest::newRow("escaped letter") << QStringLiteral("_41");
        QTest::newRow("unescaped leading digit") << QStringLiteral("1abc");
        QTest::newRow("double underscore") << QStringLiteral("__");
        // The hex is well formed, but the byte 0xff cannot occur in UTF-8.
        QTest::newRow("invalid UTF-8") << QStringLiteral("_ff");
        QTest::newRow("hyphen") << QStringLiteral("my-room");
        QTest::newRow("dot") << QStringLiteral("a.b");
        QTest::newRow("non-ASCII") << QStringLiteral("Grüße");
    }

    void leavesForeignNamesUnchanged()
    {
        QFETCH(QString, name);
        QCOMPARE(Server::unescapeName(name), name);
    }
};

VESKO_TEST_MAIN(TestNameEscaping)

#include "tst-name-escaping.moc"
