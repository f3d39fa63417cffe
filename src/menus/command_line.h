// The client's command line.
#pragma once

#include <string>

namespace orv {

struct CommandLine {
    std::string host;          // empty: 127.0.0.1
    unsigned short port = 4000;
    bool debug = false;        // "-debug": echo received message names
    int scale = 0;             // "--scale N", 1..3; 0: not given
    int volume = -1;           // "--volume N", 0..100; -1: not given
    bool help = false;
    bool version = false;
    std::string error;         // not empty: the command line could not be read
};

// orvane [HOST] [-debug] [--port N] [--scale N] [--volume N]; an unknown option, a value out
// of range or a second host sets error.
CommandLine ParseCommandLine(int argc, const char* const* argv);
// The options, every key of the player's comforts, and where the files go.
std::string UsageText();

}  // namespace orv
