// Opening the definition editors by kind, for the editors' view.
#pragma once

#include "core/views.h"

namespace orv {

// The editor of the kind, built afresh on entry EditorIndex, modal; returns when it closes.
void RunDefinitionEditor(EditorKind kind);

}  // namespace orv
