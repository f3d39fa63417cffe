// A frame whose state did not change is not composed again; any change, or an attack in view,
// composes it, a flip of the animation only the animated tiles, and the pixels are always
// those a fresh composition gives.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <functional>
#include <string>

#include "core/state.h"
#include "gfx/render/render_fixture.h"
#include "gfx/renderer.h"
#include "gfx/surface_set.h"

namespace orv {
namespace {

class FrameSkip : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetAllState();
        const Sheets s = test::TinySheets();
        ASSERT_TRUE(s.tiles.Image().save(dir.filePath("tiles.bmp"), "BMP"));
        ASSERT_TRUE(s.sprites.Image().save(dir.filePath("sprites.bmp"), "BMP"));
        ASSERT_TRUE(s.items.Image().save(dir.filePath("items.bmp"), "BMP"));
        session.LocalIndex = 1;
        session.Players[1].Name = "Me";
        session.Players[1].Map = 1;
        session.Players[1].X = 4;
        session.Players[1].Y = 4;
        surfaces.Create(dir.path().toStdString());
    }
    void TearDown() override { ResetAllState(); }

    // The frame composed from scratch from the same state, for comparison.
    QImage Fresh(std::int32_t now)
    {
        QImage image;
        ComposeFrame(image, surfaces.Pictures(), now);
        return image;
    }

    // Composes at now; true when any pixel may have changed.
    bool Composed(std::int32_t now) { return !surfaces.Compose(now).isEmpty(); }

    QTemporaryDir dir;
    SurfaceSet surfaces;
};

TEST_F(FrameSkip, OnlyAChangeComposesAgain)
{
    EXPECT_TRUE(Composed(1000));
    EXPECT_FALSE(Composed(1050));
    EXPECT_FALSE(Composed(9000));

    const std::pair<const char*, std::function<void()>> changes[] = {
        {"a step", [] { session.Players[1].XOffset = 28; }},
        {"another player", [] { session.Players[2].Name = "You", session.Players[2].Map = 1; }},
        {"a tile", [] { scene.CurrentMap.TileAt(3, 3)->Ground = 5; }},
        {"a door", [] { scene.TempTileAt(2, 2)->DoorOpen = 1; }},
        {"an item", [] { scene.MapItems[1] = MapItemRec{1, 1, 0, 6, 6}; }},
        {"an item's picture", [] { session.Items[1].Pic = 1; }},
        {"an NPC", [] { scene.MapNpcs[2] = MapNpcRec{3, 8, 8, DirUp, 0, 0, 0, 0, 0}; }},
        {"the typed line", [] { input.ChatInput = "hi"; }},
        {"an animated tile", [] { scene.CurrentMap.TileAt(6, 2)->Anim = 2; }},
        {"the animation", [] { loop.MapAnim = 1; }},
        {"the editor", [] { editor.InEditor = true; }},
        {"the map's name", [] { scene.CurrentMap.Name = "Somewhere"; }},
    };
    std::int32_t now = 2000;
    for (const auto& [what, change] : changes) {
        change();
        now += 50;
        EXPECT_TRUE(Composed(now)) << what;
        EXPECT_EQ(surfaces.BackBuffer(), Fresh(now)) << what;
        EXPECT_FALSE(Composed(now + 50)) << what;
    }
}

TEST_F(FrameSkip, TheAnimationComposesOnlyTheAnimatedTilesWithWhatIsOnThem)
{
    // Nothing animated: a flip changes no pixel.
    EXPECT_TRUE(Composed(1000));
    loop.MapAnim = 1;
    EXPECT_FALSE(Composed(1050));
    EXPECT_EQ(surfaces.BackBuffer(), Fresh(1050));

    // Two animated tiles far apart, a player standing half on one with its name over the
    // tile above, an item and a fringe on the other.
    scene.CurrentMap.Name = "The Pond";
    scene.CurrentMap.TileAt(4, 3)->Anim = 2;
    scene.CurrentMap.TileAt(9, 1)->Anim = 3;
    scene.CurrentMap.TileAt(9, 1)->Fringe = 1;
    scene.MapItems[1] = MapItemRec{1, 1, 0, 9, 1};
    session.Items[1].Pic = 1;
    session.Players[1].Y = 3;
    session.Players[1].XOffset = 12;
    // Another across the area's left edge, with its name.
    session.Players[2].Name = "Wanderer";
    session.Players[2].Map = 1;
    session.Players[2].X = 3;
    session.Players[2].Y = 2;
    session.Players[2].XOffset = 20;
    loop.MapAnim = 0;
    EXPECT_TRUE(Composed(1100));
    for (const std::int32_t now : {1150, 1200, 1250}) {
        const QImage before = surfaces.BackBuffer().copy();
        loop.MapAnim = loop.MapAnim == 0 ? 1 : 0;
        EXPECT_EQ(surfaces.Compose(now), QRect(4 * 32, 1 * 32, 6 * 32, 3 * 32)) << now;
        EXPECT_NE(surfaces.BackBuffer(), before) << now;
        EXPECT_EQ(surfaces.BackBuffer(), Fresh(now)) << now;
    }
    EXPECT_EQ(AnimatedArea(MapRec{}), QRect());
}

TEST_F(FrameSkip, AnAttackInViewComposesEveryPass)
{
    session.Players[1].Attacking = 1;
    session.Players[1].AttackTimer = 1000;
    EXPECT_TRUE(Composed(1100));
    // The attack frame turns back into the standing frame after 500 ms with no change of state.
    EXPECT_TRUE(Composed(1600));
    EXPECT_EQ(surfaces.BackBuffer(), Fresh(1600));
    session.Players[1].Attacking = 0;
    EXPECT_TRUE(Composed(1650));
    EXPECT_FALSE(Composed(1700));
}

TEST_F(FrameSkip, ARestoredSetComposesAgain)
{
    EXPECT_TRUE(Composed(1000));
    surfaces.Create(dir.path().toStdString());
    EXPECT_TRUE(Composed(1050));
}

}  // namespace
}  // namespace orv
