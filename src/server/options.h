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
    bool bans = false;              // print the bans and exit
    std::optional<std::string> unban;  // lift the ban of this account or address and exit
    std::optional<int> maxSessionsPerAddress;  // logged-in connections from one address
    std::optional<int> maxPlayersPerAddress;   // players in the game from one address
    long long idleLogoutMs = 0;                // a silent player in the game is logged out (0: the default)
    // Hidden, for tests only (out of the help text): the cheapest password hashes (refused by a
    // server built without tests); no world tick, so the maps stay as they started; the login
    // and request time-outs, the character screens' and the map answer's, in ms (0: the
    // defaults); a database that refuses every write, as a read-only or full disk would.
    bool fastHashes = false;
    bool stillWorld = false;
    unsigned seed = 0;              // tests only: the world's dice (0: from the clock)
    long long timeouts = 0;
    long long screenTimeout = 0;
    long long mapTimeout = 0;
    long long stallTimeout = 0;  // unsent replies that do not move
    bool readOnlyDb = false;
    int hashThreads = 0;            // tests only: password hashes running at once (0: the default)
    // The world as text files (docs/world-format.md).
    std::string checkWorld;   // check that world folder and exit
    std::string exportWorld;  // write the database's world into that folder and exit
    std::string worldFolder;  // fill a new database from that world folder, not the built-in world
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

    // Several worlds, one account: where the accounts live ("sqlite": the world's own file; or a
    // libpq connection string, postgresql://...), the file holding its password, the time-out of
    // every account call, and the world's name among the community's worlds.
    std::string accounts = "sqlite";
    std::string accountsPasswordFile;
    long long accountsTimeout = 3000;
    std::string worldName = "Orvane";
    std::string moveAccounts;       // --move-accounts CONNECTION: copy the accounts there and exit
    // Encryption on the game's port: "optional", "required" or "off"; a host's own certificate
    // and key (both or neither; empty: the server's own, beside the database); the subject of a
    // certificate the server makes (empty: the host name).
    std::string tls = "optional";
    std::string tlsCert;
    std::string tlsKey;
    std::string tlsName;
    bool fingerprint = false;       // --fingerprint: print the key's fingerprint and exit
    long long handshakeTimeout = 0; // tests only: the TLS handshake's time-out in ms (0: the default)
};

// Parses the arguments after the program's name. With --config FILE the file's settings come
// first and the command line's override them. No value, and the reason in error, when they are
// not understood. The cheap hashes are refused unless the server was built with its tests.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error);
// Whether this build takes the test options.
bool TestOptionsAllowed();

std::string Usage();

}  // namespace orv::server
