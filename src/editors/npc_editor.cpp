// The NPC editor's loading, computed labels and saving.
#include "editors/npc_editor.h"

#include "core/state.h"
#include "core/views.h"
#include "editors/editor_index.h"
#include "net/requests.h"

namespace orv {

// Without an NPC the defaults of NpcEditorValues come back unchanged. Texts are trimmed, the bar
// values pass through their ScrollRange's Loaded, and the behaviour becomes a list position among
// the five names.
NpcEditorValues LoadNpcEditor(const NpcRec* npc)
{
    NpcEditorValues v;
    if (!npc) return v;
    v.name = npc->Name.Trimmed();
    v.attackSay = npc->AttackSay.Trimmed();
    v.sprite = NpcSpriteRange.Loaded(npc->Sprite);
    v.spawnSecs = NumberLabel(npc->SpawnSecs);
    v.behavior = ListPosition(npc->Behavior, static_cast<int>(NpcBehaviorNames.size()));
    v.range = NpcRangeRange.Loaded(npc->Range);
    v.chance = NumberLabel(npc->DropChance);
    v.dropNum = NpcDropNumRange.Loaded(npc->DropItem);
    v.dropValue = NpcDropValueRange.Loaded(npc->DropItemValue);
    v.str = NpcStatRange.Loaded(npc->STR);
    v.def = NpcStatRange.Loaded(npc->DEF);
    v.speed = NpcStatRange.Loaded(npc->SPEED);
    v.magi = NpcStatRange.Loaded(npc->MAGI);
    return v;
}

// Both factors are widened before multiplying; at the bars' top 255 x 255 gives 65025, and
// ExpGiven doubles it to 130050.
Long StartHP(int str, int def) { return static_cast<Long>(str) * static_cast<Long>(def); }

Long ExpGiven(int str, int def) { return 2 * StartHP(str, def); }

std::string DropItemNameLabel(int item) { return item == 0 ? std::string() : DefinitionName(EditorKind::Items, item); }

// A number of 0 or below keeps whatever the label already shows.
std::string DropItemNameLabelAfterMove(int item, std::string_view shown)
{
    return item > 0 ? DefinitionName(EditorKind::Items, item) : std::string(shown);
}

void ApplyNpcEditor(const NpcEditorValues& values, NpcRec& npc)
{
    npc.Name = TravellingText(values.name);
    npc.AttackSay = TravellingText(values.attackSay);
    Store(npc.Sprite, values.sprite);
    StoreTypedNumber(npc.SpawnSecs, values.spawnSecs);
    // Without a selection in the behaviour list the loaded behaviour stays.
    if (values.behavior) Store(npc.Behavior, *values.behavior);
    Store(npc.Range, values.range);
    StoreTypedNumber(npc.DropChance, values.chance);
    Store(npc.DropItem, values.dropNum);
    Store(npc.DropItemValue, values.dropValue);
    Store(npc.STR, values.str);
    Store(npc.DEF, values.def);
    Store(npc.SPEED, values.speed);
    Store(npc.MAGI, values.magi);
}

std::optional<std::string> NpcEditorRefusal(const NpcEditorValues& values)
{
    // Each text is checked only up to the length its record field holds, so characters past the
    // cut are never refused; the name is checked before the say text.
    if (auto refusal = UnusableCharacter("name", std::string_view(values.name).substr(0, decltype(NpcRec::Name)::size())))
        return refusal;
    return UnusableCharacter(
        "say text", std::string_view(values.attackSay).substr(0, decltype(NpcRec::AttackSay)::size()));
}

std::optional<std::string> NpcEditorOk(const NpcEditorValues& values)
{
    if (auto refusal = NpcEditorRefusal(values)) return refusal;
    // A refusal returns before anything is written. When EditorIndex names no NPC, nothing is
    // written or sent, but the editor still closes.
    if (NpcRec* npc = session.Npcs.At(editor.EditorIndex)) {
        ApplyNpcEditor(values, *npc);
        SendSaveNpc(editor.EditorIndex);
    }
    editor.InNpcEditor = false;
    return std::nullopt;
}

void NpcEditorCancel() { editor.InNpcEditor = false; }

}  // namespace orv
