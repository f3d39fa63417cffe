// The client's global state, grouped by lifetime. Tests reset every group with ResetAllState().
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "protocol/records.h"

class QUndoStack;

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

// Program flags: set by start-up and the menu flow, for the whole run.
struct ProgramFlags {
    bool InGame = false;
    // "-debug" on the command line: every received message name is echoed.
    bool DebugEcho = false;
    // The game loop has been started; a second "ingame" must not start another.
    bool GameEntered = false;
};

// The session: everything the server has told us about the world beyond the current map.
// Cleared at start-up, then kept as the server last sent it for the whole run.
struct Session {
    Long LocalIndex = 0;
    Table<PlayerRec, 1, MaxPlayers> Players;
    Table<ItemRec, 1, MaxItems> Items;
    Table<NpcRec, 1, MaxNpcs> Npcs;
    Table<ShopRec, 1, MaxShops> Shops;
    Table<SpellRec, 1, MaxSpells> Spells;
    ClassTable Classes;
    Byte MaxClasses = 0;
    Long GameWeather = 0;
    Long GameTime = 0;

    PlayerRec* Local() { return Players.At(LocalIndex); }
};

// The current map with what lies and walks on it: replaced at each "mapdone"; the doors
// are cleared whenever a new map is announced.
struct Scene {
    MapRec CurrentMap;
    Table<MapItemRec, 1, MaxMapItems> MapItems;
    Table<MapNpcRec, 1, MaxMapNpcs> MapNpcs;
    TempTileTable TempTiles{};

    TempTileRec* TempTileAt(long long x, long long y)
    {
        return MapRec::InMap(x, y) ? &TempTiles[static_cast<std::size_t>(y * MapWidth + x)] : nullptr;
    }
    const TempTileRec* TempTileAt(long long x, long long y) const { return const_cast<Scene*>(this)->TempTileAt(x, y); }

    bool operator==(const Scene&) const = default;
};

// The map transfer: the staging copies filled between "checkformap" and "mapdone", which
// then become the scene. GettingMap is true from start-up until the first map is done.
struct Transfer {
    bool GettingMap = true;
    MapRec StagingMap;
    Table<MapItemRec, 1, MaxMapItems> StagingMapItems;
    Table<MapNpcRec, 1, MaxMapNpcs> StagingMapNpcs;
};

// The map editor's choices on its panel and the attribute data chosen in its dialogs: they
// keep their values from one opening of the editor to the next.
enum class EditorMode : Byte { Layers, Attributes };
enum class EditorLayer : Byte { Ground, Mask, Anim, Fringe };
struct MapEditorChoices {
    EditorMode Mode = EditorMode::Layers;
    EditorLayer Layer = EditorLayer::Ground;
    Byte Attribute = TileBlocked;  // TileBlocked .. TileKeyOpen
    // The chosen tile of the sheet: column 0..6, row 0 and up (always a tile the sheet holds).
    Long EditorTileX = 0;
    Long EditorTileY = 0;
    int TileScroll = 0;  // the sheet row shown at the top of the palette, 0..255
    Long EditorWarpMap = 0;
    Long EditorWarpX = 0;
    Long EditorWarpY = 0;
    Long EditorItemNum = 0;
    Long EditorItemValue = 0;
    Long EditorKeyNum = 0;
    Long EditorKeyTake = 0;
    Long EditorKeyOpenX = 0;
    Long EditorKeyOpenY = 0;
};

// The administrators' editors: which are open, the definition being edited, and the map
// editor's own copy of the map as it was when the editor opened. Cleared at start-up;
// each editor clears its part when it closes.
struct EditorState {
    bool InEditor = false;
    bool InItemsEditor = false;
    bool InNpcEditor = false;
    bool InShopEditor = false;
    bool InSpellEditor = false;
    Long EditorIndex = 0;
    MapRec BackupMap;
    MapEditorChoices MapChoices;
    // The map editor's undo history (made on first use by editors/map_edits.cpp), emptied
    // whenever the editor opens or closes; the number of the mouse press that began the
    // current brush stroke, so a drag becomes one step.
    std::shared_ptr<QUndoStack> MapHistory;
    int MapStroke = 0;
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

extern ProgramFlags program;
extern Session session;
extern Scene scene;
extern Transfer transfer;
extern EditorState editor;
extern InputState input;
extern LoopState loop;

// Every group back to its start-up value (the players and doors cleared).
void ResetAllState();
// The end of play: every group that play filled back to its start-up value, the program's
// own flags (the debug echo) kept, so that entering again works as the first time.
void ResetPlayState();

}  // namespace orv
