// The map editor's undo steps.
#include "editors/map_edits.h"

#include <QUndoCommand>

#include <algorithm>
#include <memory>

#include "core/state.h"

namespace orv {
namespace {

// Enough for a long session; each step holds only the tiles it changed.
constexpr int kUndoLimit = 1000;
// Every step with a nonzero stroke reports this id, so QUndoStack offers consecutive stroke steps
// to mergeWith; steps with stroke 0 report -1 and are never merged.
constexpr int kStrokeId = 1;

// Overwrites every field of to with from's, then puts to's own tiles back, so only the non-tile
// properties change.
void CopyProperties(const MapRec& from, MapRec& to)
{
    auto tiles = to.Tile;
    to = from;
    to.Tile = tiles;
}

class TileEdit final : public QUndoCommand {
public:
    TileEdit(const QString& text, std::vector<TileChange> changes, int stroke)
        : changes_(std::move(changes)), stroke_(stroke)
    {
        setText(text);
    }

    int id() const override { return stroke_ != 0 ? kStrokeId : -1; }

    // QUndoStack calls this with the newer step only when both ids match. A different stroke
    // number refuses, so a new press starts a new step. A tile already in this step keeps its
    // first before and takes the newer after; a new tile is appended.
    bool mergeWith(const QUndoCommand* other) override
    {
        const auto* next = static_cast<const TileEdit*>(other);  // only TileEdit uses kStrokeId
        if (next->stroke_ != stroke_) return false;
        for (const TileChange& change : next->changes_) {
            auto same = std::find_if(changes_.begin(), changes_.end(),
                [&](const TileChange& c) { return c.index == change.index; });
            if (same != changes_.end()) same->after = change.after;
            else changes_.push_back(change);
        }
        // When every tile has ended where it began (painted and then cleared in one drag, say),
        // the step is marked obsolete and the stack drops it.
        setObsolete(std::all_of(changes_.begin(), changes_.end(),
            [](const TileChange& c) { return c.before == c.after; }));
        return true;
    }

    void redo() override
    {
        for (const TileChange& c : changes_) scene.CurrentMap.Tile[static_cast<std::size_t>(c.index)] = c.after;
    }
    void undo() override
    {
        // Reverse order, so if one index appears twice the earliest before is written last and
        // wins.
        for (auto c = changes_.rbegin(); c != changes_.rend(); ++c)
            scene.CurrentMap.Tile[static_cast<std::size_t>(c->index)] = c->before;
    }

private:
    std::vector<TileChange> changes_;
    int stroke_;
};

class PropertiesEdit final : public QUndoCommand {
public:
    PropertiesEdit(const MapRec& before, const MapRec& after) : before_(before), after_(after)
    {
        setText("Map properties");
    }
    void redo() override { CopyProperties(after_, scene.CurrentMap); }
    void undo() override { CopyProperties(before_, scene.CurrentMap); }

private:
    MapRec before_;
    MapRec after_;
};

}  // namespace

QUndoStack& MapEditorHistory()
{
    // Made on first use; the undo limit is set once, when the stack is created.
    if (!editor.MapHistory) {
        editor.MapHistory = std::make_shared<QUndoStack>();
        editor.MapHistory->setUndoLimit(kUndoLimit);
    }
    return *editor.MapHistory;
}

void RecordTileChanges(const QString& text, std::vector<TileChange> changes, int stroke)
{
    // No-op changes and indices outside 0..MapWidth*MapHeight-1 are dropped before the step is
    // built, so redo and undo only ever index inside Tile.
    std::erase_if(changes, [](const TileChange& c) {
        return c.index < 0 || c.index >= MapWidth * MapHeight || c.before == c.after;
    });
    if (changes.empty()) return;
    // push calls redo at once, so this is where the changes reach CurrentMap.
    MapEditorHistory().push(new TileEdit(text, std::move(changes), stroke));  // the stack owns it
}

bool SameProperties(const MapRec& a, const MapRec& b)
{
    // Gives a copy of b the tiles of a and compares it with a, so differences in the tiles never
    // count.
    MapRec withTilesOfA = b;
    withTilesOfA.Tile = a.Tile;
    return withTilesOfA == a;
}

void RecordPropertiesChange(const MapRec& properties)
{
    if (SameProperties(properties, scene.CurrentMap)) return;
    // The whole current map is kept as the before state, but CopyProperties restores only its
    // non-tile fields.
    MapEditorHistory().push(new PropertiesEdit(scene.CurrentMap, properties));
}

}  // namespace orv
