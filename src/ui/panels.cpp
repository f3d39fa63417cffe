// The inventory and spells panels' lists and buttons, and the opening of the game's dialogs.
#include "ui/panels.h"

#include <QListWidget>

#include <algorithm>
#include <optional>

#include "core/state.h"
#include "game/inventory_rules.h"
#include "game/spell_rules.h"
#include "net/requests.h"
#include "ui/frm_drop.h"
#include "ui/frm_orvane.h"
#include "ui/frm_trade.h"
#include "ui/frm_training.h"

namespace orv {
namespace {

void Fill(QListWidget& list, const std::vector<std::string>& lines)
{
    list.clear();
    for (const std::string& line : lines) list.addItem(QString::fromLatin1(line));
    list.setCurrentRow(0);
}

// The slot of the list's selected line, counting at most `lines` lines.
std::optional<int> SelectedSlot(const QListWidget& list, int lines)
{
    return SlotOfRow(list.currentRow(), std::min(list.count(), lines));
}

}  // namespace

void FillInventoryList(QListWidget& list) { Fill(list, InventoryLines(LocalPlayerOrEmpty(), session.Items)); }
void FillSpellsList(QListWidget& list) { Fill(list, SpellLines(LocalPlayerOrEmpty(), session.Spells)); }

void FillInventoryList() { FillInventoryList(*GameWindow().lstInv); }
void FillSpellsList() { FillSpellsList(*GameWindow().lstSpells); }

void UseItem()
{
    if (const auto slot = SelectedSlot(*GameWindow().lstInv, MaxInv)) SendUseItem(*slot);
}

void DropItem()
{
    const auto slot = SelectedSlot(*GameWindow().lstInv, MaxInv);
    if (!slot) return;
    switch (DropKindOf(LocalPlayerOrEmpty(), *slot, session.Items)) {
    case DropKind::Nothing:
        break;
    case DropKind::AskAmount: {
        // The dialog keeps this slot: an inventory message that rebuilds the list while it is
        // open selects slot 1, and following it would drop the wrong item.
        frmDrop dialog(slot);
        dialog.RunModal();
        break;
    }
    case DropKind::DropWhole:
        SendMapDropItem(*slot, 0);
        break;
    }
}

void CastSpell() { CastSpellInSlot(SelectedSlot(*GameWindow().lstSpells, MaxPlayerSpells)); }

void OpenTradeDialog(bool fixesItems, const std::vector<std::string>& lines)
{
    frmTrade dialog(fixesItems, lines);
    dialog.RunModal();
}

void OpenTraining()
{
    frmTraining dialog;
    dialog.RunModal();
}

}  // namespace orv
