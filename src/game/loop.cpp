// The game loop: passes of drawing and movement, with the events serviced between them.
#include "game/loop.h"

#include <cstdio>
#include <cstdlib>

#include "core/clock.h"
#include "core/players.h"
#include "core/state.h"
#include "core/views.h"
#include "game/movement.h"
#include "gfx/game_font.h"
#include "net/link.h"
#include "net/socket.h"
#include "platform/events.h"
#include "platform/keyboard.h"
#include "platform/program_end.h"

namespace orv {
namespace {

PassActions realActions;
PassActions* actions = &realActions;
long long passesRun = 0;

// The keys a pass checks against the keyboard, in this order, with their flags.
struct HeldKey {
    int virtualKey;
    bool InputState::*flag;
};
constexpr HeldKey kHeldKeys[] = {
    {VkUp, &InputState::UpPressed},       {VkDown, &InputState::DownPressed},
    {VkLeft, &InputState::LeftPressed},   {VkRight, &InputState::RightPressed},
    {VkControl, &InputState::ControlPressed}, {VkShift, &InputState::ShiftPressed},
};

// A key released while the window had no focus sent no key-up: ask the keyboard itself.
void ReleaseStuckKeys()
{
    for (const HeldKey& key : kHeldKeys)
        if (input.*key.flag && !KeyIsDown(key.virtualKey)) input.*key.flag = false;
}

// "ORVANE_FPS_LOG" set: every refresh of GameFps is written to stderr, for measuring the
// running client from outside.
bool FpsLogWanted()
{
    static const bool wanted = qEnvironmentVariableIsSet("ORVANE_FPS_LOG");
    return wanted;
}

}  // namespace

bool PassActions::NeedToRestoreSurfaces() { return views::Game().NeedToRestoreSurfaces(); }
void PassActions::RestoreSurfaces() { views::Game().RestoreSurfaces(); }
void PassActions::InitSurfaces() { views::Game().InitSurfaces(); }
void PassActions::DrawFrame() { views::Game().DrawFrame(); }
void PassActions::CheckMovement() { orv::CheckMovement(); }
void PassActions::CheckAttack() { orv::CheckAttack(); }
void PassActions::ProcessMovement(int index) { orv::ProcessMovement(index); }
void PassActions::ProcessNpcMovement(int slot) { orv::ProcessNpcMovement(slot); }
void PassActions::WaitUntil(std::int32_t deadline) { orv::WaitUntil(deadline); }
void PassActions::DoEvents() { orv::DoEvents(); }

void SetPassActionsForTests(PassActions* replacement) { actions = replacement ? replacement : &realActions; }

void GameInit() { views::Game().OpenGameWindow(); }

void RunPassSteps()
{
    ReleaseStuckKeys();

    // The pass still runs to its end: one more frame shows the last state.
    if (!IsConnected()) program.InGame = false;

    if (actions->NeedToRestoreSurfaces()) {
        actions->RestoreSurfaces();
        actions->InitSurfaces();
    }

    actions->DrawFrame();
    RetireAttacks(GetTickCount());

    actions->CheckMovement();
    actions->CheckAttack();

    // Every known player, whatever map it is on.
    for (int i = 1; i <= MaxPlayers; ++i)
        if (IsPlaying(i)) actions->ProcessMovement(i);
    // The map's list of NPC numbers decides, not the NPC table.
    for (int slot = 1; slot <= MaxMapNpcs; ++slot)
        if (scene.CurrentMap.Npc[slot] != 0) actions->ProcessNpcMovement(slot);

    const std::int32_t now = GetTickCount();
    if (TicksSince(now, loop.MapAnimTimer) > static_cast<std::uint32_t>(AnimFlipMs)) {
        loop.MapAnim = loop.MapAnim == 0 ? 1 : 0;
        loop.MapAnimTimer = now;
    }
}

void RunPass(FpsCount& count)
{
    const std::int32_t passStart = GetTickCount();
    RunPassSteps();

    // The wait sleeps in the event queue; events run only here and in the servicing below.
    for (std::int32_t now = GetTickCount(); TicksSince(now, passStart) < static_cast<std::uint32_t>(PassLengthMs);
         now = GetTickCount())
        actions->WaitUntil(static_cast<std::int32_t>(static_cast<std::uint32_t>(passStart) + PassLengthMs));

    ++passesRun;
    const std::int32_t now = GetTickCount();
    if (TicksSince(now, count.secondStart) > static_cast<std::uint32_t>(FpsWindowMs)) {
        loop.GameFps = count.passCount;
        count.secondStart = now;
        count.passCount = 0;
        if (FpsLogWanted()) {
            std::fprintf(stderr, "GameFps %d passes %lld\n", loop.GameFps, passesRun);
            std::fflush(stderr);
        }
    } else {
        ++count.passCount;
    }
    actions->DoEvents();
}

void GameLoop()
{
    views::Game().FocusGameScreen();
    SetFont("Fixedsys", 18);

    FpsCount count;
    count.secondStart = GetTickCount();
    while (program.InGame) RunPass(count);

    // The connection is gone: the player is told and finds the main menu, ready to enter again.
    const std::string notice = ServerNotice();
    views::Game().CloseGameWindow();
    views::Menu().ConnectionLost(notice);
    // Once the player has read it: the world of this game goes, so the next "ingame" starts afresh.
    ResetPlayState();
    views::Game().EmptyGameWindow();
}

long long PassesRun() { return passesRun; }

}  // namespace orv
