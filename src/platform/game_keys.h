// The function keys of the player's comforts (scale, screenshot, find, sound), in one table.
#pragma once

#include <optional>
#include <span>
#include <string>

namespace orv {

// Letters, digits, arrows, Control, Shift and Enter belong to the game; these use function
// keys and the keyboard's media keys only.
enum class ComfortKey { Help, FindInLog, Scale1, Scale2, Scale3, VolumeDown, VolumeUp, Mute, Screenshot };

struct ComfortKeyBinding {
    int qtKey;              // Qt::Key
    ComfortKey action;
    const char* keyName;    // as the help lists it
    const char* what;
};

std::span<const ComfortKeyBinding> ComfortKeys();
// The action of a key (without modifiers); no value for a key of the game or an unknown one.
std::optional<ComfortKey> ComfortKeyFor(int qtKey);
// One line per key, for --help and the chat log's help.
std::string ComfortKeysHelp();

}  // namespace orv
