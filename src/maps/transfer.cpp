// The map transfer: announcement, staging, cache and switch to the new map.
#include "maps/transfer.h"

#include <QUndoStack>

#include <string>

#include "core/players.h"
#include "core/state.h"
#include "protocol/layouts.h"
#include "core/views.h"
#include "maps/map_cache.h"
#include "net/requests.h"

namespace orv {
namespace {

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
        if (i != session.LocalIndex) session.Players[i].Map = 0;
    ClearTempTile();
    // Without a map number or revision the cache cannot vouch for the map: ask for it.
    SendNeedMap(!CacheHolds(f.Num<Long>(1), f.Num<Long>(2)));
}

void HandleMapData(const Fields& f)
{
    // The map number comes first, the record after it.
    ReadFields<MapLayout>(f, 2, transfer.StagingMap);

    // A failed write leaves the map uncached; the next announcement asks for it again.
    if (const auto number = f.Num<Long>(1)) SaveMap(*number);

    if (editor.InEditor) {
        editor.InEditor = false;
        views::Editor().MapArrivedWhileEditing();
    }
}

void HandleMapItemData(const Fields& f)
{
    std::size_t at = 1;
    for (MapItemRec& item : transfer.StagingMapItems) at = ReadFields<MapItemLayout>(f, at, item);
}

void HandleMapNpcData(const Fields& f)
{
    std::size_t at = 1;
    for (MapNpcRec& npc : transfer.StagingMapNpcs) at = ReadFields<MapNpcLayout>(f, at, npc);
}

void HandleMapDone(const Fields&)
{
    scene.CurrentMap = transfer.StagingMap;
    scene.MapItems = transfer.StagingMapItems;
    scene.MapNpcs = transfer.StagingMapNpcs;
    transfer.GettingMap = false;
    // A map taken from the cache sends no "mapdata" to close the editor: it stays open on the
    // new map. Its backup belonged to the map left behind and must never be put back over
    // this one, so it becomes a copy of the new map.
    // The history's steps belong to the old map too.
    if (editor.InEditor) {
        editor.BackupMap = scene.CurrentMap;
        if (editor.MapHistory) editor.MapHistory->clear();
        views::Editor().MapChangedWhileEditing();
    }
    views::Music().StopMusic();
    if (scene.CurrentMap.Music != 0) views::Music().PlayMusic("music" + std::to_string(scene.CurrentMap.Music) + ".mid");
}

}  // namespace orv
