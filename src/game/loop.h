// The game loop: from "ingame" until the connection closes, one pass at most every 50 ms.
#pragma once

#include <cstdint>

namespace orv {

inline constexpr std::int32_t PassLengthMs = 50;    // at most 20 passes a second
inline constexpr std::int32_t AnimFlipMs = 250;     // MapAnim flips when more than this has passed
inline constexpr std::int32_t FpsWindowMs = 1000;   // GameFps is refreshed when more than this has passed

// Entering the game: shows the main window maximized, hides the status window, lays out the
// chat log, then InitDirectX.
void GameInit();

// Runs passes while InGame is set, servicing the events only in each pass's wait. When the
// connection is gone: closes the game window, releases what play set up, and returns to the
// main menu with the lost-connection message (the program goes on; an event may end it first).
void GameLoop();

// The work a pass asks of the other modules, and the hand-overs to the event queue. The
// program uses the real ones; tests install their own to watch the order of the steps or
// to run passes on a controlled clock.
class PassActions {
public:
    virtual ~PassActions() = default;
    virtual bool NeedToRestoreSurfaces();
    virtual void RestoreSurfaces();
    virtual void InitSurfaces();
    virtual void DrawFrame();
    virtual void CheckMovement();
    virtual void CheckAttack();
    virtual void ProcessMovement(int index);
    virtual void ProcessNpcMovement(int slot);
    // Sleeps in the event queue until the tick count reaches deadline.
    virtual void WaitUntil(std::int32_t deadline);
    // Lets every pending event run once.
    virtual void DoEvents();
};

// nullptr puts the real actions back.
void SetPassActionsForTests(PassActions* actions);

// The one-second count behind GameFps.
struct FpsCount {
    std::int32_t secondStart = 0;
    int passCount = 0;
};

// A pass's steps before its wait, in order: release stuck keys, check the connection,
// restore lost surfaces, draw the frame, start the local player's step and attack, advance
// every playing player and every NPC slot of the map, flip MapAnim.
void RunPassSteps();
// One whole pass: the steps, the wait until 50 ms after the pass began, the count towards
// GameFps, then one more servicing of the events.
void RunPass(FpsCount& count);

// Passes run since the program started (for measuring the loop from outside).
long long PassesRun();

}  // namespace orv
