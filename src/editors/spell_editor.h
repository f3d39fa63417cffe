// The spell editor without its window: the class list, the controls after loading, which
// frame a type shows, the give-item frame's caption, and what Ok writes and sends.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editors/editor_values.h"
#include "protocol/records.h"

namespace orv {

// The type list: position n is spell type n.
inline constexpr std::array<std::string_view, 7> SpellTypeNames = {
    "Add HP", "Add MP", "Add SP", "Sub HP", "Sub MP", "Sub SP", "Give Item"};

inline constexpr ScrollRange SpellLevelRange{1, 255, 1};
inline constexpr ScrollRange SpellVitalRange{0, 255, 1};
inline constexpr ScrollRange SpellItemNumRange{1, 255, 1};
inline constexpr ScrollRange SpellItemValueRange{0, 32767, 0};

// cmbClassReq: "All Classes", then the trimmed name of every class received, class 0
// first. Position p stands for class number p - 1, and is what ClassReq holds.
std::vector<std::string> SpellClassChoices();

// Which frame a type shows: "Give Item" for type 6, "Vitals Data" for every other.
bool ShowsGiveItem(std::optional<int> type);

// The values of the editor's controls.
struct SpellEditorValues {
    std::string name;                        // txtName
    std::optional<int> classReq;             // cmbClassReq position
    int levelReq = SpellLevelRange.start;    // scrlLevelReq
    std::optional<int> type;                 // cmbType
    int vitalMod = SpellVitalRange.start;
    int itemNum = SpellItemNumRange.start;
    int itemValue = SpellItemValueRange.start;

    bool operator==(const SpellEditorValues&) const = default;
};

// The controls after loading a spell (SpellEditorInit steps 2 to 6) with the class list
// of the classes received now: a requirement beyond that list or a type beyond 0..6
// leaves its list without a selection, a value outside a bar's range the bar's start.
SpellEditorValues LoadSpellEditor(const SpellRec* spell);

// The give-item frame's caption: "Give Item " and the trimmed name of the item.
std::string GiveItemCaption(int item);

// Ok's writing into the record: the name cut to 20 characters, the class, level and type,
// Data1 (and Data2 for "Give Item") from the shown frame, otherwise Data2 as kept (see
// SpellEditorOk), Data3 always 0. A list without a selection (only after loading a value
// beyond it) leaves that field as loaded.
void ApplySpellEditor(const SpellEditorValues& values, SpellRec& spell, std::optional<Integer> keptData2 = {});

// Why Ok cannot save: the name, cut to 20 characters, holds a character that cannot travel.
std::optional<std::string> SpellEditorRefusal(const SpellEditorValues& values);
// Ok: unless refused (the answer is then the message, and nothing is written or sent),
// writes Spells(EditorIndex), sends "SAVESPELL" for it and clears InSpellEditor.
// keptData2: Data2 as the editor was opened with it, which the vitals types send back
// whatever arrived meanwhile (without it, the record's Data2 stays).
std::optional<std::string> SpellEditorOk(const SpellEditorValues& values, std::optional<Integer> keptData2 = {});
// Cancel: clears InSpellEditor.
void SpellEditorCancel();

}  // namespace orv
