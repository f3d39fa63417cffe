// The server's log.
#include "server/net/log.h"

#include <QByteArray>
#include <QDateTime>

#include <cstdio>

namespace orv::server {
namespace {

// Writes log lines to a sink function when one is set, otherwise to the log file or stderr, either
// as plain text with a local timestamp or as one JSON object per line with a UTC timestamp. The
// sink, the JSON flag, the path and the open file are shared by every call. SetLogFile and
// ReopenLog swap the file; Log splits a "connection N: ..." line into fields before handing it to
// LogEvent.
LogSink logSink = nullptr;
bool logJson = false;
std::string logPath;
std::FILE* logFile = nullptr;

std::string JsonString(const std::string& text)
{
    std::string out = "\"";
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += ch;
        } else if (c < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out += ch;  // UTF-8 passes through; other bytes are the client's names, kept as they came
        }
    }
    return out + "\"";
}

void Write(const std::string& text)
{
    std::FILE* to = logFile ? logFile : stderr;
    std::fputs(text.c_str(), to);
    std::fputc('\n', to);
    // Flushed after every line, so each entry reaches the file as it is written.
    std::fflush(to);
}

std::string Time(bool json)
{
    const QDateTime now = QDateTime::currentDateTime();
    return (json ? now.toUTC().toString(Qt::ISODateWithMs) : now.toString(Qt::ISODate)).toStdString();
}

}  // namespace

void SetLogSink(LogSink sink) { logSink = sink; }
void SetLogJson(bool json) { logJson = json; }

bool SetLogFile(const std::string& path)
{
    if (path.empty()) {
        if (logFile) std::fclose(logFile);
        logFile = nullptr;
        logPath.clear();
        return true;
    }
    // The new file opens before the old one closes, so a failed open keeps logging to the old
    // file.
    std::FILE* file = std::fopen(path.c_str(), "ae");
    if (!file) return false;
    if (logFile) std::fclose(logFile);
    logFile = file;
    logPath = path;
    return true;
}

// Opens the same path again, so writing goes to whatever file is at that path now; with no file
// set it succeeds at once.
bool ReopenLog() { return logPath.empty() || SetLogFile(std::string(logPath)); }

void Log(const std::string& line)
{
    if (logSink) return logSink(line);
    if (!logJson) return Write(Time(false) + " " + line);
    LogFields fields;
    std::string message = line;
    // "connection N: ..." names its connection: a field of its own, so it can be filtered on.
    if (line.starts_with("connection ")) {
        // For "connection 42: closed", end is 13, the field is "42", and line[13] is ':', so the
        // message is "closed".
        const auto end = line.find_first_not_of("0123456789", 11);
        if (end != std::string::npos && end > 11) {
            fields.emplace_back("connection", line.substr(11, end - 11));
            message = line.substr(line[end] == ':' ? end + 2 : end + 1);
        }
    }
    fields.emplace_back("message", message);
    LogEvent("info", "log", fields);
}

void LogEvent(const std::string& level, const std::string& event, const LogFields& fields)
{
    // With a sink or in plain mode, the fields become "event key=value ...".
    if (logSink || !logJson) {
        std::string line = event;
        for (const auto& [key, value] : fields) line += " " + key + "=" + value;
        if (logSink) return logSink(line);
        return Write(Time(false) + " " + line);
    }
    std::string json = "{\"time\":" + JsonString(Time(true)) + ",\"level\":" + JsonString(level) +
                       ",\"event\":" + JsonString(event);
    for (const auto& [key, value] : fields) json += "," + JsonString(key) + ":" + JsonString(value);
    Write(json + "}");
}

}  // namespace orv::server
