// The menu windows' side of the views: the replies of the login and character screens.
#pragma once

#include "core/views.h"

namespace orv {

class MenuWindowsView final : public MenuView {
public:
    // How long an alert during play waits for the connection's close that often follows it.
    static constexpr int AlertDuringPlayDelayMs = 250;
    // Alerts of play still waiting for that moment (tests wait for none).
    static int HeldAlerts() { return heldAlerts_; }
    void DebugEcho(std::string_view name) override;
    void AlertMessage(const std::optional<std::string>& text) override;
    void ShowCharacters(const std::vector<std::string>& rows) override;
    void LoginAccepted() override;
    void ShowNewCharacter() override;
    void ConnectionLost(const std::string& notice) override;

private:
    static void ShowAlert(const std::optional<std::string>& text);
    static inline int heldAlerts_ = 0;
};

}  // namespace orv
