// The definitions of items, NPCs, shops and spells as the server sends them: short updates for
// every player, whole records for the editors.
#include "editors/messages.h"

#include "core/state.h"
#include "core/views.h"
#include "protocol/layouts.h"

namespace orv {

void HandleUpdateItem(const Fields& f)
{
    const auto number = f.Num<Long>(1);
    ItemRec* item = number ? session.Items.At(*number) : nullptr;
    if (!item) return;
    ReadFields<ItemSummaryLayout>(f, 2, *item);
    item->Data1 = item->Data2 = item->Data3 = 0;
    views::Editor().DefinitionChanged(EditorKind::Items, *number);
}

void HandleEditItem(const Fields& f)
{
    const auto number = f.Num<Long>(1);
    if (ItemRec* item = number ? session.Items.At(*number) : nullptr) ReadFields<ItemLayout>(f, 2, *item);
    views::Editor().OpenEditor(EditorKind::Items);
}

void HandleUpdateNpc(const Fields& f)
{
    const auto number = f.Num<Long>(1);
    NpcRec* npc = number ? session.Npcs.At(*number) : nullptr;
    if (!npc) return;
    // Only the name and sprite travel; the rest of the definition is cleared.
    NpcRec updated;
    updated.Name = npc->Name;
    updated.Sprite = npc->Sprite;
    ReadFields<NpcSummaryLayout>(f, 2, updated);
    *npc = updated;
    views::Editor().DefinitionChanged(EditorKind::Npcs, *number);
}

void HandleEditNpc(const Fields& f)
{
    const auto number = f.Num<Long>(1);
    if (NpcRec* npc = number ? session.Npcs.At(*number) : nullptr) ReadFields<NpcLayout>(f, 2, *npc);
    views::Editor().OpenEditor(EditorKind::Npcs);
}

void HandleUpdateShop(const Fields& f)
{
    const auto number = f.Num<Long>(1);
    ShopRec* shop = number ? session.Shops.At(*number) : nullptr;
    if (!shop) return;
    ReadFields<NameLayout>(f, 2, *shop);
    views::Editor().DefinitionChanged(EditorKind::Shops, *number);
}

void HandleEditShop(const Fields& f)
{
    const auto number = f.Num<Long>(1);
    if (ShopRec* shop = number ? session.Shops.At(*number) : nullptr) ReadFields<ShopLayout>(f, 2, *shop);
    views::Editor().OpenEditor(EditorKind::Shops);
}

void HandleUpdateSpell(const Fields& f)
{
    const auto number = f.Num<Long>(1);
    SpellRec* spell = number ? session.Spells.At(*number) : nullptr;
    if (!spell) return;
    ReadFields<NameLayout>(f, 2, *spell);
    views::Editor().DefinitionChanged(EditorKind::Spells, *number);
}

void HandleEditSpell(const Fields& f)
{
    const auto number = f.Num<Long>(1);
    if (SpellRec* spell = number ? session.Spells.At(*number) : nullptr) ReadFields<SpellLayout>(f, 2, *spell);
    views::Editor().OpenEditor(EditorKind::Spells);
}

}  // namespace orv
