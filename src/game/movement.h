// Movement, input and actions of the local player, and the stepping of every character.
#pragma once

#include <cstdint>
#include <optional>

#include "core/state.h"

namespace orv {

// ---- Rules: plain functions of the state they are given; they send nothing. ----

struct TilePos {
    int x = 0;
    int y = 0;
    bool operator==(const TilePos&) const = default;
};

struct PixelOffset {
    int x = 0;
    int y = 0;
    bool operator==(const PixelOffset&) const = default;
};

// Pixels per pass: walking 4, running 8.
inline constexpr int WalkPixelsPerPass = 4;
inline constexpr int RunPixelsPerPass = 8;
// Milliseconds that must have passed (strictly more) before the next attack, the next
// step after a cast, and the next pick-up.
inline constexpr int AttackSpacing = 1000;
inline constexpr int CastPause = 1000;
inline constexpr int PickUpSpacing = 250;

// True when (x, y) lies on the map's edge in direction dir: up y < 1, down y >= 11,
// left x < 1, right x >= 15. False for a direction outside 0..3.
bool AtMapEdge(int x, int y, int dir);
// The map reached through the edge in direction dir (0: none, also for other directions).
int NeighbourMap(const MapRec& map, int dir);
// The tile one step from (x, y) in direction dir (dir 0..3; other directions stay put).
TilePos StepTarget(int x, int y, int dir);
// The offsets that keep a character drawn on the tile it comes from at the start of a
// step in direction dir; no value for a direction outside 0..3 (it jumps).
std::optional<PixelOffset> StartingOffset(int dir);

// What a step of the local player in direction dir (0..3) meets, tested in this order.
enum class StepCheck {
    Free,
    EdgeWithNeighbour,     // off the map's edge, a neighbour map exists
    EdgeWithoutNeighbour,  // off the map's edge, no neighbour: simply refused
    BlockedTile,           // a blocked tile or a closed key door (or a target off the map)
    BlockedByPlayer,       // a playing player of the same map stands on the target
    BlockedByNpc,          // an NPC of the map stands on the target
};
// The answer for player `local` of w standing where it stands; BlockedTile when that
// slot does not exist.
StepCheck CheckStep(const Session& session, const Scene& scene, long long local, int dir);

// One pass of a step: moves the offset on dir's axis `pixels` towards 0 (never past it),
// then sets moving to 0 once both offsets are 0. Any other axis is left alone.
void AdvanceStep(Integer& xOffset, Integer& yOffset, Byte& moving, Byte dir, int pixels);

// The tile under pixel (x, y) of the game view; no value outside the 16 x 12 tiles.
std::optional<TilePos> TileAtPixel(int x, int y);

// ---- Operations on the global state (they send through net/requests.h). ----

// A key event of the main window: state 1 down, 0 up; keyCode a virtual key code
// (platform/keyboard.h). Arrows, Shift and Control set or clear their held flag, a
// pressed arrow clearing the other three; Enter asks to pick up. Everything is ignored
// while a map transfer is under way (transfer.GettingMap); a state other than 0 or 1 does nothing.
void CheckInput(int state, int keyCode);
// The main window lost the keyboard: every held-key flag (arrows, Shift, Control) goes
// back to false, since a key let go in another window sends us no key-up. The chat line
// is kept. A key still held when the focus returns counts again from its next key event.
void ReleaseHeldKeys();
// Any of the four direction flags held.
bool IsTryingToMove();
// Whether the local player may start a step now. Turns the player to the held direction
// and may send "playerdir" (turn against an obstacle) or "requestnewmap" (edge with a
// neighbour, setting GettingMap). False without a local player.
bool CanMove();
// Once per pass: starts the local player's step from the held keys and sends "playermove".
void CheckMovement();
// Once per pass: attacks while Control is held, at most once a second.
void CheckAttack();
// Once per pass for every playing player / every NPC slot of the map: advances its step.
// An index outside its table does nothing.
void ProcessMovement(long long index);
void ProcessNpcMovement(long long slot);
// Once per pass, after the frame: the characters shown on the local map whose attack is
// more than 1000 ms old stop attacking (Attacking and AttackTimer back to 0).
void RetireAttacks(std::int32_t now);
// Enter with a blank chat line: asks to pick up what lies here, at most every 250 ms.
void CheckMapGetItem();
// A mouse press (any button) at pixel (x, y) of the game view asks about that tile;
// nothing for a pixel outside the map.
void PlayerSearch(int button, int modifiers, int x, int y);

}  // namespace orv
