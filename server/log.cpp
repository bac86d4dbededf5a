#include "log.h"

#include <QFile>

#ifndef VESKO_LOG_PATH
#define VESKO_LOG_PATH "/var/log/manager.log"
#endif

namespace Server {

namespace {

// Created on first use and never deleted, so that the stream can still write
// out what it holds when it is destroyed at exit.
QFile* logFile = nullptr;

} // namespace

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
    stream.setDevice(logFile);
    return stream;
}

} // namespace Server
