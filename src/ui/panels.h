// The side panels' actions and the game's modal dialogs.
#pragma once

namespace orv {

// Inventory panel.
void FillInventoryList();
void UseItem();   // "Use Item"
void DropItem();  // "Drop Item": the amount dialog for currency
// Spells panel.
void FillSpellsList();
void CastSpell();  // "Cast"
// Training dialog, modal; returns when it closes.
void OpenTraining();

}  // namespace orv
