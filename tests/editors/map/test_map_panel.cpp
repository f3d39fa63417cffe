// The map-editor panel driven as the administrator drives it: its controls and their start
// state, choosing tiles, painting on the game view, the clear questions, undo keys, Send.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QToolTip>

#include <map>
#include <string>
#include <vector>

#include "editors/map_edits.h"
#include "map_windows_fixture.h"
#include "support/modal.h"

namespace orv {
namespace {

using test::Px;
using test::ClickAt;
using test::TileAt;

// Each test starts with the game window shown and the map-editor panel open.
class MapPanel : public test::WindowFixture {};

TEST_F(MapPanel, EveryControlStandsAtItsPlaceInItsStartState)
{
    MapEditorPanel& p = Panel();
    frmOrvane& w = GameWindow();
    EXPECT_TRUE(w.picMapEditor->isVisible());
    // The panel stands at x 512, just right of the 512-pixel game view.
    EXPECT_EQ(w.picMapEditor->geometry(), QRect(512, 0, 257, 427));

    // picBackSelect is the whole sheet, 7 columns of 32 by 255 rows (224 by 8160), and picBack is
    // the 224 by 224 window that shows seven rows of it.
    const std::vector<std::pair<QWidget*, QRect>> places = {
        {p.picBack, {8, 8, 224, 224}}, {p.picBackSelect, {0, 0, 224, 8160}}, {p.scrlPicture, {232, 8, 17, 225}},
        {p.fraLayers, {8, 240, 97, 137}}, {p.optGround, {8, 24, 81, 17}}, {p.optMask, {8, 40, 81, 17}},
        {p.optAnim, {8, 56, 81, 17}}, {p.optFringe, {8, 72, 81, 17}}, {p.cmdClear, {8, 96, 81, 18}},
        {p.fraAttribs, {8, 240, 97, 137}}, {p.optBlocked, {8, 16, 81, 17}}, {p.optWarp, {8, 32, 81, 17}},
        {p.optItem, {8, 48, 81, 18}}, {p.optNpcAvoid, {8, 64, 81, 18}}, {p.optKey, {8, 80, 81, 18}},
        {p.optKeyOpen, {8, 96, 81, 16}}, {p.cmdClear2, {8, 112, 81, 18}}, {p.optLayers, {120, 248, 105, 17}},
        {p.optAttribs, {120, 264, 105, 17}}, {p.picSelect, {120, 304, 32, 32}}, {p.cmdProperties, {160, 304, 89, 33}},
        {p.cmdSend, {8, 384, 113, 33}}, {p.cmdCancel, {136, 384, 113, 33}},
    };
    // The class name in the failure message tells which control is out of place.
    for (const auto& [control, place] : places) EXPECT_EQ(control->geometry(), place) << control->metaObject()->className();

    const std::vector<std::pair<QAbstractButton*, const char*>> options = {
        {p.optGround, "Ground"}, {p.optMask, "Mask"}, {p.optAnim, "Animation"}, {p.optFringe, "Fringe"},
        {p.optBlocked, "Blocked"}, {p.optWarp, "Warp"}, {p.optItem, "Item"}, {p.optNpcAvoid, "Npc Avoid"},
        {p.optKey, "Key"}, {p.optKeyOpen, "Key Open"}, {p.optLayers, "Layers"}, {p.optAttribs, "Attributes"},
    };
    for (const auto& [option, caption] : options) EXPECT_EQ(option->text(), caption);
    EXPECT_EQ(p.fraLayers->title(), "Layers");
    EXPECT_EQ(p.fraAttribs->title(), "Attributes");
    EXPECT_EQ(p.cmdClear->Words(), "Clear");
    EXPECT_EQ(p.cmdProperties->Words(), "Properties");
    EXPECT_EQ(p.cmdSend->Words(), "Send");
    EXPECT_EQ(p.cmdCancel->Words(), "Cancel");

    // At start, Ground, Blocked and Layers are chosen, only the Layers frame shows and the
    // chosen-tile picture shows tile 0.
    EXPECT_TRUE(p.optGround->isChecked());
    EXPECT_TRUE(p.optBlocked->isChecked());
    EXPECT_TRUE(p.optLayers->isChecked());
    EXPECT_TRUE(p.fraLayers->isVisible());
    EXPECT_FALSE(p.fraAttribs->isVisible());
    // The scroll bar runs 0..255 one row per step, matching the 255 sheet rows.
    EXPECT_EQ(p.scrlPicture->minimum(), 0);
    EXPECT_EQ(p.scrlPicture->maximum(), 255);
    EXPECT_EQ(p.scrlPicture->singleStep(), 1);
    EXPECT_EQ(p.picSelect->pixmap().toImage().pixel(16, 16), test::TileColour(0));
}

TEST_F(MapPanel, TheOptionsSwitchTheFramesAndKeepTheirChoicesBetweenOpenings)
{
    MapEditorPanel& p = Panel();
    ClickAt(p.optFringe);
    ClickAt(p.optAttribs);
    EXPECT_FALSE(p.fraLayers->isVisible());
    EXPECT_TRUE(p.fraAttribs->isVisible());
    ClickAt(p.optNpcAvoid);
    EXPECT_EQ(editor.MapChoices.Mode, EditorMode::Attributes);
    EXPECT_EQ(editor.MapChoices.Layer, EditorLayer::Fringe);
    EXPECT_EQ(editor.MapChoices.Attribute, TileNpcAvoid);
    // Scrolling 12 rows must survive the cancel and the reopening below.
    p.scrlPicture->setValue(12);

    ClickAt(p.cmdCancel);
    EXPECT_FALSE(GameWindow().picMapEditor->isVisible());
    // Reopening restores the mode, the chosen layer and attribute, and the scroll.
    test::Feed({"editmap"});
    EXPECT_TRUE(p.optAttribs->isChecked());
    EXPECT_TRUE(p.fraAttribs->isVisible());
    EXPECT_TRUE(p.optNpcAvoid->isChecked());
    EXPECT_TRUE(p.optFringe->isChecked());
    EXPECT_EQ(p.scrlPicture->value(), 12);
    // The scroll is shown by moving the sheet up 32 pixels per row: 12 rows give -384.
    EXPECT_EQ(p.picBackSelect->y(), -12 * 32);

    ClickAt(p.optLayers);
    EXPECT_TRUE(p.fraLayers->isVisible());
    EXPECT_FALSE(p.fraAttribs->isVisible());
}

TEST_F(MapPanel, TheSheetChoosesAbsoluteRowsAndShowsTheChosenTile)
{
    MapEditorPanel& p = Panel();
    // Pixel (98, 94) is column 3, row 2, which is tile 2*7+3 = 17.
    ClickAt(p.picBackSelect, {3 * 32 + 2, 2 * 32 + 30});
    EXPECT_EQ(editor.MapChoices.EditorTileX, 3);
    EXPECT_EQ(editor.MapChoices.EditorTileY, 2);
    EXPECT_EQ(p.picSelect->pixmap().toImage().pixel(0, 31), test::TileColour(17));
    EXPECT_EQ(p.lblTile->text(), "Tile 17");

    // Scrolled ten rows down, the row under the palette's top is row 10 of the sheet.
    p.scrlPicture->setValue(10);
    // A scroll of 10 moves the sheet up by 320 pixels.
    EXPECT_EQ(p.picBackSelect->pos(), QPoint(0, -320));
    const QPoint inPalette(5 * 32 + 4, 1 * 32 + 4);
    // A point in palette row 1 maps onto sheet row 11 once the sheet is scrolled by 10 rows. The
    // chosen tile is then 11*7+5 = 82.
    ClickAt(p.picBackSelect, p.picBackSelect->mapFrom(p.picBack, inPalette));
    EXPECT_EQ(editor.MapChoices.EditorTileY, 11);
    EXPECT_EQ(p.picSelect->pixmap().toImage().pixel(16, 16), test::TileColour(11 * 7 + 5));

    // A drag that leaves the sheet keeps the last tile it was on; the right button chooses nothing.
    using test::SendMouse;
    // The press chooses column 1, row 10, and the move to column 2 changes the choice to (2, 10).
    SendMouse(p.picBackSelect, QEvent::MouseButtonPress, {32 + 4, 320 + 4}, Qt::LeftButton, Qt::LeftButton);
    SendMouse(p.picBackSelect, QEvent::MouseMove, {2 * 32 + 4, 320 + 4}, Qt::NoButton, Qt::LeftButton);
    // These moves fall past the width, above the sheet and below the rows it holds, so each is
    // ignored and (2, 10) stays.
    SendMouse(p.picBackSelect, QEvent::MouseMove, {300, 320 + 4}, Qt::NoButton, Qt::LeftButton);
    SendMouse(p.picBackSelect, QEvent::MouseMove, {40, -50}, Qt::NoButton, Qt::LeftButton);
    SendMouse(p.picBackSelect, QEvent::MouseMove, {40, 20 * 32 + 3}, Qt::NoButton, Qt::LeftButton);  // below the picture
    SendMouse(p.picBackSelect, QEvent::MouseButtonRelease, {40, 20 * 32 + 3}, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(editor.MapChoices.EditorTileX, 2);
    EXPECT_EQ(editor.MapChoices.EditorTileY, 10);
    // A right click leaves the chosen column and picture unchanged.
    QTest::mouseClick(p.picBackSelect, Qt::RightButton, Qt::NoModifier, {4, 4});
    EXPECT_EQ(editor.MapChoices.EditorTileX, 2);
    EXPECT_EQ(p.picSelect->pixmap().toImage().pixel(16, 16), test::TileColour(10 * 7 + 2));
}

TEST_F(MapPanel, ClicksAndDragsOnTheGameViewPaintAndStillSearch)
{
    MapEditorPanel& p = Panel();
    // Pixel (96, 64) chooses tile 17 for the mask layer.
    ClickAt(p.picBackSelect, {3 * 32, 2 * 32});
    ClickAt(p.optMask);
    QWidget* screen = GameWindow().picScreen;
    ClickAt(screen, {Px(5), Px(7)});
    EXPECT_EQ(TileAt(5, 7).Mask, 17);
    // A press on the view also sends "search" for the pressed tile.
    EXPECT_EQ(link.Sent(), std::vector<std::string>{"search|5|7"});

    using test::SendMouse;
    // A right-button drag from (0, 0) through (5, 0) to (5, 7) is one erasing stroke. With the
    // painting click, the history holds two steps.
    SendMouse(screen, QEvent::MouseButtonPress, {Px(0), Px(0)}, Qt::RightButton, Qt::RightButton);
    SendMouse(screen, QEvent::MouseMove, {Px(5), Px(0)}, Qt::NoButton, Qt::RightButton);
    SendMouse(screen, QEvent::MouseMove, {Px(5), Px(7)}, Qt::NoButton, Qt::RightButton);
    SendMouse(screen, QEvent::MouseButtonRelease, {Px(5), Px(7)}, Qt::RightButton, Qt::NoButton);
    EXPECT_EQ(TileAt(5, 7).Mask, 0);
    EXPECT_EQ(MapEditorHistory().count(), 2);
    // Undo is enabled as soon as a step exists. Redo stays disabled until something is undone.
    EXPECT_TRUE(p.cmdUndo->isEnabled());
    EXPECT_FALSE(p.cmdRedo->isEnabled());

    // Shift with the left button fills the whole empty mask layer.
    SendMouse(screen, QEvent::MouseButtonPress, {Px(9), Px(9)}, Qt::LeftButton, Qt::LeftButton, Qt::ShiftModifier);
    for (const TileRec& t : scene.CurrentMap.Tile) EXPECT_EQ(t.Mask, 17);
}

TEST_F(MapPanel, TheClearButtonsAskAndClearOnYes)
{
    MapEditorPanel& p = Panel();
    scene.CurrentMap = test::SampleMap(3);
    ClickAt(p.optAnim);
    {
        // The answerer replies "No" to each message box and records its title and text.
        test::MessageBoxAnswerer no("No");
        ClickAt(p.cmdClear);
        ASSERT_EQ(no.boxes.size(), 1u);
        EXPECT_EQ(no.boxes[0].title, "Orvane Online");
        EXPECT_EQ(no.boxes[0].text, "Are you sure you wish to clear the animation layer?");
    }
    EXPECT_EQ(scene.CurrentMap, test::SampleMap(3));
    {
        test::MessageBoxAnswerer yes("Yes");
        ClickAt(p.cmdClear);
        ASSERT_EQ(yes.boxes.size(), 1u);
    }
    // After the yes answer, every tile's animation layer is 0.
    for (const TileRec& t : scene.CurrentMap.Tile) EXPECT_EQ(t.Anim, 0);

    ClickAt(p.optAttribs);
    {
        test::MessageBoxAnswerer yes("Yes");
        ClickAt(p.cmdClear2);
        ASSERT_EQ(yes.boxes.size(), 1u);
        EXPECT_EQ(yes.boxes[0].text, "Are you sure you wish to clear the attributes on this map?");
    }
    // Clearing the attributes resets the type but keeps the tile's data.
    EXPECT_EQ(TileAt(3, 0).Type, TileNone);
    EXPECT_EQ(TileAt(3, 0).Data1, test::SampleMap(3).TileAt(3, 0)->Data1);
}

TEST_F(MapPanel, UndoAndRedoByKeysAndButtons)
{
    MapEditorPanel& p = Panel();
    // The window is activated first so that the key presses on the view reach it.
    GameWindow().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&GameWindow()));
    ClickAt(p.picBackSelect, {32, 0});
    QWidget* screen = GameWindow().picScreen;
    ClickAt(screen, {Px(1), Px(1)});
    ClickAt(screen, {Px(2), Px(1)});
    // Ctrl+Z undoes the later click on (2, 1) only.
    QTest::keyClick(screen, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(TileAt(2, 1).Ground, 0);
    EXPECT_EQ(TileAt(1, 1).Ground, 1);
    ClickAt(p.cmdUndo);
    EXPECT_EQ(TileAt(1, 1).Ground, 0);
    // With both steps undone, the Undo button is disabled.
    EXPECT_FALSE(p.cmdUndo->isEnabled());
    // Ctrl+Y and Ctrl+Shift+Z both redo, one step each, and Redo is disabled when none are left.
    QTest::keyClick(screen, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(TileAt(1, 1).Ground, 1);
    QTest::keyClick(screen, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(TileAt(2, 1).Ground, 1);
    EXPECT_FALSE(p.cmdRedo->isEnabled());
    ClickAt(p.cmdUndo);
    // An undo followed by a redo leaves the last step applied.
    ClickAt(p.cmdRedo);
    EXPECT_EQ(TileAt(2, 1).Ground, 1);
    // The chat line does not take the keys.
    EXPECT_EQ(input.ChatInput, "");

    // Send ends the history: once closed, the keys change nothing.
    ClickAt(p.cmdSend);
    const MapRec sent = scene.CurrentMap;
    QTest::keyClick(screen, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(scene.CurrentMap, sent);
    EXPECT_FALSE(MapEditorHistory().canUndo());
}

TEST_F(MapPanel, SendSendsTheEditedMapAndPutsTheBackupBack)
{
    MapEditorPanel& p = Panel();
    // Pixel (192, 32) is column 6, row 1, which is tile 13. It is painted as ground on the last
    // tile, (15, 11).
    ClickAt(p.picBackSelect, {6 * 32, 32});
    ClickAt(GameWindow().picScreen, {Px(15), Px(11)});
    link.Clear();
    ClickAt(p.cmdSend);
    const std::vector<std::string> sent = link.Sent();
    ASSERT_EQ(sent.size(), 1u);
    // The map's name is "Meadow" and its revision is 42.
    EXPECT_EQ(sent[0].substr(0, 30), "MAPDATA|7|Meadow|42|0|0|0|0|0|");
    // The last tile, then the five NPC slots.
    EXPECT_EQ(sent[0].substr(sent[0].size() - 27), "|13|0|0|0|0|0|0|0|0|0|0|0|0");
    EXPECT_FALSE(GameWindow().picMapEditor->isVisible());
    EXPECT_FALSE(editor.InEditor);
    EXPECT_EQ(scene.CurrentMap, test::PlainMap());
}

TEST_F(MapPanel, TheGameViewTellsTheTileUnderThePointer)
{
    TileAt(4, 2) = {7, 0, 0, 0, TileBlocked, 0, 0, 0};
    QWidget* screen = GameWindow().picScreen;
    // Mouse tracking is on while the editor is open, so a move with no button gives the tooltip.
    EXPECT_TRUE(screen->hasMouseTracking());
    test::SendMouse(screen, QEvent::MouseMove, {Px(4), Px(2)}, Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(QToolTip::text(), "Tile 4, 2\nGround 7, Mask 0, Animation 0, Fringe 0\nBlocked");
    ClickAt(Panel().cmdCancel);
    // Cancel turns tracking off, and the tooltip is hidden within two seconds.
    EXPECT_FALSE(screen->hasMouseTracking());
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000));
}

}  // namespace
}  // namespace orv
