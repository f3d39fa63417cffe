// The editor windows' side of the views.
#include "editors/windows/editor_windows_view.h"

#include "editors/windows/definition_editors.h"
#include "editors/windows/frm_index.h"
#include "editors/windows/map_editor_panel.h"

namespace orv {

// Each method only hands one view event on to the free function of the editor windows that handles
// it: the map editor panel, the editor index, or the definition editors.
void EditorWindowsView::OpenMapEditor() { OpenMapEditorPanel(); }
void EditorWindowsView::MapArrivedWhileEditing() { CloseMapEditorForArrivedMap(); }
void EditorWindowsView::MapChangedWhileEditing() { KeepMapEditorOnChangedMap(); }
void EditorWindowsView::OpenEditorIndex(EditorKind kind) { ShowEditorIndex(kind); }
// This call returns only once the definition editor's window has closed.
void EditorWindowsView::OpenEditor(EditorKind kind) { RunDefinitionEditor(kind); }
void EditorWindowsView::DefinitionChanged(EditorKind kind, int number) { EditorIndexEntryChanged(kind, number); }

}  // namespace orv
