// Definition updates from the server and the openers of the administrators' editors.
#include "core/state.h"
#include "core/value.h"
#include "core/view.h"
#include "net/handlers.h"

namespace orv {

// Each opener sets its editor flag first, then asks the view for the index list of that kind.
void HandleItemEditor(const Fields&)
{
    flags.InItemsEditor = true;
    View().OpenEditorIndex(EditorKind::Items);
}
void HandleNpcEditor(const Fields&)
{
    flags.InNpcEditor = true;
    View().OpenEditorIndex(EditorKind::Npcs);
}
void HandleShopEditor(const Fields&)
{
    flags.InShopEditor = true;
    View().OpenEditorIndex(EditorKind::Shops);
}
void HandleSpellEditor(const Fields&)
{
    flags.InSpellEditor = true;
    View().OpenEditorIndex(EditorKind::Spells);
}

// Field 1 is the number; a missing number, or one the item table does not hold, drops the message
// without telling the view. The name changes only when field 2 is present.
void HandleUpdateItem(const Fields& f)
{
    const auto number = f.Num<Long>(1);
    ItemRec* item = number ? world.Items.At(*number) : nullptr;
    if (!item) return;
    if (const auto name = f.Text(2)) item->Name = *name;
    Store(item->Pic, f.Num<Integer>(3));
    Store(item->Type, f.Num<Byte>(4));
    // The update carries no data fields, so all three are zeroed whatever they held.
    item->Data1 = item->Data2 = item->Data3 = 0;
    View().DefinitionChanged(EditorKind::Items, *number);
}

// The editor opens even when the number is missing or unknown; fields 5 to 7 fill Data1 to Data3.
void HandleEditItem(const Fields& f)
{
    const auto number = f.Num<Long>(1);
    if (ItemRec* item = number ? world.Items.At(*number) : nullptr) {
        if (const auto name = f.Text(2)) item->Name = *name;
        Store(item->Pic, f.Num<Integer>(3));
        Store(item->Type, f.Num<Byte>(4));
        Store(item->Data1, f.Num<Integer>(5));
        Store(item->Data2, f.Num<Integer>(6));
        Store(item->Data3, f.Num<Integer>(7));
    }
    View().OpenEditor(EditorKind::Items);
}

void HandleUpdateNpc(const Fields& f)
{
    const auto number = f.Num<Long>(1);
    NpcRec* npc = number ? world.Npcs.At(*number) : nullptr;
    if (!npc) return;
    // Starts from a fresh NpcRec and keeps only the name and sprite, so assigning it back resets
    // every other field of the NPC to NpcRec's defaults.
    NpcRec updated;
    updated.Name = npc->Name;
    updated.Sprite = npc->Sprite;
    if (const auto name = f.Text(2)) updated.Name = *name;
    Store(updated.Sprite, f.Num<Integer>(3));
    *npc = updated;
    View().DefinitionChanged(EditorKind::Npcs, *number);
}

// Fields 2 and 3 are the texts and 4 to 14 the numbers, in the order the record lists them; the
// editor opens even when the NPC is not found.
void HandleEditNpc(const Fields& f)
{
    const auto number = f.Num<Long>(1);
    if (NpcRec* npc = number ? world.Npcs.At(*number) : nullptr) {
        if (const auto name = f.Text(2)) npc->Name = *name;
        if (const auto say = f.Text(3)) npc->AttackSay = *say;
        Store(npc->Sprite, f.Num<Integer>(4));
        Store(npc->SpawnSecs, f.Num<Long>(5));
        Store(npc->Behavior, f.Num<Byte>(6));
        Store(npc->Range, f.Num<Byte>(7));
        Store(npc->DropChance, f.Num<Integer>(8));
        Store(npc->DropItem, f.Num<Byte>(9));
        Store(npc->DropItemValue, f.Num<Integer>(10));
        Store(npc->STR, f.Num<Byte>(11));
        Store(npc->DEF, f.Num<Byte>(12));
        Store(npc->SPEED, f.Num<Byte>(13));
        Store(npc->MAGI, f.Num<Byte>(14));
    }
    View().OpenEditor(EditorKind::Npcs);
}

void HandleUpdateShop(const Fields& f)
{
    const auto number = f.Num<Long>(1);
    ShopRec* shop = number ? world.Shops.At(*number) : nullptr;
    if (!shop) return;
    if (const auto name = f.Text(2)) shop->Name = *name;
    View().DefinitionChanged(EditorKind::Shops, *number);
}

void HandleEditShop(const Fields& f)
{
    const auto number = f.Num<Long>(1);
    if (ShopRec* shop = number ? world.Shops.At(*number) : nullptr) {
        if (const auto name = f.Text(2)) shop->Name = *name;
        if (const auto join = f.Text(3)) shop->JoinSay = *join;
        if (const auto leave = f.Text(4)) shop->LeaveSay = *leave;
        Store(shop->FixesItems, f.Num<Byte>(5));
        // Trades are numbered from 1 and take four fields each from field 6: trade k starts at 6 +
        // 4(k-1), so trade 1 reads 6 to 9 and trade 2 reads 10 to 13.
        for (int k = 1; k <= MaxTrades; ++k) {
            TradeItemRec& offer = shop->TradeItem[k];
            const std::size_t at = 6 + 4 * static_cast<std::size_t>(k - 1);
            Store(offer.GiveItem, f.Num<Long>(at));
            Store(offer.GiveValue, f.Num<Long>(at + 1));
            Store(offer.GetItem, f.Num<Long>(at + 2));
            Store(offer.GetValue, f.Num<Long>(at + 3));
        }
    }
    View().OpenEditor(EditorKind::Shops);
}

// Like the shop update, only the name travels; any other spell field is left as it was.
void HandleUpdateSpell(const Fields& f)
{
    const auto number = f.Num<Long>(1);
    SpellRec* spell = number ? world.Spells.At(*number) : nullptr;
    if (!spell) return;
    if (const auto name = f.Text(2)) spell->Name = *name;
    View().DefinitionChanged(EditorKind::Spells, *number);
}

// Fields 3 to 8 are the class and level requirements, the type and the three data values; the
// editor opens even without a matching spell.
void HandleEditSpell(const Fields& f)
{
    const auto number = f.Num<Long>(1);
    if (SpellRec* spell = number ? world.Spells.At(*number) : nullptr) {
        if (const auto name = f.Text(2)) spell->Name = *name;
        Store(spell->ClassReq, f.Num<Byte>(3));
        Store(spell->LevelReq, f.Num<Byte>(4));
        Store(spell->Type, f.Num<Byte>(5));
        Store(spell->Data1, f.Num<Integer>(6));
        Store(spell->Data2, f.Num<Integer>(7));
        Store(spell->Data3, f.Num<Integer>(8));
    }
    View().OpenEditor(EditorKind::Spells);
}

void HandleMapKey(const Fields& f)
{
    // The coordinates are read as long long, so a value of any size reaches TempTileAt, which
    // answers null outside the map.
    const auto x = f.Num<long long>(1);
    const auto y = f.Num<long long>(2);
    const auto value = f.Num<Byte>(3);
    // Only absent fields stop the message; a value of 0 is present and is stored.
    if (!x || !y || !value) return;
    if (TempTileRec* tile = world.TempTileAt(*x, *y)) tile->DoorOpen = *value;
}

// The map editor is opened through the view, with no flag set here.
void HandleEditMap(const Fields&) { View().OpenMapEditor(); }

}  // namespace orv
