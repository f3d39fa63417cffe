// The map editor's changes as undo steps on its QUndoStack: tiles painted, filled and cleared,
// and the map's properties.
#pragma once

#include <QString>
#include <QUndoStack>

#include <vector>

#include "protocol/records.h"

namespace orv {

// One tile's change: its place in CurrentMap.Tile (y * 16 + x) and the tile before and after.
struct TileChange {
    int index = 0;
    TileRec before;
    TileRec after;
};

// The editor's history of the current opening; made on first use, it lives in the editor's
// state group, so ResetAllState() empties it too.
QUndoStack& MapEditorHistory();

// Applies the changes to the current map as one undo step named text. Changes that change
// nothing, and indices outside the map, are left out; when none remain nothing is recorded.
// A stroke other than 0 joins the step to the previous one of the same stroke (the tiles a
// drag crosses while the button stays held).
void RecordTileChanges(const QString& text, std::vector<TileChange> changes, int stroke = 0);

// Gives the current map every field of properties except the tiles (name, links, moral,
// music, boot point, shop, NPCs) as one undo step; nothing when they are already equal.
void RecordPropertiesChange(const MapRec& properties);

// True when the two maps agree in every field except the tiles.
bool SameProperties(const MapRec& a, const MapRec& b);

}  // namespace orv
