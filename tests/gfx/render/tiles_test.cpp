// Frame composition: the four tile layers, doors, the animation phase, and the stacking order.
#include <gtest/gtest.h>

#include "core/players.h"
#include "gfx/render/render_fixture.h"
#include "gfx/renderer.h"

namespace orv {
namespace {

using test::At;
using test::TileColour;

// The colour these tests expect where no layer drew a pixel, with the alpha stripped for comparing
// with At.
constexpr QRgb Magenta = qRgb(255, 0, 255) & 0xffffffu;

// TileColour without its alpha, for comparing with At.
QRgb T(int n) { return TileColour(n) & 0xffffffu; }

class Tiles : public ::testing::Test {
protected:
    test::RenderState state;
    Sheets sheets = test::TinySheets();
};

// With the local player cleared, a default map must compose to ground tile 0 over the whole 512 by
// 384 frame.
TEST_F(Tiles, AnEmptyMapIsTileZeroEverywhere)
{
    ClearPlayer(1);
    const QImage frame = test::Compose(sheets);
    QImage expected(512, 384, QImage::Format_RGB32);
    expected.fill(TileColour(0));
    EXPECT_EQ(frame, expected);
}

// The cases pin these rules. An open door hides the mask, and animation phase 1 swaps a non-zero
// anim layer in for the mask. Fringe is keyed last, and ground 5 is drawn black rather than keyed.
// Layers that are negative or beyond the sheet (mask 99, ground 14) are skipped.
TEST_F(Tiles, LayersOfOneTile)
{
    // Probes inside tile (2, 2): the tiny tiles are coloured in the left half (2), the top half
    // (3) or the top-left quarter (4), so each probe tells which layers covered it.
    struct Case {
        const char* what;
        int ground, mask, anim, fringe;
        int mapAnim, doorOpen;
        QRgb topLeft, topRight, bottomLeft, bottomRight;
    };
    const Case cases[] = {
        {"ground alone", 1, 0, 0, 0, 0, 0, T(1), T(1), T(1), T(1)},
        {"mask keyed over ground", 1, 2, 0, 0, 0, 0, T(2), T(1), T(2), T(1)},
        {"open door shows the ground", 1, 2, 0, 0, 0, 1, T(1), T(1), T(1), T(1)},
        {"animation phase 1 replaces the mask", 1, 2, 3, 0, 1, 0, T(3), T(3), T(1), T(1)},
        {"animation phase 0 shows the mask", 1, 2, 3, 0, 0, 0, T(2), T(1), T(2), T(1)},
        {"animation without mask, phase 0", 1, 0, 3, 0, 0, 0, T(1), T(1), T(1), T(1)},
        {"phase 1 with mask 0: anim 0 draws the mask", 1, 2, 0, 0, 1, 0, T(2), T(1), T(2), T(1)},
        {"animation shows through an open door", 1, 2, 3, 0, 1, 1, T(3), T(3), T(1), T(1)},
        {"black ground is drawn black", 5, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {"second sheet row", 8, 0, 0, 0, 0, 0, T(8), T(8), T(8), T(8)},
        {"fringe keyed over everything", 1, 2, 0, 4, 0, 0, T(4), T(1), T(2), T(1)},
        {"mask outside the sheet is left out", 1, 99, 0, 0, 0, 0, T(1), T(1), T(1), T(1)},
        {"negative layers are not drawn", 1, -2, -3, -4, 1, 0, T(1), T(1), T(1), T(1)},
        {"ground outside the sheet is left out", 14, 2, 0, 0, 0, 0, T(2), Magenta, T(2), Magenta},
        {"negative ground is left out", -1, 0, 0, 0, 0, 0, Magenta, Magenta, Magenta, Magenta},
    };
    for (const Case& c : cases) {
        // Resets before each case so the tile, door and phase of one case cannot leak into the
        // next.
        ResetAllState();
        TileRec& tile = *scene.CurrentMap.TileAt(2, 2);
        tile = TileRec{static_cast<Integer>(c.ground), static_cast<Integer>(c.mask), static_cast<Integer>(c.anim),
                       static_cast<Integer>(c.fringe), 0, 0, 0, 0};
        loop.MapAnim = static_cast<Byte>(c.mapAnim);
        // The door state is kept on the temporary tile, apart from the map tile.
        scene.TempTileAt(2, 2)->DoorOpen = static_cast<Byte>(c.doorOpen);
        const QImage frame = test::Compose(sheets);
        // Tile (2, 2) starts at pixel (64, 64). The probes sit 4 pixels in from three corners and
        // on its last pixel, (95, 95).
        EXPECT_EQ(At(frame, 64 + 4, 64 + 4), c.topLeft) << c.what;
        EXPECT_EQ(At(frame, 64 + 28, 64 + 4), c.topRight) << c.what;
        EXPECT_EQ(At(frame, 64 + 4, 64 + 28), c.bottomLeft) << c.what;
        EXPECT_EQ(At(frame, 64 + 31, 64 + 31), c.bottomRight) << c.what;
        EXPECT_EQ(At(frame, 64 - 1, 64 + 4), T(0)) << c.what;  // the neighbour is untouched
    }
}

// Ground alternates between 7 and 13 by the parity of x + y. Find returning exactly (480, 352, 32,
// 32) for tile 6 shows the last tile fills the bottom-right corner and no other pixel has its
// colour.
TEST_F(Tiles, TileNumbersMapToSheetPositions)
{
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 16; ++x) scene.CurrentMap.TileAt(x, y)->Ground = static_cast<Integer>((x + y) % 2 ? 13 : 7);
    scene.CurrentMap.TileAt(15, 11)->Ground = 6;
    ClearPlayer(1);
    const QImage frame = test::Compose(sheets);
    EXPECT_EQ(At(frame, 0, 0), T(7));
    EXPECT_EQ(At(frame, 32, 0), T(13));
    EXPECT_EQ(At(frame, 31, 31), T(7));
    EXPECT_EQ(test::Find(frame, TileColour(6)), QRect(480, 352, 32, 32));
}

// The order the cases pin is: item, then NPC, then players in slot order (slot 5 over slot 2),
// then fringe over them all.
TEST_F(Tiles, StackingOrderOfItemsNpcsPlayersAndFringe)
{
    // Everything on tile (3, 3); the probe at (112, 116) lies in the item's lower half, in the
    // NPC and in the player (both drawn 4 pixels higher); (100, 100) is under the fringe.
    for (int i : {2, 5}) {
        SetPlayerName(i, "P" + std::to_string(i));
        session.Players[i].Map = 1;
        session.Players[i].X = 3;
        session.Players[i].Y = 3;
        session.Players[i].Dir = DirDown;
        session.Players[i].Sprite = static_cast<Integer>(i == 2 ? 0 : 1);
    }
    session.Items[4].Pic = 2;
    scene.MapItems[1] = MapItemRec{4, 1, 0, 3, 3};
    session.Npcs[9].Sprite = 0;
    scene.MapNpcs[1] = MapNpcRec{9, 3, 3, DirLeft, 0, 0, 0, 0, 0};
    scene.CurrentMap.TileAt(3, 3)->Fringe = 4;

    QImage frame = test::Compose(sheets);
    // Slot 5 has sprite 1 and slot 2 has sprite 0, so sprite 1 at the probe means the higher slot
    // was drawn last.
    EXPECT_EQ(At(frame, 112, 116), test::SpriteColour(1, DirDown, 0) & 0xffffffu) << "later player on top";
    EXPECT_EQ(At(frame, 100, 100), T(4)) << "fringe over the characters";

    ClearPlayer(5);
    frame = test::Compose(sheets);
    EXPECT_EQ(At(frame, 112, 116), test::SpriteColour(0, DirDown, 0) & 0xffffffu) << "player over NPC";

    session.Players[2].Map = 2;  // not on the local player's map
    frame = test::Compose(sheets);
    EXPECT_EQ(At(frame, 112, 116), test::SpriteColour(0, DirLeft, 1) & 0xffffffu) << "NPC over item";

    // Num 0 empties the NPC slot.
    scene.MapNpcs[1].Num = 0;
    frame = test::Compose(sheets);
    EXPECT_EQ(At(frame, 112, 116), test::ItemColour(2) & 0xffffffu) << "item over ground";
    EXPECT_EQ(At(frame, 112, 100), T(0)) << "the item's black half is keyed";
    // Only the lower half of tile (3, 3) keeps item colour: x 96, y 96 + 16 = 112, 32 by 16
    // pixels.
    EXPECT_EQ(test::Find(frame, test::ItemColour(2)), QRect(96, 112, 32, 16));
}

// An item slot with number 0, item picture 3, an NPC slot with number 0 and NPC sprite 2 must each
// draw nothing, leaving a plain tile-0 frame.
TEST_F(Tiles, EmptySlotsAndPicturesOutsideTheSheetDrawNothing)
{
    session.Items[4].Pic = 2;
    scene.MapItems[1] = MapItemRec{0, 1, 0, 3, 3};  // empty slot
    session.Items[5].Pic = 3;                          // beyond the three item pictures
    scene.MapItems[2] = MapItemRec{5, 1, 0, 4, 4};
    session.Npcs[9].Sprite = 2;                        // beyond the two sprite rows
    scene.MapNpcs[1] = MapNpcRec{9, 5, 5, DirDown, 0, 0, 0, 0, 0};
    scene.MapNpcs[2] = MapNpcRec{0, 6, 6, DirDown, 0, 0, 0, 0, 0};
    ClearPlayer(1);
    QImage expected(512, 384, QImage::Format_RGB32);
    expected.fill(TileColour(0));
    EXPECT_EQ(test::Compose(sheets), expected);
}

}  // namespace
}  // namespace orv
