// Panels and dialogs (stand-in).
#include "ui/panels.h"

namespace orv {

void FillInventoryList() {}
void UseItem() {}
void DropItem() {}
void FillSpellsList() {}
void CastSpell() {}
void OpenTraining() {}

}  // namespace orv
