// One pass of the game loop on a controlled clock: its steps in order, its wait, GameFps,
// the tile animation and the release of stuck keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/clock.h"
#include "core/players.h"
#include "core/state.h"
#include "game/loop.h"
#include "platform/keyboard.h"
#include "support/recording.h"

namespace orv::test {
namespace {

// Records the other modules' steps and the hand-overs; the clock moves only when the test
// (or a step's cost) says so.
class ScriptedPass : public PassActions {
public:
    ScriptedPass() { SetPassActionsForTests(this); }
    ~ScriptedPass() override { SetPassActionsForTests(nullptr); }

    bool NeedToRestoreSurfaces() override
    {
        steps.push_back("needrestore");
        return surfacesLost;
    }
    void RestoreSurfaces() override { steps.push_back("restore"); }
    void InitSurfaces() override { steps.push_back("initsurfaces"); }
    void DrawFrame() override
    {
        steps.push_back("draw");
        ingameAtDraw.push_back(program.InGame);
        now += drawCost;
    }
    void CheckMovement() override { steps.push_back("checkmovement up=" + std::to_string(input.UpPressed)); }
    void CheckAttack() override { steps.push_back("checkattack"); }
    void ProcessMovement(int index) override { steps.push_back("move " + std::to_string(index)); }
    void ProcessNpcMovement(int slot) override { steps.push_back("npc " + std::to_string(slot)); }
    void WaitUntil(std::int32_t deadline) override
    {
        steps.push_back("wait " + std::to_string(static_cast<std::uint32_t>(deadline) - static_cast<std::uint32_t>(passBase)));
        now = deadline;  // events ran until the deadline
    }
    void DoEvents() override { steps.push_back("doevents"); }

    std::int32_t now = 0;
    std::int32_t passBase = 0;
    std::int32_t drawCost = 0;
    bool surfacesLost = false;
    std::vector<std::string> steps;
    std::vector<bool> ingameAtDraw;
};

class PassTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetAllState();
        ClearKeyOverrides();
        program.InGame = true;
        SetTickSource([this] { return pass.now; });
    }
    void TearDown() override
    {
        SetTickSource(nullptr);
        ClearKeyOverrides();
    }

    RecordingLink link;  // connected
    ScriptedPass pass;
};

TEST_F(PassTest, StepsRunInTheirOrder)
{
    SetPlayerName(3, "Cid");
    SetPlayerName(70, "Zed");
    scene.CurrentMap.Npc[2] = 7;
    scene.CurrentMap.Npc[5] = 1;
    scene.MapNpcs[1].Num = 4;  // the NPC table does not decide, the map's list does
    pass.surfacesLost = true;
    input.UpPressed = true;
    OverrideKeyState(VkUp, false);  // released while the window had no focus
    pass.now = pass.passBase = 100000;

    FpsCount count{100000, 0};
    RunPass(count);
    EXPECT_EQ(pass.steps, (std::vector<std::string>{"needrestore", "restore", "initsurfaces", "draw",
                              "checkmovement up=0", "checkattack", "move 3", "move 70", "npc 2", "npc 5",
                              "wait 50", "doevents"}));
}

TEST_F(PassTest, ALostConnectionStillDrawsOneFrameAndEndsTheLoop)
{
    link.connected = false;
    FpsCount count;
    RunPass(count);
    EXPECT_EQ(pass.ingameAtDraw, std::vector<bool>{false});
    EXPECT_FALSE(program.InGame);
}

TEST_F(PassTest, APassWaitsUntilFiftyMillisecondsAfterItsStart)
{
    pass.now = pass.passBase = 5000;
    pass.drawCost = 20;
    FpsCount count{5000, 0};
    RunPass(count);
    EXPECT_EQ(pass.now, 5050);
    EXPECT_EQ(pass.steps.end()[-2], "wait 50");

    // A pass that takes 50 ms or more does not wait at all.
    for (std::int32_t cost : {50, 70}) {
        pass.steps.clear();
        pass.passBase = pass.now;
        pass.drawCost = cost;
        RunPass(count);
        EXPECT_EQ(pass.steps.end()[-2], "checkattack") << cost;
        EXPECT_EQ(pass.steps.back(), "doevents");
    }
}

TEST_F(PassTest, WaitAcrossTheWrapOfTheTickCount)
{
    // The count turns negative while the pass waits: the wait still ends 50 ms after the start.
    pass.now = pass.passBase = 2147483647 - 10;
    FpsCount count{pass.now, 0};
    RunPass(count);
    EXPECT_EQ(pass.now, static_cast<std::int32_t>(-2147483648LL + 39));
}

TEST_F(PassTest, GameFpsCountsTheLastFullSecond)
{
    FpsCount count{0, 0};
    pass.now = 0;
    std::vector<int> fpsAfterPass;
    for (int i = 0; i < 45; ++i) {
        pass.passBase = pass.now;
        RunPass(count);
        fpsAfterPass.push_back(loop.GameFps);
    }
    // 0 until the first full second: the pass that ends past 1000 ms refreshes it.
    EXPECT_EQ(fpsAfterPass[19], 0);
    EXPECT_EQ(fpsAfterPass[20], 20);
    // The refreshing pass is not counted in the new second.
    EXPECT_EQ(count.secondStart, 2100);
    EXPECT_EQ(fpsAfterPass[41], 20);
}

TEST_F(PassTest, ASlowMachineCountsFewerPassesAndStillFlipsTheAnimation)
{
    pass.drawCost = 100;  // 10 passes a second
    FpsCount count{0, 0};
    std::vector<std::int32_t> flips;
    for (int i = 0; i < 25; ++i) {
        const int before = loop.MapAnim;
        RunPass(count);
        if (loop.MapAnim != before) flips.push_back(loop.MapAnimTimer);
    }
    EXPECT_EQ(loop.GameFps, 10);
    // The first pass more than 250 ms after the last flip flips again.
    EXPECT_EQ(flips, (std::vector<std::int32_t>{300, 600, 900, 1200, 1500, 1800, 2100, 2400}));
}

TEST_F(PassTest, MapAnimFlipsWhenMoreThan250MillisecondsPassed)
{
    pass.now = 1000;
    FpsCount count{1000, 0};
    std::vector<int> phase;
    for (int i = 0; i < 13; ++i) {
        pass.passBase = pass.now;
        RunPass(count);
        phase.push_back(loop.MapAnim);
    }
    // Passes at 1000, 1050, ...: flips at 1000, 1300 (not 1250), 1600.
    EXPECT_EQ(phase, (std::vector<int>{1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 1}));
}

TEST_F(PassTest, StuckKeysAreReleasedFromTheKeyboardsOwnState)
{
    struct Key {
        int virtualKey;
        bool InputState::*flag;
        const char* name;
    };
    const Key keys[] = {{VkUp, &InputState::UpPressed, "up"}, {VkDown, &InputState::DownPressed, "down"},
        {VkLeft, &InputState::LeftPressed, "left"}, {VkRight, &InputState::RightPressed, "right"},
        {VkControl, &InputState::ControlPressed, "control"}, {VkShift, &InputState::ShiftPressed, "shift"}};
    struct Case {
        bool flag;
        bool held;
        bool after;
    };
    // Only a flag whose key is up is cleared; a held key never sets its flag here.
    const Case cases[] = {{true, false, false}, {true, true, true}, {false, true, false}, {false, false, false}};
    for (const Key& key : keys) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << key.name << " flag " << c.flag << " held " << c.held);
            input = InputState{};
            for (const Key& other : keys) OverrideKeyState(other.virtualKey, true);
            OverrideKeyState(key.virtualKey, c.held);
            input.*key.flag = c.flag;
            FpsCount count;
            RunPass(count);
            EXPECT_EQ(input.*key.flag, c.after);
        }
    }
}

}  // namespace
}  // namespace orv::test
