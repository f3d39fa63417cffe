// The chat line: typed characters, and Enter interpreting the line as speech or a command.
#pragma once

#include <string>

namespace orv {

// A character typed while the main window is active (Enter 13, Backspace 8, 32..126).
void HandleChatKey(int code);

}  // namespace orv
