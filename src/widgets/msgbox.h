// Message boxes titled "Orvane Online": modal, so events keep running while one is open.
#pragma once

#include <string_view>

namespace orv {

inline constexpr std::string_view GameTitle = "Orvane Online";

// An OK box; returns when it is closed. The text is shown as plain text, exactly as given.
void ShowMessage(std::string_view text);
// A Yes/No box; true for Yes.
bool AskYesNo(std::string_view text);

}  // namespace orv
