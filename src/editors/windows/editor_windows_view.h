// The editor windows' side of the views.
#pragma once

#include "core/views.h"

namespace orv {

// The editor windows are not built yet: each request is accepted and nothing opens.
class EditorWindowsView final : public EditorView {
public:
    void OpenMapEditor() override;
    void MapArrivedWhileEditing() override;
    void OpenEditorIndex(EditorKind kind) override;
    void OpenEditor(EditorKind kind) override;
    void DefinitionChanged(EditorKind kind, int number) override;
};

}  // namespace orv
