// The editor windows' side of the views.
#include "editors/windows/editor_windows_view.h"

#include "editors/windows/map_editor_panel.h"

namespace orv {

void EditorWindowsView::OpenMapEditor() { OpenMapEditorPanel(); }
void EditorWindowsView::MapArrivedWhileEditing() { CloseMapEditorForArrivedMap(); }
void EditorWindowsView::OpenEditorIndex(EditorKind) {}
void EditorWindowsView::OpenEditor(EditorKind) {}
void EditorWindowsView::DefinitionChanged(EditorKind, int) {}

}  // namespace orv
