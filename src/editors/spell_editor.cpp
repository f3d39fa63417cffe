// The spell editor's class list, loading and saving.
#include "editors/spell_editor.h"

#include "core/state.h"
#include "core/views.h"
#include "editors/editor_index.h"
#include "net/requests.h"

namespace orv {

std::vector<std::string> SpellClassChoices()
{
    std::vector<std::string> rows = {"All Classes"};
    // Classes are added in order 0 to Count - 1 after "All Classes", so list position p stands for
    // class p - 1.
    for (int c = 0; c < session.Classes.Count(); ++c) rows.push_back(session.Classes.At(c)->Name.Trimmed());
    return rows;
}

// An empty optional never equals SpellGiveItem, so a type list with no selection shows the vitals
// frame.
bool ShowsGiveItem(std::optional<int> type) { return type == SpellGiveItem; }

SpellEditorValues LoadSpellEditor(const SpellRec* spell)
{
    SpellEditorValues v;
    if (!spell) return v;
    v.name = spell->Name.Trimmed();
    // The list length counts "All Classes" plus one row per class, matching SpellClassChoices.
    v.classReq = ListPosition(spell->ClassReq, session.Classes.Count() + 1);
    v.levelReq = SpellLevelRange.Loaded(spell->LevelReq);
    v.type = ListPosition(spell->Type, static_cast<int>(SpellTypeNames.size()));
    // The frame follows the stored type: every type but 6 shows the vitals.
    if (spell->Type == SpellGiveItem) {
        v.itemNum = SpellItemNumRange.Loaded(spell->Data1);
        v.itemValue = SpellItemValueRange.Loaded(spell->Data2);
    } else {
        v.vitalMod = SpellVitalRange.Loaded(spell->Data1);
    }
    return v;
}

std::string GiveItemCaption(int item) { return "Give Item " + DefinitionName(EditorKind::Items, item); }

void ApplySpellEditor(const SpellEditorValues& values, SpellRec& spell, std::optional<Integer> keptData2)
{
    spell.Name = TravellingText(values.name);
    if (values.classReq) Store(spell.ClassReq, *values.classReq);
    Store(spell.LevelReq, values.levelReq);
    if (values.type) Store(spell.Type, *values.type);
    // The type tested is the one just stored, so a type newly chosen in the list decides which
    // frame's values are saved. With no selection, the loaded type decides.
    if (spell.Type == SpellGiveItem) {
        Store(spell.Data1, values.itemNum);
        Store(spell.Data2, values.itemValue);
    } else {
        Store(spell.Data1, values.vitalMod);  // Data2 keeps the value loaded
        // Without keptData2 the record's current Data2 is left as it is.
        if (keptData2) spell.Data2 = *keptData2;
    }
    // Data3 is zeroed on every save, whatever type the spell has.
    spell.Data3 = 0;
}

std::optional<std::string> SpellEditorRefusal(const SpellEditorValues& values)
{
    return UnusableCharacter("name", std::string_view(values.name).substr(0, decltype(SpellRec::Name)::size()));
}

std::optional<std::string> SpellEditorOk(const SpellEditorValues& values, std::optional<Integer> keptData2)
{
    if (auto refusal = SpellEditorRefusal(values)) return refusal;
    // As in the shop editor, a missing record means nothing is written or sent, but the editor is
    // still closed.
    if (SpellRec* spell = session.Spells.At(editor.EditorIndex)) {
        ApplySpellEditor(values, *spell, keptData2);
        SendSaveSpell(editor.EditorIndex);
    }
    editor.InSpellEditor = false;
    return std::nullopt;
}

void SpellEditorCancel() { editor.InSpellEditor = false; }

}  // namespace orv
