// Inventory lines, drop decisions and drop amounts, as plain functions of the records.
#include "game/inventory_rules.h"

#include <algorithm>

#include "core/state.h"

namespace orv {
namespace {

const ItemRec* ItemIn(const InvSlotRec& slot, const ItemTable& items)
{
    return slot.Num >= 1 ? items.At(slot.Num) : nullptr;
}

// True when the slot is any of the four slots the player's record names as armour, weapon, helmet
// or shield.
bool IsWorn(const PlayerRec& p, int slot)
{
    return slot == p.ArmorSlot || slot == p.WeaponSlot || slot == p.HelmetSlot || slot == p.ShieldSlot;
}

}  // namespace

const PlayerRec& LocalPlayerOrEmpty()
{
    // A function-local static, so the reference returned while there is no local player stays
    // valid after the call.
    static const PlayerRec none;
    const PlayerRec* local = session.Local();
    return local ? *local : none;
}

std::string InventoryLine(const PlayerRec& player, int slot, const ItemTable& items)
{
    const InvSlotRec* inv = player.Inv.At(slot);
    const ItemRec* item = inv ? ItemIn(*inv, items) : nullptr;
    // Null here covers both a slot number the inventory does not hold and a slot whose item number
    // is below 1.
    if (!item) return "<free inventory slot>";
    std::string line = std::to_string(slot) + ": " + item->Name.Trimmed();
    // Because currency returns first, worn currency still shows its amount and never gets the worn
    // mark.
    if (item->Type == ItemTypeCurrency) return line + " (" + std::to_string(inv->Value) + ")";
    if (IsWorn(player, slot)) return line + " (worn)";
    return line;
}

std::vector<std::string> InventoryLines(const PlayerRec& player, const ItemTable& items)
{
    std::vector<std::string> lines;
    for (int slot = 1; slot <= MaxInv; ++slot) lines.push_back(InventoryLine(player, slot, items));
    return lines;
}

std::vector<std::string> FixItemLines(const PlayerRec& player, const ItemTable& items)
{
    std::vector<std::string> lines;
    for (int slot = 1; slot <= MaxInv; ++slot) {
        const ItemRec* item = ItemIn(player.Inv[slot], items);
        lines.push_back(item ? std::to_string(slot) + ": " + item->Name.Trimmed() : "Unused Slot");
    }
    return lines;
}

std::optional<int> SlotOfRow(int row, int count)
{
    if (row < 0 || row >= count) return std::nullopt;
    // Rows count from 0 and slots from 1: row 4 of a 50-row list gives slot 5.
    return row + 1;
}

DropKind DropKindOf(const PlayerRec& player, int slot, const ItemTable& items)
{
    const InvSlotRec* inv = player.Inv.At(slot);
    const ItemRec* item = inv ? ItemIn(*inv, items) : nullptr;
    if (!item) return DropKind::Nothing;
    return item->Type == ItemTypeCurrency ? DropKind::AskAmount : DropKind::DropWhole;
}

std::int32_t CappedDropAmount(std::int64_t amount, std::int32_t value)
{
    // The cap comes before the floor: a value below 1 still shows (and drops) 1.
    amount = std::min<std::int64_t>(amount, value);
    // Example: amount 300 with value 250 becomes 250; with value 0 the cap gives 0 and the floor
    // then raises it to 1.
    amount = std::max<std::int64_t>(amount, 1);
    return static_cast<std::int32_t>(amount);
}

std::int32_t StepDropAmount(std::int32_t amount, int step, std::int32_t value)
{
    // Example: amount 10, step -20, value 250 sums to -10, which the floor lifts to 1.
    return CappedDropAmount(std::int64_t{amount} + step, value);
}

std::string DropAmountText(std::int32_t amount, std::int32_t value)
{
    return std::to_string(amount) + "/" + std::to_string(value);
}

}  // namespace orv
