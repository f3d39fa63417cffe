// Movement rules (stand-in).
#include "game/movement.h"

namespace orv {

void CheckInput(int, int) {}
bool IsTryingToMove() { return false; }
bool CanMove() { return false; }
void CheckMovement() {}
void CheckAttack() {}
void ProcessMovement(int) {}
void ProcessNpcMovement(int) {}
void CheckMapGetItem() {}
void PlayerSearch(int, int, int, int) {}

}  // namespace orv
