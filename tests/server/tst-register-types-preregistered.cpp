// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "registered-types.h"

#include <telepathy-vesko/server/register-types.h>

#include <QDBusMetaType>
#include <QHash>
#include <QTest>

// Runs in a process of its own in which Telepathy-Qt registered its types
// (and their encodings) before the library's registration, as an
// integrating program does.
class TestRegisterTypesPreregistered : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void existingIdsKept()
    {
        Tp::registerTypes();
        QHash<QByteArray, int> before;
#define VESKO_TYPE_ID(T) before.insert(QByteArray(#T), QMetaType::type(#T));
        VESKO_REGISTERED_TYPES(VESKO_TYPE_ID)
#undef VESKO_TYPE_ID
        QVERIFY(before.value("Tp::ParamSpecList") != QMetaType::UnknownType);

        Server::registerTypes();
        int kept = 0;
        for (auto it = before.cbegin(); it != before.cend(); ++it) {
            if (it.value() == QMetaType::UnknownType)
                continue;
            QCOMPARE(QMetaType::type(it.key().constData()), it.value());
            ++kept;
        }
        QVERIFY(kept > 0);
        QCOMPARE(QString::fromLatin1(QDBusMetaType::typeToSignature(qMetaTypeId<Tp::ParamSpecList>())),
                 QStringLiteral("a(susv)"));
    }
};

QTEST_GUILESS_MAIN(TestRegisterTypesPreregistered)

#include "tst-register-types-preregistered.moc"
