// The chat line: typed characters, and Enter interpreting the line as speech or a command.
#pragma once

#include <string>

namespace orv {

// A character typed while the main window is active. 13 (Enter) interprets input.ChatInput
// for the local player's access level and carries it out (requests, chat-log lines, the
// inventory panel, the training dialog), then empties the line unless a too short "/ban"
// keeps it; 8 (Backspace) removes the last character; 32..126 are appended; every other
// code is ignored.
void HandleChatKey(int code);

}  // namespace orv
