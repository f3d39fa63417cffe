// The map editor without its windows: opening and closing, painting, filling and clearing the
// tiles of the current map, choosing the tile of the sheet, sending, and undo and redo.
// Everything acts on scene.CurrentMap, editor.BackupMap and editor.MapChoices.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "core/state.h"

namespace orv {

// Mouse buttons and modifier keys as the game view reports them.
inline constexpr int LeftButton = 1;
inline constexpr int RightButton = 2;
inline constexpr int ShiftKey = 1;

enum class MouseAction { Down, Move };

// "editmap": takes the backup copy of the current map (edits included when the editor is
// already open), sets InEditor, starts an empty history and opens the panel. The panel's
// choices keep their values from the last opening.
void MapEditorInit();

// A press or a move with the buttons held on the game view, x and y in pixels of the view.
// Nothing while the editor is closed or off the 16 x 12 tiles. The left button alone paints
// the chosen layer or attribute, the right button alone clears it; any other combination
// does nothing. A press with the left button and Shift fills the connected area instead. A
// press begins a stroke: the moves that follow it are one undo step with it.
void MapEditorMouse(MouseAction action, int button, int shift, int x, int y);

// The whole tiles a sheet picture of this size holds, as the renderer can draw them: at most
// 7 columns and 255 rows (the palette's height); a partial tile does not count.
struct SheetGrid {
    int columns = 0;
    int rows = 0;
};
SheetGrid TileSheetGrid(int width, int height);

// A press or move on the tile sheet, x and y in pixels of the whole sheet. With the left
// button alone, the tile under the pointer becomes the chosen one when the sheet holds it; a
// position outside the sheet (a drag beyond its edges, rows below the picture) leaves the
// choice as it was, so the chosen tile is always one that can be drawn.
void MapEditorChooseTile(int button, int x, int y, SheetGrid sheet);

// The scroll bar of the palette (0..255): remembers the row shown at the top and answers the
// top of the sheet inside the palette, -(value x 32). A value outside 0..255 is brought in.
int MapEditorTileScroll(int value);

// The tile number the chosen tile of the sheet paints: row x 7 + column.
int ChosenTileNumber(const MapEditorChoices& choices);

// A tile as the left button leaves it with these choices, and as the right button leaves it.
TileRec PaintedTile(const TileRec& tile, const MapEditorChoices& choices);
TileRec ClearedTile(const TileRec& tile, const MapEditorChoices& choices);

// The Yes/No question of the clear buttons: true for Yes. While it is open, messages are
// handled; a map that arrives meanwhile closes the editor, and nothing is cleared.
using Question = std::function<bool(std::string_view text)>;
std::string ClearLayerQuestion(EditorLayer layer);
inline constexpr std::string_view ClearAttribsQuestion = "Are you sure you wish to clear the attributes on this map?";

// After Yes, the chosen layer of all 192 tiles becomes 0, as one undo step.
void MapEditorClearLayer(const Question& ask);
// After Yes, the Type of all 192 tiles becomes 0 (their data stay), as one undo step.
void MapEditorClearAttribs(const Question& ask);

// "MAPDATA" with the map as edited, then MapEditorCancel. Nothing while closed.
void MapEditorSend();
// Puts the backup back over the current map, clears InEditor and ends the history. Nothing
// when the editor is already closed (a map that arrived has the last word).
void MapEditorCancel();
// The history ends: on closing, and when a map arrival has closed the editor.
void MapEditorEndHistory();

// Undo and redo of the history while the editor is open; false when there was nothing to do.
bool MapEditorUndo();
bool MapEditorRedo();

// The properties dialog's result as one undo step (every field but the tiles). Nothing
// while the editor is closed.
void MapEditorSetProperties(const MapRec& properties);

// What the tooltip of the game view says about the tile under the pointer (x, y in pixels of
// the view): its coordinates, pictures and attribute. Empty off the map.
std::string MapEditorTileInfo(int x, int y);

}  // namespace orv
