// The editor windows' side of the views.
#pragma once

#include "core/views.h"

namespace orv {

// Opens the map-editor panel, the index and the definition editors as the logic asks.
class EditorWindowsView final : public EditorView {
public:
    void OpenMapEditor() override;
    void MapArrivedWhileEditing() override;
    void MapChangedWhileEditing() override;
    void OpenEditorIndex(EditorKind kind) override;
    void OpenEditor(EditorKind kind) override;
    void DefinitionChanged(EditorKind kind, int number) override;
};

}  // namespace orv
