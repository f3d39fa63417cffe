// Walking a world's maps: reachability from the start and the ground where NPCs appear.
#include "server/rules/reach.h"

#include <deque>

namespace orv::server {
namespace {

int Index(int x, int y) { return y * MapWidth + x; }

bool NpcMayStand(const TileRec& t)
{
    return t.Type != TileBlocked && t.Type != TileWarp && t.Type != TileKey && t.Type != TileNpcAvoid;
}

}  // namespace

bool StartPlace(const World& world, MapPlace& start)
{
    const auto first = world.maps.find(1);
    if (first == world.maps.end() || !world.maps.contains(first->second.BootMap)) return false;
    start = MapPlace{first->second.BootMap, first->second.BootX, first->second.BootY};
    return MapRec::InMap(start.x, start.y);
}

Reached Walk(const std::map<int, MapRec>& maps, const std::vector<MapPlace>& starts, const DoorPass& pass)
{
    Reached seen;
    std::deque<MapPlace> todo;
    const auto visit = [&](int map, int x, int y) {
        const auto found = maps.find(map);
        if (found == maps.end() || !MapRec::InMap(x, y)) return;
        const TileRec& t = *found->second.TileAt(x, y);
        if (t.Type == TileBlocked || (t.Type == TileKey && !(pass && pass(map, x, y, t)))) return;
        MapTiles& tiles = seen[map];
        if (tiles.test(static_cast<std::size_t>(Index(x, y)))) return;
        tiles.set(static_cast<std::size_t>(Index(x, y)));
        todo.push_back(MapPlace{map, x, y});
    };
    for (const MapPlace& s : starts) visit(s.map, s.x, s.y);
    while (!todo.empty()) {
        const MapPlace at = todo.front();
        todo.pop_front();
        const MapRec& m = maps.at(at.map);
        const TileRec& t = *m.TileAt(at.x, at.y);
        if (t.Type == TileWarp) {
            visit(t.Data1, t.Data2, t.Data3);
            continue;
        }
        const int links[] = {m.Up, m.Down, m.Left, m.Right};
        for (int dir = 0; dir < 4; ++dir) {
            const int x = at.x + DeltaX[dir], y = at.y + DeltaY[dir];
            if (MapRec::InMap(x, y))
                visit(at.map, x, y);
            else if (links[dir])
                visit(links[dir], (x + MapWidth) % MapWidth, (y + MapHeight) % MapHeight);
        }
    }
    return seen;
}

Reached NpcGround(const World& world)
{
    MapPlace start;
    const Reached fromStart = StartPlace(world, start) ? Walk(world.maps, {start}) : Reached{};
    // The ways into each map from the others (warp targets, boot points, edges), in one pass.
    std::map<int, std::vector<MapPlace>> waysIn;
    for (const auto& [number, other] : world.maps) {
        const auto add = [&](int map, int x, int y) {
            if (map != number) waysIn[map].push_back(MapPlace{map, x, y});
        };
        for (const TileRec& t : other.Tile)
            if (t.Type == TileWarp) add(t.Data1, t.Data2, t.Data3);
        if (other.BootMap) add(other.BootMap, other.BootX, other.BootY);
        for (int i = 0; i < MapWidth; ++i) {
            if (other.Up) add(other.Up, i, MaxMapY);
            if (other.Down) add(other.Down, i, 0);
        }
        for (int i = 0; i < MapHeight; ++i) {
            if (other.Left) add(other.Left, MaxMapX, i);
            if (other.Right) add(other.Right, 0, i);
        }
    }
    Reached ground;
    for (const auto& [number, map] : world.maps) {
        // Where walkers come onto this map: from the start without a door, or else its ways in
        // from the other maps (warp targets, edges, boot points).
        std::vector<MapPlace> entries;
        if (const auto found = fromStart.find(number); found != fromStart.end()) {
            for (int i = 0; i < MapWidth * MapHeight; ++i)
                if (found->second.test(static_cast<std::size_t>(i))) entries.push_back(MapPlace{number, i % MapWidth, i / MapWidth});
        } else if (const auto found = waysIn.find(number); found != waysIn.end()) {
            entries = found->second;
        }
        // Behind a closed door: what a walk of this map alone from there reaches only through a
        // door. The rest stays NPC ground, even where no walker comes (a shop keeper's counter).
        std::map<int, MapRec> one{{number, map}};
        MapRec& alone = one.at(number);
        alone.Up = alone.Down = alone.Left = alone.Right = 0;
        for (TileRec& t : alone.Tile)
            if (t.Type == TileWarp && t.Data1 != number) t.Type = TileBlocked;  // leads away, not across
        MapTiles tiles;
        tiles.set();
        if (!entries.empty()) {
            const MapTiles closed = Walk(one, entries)[number];
            const MapTiles open = Walk(one, entries, [](int, int, int, const TileRec&) { return true; })[number];
            tiles &= ~(open & ~closed);
        }
        for (int y = 0; y < MapHeight; ++y)
            for (int x = 0; x < MapWidth; ++x)
                if (!NpcMayStand(*map.TileAt(x, y))) tiles.reset(static_cast<std::size_t>(Index(x, y)));
        ground[number] = tiles;
    }
    return ground;
}

}  // namespace orv::server
