// Steps over time: the walking and running timeline, held keys, turns, map edges, warps and doors.
#include "game/movement/fixture.h"

namespace orv::test {
namespace {

struct Timeline {
    const char* what;
    bool run;
    int passesPerStep;
    const char* move;
};

class StepTimeline : public MovementTest, public ::testing::WithParamInterface<Timeline> {};

// Holding right walks one tile every 8 passes (every 4 with Shift): the next step starts in
// the pass after the previous one ended.
TEST_P(StepTimeline, HeldArrowStepsOneTilePerStepLength)
{
    const Timeline t = GetParam();
    const int pixels = 32 / t.passesPerStep;
    if (t.run) Press(VkShift);
    Press(VkRight);

    for (int step = 0; step < 3; ++step) {
        for (int k = 1; k <= t.passesPerStep; ++k) {
            Pass();
            SCOPED_TRACE(testing::Message() << "step " << step << " pass " << k);
            EXPECT_EQ(Me().X, 6 + step);
            EXPECT_EQ(Me().XOffset, -32 + k * pixels);
            EXPECT_EQ(Me().YOffset, 0);
            EXPECT_EQ(Me().Moving, k == t.passesPerStep ? MovingNone : (t.run ? MovingRunning : MovingWalking));
        }
    }
    EXPECT_EQ(link.Sent(), std::vector<std::string>(3, t.move));
}

INSTANTIATE_TEST_SUITE_P(Kinds, StepTimeline,
                         ::testing::Values(Timeline{"walking", false, 8, "playermove|3|1"},
                                           Timeline{"running", true, 4, "playermove|3|2"}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(MovementTest, EveryDirectionStartsFromTheTileItLeaves)
{
    struct Row {
        int key;
        int x, y, xOffset, yOffset;
    };
    const Row rows[] = {
        {VkUp, 5, 4, 0, 28},
        {VkDown, 5, 6, 0, -28},
        {VkLeft, 4, 5, 28, 0},
        {VkRight, 6, 5, -28, 0},
    };
    for (const Row& r : rows) {
        SetUp();
        Press(r.key);
        Pass();
        EXPECT_EQ(Me().X, r.x) << r.key;
        EXPECT_EQ(Me().Y, r.y) << r.key;
        EXPECT_EQ(Me().XOffset, r.xOffset) << r.key;
        EXPECT_EQ(Me().YOffset, r.yOffset) << r.key;
    }
}

// Pressing up while right is held goes up; releasing up leaves no direction held until
// right is pressed again.
TEST_F(MovementTest, LastArrowPressedWinsAndReleaseStops)
{
    Press(VkRight);
    Press(VkUp);
    EXPECT_TRUE(input.UpPressed);
    EXPECT_FALSE(input.RightPressed);
    Pass(8);
    EXPECT_EQ(Me().Y, 4);
    EXPECT_EQ(Me().X, 5);

    Release(VkUp);
    EXPECT_FALSE(IsTryingToMove());
    Pass(16);
    EXPECT_EQ(Me().Y, 4);

    Press(VkRight);
    Pass();
    EXPECT_EQ(Me().X, 6);
    EXPECT_EQ(link.Sent(), (std::vector<std::string>{"playermove|0|1", "playermove|3|1"}));
}

TEST_F(MovementTest, KeyFlagsFollowPressAndRelease)
{
    struct Row {
        std::vector<std::pair<int, int>> events;  // (state, key)
        bool up, down, left, right, shift, control;
    };
    const Row rows[] = {
        {{{1, VkLeft}}, false, false, true, false, false, false},
        {{{1, VkLeft}, {1, VkDown}}, false, true, false, false, false, false},
        {{{1, VkLeft}, {0, VkDown}}, false, false, true, false, false, false},
        {{{1, VkShift}, {1, VkControl}}, false, false, false, false, true, true},
        {{{1, VkShift}, {0, VkShift}}, false, false, false, false, false, false},
        // Shift and Control do not touch the arrows; unknown keys and states do nothing.
        {{{1, VkUp}, {1, VkShift}, {1, 65}, {2, VkDown}}, true, false, false, false, true, false},
    };
    for (const Row& r : rows) {
        input = InputState{};
        for (auto [state, key] : r.events) CheckInput(state, key);
        EXPECT_EQ(input.UpPressed, r.up);
        EXPECT_EQ(input.DownPressed, r.down);
        EXPECT_EQ(input.LeftPressed, r.left);
        EXPECT_EQ(input.RightPressed, r.right);
        EXPECT_EQ(input.ShiftPressed, r.shift);
        EXPECT_EQ(input.ControlPressed, r.control);
    }
}

TEST_F(MovementTest, KeysAreIgnoredDuringAMapTransfer)
{
    Press(VkUp);
    Press(VkShift);
    transfer.GettingMap = true;
    Release(VkUp);
    Release(VkShift);
    Press(VkLeft);
    Press(VkReturn);
    EXPECT_TRUE(input.UpPressed);
    EXPECT_TRUE(input.ShiftPressed);
    EXPECT_FALSE(input.LeftPressed);
    Pass(10);
    EXPECT_TRUE(link.Sent().empty());
}

// Walking into a wall while facing away sends one "playerdir"; holding on, or trying
// again while facing it, sends nothing more.
TEST_F(MovementTest, TurnAgainstAWallSendsOnePlayerDir)
{
    SetPlayerDir(Local, DirDown);
    Tile(6, 5).Type = TileBlocked;
    Press(VkRight);
    Pass(20);
    Release(VkRight);
    Pass();
    Press(VkRight);
    Pass(20);
    EXPECT_EQ(link.Sent(), std::vector<std::string>{"playerdir|3"});
    EXPECT_EQ(Me().X, 5);
    EXPECT_EQ(Me().Dir, DirRight);
}

TEST_F(MovementTest, EdgeWithNeighbourRequestsTheMapOnce)
{
    SetPlayerY(Local, 0);
    scene.CurrentMap.Up = 12;
    Press(VkUp);
    Pass();
    Release(VkUp);
    Press(VkUp);
    Press(VkLeft);
    Pass(20);
    EXPECT_EQ(link.Sent(), std::vector<std::string>{"requestnewmap|0"});
    EXPECT_TRUE(transfer.GettingMap);
    EXPECT_EQ(Me().Y, 0);
    EXPECT_EQ(Me().X, 5);
}

TEST_F(MovementTest, EdgeWithoutNeighbourOnlyTurns)
{
    SetPlayerY(Local, 0);
    SetPlayerDir(Local, DirDown);
    scene.CurrentMap.Down = 12;
    scene.CurrentMap.Left = 12;
    Press(VkUp);
    Pass(20);
    EXPECT_TRUE(link.Sent().empty());
    EXPECT_FALSE(transfer.GettingMap);
    EXPECT_EQ(Me().Dir, DirUp);
    EXPECT_EQ(Me().Y, 0);
}

// A warp tile starts the transfer: the step still plays out on the old map, keys are ignored.
TEST_F(MovementTest, WarpTileFinishesTheStepThenWaitsForTheMap)
{
    Tile(6, 5).Type = TileWarp;
    Press(VkRight);
    Pass();
    EXPECT_TRUE(transfer.GettingMap);
    Press(VkDown);
    Pass(7);
    EXPECT_EQ(Me().X, 6);
    EXPECT_EQ(Me().XOffset, 0);
    EXPECT_EQ(Me().Moving, MovingNone);
    Pass(10);
    EXPECT_EQ(Me().X, 6);
    EXPECT_EQ(link.Sent(), std::vector<std::string>{"playermove|3|1"});
}

TEST_F(MovementTest, OpenedDoorLetsThePlayerThrough)
{
    Tile(6, 5).Type = TileKey;
    SetPlayerDir(Local, DirRight);
    Press(VkRight);
    Pass(3);
    EXPECT_EQ(Me().X, 5);
    scene.TempTileAt(6, 5)->DoorOpen = 1;
    Pass();
    EXPECT_EQ(Me().X, 6);
}

TEST_F(MovementTest, CastThenArrowWaitsOneSecond)
{
    Me().CastedSpell = 1;
    Me().AttackTimer = now;
    Press(VkRight);
    Pass(20);  // the passes at +0 .. +950 ms
    EXPECT_EQ(Me().X, 5);
    Pass();  // +1000 ms: not yet more than 1000
    EXPECT_EQ(Me().X, 5);
    Pass();  // +1050 ms
    EXPECT_EQ(Me().X, 6);
}

// Every playing player's step advances, whatever its map; free slots and NPCs of slots the
// map does not list stay put.
TEST_F(MovementTest, OtherCharactersStepEveryPass)
{
    Place(7, "Far", 3, 3, 99);
    session.Players[7].Moving = MovingRunning;
    session.Players[7].Dir = DirUp;
    session.Players[7].YOffset = 32;
    session.Players[8].Moving = MovingWalking;  // a free slot
    session.Players[8].Dir = DirUp;
    session.Players[8].YOffset = 32;
    scene.CurrentMap.Npc[2] = 4;
    scene.MapNpcs[2] = MapNpcRec{4, 2, 2, DirLeft, 32, 0, MovingWalking, 0, 0};
    scene.MapNpcs[3] = MapNpcRec{4, 2, 2, DirLeft, 32, 0, MovingWalking, 0, 0};

    Pass(2);
    EXPECT_EQ(session.Players[7].YOffset, 16);
    EXPECT_EQ(session.Players[8].YOffset, 32);
    EXPECT_EQ(scene.MapNpcs[2].XOffset, 24);
    EXPECT_EQ(scene.MapNpcs[3].XOffset, 32);
    Pass(6);
    EXPECT_EQ(session.Players[7].Moving, MovingNone);
    EXPECT_EQ(scene.MapNpcs[2].XOffset, 0);
    EXPECT_EQ(scene.MapNpcs[2].Moving, MovingNone);
}

TEST_F(MovementTest, AdvanceStepClosesTowardsZeroAndStops)
{
    struct Row {
        int dir, x, y, pixels;
        int xAfter, yAfter, movingAfter;
    };
    const Row rows[] = {
        {DirUp, 0, 32, 4, 0, 28, 1},
        {DirUp, 0, 4, 4, 0, 0, 0},
        {DirDown, 0, -8, 8, 0, 0, 0},
        {DirLeft, 12, 0, 8, 4, 0, 1},
        {DirRight, -4, 0, 8, 0, 0, 0},
        // An offset on the wrong side still closes in rather than running away.
        {DirDown, 0, 32, 4, 0, 28, 1},
        // A sideways offset is left; the step ends only when both are 0.
        {DirRight, -4, 32, 4, 0, 32, 1},
        // A direction outside 0..3 moves nothing.
        {9, 0, 32, 4, 0, 32, 1},
        {9, 0, 0, 4, 0, 0, 0},
    };
    for (const Row& r : rows) {
        Integer x = static_cast<Integer>(r.x), y = static_cast<Integer>(r.y);
        Byte moving = 1;
        AdvanceStep(x, y, moving, static_cast<Byte>(r.dir), r.pixels);
        EXPECT_EQ(x, r.xAfter) << r.dir << " " << r.x << " " << r.y;
        EXPECT_EQ(y, r.yAfter) << r.dir << " " << r.x << " " << r.y;
        EXPECT_EQ(moving, r.movingAfter) << r.dir << " " << r.x << " " << r.y;
    }
}

// A sideways offset left by the server ("playermove" of kind 0) does not keep the local
// player's next step from ending.
TEST_F(MovementTest, StepAfterAStrayOffsetStillEnds)
{
    Me().YOffset = 32;
    Press(VkRight);
    Pass(8);
    EXPECT_EQ(Me().X, 6);
    EXPECT_EQ(Me().Moving, MovingNone);
    Pass();
    EXPECT_EQ(Me().X, 7);
}

}  // namespace
}  // namespace orv::test
