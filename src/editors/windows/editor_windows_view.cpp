// The editor windows' side of the views.
#include "editors/windows/editor_windows_view.h"

namespace orv {

void EditorWindowsView::OpenMapEditor() {}
void EditorWindowsView::MapArrivedWhileEditing() {}
void EditorWindowsView::OpenEditorIndex(EditorKind) {}
void EditorWindowsView::OpenEditor(EditorKind) {}
void EditorWindowsView::DefinitionChanged(EditorKind, int) {}

}  // namespace orv
