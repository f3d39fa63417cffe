// The NPC editor without its window: the controls after loading, the computed Start HP and
// Exp Given, the drop item's name label, and what Ok writes and sends.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "editors/editor_values.h"
#include "protocol/records.h"

namespace orv {

// The behaviour list: position n is behaviour n.
inline constexpr std::array<std::string_view, 5> NpcBehaviorNames = {
    "Attack on sight", "Attack when attacked", "Friendly", "Shop keeper", "Guard"};

inline constexpr ScrollRange NpcSpriteRange{0, 255, 0};
inline constexpr ScrollRange NpcRangeRange{0, 255, 1};
inline constexpr ScrollRange NpcStatRange{0, 255, 0};      // STR, DEF, SPD, MAGI
inline constexpr ScrollRange NpcDropNumRange{0, 255, 1};
inline constexpr ScrollRange NpcDropValueRange{0, 255, 1};

// The values of the editor's controls.
struct NpcEditorValues {
    std::string name;                   // txtName
    std::string attackSay;              // txtAttackSay
    int sprite = NpcSpriteRange.start;  // scrlSprite
    std::string spawnSecs = "0";        // txtSpawnSecs
    std::optional<int> behavior;        // cmbBehavior, no selection for an unlisted behaviour
    int range = NpcRangeRange.start;
    std::string chance = "0";           // txtChance
    int dropNum = NpcDropNumRange.start;
    int dropValue = NpcDropValueRange.start;
    int str = NpcStatRange.start;
    int def = NpcStatRange.start;
    int speed = NpcStatRange.start;
    int magi = NpcStatRange.start;

    bool operator==(const NpcEditorValues&) const = default;
};

// The controls after loading an NPC (NpcEditorInit steps 2 to 9); the two texts of numbers
// in the number label format. No NPC: every control as built.
NpcEditorValues LoadNpcEditor(const NpcRec* npc);

// The computed labels' values, from the current STR and DEF: STR x DEF and twice that
// (speed does not enter). Both bars stop at 255, so the results fit 32 bits.
Long StartHP(int str, int def);
Long ExpGiven(int str, int def);

// lblItemName when the window opens: the drop item's trimmed name, empty for 0.
std::string DropItemNameLabel(int item);
// After scrlNum moved: the item's name above 0; at 0 the label keeps what it showed.
std::string DropItemNameLabelAfterMove(int item, std::string_view shown);

// Ok's writing into the record. The texts are cut to 20 and 100 characters; the typed
// spawn time and drop chance are read by ReadEditorNumber, and one that does not fit
// its field (beyond 32 bits, beyond -32768..32767) leaves the field as loaded, as does a
// behaviour list without a selection.
void ApplyNpcEditor(const NpcEditorValues& values, NpcRec& npc);

// Why Ok cannot save: the name (cut to 20 characters) or the say text (cut to 100) holds a
// character that cannot travel. No value when both can.
std::optional<std::string> NpcEditorRefusal(const NpcEditorValues& values);
// Ok: unless refused (the answer is then the message, and nothing is written or sent),
// writes Npcs(EditorIndex), sends "SAVENPC" for it and clears InNpcEditor.
std::optional<std::string> NpcEditorOk(const NpcEditorValues& values);
// Cancel: clears InNpcEditor.
void NpcEditorCancel();

}  // namespace orv
