// The client's command line.
#pragma once

#include <string>

namespace orv {

struct CommandLine {
    std::string host;          // empty: 127.0.0.1
    unsigned short port = 4000;
    bool debug = false;        // "-debug": echo received message names
    bool help = false;
    bool version = false;
    std::string error;         // not empty: the command line could not be read
};

// orvane [HOST] [-debug] [--port N]; an unknown option or a second host sets error.
CommandLine ParseCommandLine(int argc, const char* const* argv);
std::string UsageText();

}  // namespace orv
