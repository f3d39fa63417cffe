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
Reached Walk(const World& world, const std::vector<MapPlace>& starts, const DoorPass& pass = {});

// Where new characters start: map 1's boot point (no value when map 1 has none).
bool StartPlace(const World& world, MapPlace& start);

// The tiles of each map where its NPCs may appear: walkable, not a warp, key or NPC-avoid tile,
// and reached from the start without passing a closed door. A map the start does not reach that
// way (a crypt behind a locked vault) uses the tiles reached from its own ways in (the targets of
// warps and edges of other maps, boot points); a map nothing leads to, every such tile.
Reached NpcGround(const World& world);

}  // namespace orv::server
