// The server's log: one line per event, with the time, to stderr or a file, as text or JSON.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace orv::server {

// One line to the server's log, with the time.
void Log(const std::string& line);
// An event with named fields: "event key=value ..." as text, or its own JSON members. Level is
// "info", "warning" or "error".
using LogFields = std::vector<std::pair<std::string, std::string>>;
void LogEvent(const std::string& level, const std::string& event, const LogFields& fields = {});
// Sends the log's lines elsewhere (nullptr: back to stderr); for in-process tests and fuzzing.
using LogSink = void (*)(const std::string& line);
void SetLogSink(LogSink sink);

// JSON lines: {"time", "level", "event", then the fields}. A plain line is the event "log" with
// its text as "message" (and "connection" when it names one).
void SetLogJson(bool json);
// Appends to the file from now on (empty: stderr again); false, and stderr kept, when it cannot
// be opened. ReopenLog opens the same file anew, for log rotation.
bool SetLogFile(const std::string& path);
bool ReopenLog();

}  // namespace orv::server
