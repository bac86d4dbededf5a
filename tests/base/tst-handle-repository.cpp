// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

// The handle repository: normalisation, both directions, the errors of the
// four handle operations, and a hundred thousand identifiers.

#include <telepathy-vesko/server/error-code.h>
#include <telepathy-vesko/base/handle-repository.h>

#include <QTest>

#include <TelepathyQt/Constants>

using Server::HandleRepository;

namespace {

const int NotImplemented = Server::ErrorCode::NotImplemented; // an int, for the data tables
const int InvalidHandle = Server::ErrorCode::InvalidHandle; // an int, for the data tables
const int InvalidArgument = Server::ErrorCode::InvalidArgument; // an int, for the data tables

// Ids of a protocol that names contacts user@domain and ignores the case of
// the domain only.
QString userAtDomain(const QString& identifier)
{
    const int at = identifier.indexOf(QLatin1Char('@'));
    if (at <= 0 || at == identifier.size() - 1 || identifier.indexOf(QLatin1Char('@'), at + 1) >= 0)
        return QString();
    return identifier.left(at) + identifier.mid(at).toLower();
}

HandleRepository::Normalizer normalizerNamed(const QString& name)
{
    if (name == QLatin1String("caseFolded"))
        return HandleRepository::caseFolded;
    if (name == QLatin1String("userAtDomain"))
        return userAtDomain;
    return HandleRepository::Normalizer();
}

} // namespace

class TestHandleRepository : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void requestHandles_data()
    {
        QTest::addColumn<QString>("normalizer");
        QTest::addColumn<uint>("handleType");
        QTest::addColumn<QStringList>("identifiers");
        QTest::addColumn<int>("error");
        QTest::addColumn<QStringList>("inspected"); // what InspectHandles gives for the handles
        QTest::addColumn<int>("count");             // handles made

        const uint contact = Tp::HandleTypeContact;
        QTest::newRow("case and spaces fold to one handle")
            << "caseFolded" << contact << QStringList{"Alice", " alice ", "ALICE\t"} << 0
            << QStringList{"alice", "alice", "alice"} << 1;
        QTest::newRow("distinct ids, distinct handles, in order")
            << "caseFolded" << contact << QStringList{"bob", "alice", "bob"} << 0
            << QStringList{"bob", "alice", "bob"} << 2;
        QTest::newRow("without normaliser case matters")
            << "" << contact << QStringList{"Alice", "alice"} << 0 << QStringList{"Alice", "alice"} << 2;
        QTest::newRow("protocol normaliser") << "userAtDomain" << contact
                                             << QStringList{"Ann@Example.COM", "Ann@example.com", "ann@example.com"}
                                             << 0 << QStringList{"Ann@example.com", "Ann@example.com", "ann@example.com"}
                                             << 2;
        QTest::newRow("empty request") << "caseFolded" << contact << QStringList{} << 0 << QStringList{} << 0;
        QTest::newRow("empty id") << "" << contact << QStringList{""} << InvalidHandle << QStringList{} << 0;
        QTest::newRow("blank id") << "caseFolded" << contact << QStringList{"   "} << InvalidHandle << QStringList{}
                                  << 0;
        QTest::newRow("inner space") << "caseFolded" << contact << QStringList{"a b"} << InvalidHandle
                                     << QStringList{} << 0;
        QTest::newRow("refused by the protocol") << "userAtDomain" << contact << QStringList{"ann"} << InvalidHandle
                                                 << QStringList{} << 0;
        QTest::newRow("one invalid id makes no handle")
            << "caseFolded" << contact << QStringList{"carol", "dave", "a b"} << InvalidHandle << QStringList{} << 0;
        QTest::newRow("type not offered") << "caseFolded" << uint(Tp::HandleTypeRoom) << QStringList{"room"}
                                          << NotImplemented << QStringList{} << 0;
        QTest::newRow("type none") << "caseFolded" << uint(Tp::HandleTypeNone) << QStringList{"x"} << NotImplemented
                                   << QStringList{} << 0;
        QTest::newRow("type unknown") << "caseFolded" << 99u << QStringList{"x"} << NotImplemented << QStringList{}
                                      << 0;
    }

    void requestHandles()
    {
        QFETCH(QString, normalizer);
        QFETCH(uint, handleType);
        QFETCH(QStringList, identifiers);
        QFETCH(int, error);
        QFETCH(QStringList, inspected);
        QFETCH(int, count);

        HandleRepository repository;
        repository.addHandleType(Tp::HandleTypeContact, normalizerNamed(normalizer));
        Tp::UIntList handles{7777}; // left as it is on failure
        QCOMPARE(repository.requestHandles(handleType, identifiers, handles), error);
        QCOMPARE(repository.count(Tp::HandleTypeContact), count);
        if (error) {
            QCOMPARE(handles, Tp::UIntList{7777});
            return;
        }
        QCOMPARE(handles.size(), identifiers.size());
        QStringList names;
        QCOMPARE(repository.inspectHandles(handleType, handles, names), 0);
        QCOMPARE(names, inspected);
        for (int i = 0; i < identifiers.size(); ++i) {
            QVERIFY(handles.at(i) >= 1);
            QCOMPARE(repository.handle(handleType, identifiers.at(i)), handles.at(i));
            QCOMPARE(repository.ensureHandle(handleType, identifiers.at(i)), handles.at(i));
            QCOMPARE(repository.identifier(handleType, handles.at(i)), inspected.at(i));
        }
        // Asking again gives the same handles and makes none.
        Tp::UIntList again;
        QCOMPARE(repository.requestHandles(handleType, identifiers, again), 0);
        QCOMPARE(again, handles);
        QCOMPARE(repository.count(Tp::HandleTypeContact), count);
    }

    void checkHandles_data()
    {
        QTest::addColumn<uint>("handleType");
        QTest::addColumn<Tp::UIntList>("handles");
        QTest::addColumn<int>("error");

        // The repository holds contacts 1 (alice) and 2 (bob), and room 1.
        const uint contact = Tp::HandleTypeContact;
        QTest::newRow("known") << contact << Tp::UIntList{2, 1, 2} << 0;
        QTest::newRow("none") << contact << Tp::UIntList{} << 0;
        QTest::newRow("zero") << contact << Tp::UIntList{0} << InvalidHandle;
        QTest::newRow("never made") << contact << Tp::UIntList{3} << InvalidHandle;
        QTest::newRow("one unknown among known") << contact << Tp::UIntList{1, 4000000000u, 2} << InvalidHandle;
        QTest::newRow("room handle is no list handle") << uint(Tp::HandleTypeList) << Tp::UIntList{1}
                                                       << NotImplemented;
        QTest::newRow("room 2 does not exist") << uint(Tp::HandleTypeRoom) << Tp::UIntList{2} << InvalidHandle;
        QTest::newRow("type none") << uint(Tp::HandleTypeNone) << Tp::UIntList{1} << InvalidArgument;
        QTest::newRow("type unknown") << 5u << Tp::UIntList{1} << InvalidArgument;
    }

    // InspectHandles, HoldHandles and ReleaseHandles check alike.
    void checkHandles()
    {
        QFETCH(uint, handleType);
        QFETCH(Tp::UIntList, handles);
        QFETCH(int, error);

        HandleRepository repository;
        repository.addHandleType(Tp::HandleTypeContact, HandleRepository::caseFolded);
        repository.addHandleType(Tp::HandleTypeRoom);
        QCOMPARE(repository.ensureHandle(Tp::HandleTypeContact, QStringLiteral("alice")), 1u);
        QCOMPARE(repository.ensureHandle(Tp::HandleTypeContact, QStringLiteral("bob")), 2u);
        QCOMPARE(repository.ensureHandle(Tp::HandleTypeRoom, QStringLiteral("Lobby")), 1u);

        QStringList identifiers{QStringLiteral("untouched")};
        QCOMPARE(repository.inspectHandles(handleType, handles, identifiers), error);
        QCOMPARE(repository.holdHandles(handleType, handles), error);
        QCOMPARE(repository.releaseHandles(handleType, handles), error);
        QCOMPARE(repository.areValid(handleType, handles), error == 0);
        if (error) {
            QCOMPARE(identifiers, QStringList{QStringLiteral("untouched")});
        } else {
            QCOMPARE(identifiers.size(), handles.size());
            for (int i = 0; i < handles.size(); ++i)
                QCOMPARE(identifiers.at(i), handles.at(i) == 1 ? QStringLiteral("alice") : QStringLiteral("bob"));
        }
        // Handles are immortal: releasing keeps them.
        QCOMPARE(repository.identifier(Tp::HandleTypeContact, 1), QStringLiteral("alice"));
    }

    void handleTypesAreSeparate()
    {
        HandleRepository repository;
        repository.addHandleType(Tp::HandleTypeContact, HandleRepository::caseFolded);
        repository.addHandleType(Tp::HandleTypeRoom);
        QCOMPARE(repository.ensureHandle(Tp::HandleTypeRoom, QStringLiteral("Lobby")), 1u);
        QCOMPARE(repository.ensureHandle(Tp::HandleTypeContact, QStringLiteral("Lobby")), 1u);
        QCOMPARE(repository.identifier(Tp::HandleTypeRoom, 1), QStringLiteral("Lobby"));
        QCOMPARE(repository.identifier(Tp::HandleTypeContact, 1), QStringLiteral("lobby"));
        QCOMPARE(repository.handle(Tp::HandleTypeRoom, QStringLiteral("lobby")), 0u);
        // Offering a type again changes its normaliser, not its handles.
        repository.addHandleType(Tp::HandleTypeRoom, HandleRepository::caseFolded);
        QCOMPARE(repository.identifier(Tp::HandleTypeRoom, 1), QStringLiteral("Lobby"));
        QCOMPARE(repository.ensureHandle(Tp::HandleTypeRoom, QStringLiteral("LOBBY")), 2u);
        QCOMPARE(repository.ensureHandle(Tp::HandleTypeNone, QStringLiteral("x")), 0u);
    }

    void hundredThousandIdentifiers()
    {
        const int count = 100000;
        HandleRepository repository;
        repository.addHandleType(Tp::HandleTypeContact, HandleRepository::caseFolded);
        QStringList identifiers;
        identifiers.reserve(count);
        for (int i = 0; i < count; ++i)
            identifiers << QStringLiteral("Contact%1@Example.com").arg(i);
        Tp::UIntList handles;
        QCOMPARE(repository.requestHandles(Tp::HandleTypeContact, identifiers, handles), 0);
        QCOMPARE(handles.size(), count);
        QCOMPARE(repository.count(Tp::HandleTypeContact), count);
        for (int i = 0; i < count; ++i)
            QCOMPARE(handles.at(i), uint(i + 1));

        QStringList inspected;
        QCOMPARE(repository.inspectHandles(Tp::HandleTypeContact, handles, inspected), 0);
        for (int i = 0; i < count; ++i) {
            QCOMPARE(inspected.at(i), identifiers.at(i).toLower());
            QCOMPARE(repository.handle(Tp::HandleTypeContact, identifiers.at(i).toUpper()), uint(i + 1));
        }
        QCOMPARE(repository.isValid(Tp::HandleTypeContact, uint(count)), true);
        QCOMPARE(repository.isValid(Tp::HandleTypeContact, uint(count + 1)), false);
    }
};

QTEST_GUILESS_MAIN(TestHandleRepository)
#include "tst-handle-repository.moc"
