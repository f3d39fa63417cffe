// The side panels' actions and the game's modal dialogs.
#pragma once

#include <string>
#include <vector>

class QListWidget;

namespace orv {

// Inventory panel (the main window's lstInv).
// Rebuilds the 50 lines from the local player's inventory and selects slot 1; the panel's
// visibility is left alone.
void FillInventoryList();
// "Use Item": sends the selected slot, empty or not; nothing without a selection.
void UseItem();
// "Drop Item": nothing for an empty slot or without a selection, the modal amount dialog
// for currency, otherwise a drop with the amount 0.
void DropItem();

// Spells panel (the main window's lstSpells).
// Rebuilds the 20 lines from the local player's spell slots and selects slot 1.
void FillSpellsList();
// "Cast": the selected slot, with the refusals in the chat log; nothing without a selection.
void CastSpell();

// The trade dialog with the shop's offer lines, modal; returns when it closes.
void OpenTradeDialog(bool fixesItems, const std::vector<std::string>& lines);
// The training dialog, modal; returns when it closes.
void OpenTraining();

// The same list fills on any list (the main window's use the two above).
void FillInventoryList(QListWidget& list);
void FillSpellsList(QListWidget& list);

}  // namespace orv
