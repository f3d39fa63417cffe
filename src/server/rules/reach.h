// Where a world can be walked: the tiles reached on foot from a set of places, and where a map's
// NPCs may appear (never behind a closed door, where no player could meet them).
#pragma once

#include <bitset>
#include <functional>
#include <map>
#include <vector>

#include "server/rules/definitions.h"

namespace orv::server {

using MapTiles = std::bitset<MapWidth * MapHeight>;  // by tile, y * MapWidth + x
using Reached = std::map<int, MapTiles>;             // by map

struct MapPlace {
    int map = 0, x = 0, y = 0;
};

// Whether a walker may pass the key door of that map at that tile.
using DoorPass = std::function<bool(int map, int x, int y, const TileRec& door)>;

// Every tile reached on foot from the starts: steps onto tiles that are not blocked, over the
// edges to linked maps (same column or row), through warps (a warp tile leads only to its target);
// a key door only when `pass` says so (never without it).
Reached Walk(const std::map<int, MapRec>& maps, const std::vector<MapPlace>& starts, const DoorPass& pass = {});

// Where new characters start: map 1's boot point (no value when map 1 has none).
bool StartPlace(const World& world, MapPlace& start);

// The tiles of each map where its NPCs may appear: not blocked, not a warp, key or NPC-avoid tile,
// and not behind a closed door, that is not reached from the map's entries only through a key
// door. A map's entries are its tiles reached from the start without passing a door; for a map
// the start reaches only through a door (a crypt under a locked vault), its ways in from the
// other maps (warp targets, edges, boot points).
Reached NpcGround(const World& world);

}  // namespace orv::server
