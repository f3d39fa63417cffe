// The server's command line, and the configuration file whose keys are its long options.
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
    bool help = false;
    bool version = false;

    // Hosting: the configuration file, backups, monitoring and the log.
    std::string config;             // the file the settings were read from (empty: none)
    std::string backupTo;           // --backup OUT: copy the database and exit
    bool checkDb = false;           // --check-db: check the database and exit
    double backupEvery = 0;         // hours between scheduled backups (0: none)
    std::string backupDir;          // empty: "backups" beside the database
    int backupKeep = 7;             // scheduled backups kept; older ones are removed
    std::string metrics;            // ADDR:PORT of the metrics and status HTTP server (empty: off)
    std::string logFormat = "text"; // text or json
    std::string logFile;            // empty: stderr
};

// Parses the arguments after the program's name. With --config FILE the file's settings come
// first and the command line's override them. No value, and the reason in error, when they are
// not understood.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error);

std::string Usage();

}  // namespace orv::server
