// Test doubles: a link that records every sent message, a view that records what it was asked.
#pragma once

#include <string>
#include <vector>

#include "core/views.h"
#include "net/link.h"

namespace orv::test {

// Readable form of a message: fields joined by '|', the separator and terminator left out.
// "login|ann|pw|3|0|3" for the login request.
std::string Readable(const std::string& message);

// Records every message written while installed (and connected).
class RecordingLink : public Link {
public:
    RecordingLink() { SetLink(this); }
    ~RecordingLink() override { SetLink(nullptr); }
    bool IsConnected() const override { return connected; }
    void Write(const std::string& bytes) override { sent.push_back(bytes); }

    // Sent messages in readable form.
    std::vector<std::string> Sent() const;
    void Clear() { sent.clear(); }

    bool connected = true;
    std::vector<std::string> sent;
};

// Records the calls of the game's logic into the windows, standing in for every view while
// it lives.
class RecordingView : public MenuView, public GameView, public MusicView, public EditorView {
public:
    RecordingView() { views::Install({this, this, this, this}); }
    ~RecordingView() override { views::Install({}); }

    void DebugEcho(std::string_view) override {}
    void ConnectionLost(const std::string& notice) override { calls.push_back("connectionlost:" + notice); }
    void AlertMessage(const std::optional<std::string>& text) override
    {
        calls.push_back(text ? "alert:" + *text : "alert");
    }
    void ShowCharacters(const std::vector<std::string>& rows) override
    {
        std::string call = "chars";
        for (const auto& r : rows) call += "|" + r;
        calls.push_back(call);
    }
    void LoginAccepted() override { calls.push_back("loginok"); }
    void ShowNewCharacter() override { calls.push_back("newchar"); }
    void EnterGame() override { calls.push_back("ingame"); }
    void InventoryChanged() override { calls.push_back("inventory"); }
    void VitalChanged(Vital which, const std::string& caption) override;
    void AddText(std::string_view text, int colour) override
    {
        chat.push_back(std::string(text) + "@" + std::to_string(colour));
    }
    void SpellsArrived() override { calls.push_back("spells"); }
    void ShowInventory() override {}
    void OpenTraining() override {}
    void OpenTrade(bool fixesItems, const std::vector<std::string>& lines) override;
    void OpenGameWindow() override { calls.push_back("gamewindow"); }
    void FocusGameScreen() override {}
    bool NeedToRestoreSurfaces() override { return false; }
    void RestoreSurfaces() override {}
    void InitSurfaces() override {}
    void DrawFrame() override {}
    void CloseGameWindow() override { calls.push_back("closegamewindow"); }
    void EmptyGameWindow() override { calls.push_back("emptygamewindow"); }
    void MapArrivedWhileEditing() override { calls.push_back("editorclosed"); }
    void MapChangedWhileEditing() override { calls.push_back("editorkept"); }
    void StopMusic() override { calls.push_back("stopmusic"); }
    void PlayMusic(const std::string& fileName) override { calls.push_back("play:" + fileName); }
    void OpenMapEditor() override { calls.push_back("mapeditor"); }
    void OpenEditorIndex(EditorKind kind) override { calls.push_back("index:" + std::to_string(int(kind))); }
    void OpenEditor(EditorKind kind) override { calls.push_back("editor:" + std::to_string(int(kind))); }
    void DefinitionChanged(EditorKind, int) override {}

    std::vector<std::string> calls;
    std::vector<std::string> chat;
};

}  // namespace orv::test
