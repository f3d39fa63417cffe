// The server's command line.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace orv::server {

struct Options {
    int port = 4000;                // 0: any free port (the log names it)
    std::string listen;             // empty: every interface
    std::string db;                 // empty: the user's data folder
    std::optional<std::pair<std::string, int>> grantAccess;  // account, level
    std::optional<int> audit;       // print the last N entries of the audit trail and exit
    bool fastHashes = false;        // tests only: the cheapest password hashes
    bool stillWorld = false;        // tests only: no world tick, so the maps stay as they started
    // Hidden, for tests only: the login and request time-outs in ms (0: the defaults), and a
    // database that refuses every write, as a read-only or full disk would.
    long long timeouts = 0;
    bool readOnlyDb = false;
    // The world as text files (docs/world-format.md).
    std::string checkWorld;   // check that world folder and exit
    std::string exportWorld;  // write the database's world into that folder and exit
    std::string worldFolder;  // fill a new database from that world folder, not the built-in world
    bool help = false;
    bool version = false;
};

// Parses the arguments after the program's name. No value, and the reason in error, when they
// are not understood.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error);

std::string Usage();

}  // namespace orv::server
