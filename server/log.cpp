// SPDX-FileCopyrightText: 2026-2027 The libtelepathy-vesko developers
// SPDX-License-Identifier: LGPL-2.1-or-later

#include "log.h"

#include "log-p.h"

#include <QFile>

#ifndef VESKO_LOG_PATH
#define VESKO_LOG_PATH "/var/log/manager.log"
#endif

namespace Server {

namespace {

// Created on first use and never deleted, so that the stream can still write
// out what it holds when it is destroyed at exit.
QFile* logFile = nullptr;

LogLineSink lineSink = nullptr;

// The longest line handed to the sink; a longer one is handed on in pieces.
constexpr int longestLine = 4096;

// What the stream writes to: the log file, and line by line the sink (the
// Debug interface). The file gets every write at once, as the stream gives
// it, so that text is on disk once the stream is flushed.
class LogDevice : public QIODevice
{
public:
    explicit LogDevice(QFile* file)
        : m_file(file)
    {
        open(QIODevice::ReadWrite);
    }

    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* data, qint64 maxSize) override { return m_file->isOpen() ? m_file->read(data, maxSize) : -1; }

    qint64 writeData(const char* data, qint64 size) override
    {
        if (m_file->isOpen()) {
            m_file->write(data, size);
            m_file->flush();
        }
        if (!lineSink)
            return size;
        for (qint64 i = 0; i < size; ++i) {
            if (data[i] != '\n')
                m_line += data[i];
            if (data[i] == '\n' || m_line.size() >= longestLine) {
                lineSink(QString::fromUtf8(m_line));
                m_line.clear();
            }
        }
        return size;
    }

private:
    QFile* const m_file;
    QByteArray m_line;
};

} // namespace

void setLogLineSink(LogLineSink sink)
{
    lineSink = sink;
}

QTextStream& log()
{
    static QTextStream stream;
    if (logFile)
        return stream;

    logFile = new QFile(QStringLiteral(VESKO_LOG_PATH));
    // Neither the open nor the truncation is reported: without a writable
    // log the stream simply discards what it is given.
    logFile->open(QIODevice::ReadWrite);
    logFile->resize(0);
    // Never deleted either, for the same reason.
    static LogDevice* const device = new LogDevice(logFile);
    stream.setDevice(device);
    return stream;
}

} // namespace Server
