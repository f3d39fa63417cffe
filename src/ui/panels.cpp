// Panels and dialogs (stand-in).
#include "ui/panels.h"

namespace orv {

void FillInventoryList() {}
void UseItem() {}
void DropItem() {}
void FillSpellsList() {}
void CastSpell() {}
void OpenTradeDialog(bool, const std::vector<std::string>&) {}
void OpenTraining() {}

}  // namespace orv
