// The map editor's logic without a display: painting, clearing, filling, choosing, sending,
// cancelling and the undo history.
#include <algorithm>
#include <string>
#include <vector>

#include "editors/map_edits.h"
#include "maps/map_fixture.h"
#include "map_editor_fixture.h"
#include "protocol/wire.h"

namespace orv {
namespace {

using test::Px;
using test::TileAt;

// Every numeric field is written as plain decimal text, so a negative or large value appears in
// full with no padding.
std::string Num(long long v) { return std::to_string(v); }

// "MAPDATA" as the server expects it, written out field by field in the documented order.
std::string ExpectedMapData(long long number, const MapRec& m)
{
    // The thirteen leading fields after "MAPDATA" are the message number, the trimmed name, the
    // revision, moral, the four neighbours, music, the boot map with its x and y, and the shop.
    std::vector<std::string> fields = {"MAPDATA", Num(number), m.Name.Trimmed(), Num(m.Revision), Num(m.Moral),
        Num(m.Up), Num(m.Down), Num(m.Left), Num(m.Right), Num(m.Music), Num(m.BootMap), Num(m.BootX), Num(m.BootY),
        Num(m.Shop)};
    // Tiles go row by row, with y outer and x inner, and each tile gives eight values. With x
    // running 0..15 and y 0..11, that is 192 tiles and 1536 values.
    for (int y = 0; y <= MaxMapY; ++y) {
        for (int x = 0; x <= MaxMapX; ++x) {
            const TileRec& t = *m.TileAt(x, y);
            for (long long v : {(long long)t.Ground, (long long)t.Mask, (long long)t.Anim, (long long)t.Fringe,
                     (long long)t.Type, (long long)t.Data1, (long long)t.Data2, (long long)t.Data3})
                fields.push_back(Num(v));
        }
    }
    // The NPC slots start at index 1, so slot 0 is never sent; slots 1..5 make the five trailing
    // fields.
    for (int k = 1; k <= MaxMapNpcs; ++k) fields.push_back(Num(m.Npc[k]));
    std::string bytes;
    // Every field, the last one included, is followed by the separator, and the terminator comes
    // once after all of them.
    for (const std::string& f : fields) bytes += f + FieldSeparator;
    return bytes + MessageTerminator;
}

// A press carries a single button and the shift state. A move carries the buttons held and never a
// shift state.
void Click(int button, int shift, int x, int y) { MapEditorMouse(MouseAction::Down, button, shift, x, y); }
void Drag(int buttons, int x, int y) { MapEditorMouse(MouseAction::Move, buttons, 0, x, y); }

// Every test starts with the editor already open: the backup is taken, the panel is shown and the
// undo history is empty.
class MapEditorTest : public test::EditorFixture {
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        Open();
    }
    // Tests set the chosen tile, layer, mode and attribute data directly through this reference
    // instead of through the panel.
    static MapEditorChoices& Choices() { return editor.MapChoices; }
    // This reports whether the editor's history holds a step, which shows whether an action was
    // recorded.
    static bool CanUndo() { return MapEditorHistory().canUndo(); }
};

TEST_F(MapEditorTest, OpeningTakesTheBackupAndShowsThePanel)
{
    EXPECT_TRUE(editor.InEditor);
    EXPECT_EQ(view.calls, std::vector<std::string>{"mapeditor"});
    EXPECT_EQ(editor.BackupMap, test::PlainMap());
    EXPECT_FALSE(CanUndo());
}

TEST_F(MapEditorTest, LeftClickPaintsTheChosenTileNumberIntoTheChosenLayer)
{
    Choices().EditorTileX = 3;
    Choices().EditorTileY = 2;
    Choices().Layer = EditorLayer::Mask;
    // Pixel 5*32+31 is the last pixel of column 5. The painted number is row*7+column, so (3, 2)
    // gives 2*7+3 = 17.
    Click(LeftButton, 0, 5 * 32 + 31, 7 * 32);
    TileRec expected;
    expected.Mask = 17;
    EXPECT_EQ(TileAt(5, 7), expected);
    // Resetting only the painted tile and comparing the rest against the plain map shows that no
    // other tile changed.
    MapRec others = scene.CurrentMap;
    *others.TileAt(5, 7) = TileRec{};
    EXPECT_EQ(others, test::PlainMap());
}

TEST_F(MapEditorTest, EachLayerIsPaintedAndClearedAlone)
{
    struct Row {
        EditorLayer layer;
        // The member pointer names the one TileRec field that each layer should change.
        Integer TileRec::*field;
    };
    const Row rows[] = {{EditorLayer::Ground, &TileRec::Ground}, {EditorLayer::Mask, &TileRec::Mask},
        {EditorLayer::Anim, &TileRec::Anim}, {EditorLayer::Fringe, &TileRec::Fringe}};
    // Every field starts non-zero, so painting or clearing any field other than the chosen one
    // would show.
    TileAt(2, 2) = {5, 6, 7, 8, TileBlocked, 1, 2, 3};
    Choices().EditorTileX = 6;
    // Row 254, column 6 gives 254*7+6 = 1784, a tile number that does not fit in a byte.
    Choices().EditorTileY = 254;
    for (const Row& r : rows) {
        Choices().Layer = r.layer;
        TileRec before = TileAt(2, 2);
        Click(LeftButton, 0, Px(2), Px(2));
        TileRec painted = before;
        painted.*r.field = 254 * 7 + 6;
        EXPECT_EQ(TileAt(2, 2), painted) << int(r.layer);
        Click(RightButton, 0, Px(2), Px(2));
        TileRec cleared = before;
        cleared.*r.field = 0;
        EXPECT_EQ(TileAt(2, 2), cleared) << int(r.layer);
        // The tile is restored so that each layer is tested from the same start.
        TileAt(2, 2) = before;
    }
}

TEST_F(MapEditorTest, EveryAttributeWritesItsTypeAndData)
{
    Choices().Mode = EditorMode::Attributes;
    Choices().EditorWarpMap = 1000;
    Choices().EditorWarpX = 15;
    Choices().EditorWarpY = 11;
    Choices().EditorItemNum = 255;
    Choices().EditorItemValue = 32767;
    Choices().EditorKeyNum = 9;
    Choices().EditorKeyTake = 1;
    Choices().EditorKeyOpenX = 4;
    Choices().EditorKeyOpenY = 6;
    // The start is a warp with data 70..72, so each row shows which data fields an attribute
    // overwrites and which it keeps.
    const TileRec start{1, 2, 3, 4, TileWarp, 70, 71, 72};
    struct Row {
        Byte attribute;
        TileRec expected;
    };
    // Item writes its number and value and zeros Data3. Npc Avoid zeros all three data fields. Key
    // writes its number and take flag, and Key Open writes its x and y.
    const Row rows[] = {
        {TileBlocked, {1, 2, 3, 4, TileBlocked, 70, 71, 72}},  // the warp's data stay
        {TileWarp, {1, 2, 3, 4, TileWarp, 1000, 15, 11}},
        {TileItem, {1, 2, 3, 4, TileItem, 255, 32767, 0}},
        {TileNpcAvoid, {1, 2, 3, 4, TileNpcAvoid, 0, 0, 0}},
        {TileKey, {1, 2, 3, 4, TileKey, 9, 1, 0}},
        {TileKeyOpen, {1, 2, 3, 4, TileKeyOpen, 4, 6, 0}},
    };
    for (const Row& r : rows) {
        TileAt(9, 3) = start;
        Choices().Attribute = r.attribute;
        Click(LeftButton, 0, Px(9), Px(3));
        EXPECT_EQ(TileAt(9, 3), r.expected) << int(r.attribute);
        Click(RightButton, 0, Px(9), Px(3));
        // A right click in Attributes mode sets the type and all three data fields to 0 and leaves
        // the four layers as they were.
        EXPECT_EQ(TileAt(9, 3), (TileRec{1, 2, 3, 4, 0, 0, 0, 0})) << int(r.attribute);
    }
}

TEST_F(MapEditorTest, OnlyTheLeftOrRightButtonAloneOnTheMapActs)
{
    Choices().EditorTileX = 1;
    // The view is 512 by 384 pixels (16 by 12 tiles of 32), so x 512 and y 384 are the first
    // pixels outside it.
    const struct {
        MouseAction action;
        int buttons, x, y;
    } ignored[] = {
        {MouseAction::Down, 4, Px(1), Px(1)},             // middle
        {MouseAction::Move, LeftButton | RightButton, Px(1), Px(1)},
        {MouseAction::Move, 0, Px(1), Px(1)},             // a move without buttons
        {MouseAction::Down, LeftButton, 512, 0},          // right of the view
        {MouseAction::Down, LeftButton, 0, 384},          // below it
        {MouseAction::Down, LeftButton, -1, 10},          // a drag beyond the left edge
        {MouseAction::Move, LeftButton, 10, -32},
        {MouseAction::Move, RightButton, -2000000000, 2000000000},
    };
    // The moves and presses go straight to the mouse handler with no shift state, so only the
    // button and position filters are tested.
    for (const auto& r : ignored) MapEditorMouse(r.action, r.buttons, 0, r.x, r.y);
    EXPECT_EQ(scene.CurrentMap, test::PlainMap());
    EXPECT_FALSE(CanUndo());

    // Once the editor is closed, even a valid left click changes nothing.
    MapEditorCancel();
    Click(LeftButton, 0, Px(1), Px(1));  // closed: nothing
    EXPECT_EQ(scene.CurrentMap, test::PlainMap());
}

TEST_F(MapEditorTest, ADragPaintsEveryCrossedTileAsOneUndoStep)
{
    Choices().EditorTileX = 4;  // tile 4
    // Positions map to tiles by dividing by 32. The press at x 5 is tile 0, the drags at 40, 70
    // and 100 reach tiles 1, 2 and 3, and y 40 moves to row 1.
    Click(LeftButton, 0, 5, 5);
    for (int x : {40, 70, 100}) Drag(LeftButton, x, 5);
    Drag(LeftButton, 100, 40);
    for (auto [x, y] : {std::pair{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 1}}) EXPECT_EQ(TileAt(x, y).Ground, 4) << x << "," << y;
    // Tile 4 was never crossed, so it keeps its ground of 0.
    EXPECT_EQ(TileAt(4, 0).Ground, 0);
    // The press and all of its moves make a single history step.
    EXPECT_EQ(MapEditorHistory().count(), 1);

    // A second press starts a second step; undo takes back one stroke at a time.
    Click(RightButton, 0, Px(0), Px(0));
    Drag(RightButton, Px(1), Px(0));
    EXPECT_EQ(MapEditorHistory().count(), 2);
    // The first undo takes back only the erasing stroke, so (0, 0) holds the painted 4 again.
    EXPECT_TRUE(MapEditorUndo());
    EXPECT_EQ(TileAt(0, 0).Ground, 4);
    EXPECT_TRUE(MapEditorUndo());
    EXPECT_EQ(scene.CurrentMap, test::PlainMap());
    EXPECT_FALSE(MapEditorUndo());

    // A redo re-applies the older painting stroke only. The erasing stroke stays on the redo side
    // until a second redo.
    EXPECT_TRUE(MapEditorRedo());
    for (int x = 0; x <= 3; ++x) EXPECT_EQ(TileAt(x, 0).Ground, 4);
    EXPECT_EQ(TileAt(3, 1).Ground, 4);
    EXPECT_EQ(TileAt(0, 0).Ground, 4);  // the erasing stroke is still undone
}

TEST_F(MapEditorTest, ShiftClickFillsTheConnectedAreaOfTheSamePictureAsOneStep)
{
    // A ring of tile 9 around (5..7, 4..6), with its inside 0 and a diagonal neighbour outside.
    for (int x = 4; x <= 8; ++x) TileAt(x, 3).Mask = TileAt(x, 7).Mask = 9;
    for (int y = 3; y <= 7; ++y) TileAt(4, y).Mask = TileAt(8, y).Mask = 9;
    Choices().Layer = EditorLayer::Mask;
    Choices().EditorTileX = 2;  // tile 2
    const MapRec before = scene.CurrentMap;

    // The press at (6, 5) fills the mask-0 area inside the ring. The ring of 9 bounds it, so
    // exactly the 3 by 3 inside becomes tile 2.
    Click(LeftButton, ShiftKey, Px(6), Px(5));
    for (int y = 0; y <= MaxMapY; ++y) {
        for (int x = 0; x <= MaxMapX; ++x) {
            const bool inside = x >= 5 && x <= 7 && y >= 4 && y <= 6;
            // Every tile outside the inside square must keep its mask from before the fill, the
            // ring included.
            EXPECT_EQ(TileAt(x, y).Mask, inside ? 2 : before.TileAt(x, y)->Mask) << x << "," << y;
        }
    }
    EXPECT_EQ(MapEditorHistory().count(), 1);

    // Filling the ring itself reaches all of it but nothing beyond.
    Click(LeftButton, ShiftKey, Px(4), Px(3));
    EXPECT_EQ(TileAt(8, 7).Mask, 2);
    EXPECT_EQ(TileAt(0, 0).Mask, 0);
    // Each fill is one step, so two undos bring back the map as it was before both fills.
    EXPECT_TRUE(MapEditorUndo());
    EXPECT_TRUE(MapEditorUndo());
    EXPECT_EQ(scene.CurrentMap, before);
}

TEST_F(MapEditorTest, ShiftClickInTheAttributesModeFillsBySameType)
{
    // Row 5 is all Blocked, so it cuts the map in two, and a fill by type cannot cross it.
    for (int x = 0; x <= MaxMapX; ++x) TileAt(x, 5) = {0, 0, 0, 0, TileBlocked, 1, 1, 1};  // a wall across the map
    Choices().Mode = EditorMode::Attributes;
    Choices().Attribute = TileNpcAvoid;
    Click(LeftButton, ShiftKey, Px(3), Px(2));
    // Column 0 shows the result: rows 0..4 became Npc Avoid, row 5 is still Blocked, and rows
    // 6..11 keep no attribute.
    for (int y = 0; y <= MaxMapY; ++y)
        EXPECT_EQ(TileAt(0, y).Type, y < 5 ? TileNpcAvoid : (y == 5 ? TileBlocked : TileNone)) << y;
    // Filling an area with what it holds already records nothing.
    Click(LeftButton, ShiftKey, Px(3), Px(2));
    EXPECT_EQ(MapEditorHistory().count(), 1);
}

TEST_F(MapEditorTest, ClearLayerAsksForTheChosenLayerAndClearsOnlyOnYes)
{
    const std::pair<EditorLayer, const char*> questions[] = {
        {EditorLayer::Ground, "Are you sure you wish to clear the ground layer?"},
        {EditorLayer::Mask, "Are you sure you wish to clear the mask layer?"},
        {EditorLayer::Anim, "Are you sure you wish to clear the animation layer?"},
        {EditorLayer::Fringe, "Are you sure you wish to clear the fringe layer?"},
    };
    for (const auto& [layer, question] : questions) {
        scene.CurrentMap = test::SampleMap(3);
        Choices().Layer = layer;
        std::vector<std::string> asked;
        // Answering no asks exactly one question, worded for the chosen layer, and leaves the map
        // as it was.
        MapEditorClearLayer([&](std::string_view text) {
            asked.emplace_back(text);
            return false;
        });
        EXPECT_EQ(asked, std::vector<std::string>{question});
        EXPECT_EQ(scene.CurrentMap, test::SampleMap(3));

        MapEditorClearLayer([](std::string_view) { return true; });
        MapRec expected = test::SampleMap(3);
        for (TileRec& t : expected.Tile) {
            // The expected map is built with the same ClearedTile the editor uses, applied to
            // every tile for the chosen layer.
            TileRec cleared = ClearedTile(t, MapEditorChoices{EditorMode::Layers, layer});
            t = cleared;
        }
        EXPECT_EQ(scene.CurrentMap, expected) << question;
        // The whole clear is one step, so a single undo restores all tiles.
        EXPECT_TRUE(MapEditorUndo());
        EXPECT_EQ(scene.CurrentMap, test::SampleMap(3));
    }
}

TEST_F(MapEditorTest, ClearAttribsKeepsTheDataOfEveryTile)
{
    scene.CurrentMap = test::SampleMap(3);
    std::string asked;
    // The question is asked once. A no answer keeps every attribute.
    MapEditorClearAttribs([&](std::string_view text) {
        asked = text;
        return false;
    });
    EXPECT_EQ(asked, "Are you sure you wish to clear the attributes on this map?");
    EXPECT_EQ(scene.CurrentMap, test::SampleMap(3));

    MapEditorClearAttribs([](std::string_view) { return true; });
    MapRec expected = test::SampleMap(3);
    // Only the type is reset; Data1..Data3 keep their values on every tile.
    for (TileRec& t : expected.Tile) t.Type = TileNone;
    EXPECT_EQ(scene.CurrentMap, expected);

    EXPECT_TRUE(MapEditorUndo());
    EXPECT_EQ(scene.CurrentMap, test::SampleMap(3));
    EXPECT_TRUE(MapEditorRedo());
    EXPECT_EQ(scene.CurrentMap, expected);
}

TEST_F(MapEditorTest, AMapArrivingWhileAClearQuestionIsOpenClearsNothing)
{
    scene.CurrentMap = test::SampleMap(3);
    // The map message is handled while the question is open, and the answer is yes. The editor
    // closes, and the yes answer clears nothing.
    MapEditorClearAttribs([](std::string_view) {
        HandleData(test::MapDataMessage(7, test::SampleMap(4)));  // handled while the box is open
        return true;
    });
    EXPECT_FALSE(editor.InEditor);
    // The current map stays SampleMap(3): the arrived map has not replaced it and has not been
    // cleared.
    EXPECT_EQ(scene.CurrentMap, test::SampleMap(3));
}

TEST_F(MapEditorTest, SendCarriesTheEditedMapByteForByteThenPutsTheBackupBack)
{
    scene.CurrentMap = test::SampleMap(123456789);
    // The backup equals the sample map, so the map put back after the send can be compared with
    // it.
    editor.BackupMap = scene.CurrentMap;
    Choices().EditorTileX = 3;
    Choices().EditorTileY = 2;
    Choices().Layer = EditorLayer::Fringe;
    // Tile (15, 11) is the last tile sent. Its fringe becomes 17 (2*7+3), which the comparison
    // must find at the end of the tile fields.
    Click(LeftButton, 0, Px(15), Px(11));
    const MapRec edited = scene.CurrentMap;

    MapEditorSend();
    ASSERT_EQ(link.sent.size(), 1u);
    // The sent bytes must equal ExpectedMapData for message number 7, field for field.
    EXPECT_EQ(link.sent[0], ExpectedMapData(7, edited));
    // The name, 1554 fields, and the closing separator.
    EXPECT_EQ(std::count(link.sent[0].begin(), link.sent[0].end(), FieldSeparator), 1 + 1554);
    // The sample's seed value must appear as a whole field between two separators, so a nine-digit
    // number is written in full.
    EXPECT_NE(link.sent[0].find(std::string(1, FieldSeparator) + "123456789" + FieldSeparator), std::string::npos);

    // After the send, the current map is the backup again, the editor is closed and the history is
    // empty, so nothing can be undone.
    EXPECT_EQ(scene.CurrentMap, test::SampleMap(123456789));
    EXPECT_FALSE(editor.InEditor);
    EXPECT_FALSE(CanUndo());
    EXPECT_FALSE(MapEditorUndo());
}

TEST_F(MapEditorTest, AnEmptyMapSendsThirteenLeadingFieldsZerosAndTheNpcs)
{
    // An empty map has an empty name, which shows as nothing between two separators after the 7.
    scene.CurrentMap = MapRec{};
    scene.CurrentMap.Npc[1] = 4;
    scene.CurrentMap.Npc[5] = 200;
    MapEditorSend();
    const std::vector<std::string> sent = link.Sent();
    ASSERT_EQ(sent.size(), 1u);
    std::string expected = "MAPDATA|7||0|0|0|0|0|0|0|0|0|0|0";
    // The 1536 zeros are 192 tiles times eight values.
    for (int i = 0; i < 1536; ++i) expected += "|0";
    // The five NPC slots follow in order 1..5, so Npc[1]=4 comes first and Npc[5]=200 last.
    expected += "|4|0|0|0|200";
    EXPECT_EQ(sent[0], expected);
}

TEST_F(MapEditorTest, CancelPutsEveryTileBackAsItWasOnOpening)
{
    scene.CurrentMap = test::SampleMap(5);
    // Reopening while the editor is open takes SampleMap(5) as the new backup.
    test::Feed({"editmap"});  // a second opening takes the map as it is now
    Choices().Mode = EditorMode::Attributes;
    // An attribute click, a fill and a layer clear are all thrown away by the cancel below.
    Click(LeftButton, 0, Px(0), Px(0));
    Click(LeftButton, ShiftKey, Px(8), Px(8));
    MapEditorClearLayer([](std::string_view) { return true; });
    MapEditorCancel();
    EXPECT_EQ(scene.CurrentMap, test::SampleMap(5));
    EXPECT_FALSE(editor.InEditor);
    // Cancel sends nothing to the server.
    EXPECT_TRUE(link.sent.empty());
}

TEST_F(MapEditorTest, ASecondOpeningKeepsTheEditsInItsBackup)
{
    Choices().EditorTileX = 2;
    Click(LeftButton, 0, Px(1), Px(1));
    // The second opening takes the painted map as its backup. That is why Cancel afterwards keeps
    // the tile of 2.
    test::Feed({"editmap"});
    EXPECT_EQ(editor.BackupMap.TileAt(1, 1)->Ground, 2);
    EXPECT_FALSE(CanUndo());  // the history starts again with the new backup
    MapEditorCancel();
    EXPECT_EQ(TileAt(1, 1).Ground, 2);
}

TEST_F(MapEditorTest, TheChoicesKeepTheirValuesBetweenOpenings)
{
    // The values follow the member order of MapEditorChoices. Only some members are checked after
    // reopening.
    Choices() = {EditorMode::Attributes, EditorLayer::Fringe, TileKey, 5, 40, 38, 3, 4, 5, 6, 7, 8, 1, 9, 10};
    const MapEditorChoices kept = Choices();
    MapEditorCancel();
    test::Feed({"editmap"});
    EXPECT_EQ(Choices().Mode, kept.Mode);
    EXPECT_EQ(Choices().Layer, kept.Layer);
    EXPECT_EQ(Choices().Attribute, kept.Attribute);
    EXPECT_EQ(Choices().EditorTileY, 40);
    EXPECT_EQ(Choices().TileScroll, 38);
    EXPECT_EQ(Choices().EditorKeyOpenY, 10);
}

// Sending lets messages run; a map that arrives and completes during the send is the one
// that stays, not the backup.
class ArrivingLink : public test::RecordingLink {
public:
    // Each write is recorded, then a complete map (its data and "mapdone") is handled before the
    // send returns, as if it arrived during the send.
    void Write(const std::string& bytes) override
    {
        RecordingLink::Write(bytes);
        HandleData(test::MapDataMessage(7, test::SampleMap(9)));
        HandleData("mapdone");
    }
};

TEST(MapEditorSend, AMapArrivingDuringTheSendIsNotOverwrittenByTheBackup)
{
    test::AppFolder folder;
    test::RecordingView view;
    ArrivingLink link;
    session.LocalIndex = 1;
    scene.CurrentMap = test::SampleMap(3);
    // MapEditorInit opens the editor on SampleMap(3), and that map becomes the backup.
    MapEditorInit();
    MapEditorSend();
    EXPECT_EQ(link.sent.size(), 1u);
    // The map that completed during the send stays; the backup is not put back over it.
    EXPECT_EQ(scene.CurrentMap, test::SampleMap(9));
    EXPECT_FALSE(editor.InEditor);
}

TEST(MapEditorTransfer, AMapFromTheCacheKeepsTheEditorOpenWithAFreshBackupOfIt)
{
    test::AppFolder folder;
    test::RecordingView view;
    test::RecordingLink link;
    session.LocalIndex = 1;
    // The staged map is what "mapdone" makes current.
    transfer.StagingMap = test::SampleMap(8);  // as "checkformap" loads it from the cache
    scene.CurrentMap = test::SampleMap(3);
    MapEditorInit();
    editor.MapChoices.EditorTileX = 1;
    // A press at pixel (0, 0) paints tile 1 on the old map, so the history holds a step before the
    // transfer.
    MapEditorMouse(MouseAction::Down, LeftButton, 0, 0, 0);
    // When the new map completes, the editor stays open, takes the new map as its backup and drops
    // the old history.
    HandleData("mapdone");
    EXPECT_TRUE(editor.InEditor);
    EXPECT_EQ(editor.BackupMap, test::SampleMap(8));
    EXPECT_FALSE(MapEditorUndo());  // the edits of the map left are not undone on this one
    // The view records that the panel was opened, then kept, then the music stopped and the new
    // map's music started.
    EXPECT_EQ(view.calls, (std::vector<std::string>{"mapeditor", "editorkept", "stopmusic", "play:music7.mid"}));

    // Edits of the new map are thrown away by Cancel, which puts back the new map, never the old.
    editor.MapChoices.Mode = EditorMode::Layers;
    editor.MapChoices.Layer = EditorLayer::Ground;
    editor.MapChoices.EditorTileX = 2;
    // Pixel (64, 64) is tile (2, 2), so the new map gets ground tile 2 there.
    MapEditorMouse(MouseAction::Down, LeftButton, 0, 64, 64);
    EXPECT_NE(scene.CurrentMap, test::SampleMap(8));
    MapEditorCancel();
    EXPECT_FALSE(editor.InEditor);
    EXPECT_EQ(scene.CurrentMap, test::SampleMap(8));
}

TEST_F(MapEditorTest, ThePropertiesAreOneUndoStep)
{
    MapRec properties = scene.CurrentMap;
    properties.Name = "Harbour";
    properties.Npc[2] = 30;
    // Tiles in the passed record are ignored; only the map's properties are copied.
    properties.TileAt(0, 0)->Ground = 99;  // tiles are not properties
    MapEditorSetProperties(properties);
    EXPECT_EQ(scene.CurrentMap.Name.Trimmed(), "Harbour");
    EXPECT_EQ(scene.CurrentMap.Npc[2], 30);
    EXPECT_EQ(TileAt(0, 0).Ground, 0);
    EXPECT_TRUE(MapEditorUndo());
    EXPECT_EQ(scene.CurrentMap, test::PlainMap());
    // Passing the current properties unchanged records nothing, so the history stays empty after
    // the undo above.
    MapEditorSetProperties(scene.CurrentMap);  // unchanged: nothing recorded
    EXPECT_FALSE(CanUndo());
}

TEST_F(MapEditorTest, UndoAfterAnUndoneStepThenANewChangeDropsTheRedo)
{
    Choices().EditorTileX = 1;
    Click(LeftButton, 0, Px(0), Px(0));
    EXPECT_TRUE(MapEditorUndo());
    // A new change after an undo discards the undone step, so redo fails and (0, 0) stays clear.
    Click(LeftButton, 0, Px(2), Px(0));
    EXPECT_FALSE(MapEditorRedo());
    EXPECT_EQ(TileAt(0, 0).Ground, 0);
    EXPECT_EQ(TileAt(2, 0).Ground, 1);
}

TEST(MapEditorChooseTile, OnlyTilesTheSheetHoldsAreChosen)
{
    // The chosen tile is global state, so it is reset before and after this test.
    ResetAllState();
    // 224 pixels give 7 columns of 32. A height of 20*32+31 leaves a partial last row, which does
    // not count, so there are 20 rows.
    const SheetGrid sheet = TileSheetGrid(224, 20 * 32 + 31);  // 20 whole rows
    EXPECT_EQ(sheet.columns, 7);
    EXPECT_EQ(sheet.rows, 20);
    const struct {
        int button, x, y;
        // Rejected presses leave the previous choice, so each row's expectation carries over from
        // the row before.
        Long column, row;  // the choice afterwards
    } rows[] = {
        {LeftButton, 3 * 32 + 31, 2 * 32, 3, 2},
        {LeftButton, 0, 0, 0, 0},
        {LeftButton, 6 * 32 + 5, 19 * 32 + 31, 6, 19},
        {RightButton, 32, 32, 6, 19},            // only the left button chooses
        {LeftButton | RightButton, 32, 32, 6, 19},
        {LeftButton, 224, 32, 6, 19},            // beyond the seventh column
        {LeftButton, -1, 32, 6, 19},             // left of the sheet
        {LeftButton, 32, -5, 6, 19},             // above it
        {LeftButton, 32, 20 * 32, 6, 19},        // below the picture
        {LeftButton, 32, 8200, 6, 19},
        {LeftButton, 2 * 32, 12 * 32 + 4, 2, 12},
    };
    // Each press is judged against the sheet's grid. Pixel 3*32+31 is still column 3, and x 224 is
    // the first pixel past column 6.
    for (const auto& r : rows) {
        MapEditorChooseTile(r.button, r.x, r.y, sheet);
        EXPECT_EQ(editor.MapChoices.EditorTileX, r.column) << r.x << "," << r.y;
        EXPECT_EQ(editor.MapChoices.EditorTileY, r.row) << r.x << "," << r.y;
    }
    ResetAllState();
}

// The columns are capped at 7 and the rows at 255, and a sheet smaller than one tile gives a 0 by
// 0 grid.
TEST(MapEditorChooseTile, TheSheetGridCountsWholeTilesUpToThePalette)
{
    const struct {
        int width, height, columns, rows;
    } rows[] = {
        {224, 8160, 7, 255}, {224, 20000, 7, 255}, {160, 64, 5, 2}, {31, 31, 0, 0}, {0, 0, 0, 0}, {1000, 96, 7, 3},
    };
    for (const auto& r : rows) {
        const SheetGrid grid = TileSheetGrid(r.width, r.height);
        EXPECT_EQ(grid.columns, r.columns) << r.width;
        EXPECT_EQ(grid.rows, r.rows) << r.height;
    }
    ResetAllState();
    // The returned offset is -32 per row of scroll, so 10 gives -320 and the scroll value 10 is
    // stored.
    EXPECT_EQ(MapEditorTileScroll(10), -320);
    EXPECT_EQ(editor.MapChoices.TileScroll, 10);
    // Scroll values are clamped to 0..255 before the offset is worked out, so 400 gives -8160 and
    // -3 gives 0.
    EXPECT_EQ(MapEditorTileScroll(400), -255 * 32);
    EXPECT_EQ(MapEditorTileScroll(-3), 0);
}

TEST_F(MapEditorTest, TheTooltipTellsTheTileUnderThePointer)
{
    session.Items[5].Name = "Iron Key";
    TileAt(3, 4) = {12, 17, 0, 40, TileKey, 5, 1, 0};
    TileAt(4, 4) = {1, 0, 0, 0, TileWarp, 3, 7, 9};
    TileAt(5, 4) = {1, 0, 0, 0, 9, 1, 2, 3};
    // A key names its item by number and by the item's name, and a Data2 of 1 adds that the key is
    // taken away.
    EXPECT_EQ(MapEditorTileInfo(Px(3), Px(4)),
        "Tile 3, 4\nGround 12, Mask 17, Animation 0, Fringe 40\nKey: item 5 (Iron Key), taken away upon use");
    EXPECT_EQ(MapEditorTileInfo(4 * 32, 4 * 32 + 31), "Tile 4, 4\nGround 1, Mask 0, Animation 0, Fringe 0\nWarp to map 3 at 7, 9");
    // An unknown type 9 shows its number with its three data values.
    EXPECT_EQ(MapEditorTileInfo(Px(5), Px(4)), "Tile 5, 4\nGround 1, Mask 0, Animation 0, Fringe 0\nAttribute 9 (1, 2, 3)");
    EXPECT_EQ(MapEditorTileInfo(Px(0), Px(0)), "Tile 0, 0\nGround 0, Mask 0, Animation 0, Fringe 0\nNo attribute");
    // Points outside the view give an empty string.
    EXPECT_EQ(MapEditorTileInfo(512, 10), "");
    EXPECT_EQ(MapEditorTileInfo(-1, 10), "");
}

}  // namespace
}  // namespace orv

namespace orv {
namespace {

TEST(MapKey, OpensOrClosesTheDoorOnlyForATileAndValueInRange)
{
    ResetAllState();
    // Each row gives "mapkey" the fields x, y and value, then reads DoorOpen at the expected tile.
    const struct {
        std::vector<std::string> fields;
        int x, y, door;  // the door expected at (x, y) afterwards
    } rows[] = {
        {{"3", "4", "1"}, 3, 4, 1},
        {{"15", "11", "255"}, 15, 11, 255},
        {{"0", "0", "7"}, 0, 0, 7},
        {{"0", "0", "0"}, 0, 0, 0},        // closed again
        {{"2.6", "1", "9"}, 3, 1, 9},       // numbers are read and rounded
        {{"16", "4", "1"}, 15, 4, 0},       // off the map
        {{"3", "-1", "1"}, 3, 0, 0},
        {{"3", "12", "1"}, 3, 11, 0},
        {{"3", "4", "256"}, 3, 4, 1},       // does not fit: the door keeps its value
        {{"3", "4", "-1"}, 3, 4, 1},
        {{"3", "4"}, 3, 4, 1},              // missing value
    };
    for (const auto& r : rows) {
        std::vector<std::string> pieces = {"mapkey"};
        pieces.insert(pieces.end(), r.fields.begin(), r.fields.end());
        test::Feed(pieces);
        // The door state is read from the temporary tile, not from the map's own tile record.
        EXPECT_EQ(scene.TempTileAt(r.x, r.y)->DoorOpen, r.door) << test::Shown(pieces);
    }
    ResetAllState();
}

}  // namespace
}  // namespace orv
