// Walking a world's maps: reachability from the start and the ground where NPCs appear.
#include "server/rules/reach.h"

#include <deque>

namespace orv::server {
namespace {

constexpr int DeltaX[] = {0, 0, -1, 1};  // up, down, left, right
constexpr int DeltaY[] = {-1, 1, 0, 0};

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

Reached Walk(const World& world, const std::vector<MapPlace>& starts, const DoorPass& pass)
{
    Reached seen;
    std::deque<MapPlace> todo;
    const auto visit = [&](int map, int x, int y) {
        const auto found = world.maps.find(map);
        if (found == world.maps.end() || !MapRec::InMap(x, y)) return;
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
        const MapRec& m = world.maps.at(at.map);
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
    const Reached fromStart = StartPlace(world, start) ? Walk(world, {start}) : Reached{};
    Reached ground;
    for (const auto& [number, map] : world.maps) {
        MapTiles tiles;
        if (const auto found = fromStart.find(number); found != fromStart.end()) {
            tiles = found->second;
        } else {
            // The ways into this map from the others: warp targets, edges, boot points.
            std::vector<MapPlace> ways;
            for (const auto& [otherNumber, other] : world.maps) {
                if (otherNumber == number) continue;
                for (const TileRec& t : other.Tile)
                    if (t.Type == TileWarp && t.Data1 == number) ways.push_back(MapPlace{number, t.Data2, t.Data3});
                if (other.BootMap == number) ways.push_back(MapPlace{number, other.BootX, other.BootY});
                for (int i = 0; i < MapWidth; ++i) {
                    if (other.Up == number) ways.push_back(MapPlace{number, i, MaxMapY});
                    if (other.Down == number) ways.push_back(MapPlace{number, i, 0});
                }
                for (int i = 0; i < MapHeight; ++i) {
                    if (other.Left == number) ways.push_back(MapPlace{number, MaxMapX, i});
                    if (other.Right == number) ways.push_back(MapPlace{number, 0, i});
                }
            }
            // Walk this map only: the targets of its own warps are not its ground.
            World one;
            one.maps[number] = map;
            MapRec& alone = one.maps[number];
            alone.Up = alone.Down = alone.Left = alone.Right = 0;
            for (TileRec& t : alone.Tile)
                if (t.Type == TileWarp && t.Data1 != number) t.Type = TileBlocked;
            if (!ways.empty()) tiles = Walk(one, ways)[number];
            if (ways.empty()) tiles.set();
        }
        for (int y = 0; y < MapHeight; ++y)
            for (int x = 0; x < MapWidth; ++x)
                if (!NpcMayStand(*map.TileAt(x, y))) tiles.reset(static_cast<std::size_t>(Index(x, y)));
        ground[number] = tiles;
    }
    return ground;
}

}  // namespace orv::server
