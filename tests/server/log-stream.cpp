// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include <telepathy-vesko/server/log-p.h>
#include <telepathy-vesko/server/log.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// Built with the library's log source and a log path relative to the
// working directory (VESKO_LOG_PATH), so that every child process below
// writes into a temporary directory of its own instead of /var/log.
namespace {

const char childVariable[] = "VESKO_LOG_CHILD";
const QString logDir = QStringLiteral("logs");
const QString logPath = QStringLiteral(VESKO_LOG_PATH);

QStringList sunk;

void sink(const QString& line)
{
    sunk << line;
}

// What one process does with the log; the exit code tells the parent
// whether the stream behaved.
int child(const QString& mode)
{
    if (mode == QLatin1String("lines")) {
        // The Debug interface gets the lines, once flushed and whole; the
        // file gets everything.
        Server::setLogLineSink(sink);
        QTextStream& stream = Server::log();
        stream << "one\ntw";
        stream.flush();
        if (sunk != QStringList{QStringLiteral("one")})
            return 5;
        stream << "o\n" << QString(5000, QLatin1Char('x')) << "\n";
        stream.flush();
        const QStringList expected{QStringLiteral("one"), QStringLiteral("two"), QString(4096, QLatin1Char('x')),
                                   QString(904, QLatin1Char('x'))};
        return sunk == expected ? 0 : 6;
    }
    if (mode == QLatin1String("open")) {
        Server::log();
        return 0;
    }
    if (mode == QLatin1String("write-twice")) {
        QTextStream& first = Server::log();
        first << "one";
        first.flush();
        QTextStream& second = Server::log();
        if (&first != &second)
            return 3;
        second << "two";
        second.flush();
        return 0;
    }
    if (mode == QLatin1String("unflushed")) {
        Server::log() << "pending";
        return 0;
    }
    if (mode == QLatin1String("unwritable")) {
        QTextStream& stream = Server::log();
        stream << "lost";
        stream.flush();
        // Once the directory exists the open is still not tried again.
        QDir().mkdir(logDir);
        QTextStream& again = Server::log();
        again << "lost too";
        again.flush();
        return &again == &stream && stream.device() ? 0 : 4;
    }
    return 2;
}

} // namespace

class TestLogStream : public QObject
{
    Q_OBJECT

private:
    static int runChild(const QString& mode, const QString& directory)
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QLatin1String(childVariable), mode);
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(directory);
        process.start(QCoreApplication::applicationFilePath(), QStringList());
        // A child that hangs for 20 seconds or crashes gives -1, a value that no mode returns.
        if (!process.waitForFinished(20000) || process.exitStatus() != QProcess::NormalExit)
            return -1;
        return process.exitCode();
    }

private Q_SLOTS:
    // An absolute path would ignore the working directory, and the children would share one file
    // outside their temporary directories.
    void initTestCase() { QVERIFY(QDir::isRelativePath(logPath)); }

    void firstCallEmptiesFile_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("existing");
        QTest::addColumn<QByteArray>("contents");

        QTest::newRow("truncates an existing file") << QStringLiteral("open") << true << QByteArray();
        QTest::newRow("creates a missing file") << QStringLiteral("open") << false << QByteArray();
        QTest::newRow("later calls keep the contents") << QStringLiteral("write-twice") << true << QByteArray("onetwo");
        QTest::newRow("unflushed text written at exit") << QStringLiteral("unflushed") << false << QByteArray("pending");
        QTest::newRow("lines for the Debug interface") << QStringLiteral("lines") << false
                                                      << QByteArray("one\ntwo\n" + QByteArray(5000, 'x') + "\n");
    }

    void firstCallEmptiesFile()
    {
        QFETCH(QString, mode);
        QFETCH(bool, existing);
        QFETCH(QByteArray, contents);

        QTemporaryDir directory;
        QVERIFY(directory.isValid());
        QVERIFY(QDir(directory.path()).mkdir(logDir));
        QFile file(directory.filePath(logPath));
        if (existing) {
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("written by an earlier process\n");
            // Closing writes the text out before the child starts and lets the same QFile be
            // opened again for reading.
            file.close();
        }

        QCOMPARE(runChild(mode, directory.path()), 0);
        QVERIFY(file.exists());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), contents);
    }

    void unwritableLosesText()
    {
        QTemporaryDir directory;
        QVERIFY(directory.isValid());
        // No log directory: the file cannot be created, not even as root.
        QCOMPARE(runChild(QStringLiteral("unwritable"), directory.path()), 0);
        // The directory shows that the child got past its first write; the missing file shows that
        // the later call opened nothing.
        QVERIFY(QDir(directory.filePath(logDir)).exists());
        QVERIFY(!QFile::exists(directory.filePath(logPath)));
    }
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString mode = qEnvironmentVariable(childVariable);
    if (!mode.isEmpty())
        return child(mode);
    TestLogStream test;
    return QTest::qExec(&test, argc, argv);
}

#include "log-stream.moc"
