// The messages that open the administrators' editors, and the doors that the map's keys open.
#include "editors/messages.h"

#include "core/state.h"
#include "core/views.h"
#include "editors/map_editor.h"
#include "protocol/value.h"

namespace orv {

// Each opener sets its flag in the editor group, then has the editor view show that kind's index
// list.
void HandleItemEditor(const Fields&)
{
    editor.InItemsEditor = true;
    views::Editor().OpenEditorIndex(EditorKind::Items);
}

void HandleNpcEditor(const Fields&)
{
    editor.InNpcEditor = true;
    views::Editor().OpenEditorIndex(EditorKind::Npcs);
}

void HandleShopEditor(const Fields&)
{
    editor.InShopEditor = true;
    views::Editor().OpenEditorIndex(EditorKind::Shops);
}

void HandleSpellEditor(const Fields&)
{
    editor.InSpellEditor = true;
    views::Editor().OpenEditorIndex(EditorKind::Spells);
}

// All three fields must be present. A value of 0 is still present and is stored, and a position
// with no temporary tile changes nothing.
void HandleMapKey(const Fields& f)
{
    const auto x = f.Num<long long>(1);
    const auto y = f.Num<long long>(2);
    const auto value = f.Num<Byte>(3);
    if (!x || !y || !value) return;
    if (TempTileRec* tile = scene.TempTileAt(*x, *y)) tile->DoorOpen = *value;
}

// Opens the map editor directly, taking its backup of the current map.
void HandleEditMap(const Fields&) { MapEditorInit(); }

}  // namespace orv
