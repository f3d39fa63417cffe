// The inventory panel's lines, what "Drop Item" does, the drop dialog's amount and the repair list.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "protocol/records.h"

namespace orv {

using ItemTable = Table<ItemRec, 1, MaxItems>;

// The local player's record, or an empty one while there is no local player.
const PlayerRec& LocalPlayerOrEmpty();

// The inventory list: one line per slot 1..50. A slot whose item number is outside 1..255 is
// "<free inventory slot>"; currency shows its amount and is tested before the worn mark.
std::string InventoryLine(const PlayerRec& player, int slot, const ItemTable& items);
std::vector<std::string> InventoryLines(const PlayerRec& player, const ItemTable& items);

// The repair dialog's list: one line per slot 1..50, "Unused Slot" for an empty one.
std::vector<std::string> FixItemLines(const PlayerRec& player, const ItemTable& items);

// The slot (1..count) of a list's selected row; no value without a selection (row < 0) or
// for a row beyond the list, so slot 0 is never sent.
std::optional<int> SlotOfRow(int row, int count);

// What "Drop Item" does for a slot: nothing for an empty slot or one outside 1..50, the
// amount dialog for currency, otherwise a drop of the whole item (amount 0).
enum class DropKind { Nothing, AskAmount, DropWhole };
DropKind DropKindOf(const PlayerRec& player, int slot, const ItemTable& items);

// The drop dialog's amount after a change: capped to the slot's value, then raised to at
// least 1 (so a value of 0 still shows 1). Works in 64 bits, so no step can overflow.
std::int32_t CappedDropAmount(std::int64_t amount, std::int32_t value);
// A button's signed step added to the amount, then capped as above.
std::int32_t StepDropAmount(std::int32_t amount, int step, std::int32_t value);
// "10/250".
std::string DropAmountText(std::int32_t amount, std::int32_t value);

}  // namespace orv
