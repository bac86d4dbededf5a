// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "registered-types.h"

#include <telepathy-vesko/server/register-types.h>

#include <QDBusMetaType>
#include <QTest>

// Runs in a process of its own that never calls Tp::registerTypes(), so
// that only the library's registrations are seen.
namespace {

#define VESKO_TYPE_NAME(T) #T,
const char* const typeNames[] = {VESKO_REGISTERED_TYPES(VESKO_TYPE_NAME)};
#undef VESKO_TYPE_NAME

QList<int> idsByName()
{
    QList<int> ids;
    for (const char* name : typeNames)
        ids << QMetaType::type(name);
    return ids;
}

} // namespace

class TestRegisterTypes : public QObject
{
    Q_OBJECT

private:
    QList<int> m_before;
    QList<int> m_after;

private Q_SLOTS:
    void initTestCase()
    {
        QCOMPARE(int(sizeof(typeNames) / sizeof(typeNames[0])), 87);
        // Looked up by name only: qMetaTypeId<T>() would register the type itself.
        m_before = idsByName();
        Server::registerTypes();
        m_after = idsByName();
    }

    void everyNameRegistered()
    {
        for (int i = 0; i < m_after.size(); ++i) {
            QVERIFY2(m_after.at(i) != QMetaType::UnknownType, typeNames[i]);
            QVERIFY2(m_before.at(i) == QMetaType::UnknownType || m_before.at(i) == m_after.at(i), typeNames[i]);
        }
        // Each name stands for its own type (now that it exists, asking by type only looks it up).
        QList<int> byType;
#define VESKO_TYPE_ID(T) byType << qMetaTypeId<T>();
        VESKO_REGISTERED_TYPES(VESKO_TYPE_ID)
#undef VESKO_TYPE_ID
        QCOMPARE(m_after, byType);
    }

    // New ids are handed out in registration order.
    void registeredInListOrder()
    {
        int previous = 0;
        for (int i = 0; i < m_after.size(); ++i) {
            if (m_before.at(i) != QMetaType::UnknownType)
                continue;
            QVERIFY2(m_after.at(i) > previous, typeNames[i]);
            previous = m_after.at(i);
        }
    }

    void secondCallChangesNothing()
    {
        Server::registerTypes();
        QCOMPARE(idsByName(), m_after);
    }

    void recordEncodings_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("signature");
        QTest::newRow("MessagePart") << qMetaTypeId<MessagePart>() << QStringLiteral("a{sv}");
        QTest::newRow("MessagePartList") << qMetaTypeId<MessagePartList>() << QStringLiteral("aa{sv}");
        QTest::newRow("MessagePartListList") << qMetaTypeId<MessagePartListList>() << QStringLiteral("aaa{sv}");
        QTest::newRow("RequestableChannelClass") << qMetaTypeId<RequestableChannelClass>()
                                                 << QStringLiteral("(a{sv}as)");
        QTest::newRow("RequestableChannelClassList") << qMetaTypeId<RequestableChannelClassList>()
                                                     << QStringLiteral("a(a{sv}as)");
        QTest::newRow("ChannelDetails") << qMetaTypeId<ChannelDetails>() << QStringLiteral("(oa{sv})");
        QTest::newRow("ChannelDetailsList") << qMetaTypeId<ChannelDetailsList>() << QStringLiteral("a(oa{sv})");
    }

    void recordEncodings()
    {
        QFETCH(int, type);
        QFETCH(QString, signature);
        QCOMPARE(QString::fromLatin1(QDBusMetaType::typeToSignature(type)), signature);
    }

    // The Telepathy types get a meta-type and no encoding: that is left to
    // Telepathy-Qt (see the pre-registered test for the contrast).
    void telepathyTypesNotMarshallable()
    {
        QVERIFY(QDBusMetaType::typeToSignature(qMetaTypeId<Tp::ParamSpecList>()) == nullptr);
    }
};

QTEST_GUILESS_MAIN(TestRegisterTypes)

#include "tst-register-types.moc"
