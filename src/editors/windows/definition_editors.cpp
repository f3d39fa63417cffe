// The definition editors by kind.
#include "editors/windows/definition_editors.h"

#include "editors/windows/frm_item_editor.h"
#include "editors/windows/frm_npc_editor.h"
#include "editors/windows/frm_shop_editor.h"
#include "editors/windows/frm_spell_editor.h"

namespace orv {

void RunDefinitionEditor(EditorKind kind)
{
    // Each of the four kinds runs its own editor and returns when it closes. A kind outside the
    // switch falls through and does nothing.
    switch (kind) {
    case EditorKind::Items: RunItemEditor(); return;
    case EditorKind::Npcs: RunNpcEditor(); return;
    case EditorKind::Shops: RunShopEditor(); return;
    case EditorKind::Spells: RunSpellEditor(); return;
    }
}

}  // namespace orv
