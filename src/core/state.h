// The client's global state, grouped by lifetime. Tests reset every group with ResetAllState().
#pragma once

#include <string>
#include <vector>

#include "core/records.h"

namespace orv {

// Classes 0..MaxClasses; re-sized whenever a class list arrives.
class ClassTable {
public:
    ClassRec* At(long long i) { return i >= 0 && i < static_cast<long long>(list_.size()) ? &list_[static_cast<std::size_t>(i)] : nullptr; }
    const ClassRec* At(long long i) const { return const_cast<ClassTable*>(this)->At(i); }
    // Discards the old list and makes classes 0..maxClass, all empty.
    void Resize(int maxClass) { list_.assign(static_cast<std::size_t>(maxClass) + 1, ClassRec{}); }
    int Count() const { return static_cast<int>(list_.size()); }
    void Clear() { list_.clear(); }

private:
    std::vector<ClassRec> list_;
};

using TempTileTable = std::array<TempTileRec, MapWidth * MapHeight>;

// The mirrored world: cleared at start-up, then kept whatever the server last sent for the whole run.
struct World {
    Table<PlayerRec, 1, MaxPlayers> Players;
    Table<ItemRec, 1, MaxItems> Items;
    Table<NpcRec, 1, MaxNpcs> Npcs;
    Table<ShopRec, 1, MaxShops> Shops;
    Table<SpellRec, 1, MaxSpells> Spells;
    ClassTable Classes;
    Byte MaxClasses = 0;

    MapRec CurrentMap;
    Table<MapItemRec, 1, MaxMapItems> MapItems;
    Table<MapNpcRec, 1, MaxMapNpcs> MapNpcs;
    // Filled during a map transfer, made current on "mapdone"; StagingMap doubles as the map editor's backup.
    MapRec StagingMap;
    Table<MapItemRec, 1, MaxMapItems> StagingMapItems;
    Table<MapNpcRec, 1, MaxMapNpcs> StagingMapNpcs;
    // Doors of the current map; cleared whenever a new map is announced.
    TempTileTable TempTiles{};

    Long LocalIndex = 0;
    Long GameWeather = 0;
    Long GameTime = 0;

    TempTileRec* TempTileAt(long long x, long long y)
    {
        return MapRec::InMap(x, y) ? &TempTiles[static_cast<std::size_t>(y * MapWidth + x)] : nullptr;
    }
    PlayerRec* Local() { return Players.At(LocalIndex); }
};

// Program flags: set at start-up, changed by the menu flow, the map transfer and the editors.
struct Flags {
    bool InGame = false;
    bool GettingMap = true;
    bool InEditor = false;
    bool InItemsEditor = false;
    bool InNpcEditor = false;
    bool InShopEditor = false;
    bool InSpellEditor = false;
    Long EditorIndex = 0;
    // "-debug" on the command line: every received message name is echoed.
    bool DebugEcho = false;
};

// What the player holds and types: lives for the whole run.
struct InputState {
    bool UpPressed = false;
    bool DownPressed = false;
    bool LeftPressed = false;
    bool RightPressed = false;
    bool ShiftPressed = false;
    bool ControlPressed = false;
    std::string ChatInput;
};

// The game loop's clock values: zero until the game starts.
struct LoopState {
    int GameFps = 0;
    Byte MapAnim = 0;
    Long MapAnimTimer = 0;
};

extern World world;
extern Flags flags;
extern InputState input;
extern LoopState loop;

// Every group back to its start-up value (the players and doors cleared).
void ResetAllState();

}  // namespace orv
