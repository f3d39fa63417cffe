// The administrators' editors as the windows show them.
#include "ui/windows_view.h"

namespace orv {

void WindowsView::OpenMapEditor() {}
void WindowsView::MapArrivedWhileEditing() {}
void WindowsView::OpenEditorIndex(EditorKind) {}
void WindowsView::OpenEditor(EditorKind) {}
void WindowsView::DefinitionChanged(EditorKind, int) {}

}  // namespace orv
