// World state messages through HandleData: inventory, vitals, players, NPCs, items, weather and time.
#include <gtest/gtest.h>

#include "core/clock.h"
#include "core/players.h"
#include "core/state.h"
#include "game/movement.h"
#include "game/movement/fixture.h"
#include "support/feed.h"
#include "support/recording.h"

namespace orv::test {
namespace {

// Each test starts from a reset world with player 3 as the named local player and the clock
// reading the member now, so a test may move time by assigning now.
class WorldTest : public ::testing::Test {
protected:
    static constexpr int Local = 3;

    void SetUp() override
    {
        ResetAllState();
        SetTickSource([this] { return now; });
        session.LocalIndex = Local;
        SetPlayerName(Local, "Me");
    }
    void TearDown() override { SetTickSource({}); }

    // The local player's record, the one playerinv, vitals, playerstats and playerxy write.
    static PlayerRec& Me() { return session.Players[Local]; }

    RecordingView view;
    RecordingLink link;
    // The tick attack messages store as AttackTimer.
    std::int32_t now = 5000;
};

// Count decimal strings from first upward: Numbers(3, 1) gives "1", "2", "3".
std::vector<std::string> Numbers(int count, int first)
{
    std::vector<std::string> out;
    for (int k = 0; k < count; ++k) out.push_back(std::to_string(first + k));
    return out;
}

// Three numbers fill each slot in turn, slot s getting 3s - 2, 3s - 1 and 3s: slot 1 gets 1, 2, 3
// and slot 50 gets 148, 149, 150. The view is refreshed once.
TEST_F(WorldTest, PlayerInvFillsEverySlotThenRefillsTheList)
{
    std::vector<std::string> message{"playerinv"};
    for (const auto& n : Numbers(150, 1)) message.push_back(n);
    Feed(message);
    EXPECT_EQ(Me().Inv[1], (InvSlotRec{1, 2, 3}));
    EXPECT_EQ(Me().Inv[50], (InvSlotRec{148, 149, 150}));
    EXPECT_EQ(view.calls, std::vector<std::string>{"inventory"});
}

// Thirty numbers fill slots 1 to 10 only (slot 10 gets 28, 29, 30); slots past the data keep what
// they held rather than being cleared.
TEST_F(WorldTest, PlayerInvWithThirtyNumbersFillsTenSlots)
{
    for (auto& slot : Me().Inv) slot = InvSlotRec{9, 99, 999};
    std::vector<std::string> message{"playerinv"};
    for (const auto& n : Numbers(30, 1)) message.push_back(n);
    Feed(message);
    EXPECT_EQ(Me().Inv[10], (InvSlotRec{28, 29, 30}));
    EXPECT_EQ(Me().Inv[11], (InvSlotRec{9, 99, 999}));
    EXPECT_EQ(Me().Inv[50], (InvSlotRec{9, 99, 999}));
    EXPECT_EQ(view.calls, std::vector<std::string>{"inventory"});
}

TEST_F(WorldTest, PlayerInvSkipsOnlyTheValueThatDoesNotFit)
{
    Me().Inv[1] = InvSlotRec{9, 99, 999};
    // In slot 1, 256 and 40000 do not fit their fields and leave 9 and 999 while -7 is stored; in
    // slot 2 "2.5" ends as 2.
    Feed({"playerinv", "256", "-7", "40000", "1", "x", "2.5"});
    EXPECT_EQ(Me().Inv[1], (InvSlotRec{9, -7, 999}));
    EXPECT_EQ(Me().Inv[2], (InvSlotRec{1, 0, 2}));
}

TEST_F(WorldTest, PlayerInvUpdateChangesOneSlot)
{
    const struct {
        std::vector<std::string> message;
        int slot;
        InvSlotRec expected;
    } rows[] = {
        {{"playerinvupdate", "7", "12", "300", "40"}, 7, {12, 300, 40}},
        {{"playerinvupdate", "50", "1"}, 50, {1, 0, 0}},
        {{"playerinvupdate", "0", "12", "300", "40"}, 0, {}},
        {{"playerinvupdate", "51", "12", "300", "40"}, 0, {}},
        {{"playerinvupdate"}, 0, {}},
    };
    for (const auto& r : rows) {
        // The reset also clears LocalIndex, so it is set again as in SetUp.
        ResetAllState();
        session.LocalIndex = Local;
        view.calls.clear();
        Feed(r.message);
        for (int s = 1; s <= MaxInv; ++s)
            EXPECT_EQ(Me().Inv[s], s == r.slot ? r.expected : InvSlotRec{}) << Shown(r.message) << " slot " << s;
        EXPECT_EQ(view.calls, std::vector<std::string>{"inventory"});
    }
}

TEST_F(WorldTest, PlayerWornEqSetsTheFourSlots)
{
    // "x" leaves the helmet slot at 0 while the other three fields are stored.
    Feed({"playerworneq", "1", "2", "x", "50"});
    EXPECT_EQ(Me().ArmorSlot, 1);
    EXPECT_EQ(Me().WeaponSlot, 2);
    EXPECT_EQ(Me().HelmetSlot, 0);
    EXPECT_EQ(Me().ShieldSlot, 50);
    EXPECT_EQ(view.calls, std::vector<std::string>{"inventory"});
}

// A vital message with the record's maximum and current before and after, and the view calls
// expected.
struct VitalCase {
    std::vector<std::string> message;
    long long maxBefore, currentBefore;
    long long maxAfter, currentAfter;
    std::vector<std::string> calls;
};

TEST_F(WorldTest, VitalsClampAndCaptionRoundedDown)
{
    const VitalCase rows[] = {
        {{"playerhp", "120", "200"}, 0, 0, 120, 120, {"hp:100%"}},
        {{"playerhp", "0", "50"}, 10, 10, 0, 0, {}},
        {{"playerhp", "3", "1"}, 0, 0, 3, 1, {"hp:33%"}},
        {{"playerhp", "3", "2"}, 0, 0, 3, 2, {"hp:66%"}},
        {{"playerhp", "120", "37"}, 0, 0, 120, 37, {"hp:30%"}},
        {{"playerhp", "120", "-5"}, 0, 0, 120, -5, {"hp:-5%"}},
        {{"playerhp", "100", "29"}, 0, 0, 100, 29, {"hp:29%"}},
        {{"playerhp", "-4", "-9"}, 0, 0, -4, -9, {}},
        {{"playerhp", "2147483647", "2147483647"}, 0, 0, 2147483647, 2147483647, {"hp:100%"}},
        {{"playerhp", "2147483647", "-2147483648"}, 0, 0, 2147483647, -2147483648LL, {"hp:-101%"}},
        // A missing or unfitting current value leaves it as it was, unclamped.
        {{"playerhp", "50"}, 100, 80, 50, 80, {"hp:160%"}},
        {{"playerhp", "50", "3000000000"}, 100, 80, 50, 80, {"hp:160%"}},
        // A maximum that does not fit is kept; the current value is clamped to it.
        {{"playerhp", "99999999999", "50"}, 10, 5, 10, 10, {"hp:100%"}},
        {{"playerhp"}, 10, 5, 10, 5, {"hp:50%"}},
        {{"playermp", "3", "2"}, 0, 0, 3, 2, {"mp:66%"}},
        {{"playermp", "0", "9"}, 0, 0, 0, 0, {}},
        {{"playersp", "40", "10"}, 0, 0, 40, 10, {"sp:25%"}},
        {{"playersp", "40", "50"}, 0, 0, 40, 40, {"sp:100%"}},
    };
    for (const auto& r : rows) {
        const std::string& name = r.message[0];
        // Pointers to members pick the fields from the message name; any name other than playerhp
        // and playermp counts as playersp.
        Long PlayerRec::*maximum = name == "playerhp" ? &PlayerRec::MaxHP : name == "playermp" ? &PlayerRec::MaxMP : &PlayerRec::MaxSP;
        Long PlayerRec::*current = name == "playerhp" ? &PlayerRec::HP : name == "playermp" ? &PlayerRec::MP : &PlayerRec::SP;
        Me().*maximum = static_cast<Long>(r.maxBefore);
        Me().*current = static_cast<Long>(r.currentBefore);
        view.calls.clear();
        Feed(r.message);
        SCOPED_TRACE(Shown(r.message));
        EXPECT_EQ(Me().*maximum, r.maxAfter);
        EXPECT_EQ(Me().*current, r.currentAfter);
        EXPECT_EQ(view.calls, r.calls);
    }
}

TEST_F(WorldTest, VitalsWithoutALocalPlayerChangeNothing)
{
    // With no local player neither message writes any player record or calls the view.
    session.LocalIndex = 0;
    Feed({"playerhp", "3", "2"});
    Feed({"playerstats", "1", "2", "3", "4"});
    for (int i = 1; i <= MaxPlayers; ++i) EXPECT_EQ(session.Players[i].MaxHP, 0);
    EXPECT_TRUE(view.calls.empty());
}

TEST_F(WorldTest, PlayerStatsSetsTheFourAttributes)
{
    // 256 does not fit DEF and leaves it 0; the stats message makes no view call.
    Feed({"playerstats", "10", "256", "30", "40"});
    EXPECT_EQ(Me().STR, 10);
    EXPECT_EQ(Me().DEF, 0);
    EXPECT_EQ(Me().SPEED, 30);
    EXPECT_EQ(Me().MAGI, 40);
    EXPECT_TRUE(view.calls.empty());
}

TEST_F(WorldTest, PlayerDataSetsIdentityAndPositionAndStops)
{
    PlayerRec& p = session.Players[9];
    p.Moving = MovingRunning;
    p.XOffset = -16;
    input.UpPressed = true;
    // The name is cut to its first 20 characters, "Aldebaran the Twenty"; the player also stops
    // and its offset clears.
    Feed({"playerdata", "9", "Aldebaran the Twenty-Fifth", "12", "40", "3", "11", "2", "4", "1"});
    EXPECT_EQ(p.Name.Raw(), "Aldebaran the Twenty");
    EXPECT_EQ(p.Sprite, 12);
    EXPECT_EQ(p.Map, 40);
    EXPECT_EQ(p.X, 3);
    EXPECT_EQ(p.Y, 11);
    EXPECT_EQ(p.Dir, 2);
    EXPECT_EQ(p.Access, 4);
    EXPECT_EQ(p.PK, 1);
    EXPECT_EQ(p.Moving, 0);
    EXPECT_EQ(p.XOffset, 0);
    // Another player's data leaves the local player's keys alone.
    EXPECT_TRUE(input.UpPressed);

    // A short name is stored padded with spaces to 20; fields the message lacks keep their values,
    // so the sprite stays 12.
    Feed({"playerdata", "9", "Bo"});
    EXPECT_EQ(p.Name.Raw(), "Bo                  ");
    EXPECT_EQ(p.Sprite, 12);
    // An empty name makes player 9 no longer count as playing.
    Feed({"playerdata", "9", ""});
    EXPECT_FALSE(IsPlaying(9));
}

// The local player's data stops a held arrow: the player must press it again.
TEST_F(WorldTest, PlayerDataForTheLocalPlayerReleasesTheArrows)
{
    transfer.GettingMap = false;
    SetPlayerX(Local, 5);
    SetPlayerY(Local, 5);
    CheckInput(1, 38);
    input.ShiftPressed = true;
    // One step moves the local player up from Y 5 to 4 and sends a move.
    MovementSteps();
    EXPECT_EQ(Me().Y, 4);
    // The server puts the player back on (5, 5); after the arrow is released ten more passes move
    // nothing and send nothing, so only the first move is on the link.
    Feed({"playerdata", std::to_string(Local), "Me", "1", "0", "5", "5", "0", "0", "0"});
    EXPECT_FALSE(input.UpPressed);
    EXPECT_TRUE(input.ShiftPressed);
    EXPECT_EQ(Me().Moving, 0);
    EXPECT_EQ(Me().YOffset, 0);
    for (int k = 0; k < 10; ++k) MovementSteps();
    EXPECT_EQ(Me().Y, 5);
    EXPECT_EQ(link.Sent(), std::vector<std::string>{"playermove|0|2"});
}

TEST_F(WorldTest, PlayerMoveStartsAStepDrawnFromTheOldTile)
{
    SetPlayerName(5, "Five");
    // Fields after the index are X, Y, direction and movement kind: direction 2 is left and kind 2
    // running.
    Feed({"playermove", "5", "7", "4", "2", "2"});
    PlayerRec& p = session.Players[5];
    EXPECT_EQ(p.X, 7);
    EXPECT_EQ(p.Y, 4);
    EXPECT_EQ(p.Dir, DirLeft);
    EXPECT_EQ(p.Moving, MovingRunning);
    // Moving left, the player is first drawn 32 pixels to the right, on the old tile.
    EXPECT_EQ(p.XOffset, 32);
    EXPECT_EQ(p.YOffset, 0);
    std::vector<int> offsets;
    for (int k = 0; k < 5; ++k) {
        ProcessMovement(5);
        offsets.push_back(p.XOffset);
    }
    // Running closes 8 pixels per pass: 24, 16, 8, 0, then the step ends and the offset stays 0.
    EXPECT_EQ(offsets, (std::vector<int>{24, 16, 8, 0, 0}));
    EXPECT_EQ(p.Moving, MovingNone);
}

TEST_F(WorldTest, StepMessagesCountMissingFieldsAsZero)
{
    struct Row {
        std::vector<std::string> message;
        int x, y, dir, moving, xOffset, yOffset;
    };
    const Row rows[] = {
        {{"playermove", "5", "9", "9", "1", "1"}, 9, 9, DirDown, 1, 0, -32},
        {{"playermove", "5", "9", "9", "3"}, 9, 9, DirRight, 0, -32, 0},
        // Direction 0 counts: a bare index puts the player at (0, 0), drawn a tile below.
        {{"playermove", "5"}, 0, 0, DirUp, 0, 0, 32},
        // A direction outside 0..3 jumps without an offset.
        {{"playermove", "5", "9", "9", "7", "1"}, 9, 9, 7, 1, 0, 0},
        // A value that does not fit leaves that one field; the rest applies.
        {{"playermove", "5", "300", "9", "256", "1"}, 2, 9, DirLeft, 1, 32, 0},
        {{"playerdir", "5"}, 2, 2, DirUp, 0, 0, 0},
        {{"playerdir", "5", "1"}, 2, 2, DirDown, 0, 0, 0},
    };
    for (const Row& r : rows) {
        PlayerRec& p = session.Players[5];
        // Every row starts from the same walking, offset record, so each expectation shows what
        // the message itself set or cleared.
        p = PlayerRec{};
        p.X = 2;
        p.Y = 2;
        p.Dir = DirLeft;
        p.Moving = MovingWalking;
        p.XOffset = 12;
        p.YOffset = 12;
        Feed(r.message);
        SCOPED_TRACE(Shown(r.message));
        EXPECT_EQ(p.X, r.x);
        EXPECT_EQ(p.Y, r.y);
        EXPECT_EQ(p.Dir, r.dir);
        EXPECT_EQ(p.Moving, r.moving);
        EXPECT_EQ(p.XOffset, r.xOffset);
        EXPECT_EQ(p.YOffset, r.yOffset);
    }
}

TEST_F(WorldTest, PlayerXYPlacesTheLocalPlayerKeepingItsDirection)
{
    Me().Dir = DirRight;
    Me().Moving = MovingWalking;
    Me().XOffset = -12;
    // playerxy stops the player and clears its offset but keeps its direction.
    Feed({"playerxy", "14", "3"});
    EXPECT_EQ(Me().X, 14);
    EXPECT_EQ(Me().Y, 3);
    EXPECT_EQ(Me().Dir, DirRight);
    EXPECT_EQ(Me().Moving, 0);
    EXPECT_EQ(Me().XOffset, 0);
    // A missing Y reads as 0.
    Feed({"playerxy", "6"});
    EXPECT_EQ(Me().X, 6);
    EXPECT_EQ(Me().Y, 0);
}

// An NPC given movement kind 2 stays drawn 32 pixels from its tile until its next message;
// kind 1 walks in at 4 pixels per pass.
TEST_F(WorldTest, NpcMoveWalksOnlyWithKindOne)
{
    scene.CurrentMap.Npc[1] = 3;
    scene.CurrentMap.Npc[2] = 3;
    scene.MapNpcs[1].Num = 3;
    scene.MapNpcs[2].Num = 3;
    // NPC 1 faces right (3) with kind 2; NPC 2 faces down (1) with kind 1 and walks its 32 pixels
    // in within the 8 passes below (32 / 4 = 8).
    Feed({"npcmove", "1", "4", "4", "3", "2"});
    Feed({"npcmove", "2", "6", "6", "1", "1"});
    for (int k = 0; k < 8; ++k) MovementSteps();
    EXPECT_EQ(scene.MapNpcs[1].XOffset, -32);
    EXPECT_EQ(scene.MapNpcs[1].Moving, 2);
    EXPECT_EQ(scene.MapNpcs[2].YOffset, 0);
    EXPECT_EQ(scene.MapNpcs[2].Moving, 0);
    // npcdir stops the NPC and clears its offset as well as turning it.
    Feed({"npcdir", "1", "0"});
    EXPECT_EQ(scene.MapNpcs[1].XOffset, 0);
    EXPECT_EQ(scene.MapNpcs[1].Moving, 0);
    EXPECT_EQ(scene.MapNpcs[1].Dir, DirUp);
    // A bare index puts NPC 2 at (0, 0) facing up, drawn 32 pixels below, and resets its attack
    // fields while keeping its number.
    Feed({"npcmove", "2"});
    EXPECT_EQ(scene.MapNpcs[2], (MapNpcRec{3, 0, 0, DirUp, 0, 32, 0, 0, 0}));
}

TEST_F(WorldTest, AttacksStartTheAttackFrameNow)
{
    Feed({"attack", "70"});
    Feed({"npcattack", "5"});
    EXPECT_EQ(session.Players[70].Attacking, 1);
    // The timer takes the clock value now, 5000.
    EXPECT_EQ(session.Players[70].AttackTimer, now);
    EXPECT_EQ(scene.MapNpcs[5].Attacking, 1);
    EXPECT_EQ(scene.MapNpcs[5].AttackTimer, now);
    Feed({"attack"});
    Feed({"npcattack", "0"});
    // A missing index and index 0 start no attack on player 1.
    EXPECT_EQ(session.Players[1].Attacking, 0);
}

TEST_F(WorldTest, SpawnItemPlacesAndEmpties)
{
    Feed({"spawnitem", "20", "4", "100", "7", "15", "11"});
    EXPECT_EQ(scene.MapItems[20], (MapItemRec{4, 100, 7, 15, 11}));
    // A spawn with only the item number changes that field and keeps the rest.
    Feed({"spawnitem", "20", "0"});
    EXPECT_EQ(scene.MapItems[20], (MapItemRec{0, 100, 7, 15, 11}));
}

TEST_F(WorldTest, SpawnAndDeathKeepTheAttackFrame)
{
    MapNpcRec& n = scene.MapNpcs[2];
    n = MapNpcRec{5, 1, 1, DirDown, 0, -20, MovingWalking, 1, now - 200};
    // A spawn sets number, position and direction (2, left), clears offset and movement, but keeps
    // the attack flag and timer.
    Feed({"spawnnpc", "2", "8", "3", "4", "2"});
    EXPECT_EQ(n, (MapNpcRec{8, 3, 4, DirLeft, 0, 0, 0, 1, now - 200}));
    // Death zeroes everything but the attack fields; a second death leaves the record as it was.
    Feed({"npcdead", "2"});
    EXPECT_EQ(n, (MapNpcRec{0, 0, 0, 0, 0, 0, 0, 1, now - 200}));
    Feed({"npcdead", "2"});
    EXPECT_EQ(n, (MapNpcRec{0, 0, 0, 0, 0, 0, 0, 1, now - 200}));
}

TEST_F(WorldTest, WeatherAndTimeAreKeptAndShowNothing)
{
    Feed({"weather", "3"});
    Feed({"time", "-2"});
    Feed({"WEATHER", "x"});
    EXPECT_EQ(session.GameWeather, 0);
    EXPECT_EQ(session.GameTime, -2);
    // 4294967296 does not fit, so the time stays -2; neither message calls the view.
    Feed({"time", "4294967296"});
    EXPECT_EQ(session.GameTime, -2);
    EXPECT_TRUE(view.calls.empty());
}

}  // namespace
}  // namespace orv::test
