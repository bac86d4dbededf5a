#ifndef VESKO_TESTS_REPLY_MONITOR_H
#define VESKO_TESTS_REPLY_MONITOR_H

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

// Every reply and error the bus carries to BusTest::client(), seen by a
// dbus-monitor: the D-Bus module hands a caller only the first reply to a
// call, so a second one would show only here. Entries are "return" followed
// by the first line of the printed arguments, if any, or "error <name>".
class ReplyMonitor
{
public:
    // @p controlEntry is the entry of the reply to the control call that a
    // test makes after the calls under test.
    explicit ReplyMonitor(const QString& controlEntry);
    ~ReplyMonitor();
    ReplyMonitor(const ReplyMonitor&) = delete;
    ReplyMonitor& operator=(const ReplyMonitor&) = delete;

    bool isReady() const { return m_ready; }
    QStringList replies();
    // The replies up to the answer of the control call: once it is here,
    // everything before it is.
    QStringList untilControl();

private:
    QByteArray read();

    QString m_controlEntry;
    QProcess m_process;
    QByteArray m_output;
    bool m_ready = false;
};

#endif
