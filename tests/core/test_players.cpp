// Player slots, their clamping and bounds, and the door table.
#include <gtest/gtest.h>

#include "core/players.h"
#include "core/state.h"

using namespace orv;

class PlayersTest : public ::testing::Test {
protected:
    // Players and the door table live in global state, so each test starts from ResetAllState to
    // avoid seeing another test's changes.
    void SetUp() override { ResetAllState(); }
};

TEST_F(PlayersTest, NamesArePaddedCutAndReadBackTrimmed)
{
    SetPlayerName(1, "Ann");
    EXPECT_EQ(GetPlayerName(1), "Ann");
    // The stored name is padded with spaces to 20 characters ("Ann" plus 17 spaces), and
    // GetPlayerName trims it back.
    EXPECT_EQ(session.Players[1].Name.Raw(), std::string("Ann") + std::string(17, ' '));
    EXPECT_TRUE(IsPlaying(1));

    SetPlayerName(2, "ABCDEFGHIJKLMNOPQRSTUVWXY");  // 25 characters
    // 25 characters are cut to the first 20.
    EXPECT_EQ(GetPlayerName(2), "ABCDEFGHIJKLMNOPQRST");

    SetPlayerName(3, "   ");
    // A name of only spaces trims to nothing, so the slot does not count as playing.
    EXPECT_FALSE(IsPlaying(3));
}

TEST_F(PlayersTest, VitalsClampDownToTheMaximumOnly)
{
    struct Case {
        long long max, value, expected;
    };
    // Only a value above the maximum is lowered. 150 against 100 gives 100 and 5 against 0 gives
    // 0, while 40 and even -5 are stored as given.
    for (const Case c : {Case{100, 150, 100}, Case{0, 5, 0}, Case{100, 40, 40}, Case{100, -5, -5}}) {
        ResetAllState();
        session.Players[4].MaxHP = static_cast<Long>(c.max);
        session.Players[4].MaxMP = static_cast<Long>(c.max);
        session.Players[4].MaxSP = static_cast<Long>(c.max);
        SetPlayerHP(4, c.value);
        SetPlayerMP(4, c.value);
        SetPlayerSP(4, c.value);
        EXPECT_EQ(GetPlayerHP(4), c.expected) << c.max << " " << c.value;
        EXPECT_EQ(GetPlayerMP(4), c.expected);
        EXPECT_EQ(GetPlayerSP(4), c.expected);
    }
}

TEST_F(PlayersTest, OutOfRangeIndicesAndValuesChangeNothing)
{
    // A copy of the whole session, used to show that the setters below leave every player
    // unchanged.
    const Session before = session;
    // Players run from 1 to 70 and inventory slots from 1 to 50. Index 0, 71 or -1 and slot 0 or
    // 51 are ignored, and reading slot 51 gives 0.
    SetPlayerName(0, "Nobody");
    SetPlayerName(71, "Nobody");
    SetPlayerSprite(-1, 3);
    SetPlayerInvItemNum(1, 0, 5);
    SetPlayerInvItemNum(1, 51, 5);
    EXPECT_EQ(GetPlayerName(71), "");
    EXPECT_EQ(GetPlayerInvItemNum(1, 51), 0);
    EXPECT_TRUE(session.Players == before.Players);

    SetPlayerSTR(1, 200);
    // A value too wide for its field is dropped, not wrapped. 300 would wrap to 44 in a byte, yet
    // STR stays 200.
    SetPlayerSTR(1, 300);  // does not fit a byte: kept
    EXPECT_EQ(session.Players[1].STR, 200);
    SetPlayerMap(1, 70000);  // does not fit 16 bits
    EXPECT_EQ(GetPlayerMap(1), 0);
    SetPlayerInvItemValue(1, 50, 4'000'000'000LL);
    EXPECT_EQ(GetPlayerInvItemValue(1, 50), 0);
}

TEST_F(PlayersTest, ClearPlayerEmptiesEveryField)
{
    PlayerRec& p = session.Players[70];
    SetPlayerName(70, "Bob");
    p.Sprite = 3;
    p.Access = 4;
    p.Inv[50] = {7, 100, 3};
    p.Spell[20] = 9;
    p.X = 15;
    p.AttackTimer = 1234;
    p.CastedSpell = 1;
    // ClearPlayer must return the record to a default-constructed PlayerRec, including timers,
    // spells and inventory, not just the name.
    ClearPlayer(70);
    EXPECT_FALSE(IsPlaying(70));
    EXPECT_TRUE(p == PlayerRec{});
}

TEST_F(PlayersTest, ClearTempTileResetsEveryDoorCorner)
{
    // The temp tile table accepts x from 0 to 15, so (16, 0) gives nullptr. The test sets (15, 11)
    // as the far corner and checks that ClearTempTile resets it as well as (0, 0).
    scene.TempTileAt(0, 0)->DoorOpen = 1;
    scene.TempTileAt(15, 11)->DoorOpen = 255;
    EXPECT_EQ(scene.TempTileAt(16, 0), nullptr);
    ClearTempTile();
    EXPECT_EQ(scene.TempTileAt(0, 0)->DoorOpen, 0);
    EXPECT_EQ(scene.TempTileAt(15, 11)->DoorOpen, 0);
}
