// The server's log.
#include "server/net/log.h"

#include <QByteArray>
#include <QDateTime>

#include <cstdio>

namespace orv::server {
namespace {

LogSink logSink = nullptr;

}  // namespace

void SetLogSink(LogSink sink) { logSink = sink; }

void Log(const std::string& line)
{
    if (logSink) return logSink(line);
    const QByteArray time = QDateTime::currentDateTime().toString(Qt::ISODate).toUtf8();
    std::fprintf(stderr, "%s %s\n", time.constData(), line.c_str());
    std::fflush(stderr);
}

}  // namespace orv::server
