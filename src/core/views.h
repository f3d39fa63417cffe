// What the game's logic asks of the windows, one small interface per subsystem. The
// windows implement them (menus/, ui/, editors/windows/, and the music player in gfx/);
// main.cpp installs them. Until then, and in tests that install none, a view that does
// nothing answers, so the logic runs without any window.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orv {

enum class Vital { HP, MP, SP };
enum class EditorKind { Items, Npcs, Shops, Spells };

// The menu flow's windows, and the debug echo of the connection.
class MenuView {
public:
    virtual ~MenuView() = default;
    // The name of every received message, only with "-debug".
    virtual void DebugEcho(std::string_view name) = 0;
    // Back to the main menu; then a message box with the text, when the text is there.
    virtual void AlertMessage(const std::optional<std::string>& text) = 0;
    // The character list: three rows, one per character slot, in slot order.
    virtual void ShowCharacters(const std::vector<std::string>& rows) = 0;
    virtual void LoginAccepted() = 0;
    // The class list is in session.Classes; open the new-character window on it.
    virtual void ShowNewCharacter() = 0;
    // The connection was lost during play (the game window is already closed, what it set up
    // released; the world's state is cleared when this returns): back to the main menu with
    // the message, the server's last notice quoted when there is one.
    virtual void ConnectionLost(const std::string& notice) = 0;
};

// The main game window: its panels and dialogs, and what the game loop asks of it.
class GameView {
public:
    virtual ~GameView() = default;
    // "ingame": InGame is already set; start the game once the handler has returned.
    virtual void EnterGame() = 0;
    virtual void InventoryChanged() = 0;
    virtual void VitalChanged(Vital which, const std::string& caption) = 0;
    virtual void AddText(std::string_view text, int colour) = 0;
    virtual void SpellsArrived() = 0;
    // "/inv": refill the inventory list and show the inventory panel.
    virtual void ShowInventory() = 0;
    // "/train": the training dialog, modal; returns when it closes.
    virtual void OpenTraining() = 0;
    // Opens the trade dialog modally; returns when it closes.
    virtual void OpenTrade(bool fixesItems, const std::vector<std::string>& lines) = 0;

    // The game loop's hooks. Entering: the main window shown, the status window hidden, the
    // chat log laid out, the drawing objects made; the game view gets the keyboard.
    virtual void OpenGameWindow() = 0;
    virtual void FocusGameScreen() = 0;
    virtual bool NeedToRestoreSurfaces() = 0;
    virtual void RestoreSurfaces() = 0;
    virtual void InitSurfaces() = 0;
    // Composes the frame from the state and shows it.
    virtual void DrawFrame() = 0;
    // The end of play: the main window hidden, the drawing objects and the music released.
    virtual void CloseGameWindow() = 0;
    // After the end of play: the window (kept for the next game) shows nothing of this one.
    virtual void EmptyGameWindow() = 0;
};

// The maps' music.
class MusicView {
public:
    virtual ~MusicView() = default;
    virtual void StopMusic() = 0;
    virtual void PlayMusic(const std::string& fileName) = 0;
};

// The administrators' editors.
class EditorView {
public:
    virtual ~EditorView() = default;
    virtual void OpenMapEditor() = 0;
    // A map transfer arrived while the map editor was open: it has been closed.
    virtual void MapArrivedWhileEditing() = 0;
    // A map from the cache became current while the map editor was open: the editor stays
    // open on it, with a fresh backup of it; the edits of the map left cannot be undone here.
    virtual void MapChangedWhileEditing() = 0;
    virtual void OpenEditorIndex(EditorKind kind) = 0;
    virtual void OpenEditor(EditorKind kind) = 0;
    // A definition changed under an open index or editor.
    virtual void DefinitionChanged(EditorKind kind, int number) = 0;
};

// The views in use; a null member stands for a view that does nothing.
struct ViewSet {
    MenuView* menu = nullptr;
    GameView* game = nullptr;
    MusicView* music = nullptr;
    EditorView* editor = nullptr;
};

namespace views {
void Install(const ViewSet& set);
MenuView& Menu();
GameView& Game();
MusicView& Music();
EditorView& Editor();
}  // namespace views

}  // namespace orv
