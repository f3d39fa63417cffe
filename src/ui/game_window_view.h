// The game window's side of the views: entering the game, the chat log, vitals and panels,
// and the drawing of each frame.
#pragma once

#include "core/views.h"

namespace orv {

class GameWindowView final : public GameView {
public:
    void EnterGame() override;
    void InventoryChanged() override;
    void VitalChanged(Vital which, const std::string& caption) override;
    void AddText(std::string_view text, int colour) override;
    void SpellsArrived() override;
    void ShowInventory() override;
    void OpenTraining() override;
    void OpenTrade(bool fixesItems, const std::vector<std::string>& lines) override;

    void OpenGameWindow() override;
    void FocusGameScreen() override;
    bool NeedToRestoreSurfaces() override;
    void RestoreSurfaces() override;
    void InitSurfaces() override;
    void DrawFrame() override;
    void CloseGameWindow() override;
    void EmptyGameWindow() override;

private:
    bool releaseRegistered_ = false;
};

}  // namespace orv
