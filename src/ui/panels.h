// The side panels' actions and the game's modal dialogs.
#pragma once

#include <string>
#include <vector>

namespace orv {

// Inventory panel.
void FillInventoryList();
void UseItem();   // "Use Item"
void DropItem();  // "Drop Item": the amount dialog for currency
// Spells panel.
void FillSpellsList();
void CastSpell();  // "Cast"
// Trade dialog with the shop's offer lines, modal; returns when it closes.
void OpenTradeDialog(bool fixesItems, const std::vector<std::string>& lines);
// Training dialog, modal; returns when it closes.
void OpenTraining();

}  // namespace orv
