// The client's command line.
#pragma once

#include <string>

namespace orv {

struct CommandLine {
    std::string host;          // empty: the remembered server (at first 127.0.0.1)
    unsigned short port = 4000;
    bool portGiven = false;    // "--port N" or a link's port
    bool tls = false;          // "--tls": encrypt the connection to any host, loopback included
    std::string badLink;       // an "orvane:" link that could not be read (no host is taken from it)
    bool debug = false;        // "-debug": echo received message names
    int scale = 0;             // "--scale N", 1..3; 0: not given
    int volume = -1;           // "--volume N", 0..100; -1: not given
    bool help = false;
    bool version = false;
    std::string error;         // not empty: the command line could not be read
};

// orvane [HOST | orvane://HOST[:PORT]] [-debug] [--tls] [--port N] [--scale N] [--volume N]; an
// unknown option, a value out of range or a second host sets error. A link gives the host and,
// when it has one, the port; a malformed link sets badLink instead.
CommandLine ParseCommandLine(int argc, const char* const* argv);
// The options, every key of the player's comforts, and where the files go.
std::string UsageText();

}  // namespace orv
