// The menu windows' side of the views: the replies of the login and character screens.
#pragma once

#include "core/views.h"

namespace orv {

class MenuWindowsView final : public MenuView {
public:
    void DebugEcho(std::string_view name) override;
    void AlertMessage(const std::optional<std::string>& text) override;
    void ShowCharacters(const std::vector<std::string>& rows) override;
    void LoginAccepted() override;
    void ShowNewCharacter() override;
};

}  // namespace orv
