// CanMove and the step rules: edges, blocking tiles and doors, players and NPCs, the order of the checks.
#include <functional>

#include "game/movement/fixture.h"

namespace orv::test {
namespace {

// One row of the CanMove table: where the local player stands and faces, which arrow is held, a
// setup run after the press, and the expected answer, requests, Dir afterwards and transfer flag.
struct CanMoveCase {
    const char* what;
    int x, y;           // where the local player stands
    int facing;         // its Dir before the check
    int held;           // the arrow held
    // Each setup lambda captures nothing and edits the global scene or session directly;
    // MovementTest::SetUp resets that state before every parameterised test, so rows cannot leak
    // into each other.
    std::function<void()> setup;
    bool allowed;
    std::vector<std::string> sent;
    int dirAfter;
    // Defaults to false, so only the rows that reach an edge with a neighbour need to list true.
    bool gettingMap = false;
};

// The tile to the right of (5, 5).
constexpr int TX = 6, TY = 5;

// The table is a function-local static built on the first call; INSTANTIATE_TEST_SUITE_P reads its
// size and each test reads its own row by index.
const std::vector<CanMoveCase>& Cases()
{
    static const std::vector<CanMoveCase> cases = {
        {"open floor", 5, 5, DirDown, VkRight, [] {}, true, {}, DirRight},
        {"blocked tile, turning", 5, 5, DirDown, VkRight, [] { scene.CurrentMap.TileAt(TX, TY)->Type = TileBlocked; },
         false, {"playerdir|3"}, DirRight},
        {"blocked tile, already facing it", 5, 5, DirRight, VkRight,
         [] { scene.CurrentMap.TileAt(TX, TY)->Type = TileBlocked; }, false, {}, DirRight},
        {"closed key door", 5, 5, DirUp, VkRight, [] { scene.CurrentMap.TileAt(TX, TY)->Type = TileKey; }, false,
         {"playerdir|3"}, DirRight},
        {"opened key door", 5, 5, DirUp, VkRight,
         [] {
             // A key door counts as open only when the temporary tile at the same coordinates has
             // DoorOpen set.
             scene.CurrentMap.TileAt(TX, TY)->Type = TileKey;
             scene.TempTileAt(TX, TY)->DoorOpen = 1;
         },
         true, {}, DirRight},
        {"door open elsewhere only", 5, 5, DirRight, VkRight,
         [] {
             // Opening the door one tile further on leaves the key door at (6, 5) closed, so the
             // check is made per tile.
             scene.CurrentMap.TileAt(TX, TY)->Type = TileKey;
             scene.TempTileAt(TX + 1, TY)->DoorOpen = 1;
         },
         false, {}, DirRight},
        {"warp tile", 5, 5, DirRight, VkRight, [] { scene.CurrentMap.TileAt(TX, TY)->Type = TileWarp; }, true, {}, DirRight},
        {"item tile", 5, 5, DirRight, VkRight, [] { scene.CurrentMap.TileAt(TX, TY)->Type = TileItem; }, true, {}, DirRight},
        {"NPC-avoid tile", 5, 5, DirRight, VkRight, [] { scene.CurrentMap.TileAt(TX, TY)->Type = TileNpcAvoid; }, true, {},
         DirRight},
        {"key-open tile", 5, 5, DirRight, VkRight, [] { scene.CurrentMap.TileAt(TX, TY)->Type = TileKeyOpen; }, true, {},
         DirRight},
        {"blocked tile elsewhere", 5, 5, DirRight, VkRight, [] { scene.CurrentMap.TileAt(TX, TY + 1)->Type = TileBlocked; },
         true, {}, DirRight},
        {"player on the target", 5, 5, DirLeft, VkRight,
         [] {
             // Slot 9 has a name and the same map, so it counts as playing and blocks; the player
             // faced left, so the refused step still sends one turn to direction 3.
             SetPlayerName(9, "Other");
             SetPlayerMap(9, 1);
             SetPlayerX(9, TX);
             SetPlayerY(9, TY);
         },
         false, {"playerdir|3"}, DirRight},
        {"player still walking onto the target", 5, 5, DirRight, VkRight,
         [] {
             // Slot 70 already holds the target as its position while its offset is still being
             // walked off, so it blocks mid-step; facing right already, nothing is sent.
             SetPlayerName(70, "Walker");
             SetPlayerMap(70, 1);
             SetPlayerX(70, TX);
             SetPlayerY(70, TY);
             session.Players[70].Moving = MovingWalking;
             session.Players[70].YOffset = -20;
         },
         false, {}, DirRight},
        {"player on the target tile of another map", 5, 5, DirRight, VkRight,
         [] {
             // The same coordinates on map 2 do not block, so the check compares maps as well as
             // positions.
             SetPlayerName(9, "Other");
             SetPlayerMap(9, 2);
             SetPlayerX(9, TX);
             SetPlayerY(9, TY);
         },
         true, {}, DirRight},
        {"free slot holding the target position", 5, 5, DirRight, VkRight,
         [] {
             // No name is set here, unlike the row above, so the slot is free and its stale
             // position is ignored.
             SetPlayerMap(9, 1);
             SetPlayerX(9, TX);
             SetPlayerY(9, TY);
         },
         true, {}, DirRight},
        {"NPC on the target", 5, 5, DirDown, VkRight,
         [] {
             // Slot 5 holds NPC number 3, so the slot is occupied and blocks the step.
             scene.MapNpcs[5].Num = 3;
             scene.MapNpcs[5].X = TX;
             scene.MapNpcs[5].Y = TY;
         },
         false, {"playerdir|3"}, DirRight},
        {"empty NPC slot on the target", 5, 5, DirRight, VkRight,
         [] {
             // Slot 1 keeps Num at 0 from the reset, so it is treated as empty although its
             // position matches.
             scene.MapNpcs[1].X = TX;
             scene.MapNpcs[1].Y = TY;
         },
         true, {}, DirRight},
        {"step still running", 5, 5, DirDown, VkRight, [] { session.Players[1].Moving = MovingWalking; }, false, {}, DirDown},
        {"no local player", 5, 5, DirDown, VkRight, [] { session.LocalIndex = 0; }, false, {}, DirDown},
        {"local index outside the table", 5, 5, DirDown, VkRight, [] { session.LocalIndex = 71; }, false, {}, DirDown},
        // Edges: a neighbour asks for the map once and starts the transfer; none just turns.
        {"top edge with a neighbour", 5, 0, DirDown, VkUp, [] { scene.CurrentMap.Up = 7; }, false, {"requestnewmap|0"},
         DirUp, true},
        {"bottom edge with a neighbour", 5, 11, DirUp, VkDown, [] { scene.CurrentMap.Down = 7; }, false,
         {"requestnewmap|1"}, DirDown, true},
        {"left edge with a neighbour", 0, 5, DirUp, VkLeft, [] { scene.CurrentMap.Left = 7; }, false, {"requestnewmap|2"},
         DirLeft, true},
        {"right edge with a neighbour", 15, 5, DirUp, VkRight, [] { scene.CurrentMap.Right = 7; }, false,
         {"requestnewmap|3"}, DirRight, true},
        {"top edge without a neighbour", 5, 0, DirDown, VkUp, [] { scene.CurrentMap.Down = 7; }, false, {}, DirUp},
        {"right edge, negative neighbour", 15, 5, DirUp, VkRight, [] { scene.CurrentMap.Right = -3; }, false, {}, DirRight},
        {"one tile from the edge", 14, 5, DirRight, VkRight, [] { scene.CurrentMap.Right = 7; }, true, {}, DirRight},
        // The server may place a player beyond the map: it is past the edge going right or
        // down; going back there is no tile to test, so it stays (and turns).
        {"placed beyond the right edge, going right", 200, 5, DirUp, VkRight, [] { scene.CurrentMap.Right = 7; }, false,
         {"requestnewmap|3"}, DirRight, true},
        {"placed beyond the right edge, going left", 200, 5, DirUp, VkLeft, [] {}, false, {"playerdir|2"}, DirLeft},
    };
    return cases;
}

// Joins MovementTest's world to an index parameter that selects one row of Cases().
class CanMoveTable : public MovementTest, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(CanMoveTable, DecidesTheStep)
{
    const CanMoveCase& c = Cases()[GetParam()];
    SCOPED_TRACE(c.what);
    // Position and facing are set first, then the arrow is pressed, and the row's setup runs last.
    SetPlayerX(Local, c.x);
    SetPlayerY(Local, c.y);
    SetPlayerDir(Local, c.facing);
    Press(c.held);
    c.setup();

    // The answer, the requests sent, the facing and the transfer flag are all checked, because a
    // refused step can still turn the player or start a transfer.
    EXPECT_EQ(CanMove(), c.allowed);
    EXPECT_EQ(link.Sent(), c.sent);
    EXPECT_EQ(Me().Dir, c.dirAfter);
    EXPECT_EQ(transfer.GettingMap, c.gettingMap);
    // CanMove never moves the player itself.
    EXPECT_EQ(Me().X, c.x);
    EXPECT_EQ(Me().Y, c.y);
}

// Range gives the indices 0 through size minus 1, one test instance per row.
INSTANTIATE_TEST_SUITE_P(Cases, CanMoveTable, ::testing::Range<std::size_t>(0, Cases().size()));

// When several obstacles share the target, the first in the order tile, player, NPC answers.
TEST_F(MovementTest, StepChecksRunInTheirOrder)
{
    // Says which obstacles are placed on (5, 4), the tile above the player at (5, 5), and which
    // StepCheck must win.
    struct Row {
        bool tile, player, npc;
        StepCheck expected;
    };
    const Row rows[] = {
        {true, true, true, StepCheck::BlockedTile},
        {false, true, true, StepCheck::BlockedByPlayer},
        {false, false, true, StepCheck::BlockedByNpc},
        {false, false, false, StepCheck::Free},
    };
    for (const Row& r : rows) {
        // A fresh local Session and Scene for each row, handed to CheckStep directly, so the
        // global state is neither used nor changed.
        Session w;
        Scene sc;
        w.Players[1].Name = "Me";
        w.Players[1].X = 5;
        w.Players[1].Y = 5;
        if (r.tile) sc.CurrentMap.TileAt(5, 4)->Type = TileBlocked;
        if (r.player) {
            w.Players[2].Name = "Other";
            w.Players[2].X = 5;
            w.Players[2].Y = 4;
        }
        if (r.npc) {
            sc.MapNpcs[1].Num = 1;
            sc.MapNpcs[1].X = 5;
            sc.MapNpcs[1].Y = 4;
        }
        // The three flags are streamed into the failure message, for example 011 for player and
        // NPC.
        EXPECT_EQ(CheckStep(w, sc, 1, DirUp), r.expected) << r.tile << r.player << r.npc;
    }
}

// A cast pauses movement until more than 1000 ms after it; a due pause is cleared, but only
// once a step is not running.
TEST_F(MovementTest, CastPausesMovementForOneSecond)
{
    SetPlayerDir(Local, DirDown);
    Press(VkRight);
    Me().CastedSpell = 1;
    Me().AttackTimer = now;

    // now becomes 101000, exactly 1000 ms after the cast; the pause needs more than 1000, so the
    // step is refused.
    now += 1000;
    EXPECT_FALSE(CanMove());
    EXPECT_EQ(Me().CastedSpell, 1);
    EXPECT_EQ(Me().Dir, DirDown);  // refused before turning

    // At 101001 the pause is due, but a step that is still running keeps CanMove false and leaves
    // CastedSpell set.
    now += 1;
    Me().Moving = MovingWalking;
    EXPECT_FALSE(CanMove());
    EXPECT_EQ(Me().CastedSpell, 1);

    // With the step over, the due pause is cleared and the move is allowed in the same call.
    Me().Moving = MovingNone;
    EXPECT_TRUE(CanMove());
    EXPECT_EQ(Me().CastedSpell, 0);
}

}  // namespace
}  // namespace orv::test
