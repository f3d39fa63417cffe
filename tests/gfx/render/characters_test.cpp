// Players and NPCs: frames by direction and offset, the 4-pixel lift, attacks and their end.
#include <gtest/gtest.h>

#include "core/players.h"
#include "game/movement.h"
#include "gfx/render/render_fixture.h"
#include "gfx/renderer.h"

namespace orv {
namespace {

using test::SpriteColour;

class Characters : public ::testing::Test {
protected:
    Characters()
    {
        SetPlayerName(2, "Walker");
        session.Players[2].Map = 1;
        session.Players[2].Sprite = 0;
    }
    PlayerRec& walker = session.Players[2];
    test::RenderState state;
    Sheets sheets = test::TinySheets();
};

TEST_F(Characters, WalkingFrameAndPlaceByDirectionAndOffset)
{
    struct Case {
        int dir, xOffset, yOffset;
        int frame;
    };
    const Case cases[] = {
        {DirUp, 0, 0, 1},     {DirDown, 0, 0, 0},    {DirLeft, 0, 0, 1},    {DirRight, 0, 0, 0},
        {DirUp, 0, 15, 1},    {DirUp, 0, 16, 0},     {DirUp, 0, 32, 0},     {DirDown, 0, -17, 1},
        {DirDown, 0, -16, 0}, {DirDown, 0, -32, 1},  {DirLeft, 15, 0, 1},   {DirLeft, 16, 0, 0},
        {DirRight, -17, 0, 1}, {DirRight, -16, 0, 0}, {DirRight, -32, 0, 1},
    };
    for (const Case& c : cases) {
        walker.X = 5;
        walker.Y = 5;
        walker.Dir = static_cast<Byte>(c.dir);
        walker.XOffset = static_cast<Integer>(c.xOffset);
        walker.YOffset = static_cast<Integer>(c.yOffset);
        const QImage frame = test::Compose(sheets);
        const QRect expected(160 + c.xOffset, 160 + c.yOffset - 4, 32, 32);
        EXPECT_EQ(test::Find(frame, SpriteColour(0, c.dir, c.frame)), expected)
            << "dir " << c.dir << " offsets " << c.xOffset << "," << c.yOffset;
        // The black corner of the frame is keyed: the ground shows there.
        EXPECT_EQ(test::At(frame, expected.x(), expected.y()), test::TileColour(0) & 0xffffffu);
    }
}

TEST_F(Characters, SpritesStandFourPixelsHighButNeverAboveTheView)
{
    struct Case {
        int y, yOffset;
        int top;
    };
    for (const Case& c : {Case{1, 0, 28}, Case{0, 0, 0}, Case{0, 3, 0}, Case{0, 4, 0}, Case{0, 5, 1}, Case{11, 0, 348}}) {
        walker.X = 0;
        walker.Y = static_cast<Byte>(c.y);
        walker.YOffset = static_cast<Integer>(c.yOffset);
        walker.Dir = DirDown;
        const QImage frame = test::Compose(sheets);
        EXPECT_EQ(test::Find(frame, SpriteColour(0, DirDown, 0)), QRect(0, c.top, 32, 32)) << c.y << "," << c.yOffset;
    }
}

TEST_F(Characters, SpritesReachingPastTheEdgeAreCut)
{
    walker.X = 15;
    walker.Y = 5;
    walker.Dir = DirDown;
    walker.XOffset = 20;
    const QImage frame = test::Compose(sheets);
    EXPECT_EQ(test::Find(frame, SpriteColour(0, DirDown, 0)), QRect(500, 156, 12, 32));
}

TEST_F(Characters, AttackFrameForHalfASecondRetiredAfterOnePass)
{
    struct Case {
        int age;
        int frame;
        bool stillAttacking;
    };
    const Case cases[] = {{0, 2, true}, {499, 2, true}, {500, 0, true}, {700, 0, true}, {1000, 0, true}, {1001, 0, false}};
    // The same half second where the tick count passes its largest signed value and where it
    // wraps to 0 on the way.
    for (const std::int32_t start : {50000, INT32_MAX - 600, -600}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "start " << start << " age " << c.age);
            const auto now = static_cast<std::int32_t>(static_cast<std::uint32_t>(start) + static_cast<std::uint32_t>(c.age));
            walker.X = 5;
            walker.Y = 5;
            walker.Dir = DirUp;  // standing up would be the walking frame without the attack
            walker.YOffset = 0;
            walker.Attacking = 1;
            walker.AttackTimer = start;
            session.Npcs[3].Sprite = 1;
            scene.MapNpcs[1] = MapNpcRec{3, 8, 8, DirUp, 0, 0, 0, 1, start};

            const QImage frame = test::Compose(sheets, now);
            RetireAttacks(now);
            EXPECT_EQ(test::Find(frame, SpriteColour(0, DirUp, c.frame)), QRect(160, 156, 32, 32)) << c.age;
            EXPECT_EQ(test::Find(frame, SpriteColour(1, DirUp, c.frame)), QRect(256, 252, 32, 32)) << c.age;
            EXPECT_EQ(walker.Attacking != 0, c.stillAttacking) << c.age;
            EXPECT_EQ(walker.AttackTimer, c.stillAttacking ? start : 0) << c.age;
            EXPECT_EQ(scene.MapNpcs[1].Attacking != 0, c.stillAttacking) << c.age;
            EXPECT_EQ(scene.MapNpcs[1].AttackTimer, c.stillAttacking ? start : 0) << c.age;
        }
    }
}

TEST_F(Characters, OnlyCharactersOnTheMapEndTheirAttack)
{
    walker.Attacking = 1;
    walker.AttackTimer = 1000;
    walker.Map = 2;  // elsewhere
    scene.MapNpcs[1] = MapNpcRec{0, 8, 8, DirUp, 0, 0, 0, 1, 1000};  // an empty slot
    test::Compose(sheets, 5000);
    RetireAttacks(5000);
    EXPECT_EQ(walker.Attacking, 1);
    EXPECT_EQ(scene.MapNpcs[1].Attacking, 1);
}

TEST_F(Characters, AttackTimesNearTheEndOfTheClockDoNotOverflow)
{
    walker.Attacking = 1;
    walker.AttackTimer = INT32_MAX - 100;
    walker.X = 5;
    walker.Y = 5;
    walker.Dir = DirDown;
    const QImage frame = test::Compose(sheets, INT32_MAX - 50);
    EXPECT_EQ(test::Find(frame, SpriteColour(0, DirDown, 2)), QRect(160, 156, 32, 32));
    EXPECT_EQ(walker.Attacking, 1);
}

TEST_F(Characters, OnlyPlayingPlayersOnTheLocalMapAreDrawn)
{
    walker.X = 5;
    walker.Y = 5;
    walker.Dir = DirDown;
    walker.Map = 2;
    EXPECT_TRUE(test::Find(test::Compose(sheets), SpriteColour(0, DirDown, 0)).isEmpty());
    walker.Map = 1;
    walker.Name = "   ";
    EXPECT_TRUE(test::Find(test::Compose(sheets), SpriteColour(0, DirDown, 0)).isEmpty());
    walker.Name = " x ";
    EXPECT_FALSE(test::Find(test::Compose(sheets), SpriteColour(0, DirDown, 0)).isEmpty());
    // The local player counts among them, at its own place in the index order.
    EXPECT_EQ(test::Find(test::Compose(sheets), SpriteColour(1, DirUp, 1)), QRect(320, 316, 32, 32));
}

}  // namespace
}  // namespace orv
