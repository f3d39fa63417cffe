// The definitions of items, NPCs, shops and spells as the server sends them: short updates for
// every player, whole records for the editors.
#include "editors/messages.h"

#include <type_traits>

#include "core/state.h"
#include "core/views.h"
#include "editors/editor_values.h"
#include "protocol/layouts.h"

namespace orv {
namespace {

// The editors' numbers skip blanks wherever they stand (ReadEditorNumber); otherwise the
// fields are read as ReadFields reads them: a missing field or a number that does not fit
// leaves the member as it was.
std::optional<Long> EntryNumber(const Fields& f)
{
    const auto text = f.Text(1);
    return text ? ReadEditorNumber<Long>(*text) : std::nullopt;
}

template <class Layout, class Record>
void ReadDefinition(const Fields& f, Record& record)
{
    std::size_t at = 2;
    Layout::Visit(record, [&](auto& member) {
        using M = std::remove_cvref_t<decltype(member)>;
        if (const auto text = f.Text(at)) {
            if constexpr (std::integral<M>) {
                Store(member, ReadEditorNumber<M>(*text));
            } else {
                member = *text;
            }
        }
        ++at;
    });
}

}  // namespace

void HandleUpdateItem(const Fields& f)
{
    const auto number = EntryNumber(f);
    ItemRec* item = number ? session.Items.At(*number) : nullptr;
    if (!item) return;
    ReadDefinition<ItemSummaryLayout>(f, *item);
    item->Data1 = item->Data2 = item->Data3 = 0;
    views::Editor().DefinitionChanged(EditorKind::Items, *number);
}

void HandleEditItem(const Fields& f)
{
    const auto number = EntryNumber(f);
    if (ItemRec* item = number ? session.Items.At(*number) : nullptr) ReadDefinition<ItemLayout>(f, *item);
    views::Editor().OpenEditor(EditorKind::Items);
}

void HandleUpdateNpc(const Fields& f)
{
    const auto number = EntryNumber(f);
    NpcRec* npc = number ? session.Npcs.At(*number) : nullptr;
    if (!npc) return;
    // Only the name and sprite travel; the rest of the definition is cleared.
    NpcRec updated;
    updated.Name = npc->Name;
    updated.Sprite = npc->Sprite;
    ReadDefinition<NpcSummaryLayout>(f, updated);
    *npc = updated;
    views::Editor().DefinitionChanged(EditorKind::Npcs, *number);
}

void HandleEditNpc(const Fields& f)
{
    const auto number = EntryNumber(f);
    if (NpcRec* npc = number ? session.Npcs.At(*number) : nullptr) ReadDefinition<NpcLayout>(f, *npc);
    views::Editor().OpenEditor(EditorKind::Npcs);
}

void HandleUpdateShop(const Fields& f)
{
    const auto number = EntryNumber(f);
    ShopRec* shop = number ? session.Shops.At(*number) : nullptr;
    if (!shop) return;
    ReadDefinition<NameLayout>(f, *shop);
    views::Editor().DefinitionChanged(EditorKind::Shops, *number);
}

void HandleEditShop(const Fields& f)
{
    const auto number = EntryNumber(f);
    if (ShopRec* shop = number ? session.Shops.At(*number) : nullptr) ReadDefinition<ShopLayout>(f, *shop);
    views::Editor().OpenEditor(EditorKind::Shops);
}

void HandleUpdateSpell(const Fields& f)
{
    const auto number = EntryNumber(f);
    SpellRec* spell = number ? session.Spells.At(*number) : nullptr;
    if (!spell) return;
    ReadDefinition<NameLayout>(f, *spell);
    views::Editor().DefinitionChanged(EditorKind::Spells, *number);
}

void HandleEditSpell(const Fields& f)
{
    const auto number = EntryNumber(f);
    if (SpellRec* spell = number ? session.Spells.At(*number) : nullptr) ReadDefinition<SpellLayout>(f, *spell);
    views::Editor().OpenEditor(EditorKind::Spells);
}

}  // namespace orv
