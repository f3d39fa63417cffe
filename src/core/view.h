// What the game's logic asks of the windows. The windows implement it; the default
// does nothing, so the logic runs (and is tested) without any window.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orv {

enum class Vital { HP, MP, SP };
enum class EditorKind { Items, Npcs, Shops, Spells };

class ClientView {
public:
    virtual ~ClientView() = default;

    // Connection: the debug echo of every received message name (only with "-debug").
    virtual void DebugEcho(std::string_view /*name*/) {}

    // Menu replies.
    // Back to the main menu; then a message box with the text, when the text is there.
    virtual void AlertMessage(const std::optional<std::string>& /*text*/) {}
    // The character list with the rows made (normally three, one per character slot).
    virtual void ShowCharacters(const std::vector<std::string>& /*rows*/) {}
    virtual void LoginAccepted() {}
    // The class list is in world.Classes; open the new-character window on it.
    virtual void ShowNewCharacter() {}
    // "ingame": InGame is already set; start the game once the handler has returned.
    virtual void EnterGame() {}

    // World state.
    virtual void InventoryChanged() {}
    virtual void VitalChanged(Vital /*which*/, const std::string& /*caption*/) {}
    virtual void AddText(std::string_view /*text*/, int /*colour*/) {}
    virtual void SpellsArrived() {}
    // "/inv": refill the inventory list and show the inventory panel.
    virtual void ShowInventory() {}
    // "/train": the training dialog, modal; returns when it closes.
    virtual void OpenTraining() {}
    // Opens the trade dialog modally; returns when it closes.
    virtual void OpenTrade(bool /*fixesItems*/, const std::vector<std::string>& /*lines*/) {}

    // Maps.
    virtual void MapArrivedWhileEditing() {}
    virtual void StopMusic() {}
    virtual void PlayMusic(const std::string& /*fileName*/) {}

    // Editors.
    virtual void OpenMapEditor() {}
    virtual void OpenEditorIndex(EditorKind /*kind*/) {}
    virtual void OpenEditor(EditorKind /*kind*/) {}
    virtual void DefinitionChanged(EditorKind /*kind*/, int /*number*/) {}
};

// The view in use; never null (a view that does nothing until the windows set theirs).
ClientView& View();
void SetView(ClientView* view);

}  // namespace orv
