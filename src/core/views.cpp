// The views in use, and the silent ones that stand in for windows not installed.
#include "core/views.h"

namespace orv {
namespace {

// One object stands in for all four interfaces with empty bodies. NeedToRestoreSurfaces answers
// false, so without a game view the loop never restores surfaces.
class SilentView final : public MenuView, public GameView, public MusicView, public EditorView {
public:
    void DebugEcho(std::string_view) override {}
    void AlertMessage(const std::optional<std::string>&) override {}
    void ConnectionLost(const std::string&) override {}
    void ShowCharacters(const std::vector<std::string>&) override {}
    void LoginAccepted() override {}
    void ShowNewCharacter() override {}

    void EnterGame() override {}
    void InventoryChanged() override {}
    void VitalChanged(Vital, const std::string&) override {}
    void AddText(std::string_view, int) override {}
    void SpellsArrived() override {}
    void ShowInventory() override {}
    void OpenTraining() override {}
    void OpenTrade(bool, const std::vector<std::string>&) override {}
    void OpenGameWindow() override {}
    void FocusGameScreen() override {}
    bool NeedToRestoreSurfaces() override { return false; }
    void RestoreSurfaces() override {}
    void InitSurfaces() override {}
    void DrawFrame() override {}
    void CloseGameWindow() override {}
    void EmptyGameWindow() override {}

    void StopMusic() override {}
    void PlayMusic(const std::string&) override {}

    void OpenMapEditor() override {}
    void MapArrivedWhileEditing() override {}
    void MapChangedWhileEditing() override {}
    void OpenEditorIndex(EditorKind) override {}
    void OpenEditor(EditorKind) override {}
    void DefinitionChanged(EditorKind, int) override {}
};

// installed starts with all four pointers null, so every accessor answers silent until Install is
// called.
SilentView silent;
ViewSet installed;

}  // namespace

namespace views {
// Copies the pointers without taking ownership, so the views must outlive their use. Each call
// replaces the whole set: a member left null sends that subsystem back to silent.
void Install(const ViewSet& set) { installed = set; }
// The pointer is checked on every call, so a view installed later takes effect at once.
MenuView& Menu() { return installed.menu ? *installed.menu : silent; }
GameView& Game() { return installed.game ? *installed.game : silent; }
MusicView& Music() { return installed.music ? *installed.music : silent; }
EditorView& Editor() { return installed.editor ? *installed.editor : silent; }
}  // namespace views

}  // namespace orv
