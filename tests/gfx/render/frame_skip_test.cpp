// A frame whose state did not change is not composed again; any change, or an attack in view,
// composes it, and the pixels are always those a fresh composition gives.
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

    QTemporaryDir dir;
    SurfaceSet surfaces;
};

TEST_F(FrameSkip, OnlyAChangeComposesAgain)
{
    EXPECT_TRUE(surfaces.Compose(1000));
    EXPECT_FALSE(surfaces.Compose(1050));
    EXPECT_FALSE(surfaces.Compose(9000));

    const std::pair<const char*, std::function<void()>> changes[] = {
        {"a step", [] { session.Players[1].XOffset = 28; }},
        {"another player", [] { session.Players[2].Name = "You", session.Players[2].Map = 1; }},
        {"a tile", [] { scene.CurrentMap.TileAt(3, 3)->Ground = 5; }},
        {"a door", [] { scene.TempTileAt(2, 2)->DoorOpen = 1; }},
        {"an item", [] { scene.MapItems[1] = MapItemRec{1, 1, 0, 6, 6}; }},
        {"an item's picture", [] { session.Items[1].Pic = 1; }},
        {"an NPC", [] { scene.MapNpcs[2] = MapNpcRec{3, 8, 8, DirUp, 0, 0, 0, 0, 0}; }},
        {"the typed line", [] { input.ChatInput = "hi"; }},
        {"the animation", [] { loop.MapAnim = 1; }},
        {"the editor", [] { editor.InEditor = true; }},
        {"the map's name", [] { scene.CurrentMap.Name = "Somewhere"; }},
    };
    std::int32_t now = 2000;
    for (const auto& [what, change] : changes) {
        change();
        now += 50;
        EXPECT_TRUE(surfaces.Compose(now)) << what;
        EXPECT_EQ(surfaces.BackBuffer(), Fresh(now)) << what;
        EXPECT_FALSE(surfaces.Compose(now + 50)) << what;
    }
}

TEST_F(FrameSkip, AnAttackInViewComposesEveryPass)
{
    session.Players[1].Attacking = 1;
    session.Players[1].AttackTimer = 1000;
    EXPECT_TRUE(surfaces.Compose(1100));
    // The attack frame turns back into the standing frame after 500 ms with no change of state.
    EXPECT_TRUE(surfaces.Compose(1600));
    EXPECT_EQ(surfaces.BackBuffer(), Fresh(1600));
    session.Players[1].Attacking = 0;
    EXPECT_TRUE(surfaces.Compose(1650));
    EXPECT_FALSE(surfaces.Compose(1700));
}

TEST_F(FrameSkip, ARestoredSetComposesAgain)
{
    EXPECT_TRUE(surfaces.Compose(1000));
    surfaces.Create(dir.path().toStdString());
    EXPECT_TRUE(surfaces.Compose(1050));
}

}  // namespace
}  // namespace orv
