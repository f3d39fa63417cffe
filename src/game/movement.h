// Movement, input and actions of the local player, and the stepping of every character.
#pragma once

namespace orv {

// A key event of the main window: state 1 down, 0 up; code a virtual key code.
// Ignored while a map transfer is under way.
void CheckInput(int state, int keyCode);
bool IsTryingToMove();
bool CanMove();
// Once per pass: starts the local player's step from the held keys.
void CheckMovement();
// Once per pass: attacks while Control is held, at most once a second.
void CheckAttack();
// Once per pass for every playing player / every NPC slot of the map: advances its step.
void ProcessMovement(int index);
void ProcessNpcMovement(int slot);
// Enter with a blank chat line: asks to pick up what lies here, at most every 250 ms.
void CheckMapGetItem();
// A mouse press at pixel (x, y) of the game view asks about that tile.
void PlayerSearch(int button, int modifiers, int x, int y);

}  // namespace orv
