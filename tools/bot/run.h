// A whole run of the bot: connecting every player, the walk, the login burst, the report.
#pragma once

#include <string>

namespace orv::bot {

struct Options {
    std::string host = "127.0.0.1";
    int port = 4000;
    int players = 10;        // walkers
    double seconds = 10;     // of walking, once every walker is in the game
    std::string prefix = "bot";
    std::string password;
    int logins = 0;          // accounts registered first, then logging in at once during the walk
    double loginAfter = -1;  // seconds into the walk when they log in; -1: half-way (at once without walkers)
    bool stay = false;       // walkers keep to the map they start on (the crowded case)
    double setupSeconds = 300;  // for registering and entering (real password hashes are slow)
    int subnet = 0;          // over loopback the players connect from 127.<subnet>.x.y
    bool tls = false;        // encrypted connections (the server's key is not checked)
};

// Runs and prints the report on stdout; the exit code: 0, or 1 after any disconnect or error.
int Run(const Options& options);

}  // namespace orv::bot
