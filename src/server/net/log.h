// The server's log: one line per event, with the time, to stderr.
#pragma once

#include <string>

namespace orv::server {

// One line to the server's log (stderr), with the time.
void Log(const std::string& line);
// Sends the log's lines elsewhere (nullptr: back to stderr); for in-process tests and fuzzing.
using LogSink = void (*)(const std::string& line);
void SetLogSink(LogSink sink);

}  // namespace orv::server
