// The map editor's logic: what each click, question and button of its panel does to the map.
#include "editors/map_editor.h"

#include <algorithm>
#include <vector>

#include "core/views.h"
#include "editors/map_edits.h"
#include "net/requests.h"
#include "protocol/value.h"

namespace orv {
namespace {

constexpr int kSheetColumns = 7;
// The palette sheet is 7 columns by 255 rows. ChosenTileNumber numbers its tiles row by row.
constexpr int kPaletteRows = 255;  // the sheet control is 7 x 255 tiles
constexpr int kMaxScroll = 255;

// This division rounds toward minus infinity. With by = 32, -1 gives -1 rather than 0, so a point
// just left of or above the map falls outside it instead of into column or row 0.
int FloorDiv(int value, int by) { return value >= 0 ? value / by : -((-value + by - 1) / by); }

// A reference to the chosen layer's field is returned so callers can write it. Ground is also the
// fallback for any value outside the four cases.
Integer& LayerOf(TileRec& tile, EditorLayer layer)
{
    switch (layer) {
    case EditorLayer::Mask: return tile.Mask;
    case EditorLayer::Anim: return tile.Anim;
    case EditorLayer::Fringe: return tile.Fringe;
    case EditorLayer::Ground: break;
    }
    return tile.Ground;
}

// The tile is taken by value, so a const tile can be read through LayerOf.
Integer LayerValue(TileRec tile, EditorLayer layer) { return LayerOf(tile, layer); }

// Stores the three data values; the dialogs keep them within the 16-bit fields, and a value
// that does not fit would leave its field as it was rather than wrap.
void SetData(TileRec& tile, long long d1, long long d2, long long d3)
{
    Store(tile.Data1, d1);
    Store(tile.Data2, d2);
    Store(tile.Data3, d3);
}

std::vector<TileChange> WholeMap(const std::function<void(TileRec&)>& change)
{
    std::vector<TileChange> changes;
    for (int i = 0; i < MapWidth * MapHeight; ++i) {
        TileRec after = scene.CurrentMap.Tile[static_cast<std::size_t>(i)];
        change(after);
        changes.push_back({i, scene.CurrentMap.Tile[static_cast<std::size_t>(i)], after});
    }
    return changes;
}

// The tiles joined to start through their four sides that share its picture in the chosen
// layer, or its attribute type in the attributes mode.
std::vector<int> ConnectedArea(int start, const MapEditorChoices& choices)
{
    // In layers mode two tiles match when the chosen layer holds the same picture. In attributes
    // mode they match when they have the same attribute type.
    const auto key = [&](int index) {
        const TileRec& tile = scene.CurrentMap.Tile[static_cast<std::size_t>(index)];
        return choices.Mode == EditorMode::Layers ? static_cast<int>(LayerValue(tile, choices.Layer)) : int{tile.Type};
    };
    const int wanted = key(start);
    // A tile is marked when it is pushed, not when it is popped, so each tile is queued at most
    // once.
    std::vector<bool> seen(MapWidth * MapHeight, false);
    std::vector<int> area, pending = {start};
    seen[static_cast<std::size_t>(start)] = true;
    while (!pending.empty()) {
        const int index = pending.back();
        pending.pop_back();
        area.push_back(index);
        const int x = index % MapWidth, y = index / MapWidth;
        const int next[4][2] = {{x, y - 1}, {x, y + 1}, {x - 1, y}, {x + 1, y}};
        for (const auto& n : next) {
            // Neighbours off the map are skipped; for example, the left neighbour of column 0 is
            // column -1.
            if (!MapRec::InMap(n[0], n[1])) continue;
            const int neighbour = n[1] * MapWidth + n[0];
            if (seen[static_cast<std::size_t>(neighbour)] || key(neighbour) != wanted) continue;
            seen[static_cast<std::size_t>(neighbour)] = true;
            pending.push_back(neighbour);
        }
    }
    // Sorting makes the fill's changes run in ascending tile order, whatever order the stack
    // visited them in.
    std::sort(area.begin(), area.end());
    return area;
}

void Fill(int start)
{
    const MapEditorChoices& choices = editor.MapChoices;
    std::vector<TileChange> changes;
    // The area is found on the map as it is before filling, and every tile in it is painted with
    // the same choices. A fill carries no stroke number.
    for (int index : ConnectedArea(start, choices)) {
        const TileRec& tile = scene.CurrentMap.Tile[static_cast<std::size_t>(index)];
        changes.push_back({index, tile, PaintedTile(tile, choices)});
    }
    RecordTileChanges("Fill", std::move(changes));
}

std::string ItemName(long long number)
{
    const ItemRec* item = session.Items.At(number);
    return item ? item->Name.Trimmed() : std::string();
}

std::string Numbered(long long number, const std::string& name)
{
    // For example, (5, "Sword") gives "5 (Sword)", and an empty name gives just "5".
    return std::to_string(number) + (name.empty() ? "" : " (" + name + ")");
}

std::string AttributeInfo(const TileRec& t)
{
    const std::string at = std::to_string(t.Data2) + ", " + std::to_string(t.Data3);
    switch (t.Type) {
    case TileNone: return "No attribute";
    case TileBlocked: return "Blocked";
    case TileWarp: return "Warp to map " + std::to_string(t.Data1) + " at " + at;
    case TileItem: return "Item " + Numbered(t.Data1, ItemName(t.Data1)) + ", value " + std::to_string(t.Data2);
    case TileNpcAvoid: return "Npc Avoid";
    case TileKey:
        return "Key: item " + Numbered(t.Data1, ItemName(t.Data1))
            + (t.Data2 != 0 ? ", taken away upon use" : ", kept upon use");
    case TileKeyOpen:
        return "Key Open: opens the key at " + std::to_string(t.Data1) + ", " + std::to_string(t.Data2);
    default:
        // Any type not named above is shown with its raw number and all three data values.
        return "Attribute " + std::to_string(t.Type) + " (" + std::to_string(t.Data1) + ", " + at + ")";
    }
}

}  // namespace

void MapEditorInit()
{
    // The backup is what Cancel restores. The history is cleared so undo cannot reach edits made
    // in an earlier editing session.
    editor.BackupMap = scene.CurrentMap;
    editor.InEditor = true;
    MapEditorEndHistory();
    views::Editor().OpenMapEditor();
}

int ChosenTileNumber(const MapEditorChoices& choices)
{
    // The sheet is numbered row by row in 7 columns, so X 3 and Y 2 give 2 * 7 + 3 = 17.
    return static_cast<int>(choices.EditorTileY * kSheetColumns + choices.EditorTileX);
}

TileRec PaintedTile(const TileRec& tile, const MapEditorChoices& c)
{
    TileRec out = tile;
    if (c.Mode == EditorMode::Layers) {
        // A tile number that does not fit the layer's field leaves the layer unchanged.
        Store(LayerOf(out, c.Layer), ChosenTileNumber(c));
        return out;
    }
    switch (c.Attribute) {
    // Blocked changes only the type and keeps the data.
    case TileBlocked: break;  // the data stay as they were
    case TileWarp: SetData(out, c.EditorWarpMap, c.EditorWarpX, c.EditorWarpY); break;
    case TileItem: SetData(out, c.EditorItemNum, c.EditorItemValue, 0); break;
    case TileNpcAvoid: SetData(out, 0, 0, 0); break;
    case TileKey: SetData(out, c.EditorKeyNum, c.EditorKeyTake, 0); break;
    case TileKeyOpen: SetData(out, c.EditorKeyOpenX, c.EditorKeyOpenY, 0); break;
    // Returning here skips the type assignment, so the tile comes back unchanged.
    default: return out;  // no attribute option gives another type
    }
    out.Type = c.Attribute;
    return out;
}

TileRec ClearedTile(const TileRec& tile, const MapEditorChoices& c)
{
    TileRec out = tile;
    if (c.Mode == EditorMode::Layers) {
        // Layers mode erases only the chosen layer. Attributes mode resets the type and all three
        // data values.
        LayerOf(out, c.Layer) = 0;
    } else {
        out.Type = TileNone;
        SetData(out, 0, 0, 0);
    }
    return out;
}

void MapEditorMouse(MouseAction action, int button, int shift, int x, int y)
{
    if (!editor.InEditor) return;
    // Each press starts a new stroke, and every paint and erase passes that number on. The changes
    // of one press and drag therefore share it.
    if (action == MouseAction::Down) ++editor.MapStroke;
    const int column = FloorDiv(x, TileSize);
    const int row = FloorDiv(y, TileSize);
    // A point off the map does nothing, although a press has already counted its stroke.
    if (!MapRec::InMap(column, row)) return;
    const int index = row * MapWidth + column;
    const TileRec& tile = scene.CurrentMap.Tile[static_cast<std::size_t>(index)];
    const MapEditorChoices& choices = editor.MapChoices;

    if (button == LeftButton) {
        // Shift fills only on the press. Shift-held moves paint single tiles.
        if (action == MouseAction::Down && (shift & ShiftKey)) Fill(index);
        else RecordTileChanges("Paint", {{index, tile, PaintedTile(tile, choices)}}, editor.MapStroke);
    } else if (button == RightButton) {
        // Buttons other than left and right do nothing.
        RecordTileChanges("Erase", {{index, tile, ClearedTile(tile, choices)}}, editor.MapStroke);
    }
}

SheetGrid TileSheetGrid(int width, int height)
{
    // The visible grid size comes from the control's pixels, capped at the sheet's 7 x 255. For
    // example, with a tile size of 32, a width of 300 gives 9 columns, capped to 7.
    return {std::clamp(width / TileSize, 0, kSheetColumns), std::clamp(height / TileSize, 0, kPaletteRows)};
}

void MapEditorChooseTile(int button, int x, int y, SheetGrid sheet)
{
    if (button != LeftButton) return;
    const int column = FloorDiv(x, TileSize);
    const int row = FloorDiv(y, TileSize);
    // A click outside the visible grid leaves the chosen tile as it was.
    if (column < 0 || column >= sheet.columns || row < 0 || row >= sheet.rows) return;
    editor.MapChoices.EditorTileX = column;
    editor.MapChoices.EditorTileY = row;
}

int MapEditorTileScroll(int value)
{
    // The scroll is kept in 0..255 and returned as a pixel offset. For example, 3 gives -3 *
    // TileSize.
    editor.MapChoices.TileScroll = std::clamp(value, 0, kMaxScroll);
    return -(editor.MapChoices.TileScroll * TileSize);
}

std::string ClearLayerQuestion(EditorLayer layer)
{
    const char* name = "ground";
    switch (layer) {
    case EditorLayer::Mask: name = "mask"; break;
    case EditorLayer::Anim: name = "animation"; break;
    case EditorLayer::Fringe: name = "fringe"; break;
    case EditorLayer::Ground: break;
    }
    return std::string("Are you sure you wish to clear the ") + name + " layer?";
}

void MapEditorClearLayer(const Question& ask)
{
    if (!editor.InEditor) return;
    // The layer is read before asking, so the layer cleared is the one the question named.
    const EditorLayer layer = editor.MapChoices.Layer;
    // InEditor is tested again after the answer, so nothing is recorded if the editor closed while
    // the question was open.
    if (!ask(ClearLayerQuestion(layer)) || !editor.InEditor) return;
    RecordTileChanges("Clear layer", WholeMap([layer](TileRec& t) { LayerOf(t, layer) = 0; }));
}

void MapEditorClearAttribs(const Question& ask)
{
    if (!editor.InEditor) return;
    if (!ask(ClearAttribsQuestion) || !editor.InEditor) return;
    // Only the type is reset here; each tile's data values stay.
    RecordTileChanges("Clear attributes", WholeMap([](TileRec& t) { t.Type = TileNone; }));
}

void MapEditorSend()
{
    if (!editor.InEditor) return;
    SendMapData();
    // Sending lets pending messages run: a map that arrived meanwhile has closed the editor,
    // and then nothing is put back.
    MapEditorCancel();
}

void MapEditorCancel()
{
    if (!editor.InEditor) return;
    // The map goes back to the copy taken on opening. Every edit since then, sent or not, is
    // dropped from the local map.
    scene.CurrentMap = editor.BackupMap;
    editor.InEditor = false;
    MapEditorEndHistory();
}

void MapEditorEndHistory()
{
    // The history may not exist yet, in which case there is nothing to clear.
    if (editor.MapHistory) editor.MapHistory->clear();
}

bool MapEditorUndo()
{
    // The answer is false, and nothing changes, when the editor is closed or there is no step to
    // undo.
    if (!editor.InEditor || !MapEditorHistory().canUndo()) return false;
    MapEditorHistory().undo();
    return true;
}

bool MapEditorRedo()
{
    if (!editor.InEditor || !MapEditorHistory().canRedo()) return false;
    MapEditorHistory().redo();
    return true;
}

void MapEditorSetProperties(const MapRec& properties)
{
    // Outside the editor, new properties are ignored.
    if (editor.InEditor) RecordPropertiesChange(properties);
}

std::string MapEditorTileInfo(int x, int y)
{
    const int column = FloorDiv(x, TileSize);
    const int row = FloorDiv(y, TileSize);
    // TileAt gives null for a point off the map, and the text is then empty.
    const TileRec* t = scene.CurrentMap.TileAt(column, row);
    if (!t) return {};
    return "Tile " + std::to_string(column) + ", " + std::to_string(row) + "\nGround " + std::to_string(t->Ground)
        + ", Mask " + std::to_string(t->Mask) + ", Animation " + std::to_string(t->Anim) + ", Fringe "
        + std::to_string(t->Fringe) + "\n" + AttributeInfo(*t);
}

}  // namespace orv
