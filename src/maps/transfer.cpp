// The map transfer: announcement, staging, cache and switch to the new map.
#include <string>

#include "core/players.h"
#include "core/state.h"
#include "core/value.h"
#include "core/view.h"
#include "maps/map_cache.h"
#include "net/handlers.h"
#include "net/requests.h"

namespace orv {
namespace {

// "mapdata": the record's fields start at field 2, the tiles at field 14, the NPC slots at 1550.
constexpr std::size_t MapDataTileField = 14;
constexpr std::size_t MapDataFieldsPerTile = 8;
constexpr std::size_t MapDataNpcField = MapDataTileField + MapWidth * MapHeight * MapDataFieldsPerTile;

bool CacheHolds(const std::optional<Long>& map, const std::optional<Long>& revision)
{
    if (!map || !revision) return false;
    if (!FileExists(MapFileName(*map))) return false;
    const auto cached = GetMapRevision(*map);
    // A short or unreadable file is a miss; a file that vanished between the two reads too.
    return cached && *cached == *revision && LoadMap(*map);
}

}  // namespace

void HandleCheckForMap(const Fields& f)
{
    for (int i = 1; i <= MaxPlayers; ++i)
        if (i != world.LocalIndex) world.Players[i].Map = 0;
    ClearTempTile();
    // Without a map number or revision the cache cannot vouch for the map: ask for it.
    SendNeedMap(!CacheHolds(f.Num<Long>(1), f.Num<Long>(2)));
}

void HandleMapData(const Fields& f)
{
    MapRec& map = world.StagingMap;
    if (const auto name = f.Text(2)) map.Name = *name;
    Store(map.Revision, f.Num<Long>(3));
    Store(map.Moral, f.Num<Byte>(4));
    Store(map.Up, f.Num<Integer>(5));
    Store(map.Down, f.Num<Integer>(6));
    Store(map.Left, f.Num<Integer>(7));
    Store(map.Right, f.Num<Integer>(8));
    Store(map.Music, f.Num<Byte>(9));
    Store(map.BootMap, f.Num<Integer>(10));
    Store(map.BootX, f.Num<Byte>(11));
    Store(map.BootY, f.Num<Byte>(12));
    Store(map.Shop, f.Num<Byte>(13));
    std::size_t at = MapDataTileField;
    for (TileRec& t : map.Tile) {
        Store(t.Ground, f.Num<Integer>(at));
        Store(t.Mask, f.Num<Integer>(at + 1));
        Store(t.Anim, f.Num<Integer>(at + 2));
        Store(t.Fringe, f.Num<Integer>(at + 3));
        Store(t.Type, f.Num<Byte>(at + 4));
        Store(t.Data1, f.Num<Integer>(at + 5));
        Store(t.Data2, f.Num<Integer>(at + 6));
        Store(t.Data3, f.Num<Integer>(at + 7));
        at += MapDataFieldsPerTile;
    }
    for (int slot = 1; slot <= MaxMapNpcs; ++slot)
        Store(map.Npc[slot], f.Num<Byte>(MapDataNpcField + static_cast<std::size_t>(slot - 1)));

    // A failed write leaves the map uncached; the next announcement asks for it again.
    if (const auto number = f.Num<Long>(1)) SaveMap(*number);

    if (flags.InEditor) {
        flags.InEditor = false;
        View().MapArrivedWhileEditing();
    }
}

void HandleMapItemData(const Fields& f)
{
    for (int slot = 1; slot <= MaxMapItems; ++slot) {
        MapItemRec& item = world.StagingMapItems[slot];
        const std::size_t k = 5 * static_cast<std::size_t>(slot - 1) + 1;
        Store(item.Num, f.Num<Byte>(k));
        Store(item.Value, f.Num<Long>(k + 1));
        Store(item.Dur, f.Num<Integer>(k + 2));
        Store(item.X, f.Num<Byte>(k + 3));
        Store(item.Y, f.Num<Byte>(k + 4));
    }
}

void HandleMapNpcData(const Fields& f)
{
    for (int slot = 1; slot <= MaxMapNpcs; ++slot) {
        MapNpcRec& npc = world.StagingMapNpcs[slot];
        const std::size_t k = 4 * static_cast<std::size_t>(slot - 1) + 1;
        Store(npc.Num, f.Num<Byte>(k));
        Store(npc.X, f.Num<Byte>(k + 1));
        Store(npc.Y, f.Num<Byte>(k + 2));
        Store(npc.Dir, f.Num<Byte>(k + 3));
    }
}

void HandleMapDone(const Fields&)
{
    world.CurrentMap = world.StagingMap;
    world.MapItems = world.StagingMapItems;
    world.MapNpcs = world.StagingMapNpcs;
    flags.GettingMap = false;
    View().StopMusic();
    if (world.CurrentMap.Music != 0) View().PlayMusic("music" + std::to_string(world.CurrentMap.Music) + ".mid");
}

}  // namespace orv
