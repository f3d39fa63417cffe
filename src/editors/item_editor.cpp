// The item editor's loading and saving.
#include "editors/item_editor.h"

#include "core/state.h"
#include "core/views.h"
#include "editors/editor_index.h"
#include "net/requests.h"

namespace orv {

ItemFrame ItemFrameFor(std::optional<int> type)
{
    // With no type selected, no frame is shown.
    if (!type) return ItemFrame::None;
    if (*type >= ItemTypeWeapon && *type <= ItemTypeShield) return ItemFrame::Equipment;
    if (*type >= ItemTypePotionAddHP && *type <= ItemTypePotionSubSP) return ItemFrame::Vitals;
    // Types outside these ranges, such as Key and Currency, get no frame.
    if (*type == ItemTypeSpell) return ItemFrame::Spell;
    return ItemFrame::None;
}

ItemEditorValues LoadItemEditor(const ItemRec* item)
{
    ItemEditorValues v;
    if (!item) return v;
    v.name = item->Name.Trimmed();
    // A picture outside 0..255 loads as 0, which is the range's start.
    v.pic = ItemPicRange.Loaded(item->Pic);
    // A stored type outside the 14 listed positions gives no selection, and ItemFrameFor then
    // answers None.
    v.type = ListPosition(item->Type, static_cast<int>(ItemTypeNames.size()));
    // The frames follow the stored type, listed or not; a type outside the list shows none.
    switch (ItemFrameFor(v.type)) {
    case ItemFrame::Equipment:
        // Each data value outside 0..255 falls back to 1. For example, a Data1 of 300 shows a
        // durability of 1.
        v.durability = ItemDataRange.Loaded(item->Data1);
        v.strength = ItemDataRange.Loaded(item->Data2);
        break;
    case ItemFrame::Vitals: v.vitalMod = ItemDataRange.Loaded(item->Data1); break;
    case ItemFrame::Spell: v.spell = ItemDataRange.Loaded(item->Data1); break;
    case ItemFrame::None: break;
    }
    return v;
}

// Spell 0 names no spell, so the label opens empty.
std::string SpellNameLabel(int spell) { return spell == 0 ? std::string() : DefinitionName(EditorKind::Spells, spell); }

std::string SpellNameLabelAfterMove(int spell, std::string_view shown)
{
    return spell == 0 ? std::string(shown) : DefinitionName(EditorKind::Spells, spell);
}

KeptItemData KeptData(const ItemRec& item) { return {item.Data1, item.Data2, item.Data3}; }

void ApplyItemEditor(const ItemEditorValues& values, ItemRec& item, const std::optional<KeptItemData>& kept)
{
    // The separator and terminator bytes become '?' before storing. Name's own type cuts the text
    // to its 20 characters.
    item.Name = TravellingText(values.name);
    Store(item.Pic, values.pic);
    // This early return skips the type and all data, so a record loaded with an unlisted type
    // keeps its type and data.
    if (!values.type) return;
    Store(item.Type, *values.type);
    switch (ItemFrameFor(values.type)) {
    case ItemFrame::Equipment:
        Store(item.Data1, values.durability);
        Store(item.Data2, values.strength);
        // The equipment frame shows only two values, so Data3 is zeroed rather than kept.
        item.Data3 = 0;
        break;
    case ItemFrame::Vitals:
        Store(item.Data1, values.vitalMod);
        item.Data2 = item.Data3 = 0;
        break;
    case ItemFrame::Spell:
        Store(item.Data1, values.spell);
        item.Data2 = item.Data3 = 0;
        break;
    case ItemFrame::None:  // "None", "Key" and "Currency" keep the data loaded
        // Without kept data, the record's current Data1 to Data3 stay as they are.
        if (kept) {
            item.Data1 = (*kept)[0];
            item.Data2 = (*kept)[1];
            item.Data3 = (*kept)[2];
        }
        break;
    }
}

std::optional<std::string> ItemEditorRefusal(const ItemEditorValues& values)
{
    // Only the characters that fit in the name are checked, because anything beyond them is cut
    // away on storing.
    return UnusableCharacter("name", std::string_view(values.name).substr(0, decltype(ItemRec::Name)::size()));
}

std::optional<std::string> ItemEditorOk(const ItemEditorValues& values, const std::optional<KeptItemData>& kept)
{
    if (auto refusal = ItemEditorRefusal(values)) return refusal;
    // If EditorIndex names no record, nothing is written or sent, but the editor flag is still
    // cleared below.
    if (ItemRec* item = session.Items.At(editor.EditorIndex)) {
        ApplyItemEditor(values, *item, kept);
        SendSaveItem(editor.EditorIndex);
    }
    editor.InItemsEditor = false;
    return std::nullopt;
}

void ItemEditorCancel() { editor.InItemsEditor = false; }

}  // namespace orv
