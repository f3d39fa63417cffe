// The item editor without its window: what the controls hold when it opens, which frame a
// type shows, the spell name label, and what Ok writes and sends.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "editors/editor_values.h"
#include "protocol/records.h"

namespace orv {

// The type list: position n is item type n.
inline constexpr std::array<std::string_view, 14> ItemTypeNames = {"None", "Weapon", "Armor", "Helmet", "Shield",
    "Potion Add HP", "Potion Add MP", "Potion Add SP", "Potion Sub HP", "Potion Sub MP", "Potion Sub SP", "Key",
    "Currency", "Spell"};

inline constexpr ScrollRange ItemPicRange{0, 255, 0};
inline constexpr ScrollRange ItemDataRange{0, 255, 1};  // durability, strength, vital mod, spell

// The group of controls shown for a type; at most one is visible.
enum class ItemFrame { None, Equipment, Vitals, Spell };
ItemFrame ItemFrameFor(std::optional<int> type);

// The values of the editor's controls.
struct ItemEditorValues {
    std::string name;               // txtName
    int pic = ItemPicRange.start;   // scrlPic
    std::optional<int> type;        // cmbType, no selection when the loaded type is not listed
    int durability = ItemDataRange.start;
    int strength = ItemDataRange.start;
    int vitalMod = ItemDataRange.start;
    int spell = ItemDataRange.start;

    bool operator==(const ItemEditorValues&) const = default;
};

// The controls after loading an item (ItemEditorInit steps 2 to 7): each value that does
// not fit its control leaves the control's starting value. No item: every control as built.
ItemEditorValues LoadItemEditor(const ItemRec* item);

// lblSpellName when the window opens: the trimmed name of the spell, empty for 0.
std::string SpellNameLabel(int spell);
// lblSpellName after scrlSpell moved to spell: the spell's name, except that 0, which
// names no spell, keeps what the label showed.
std::string SpellNameLabelAfterMove(int spell, std::string_view shown);

// Data1 to Data3 as the editor was opened with them: what Ok sends back for the types
// without a frame ("kept"), even when an "updateitem" has changed the record meanwhile.
using KeptItemData = std::array<Integer, 3>;
KeptItemData KeptData(const ItemRec& item);

// Ok's writing into the record: the name cut to 20 characters, the picture, the type, and
// the data of the shown frame; for the types without one, the kept data (without them, the
// record's data stay). Without a type selected (only after loading an unlisted type) the
// record keeps its type and data.
void ApplyItemEditor(const ItemEditorValues& values, ItemRec& item, const std::optional<KeptItemData>& kept = {});

// Why Ok cannot save the values: the name, cut to its 20 characters, holds a character that
// cannot travel (UnusableCharacter). No value when it can.
std::optional<std::string> ItemEditorRefusal(const ItemEditorValues& values);
// Ok: unless refused (the answer is then the message, and nothing is written or sent),
// writes Items(EditorIndex), sends "SAVEITEM" for it and clears InItemsEditor.
std::optional<std::string> ItemEditorOk(const ItemEditorValues& values, const std::optional<KeptItemData>& kept = {});
// Cancel: clears InItemsEditor; nothing is written or sent.
void ItemEditorCancel();

}  // namespace orv
