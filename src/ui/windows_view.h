// The windows' side of the game's logic: each window module defines its part of this view.
#pragma once

#include "core/view.h"

namespace orv {

// Defined across the modules that own the windows: the menu replies in menus/, the game
// window and panels in ui/, music in gfx/, the editors in editors/.
class WindowsView : public ClientView {
public:
    void DebugEcho(std::string_view name) override;

    void AlertMessage(const std::optional<std::string>& text) override;
    void ShowCharacters(const std::vector<std::string>& rows) override;
    void LoginAccepted() override;
    void ShowNewCharacter() override;
    void EnterGame() override;

    void InventoryChanged() override;
    void VitalChanged(Vital which, const std::string& caption) override;
    void AddText(std::string_view text, int colour) override;
    void SpellsArrived() override;
    void ShowInventory() override;
    void OpenTraining() override;
    void OpenTrade(bool fixesItems, const std::vector<std::string>& lines) override;

    void MapArrivedWhileEditing() override;
    void StopMusic() override;
    void PlayMusic(const std::string& fileName) override;

    void OpenMapEditor() override;
    void OpenEditorIndex(EditorKind kind) override;
    void OpenEditor(EditorKind kind) override;
    void DefinitionChanged(EditorKind kind, int number) override;
};

// Installs the windows' view as the game's view (once, at start-up).
void InstallWindowsView();

}  // namespace orv
