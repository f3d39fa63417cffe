// The balance model: simulated newcomers playing a world through the server's own world in play
// (GameWorld: combat, NPC turns, respawns, regeneration, deaths, shops, items) on a virtual clock,
// no sockets. Every number comes from runs seeded by the caller, so a table is reproducible.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "server/rules/definitions.h"

namespace orv::balance {

enum class Strategy {
    Greeting,    // shops as the greeting says (arms, armour, the first attack spell, selling treasure)
    NeverShops,  // plays the same way but never trades
};

struct Options {
    Strategy strategy = Strategy::Greeting;
    int runs = 30;              // simulated players per class
    unsigned seed = 1;
    int minutes = 90;           // virtual minutes of play per run
    int keyLevel = 4;           // the level at which a player goes for the key ...
    int cryptLevel = 6;         // ... and the level at which it goes down to the crypt
    int fairRuns = 8;           // short hunts per map and level for the fair level (0: none)
    int fairMinutes = 4;        // virtual minutes of each
};

inline constexpr int Milestones[] = {2, 3, 5, 8};

// What one class's runs show, averaged over the runs that reached each milestone.
struct ClassTable {
    std::string name;
    int runs = 0;
    std::map<int, int> reached;        // milestone level -> runs that reached it
    std::map<int, double> minutes;     // -> mean minutes of play to reach it
    std::map<int, double> kills;       // -> mean kills before it
    std::map<int, double> deaths;      // -> mean deaths before it
    std::map<int, double> gold;        // -> mean Gold found before it (picked up, and treasure sold)
    int keyWalks = 0, keyDeaths = 0;       // walks from the start to the key, and those with a death
    int cryptWalks = 0, cryptDeaths = 0;   // walks from the key to the crypt
    std::map<int, int> fairLevel;      // map -> lowest level hunted there without dying in 9 of 10 hunts (0: none up to 12)
};

std::vector<ClassTable> Simulate(const server::World& world, const Options& options);

// The table as docs/rules.md shows it.
std::string Format(const server::World& world, const std::vector<ClassTable>& tables, const Options& options);

}  // namespace orv::balance
