// The function keys' table.
#include "platform/game_keys.h"

#include <Qt>

#include <algorithm>
#include <array>

namespace orv {
namespace {

// F3 finds and F12 takes a screenshot as in most programs; the scales sit together, and so
// does the sound. Escape only closes the find bar (the game gives it no meaning).
constexpr std::array kKeys = {
    ComfortKeyBinding{Qt::Key_F1, ComfortKey::Help, "F1", "list these keys in the chat log"},
    ComfortKeyBinding{Qt::Key_F3, ComfortKey::FindInLog, "F3", "find in the chat log (Enter next, Shift+Enter previous, Esc closes)"},
    ComfortKeyBinding{Qt::Key_F5, ComfortKey::Scale1, "F5", "scale 1x"},
    ComfortKeyBinding{Qt::Key_F6, ComfortKey::Scale2, "F6", "scale 2x"},
    ComfortKeyBinding{Qt::Key_F7, ComfortKey::Scale3, "F7", "scale 3x"},
    ComfortKeyBinding{Qt::Key_F8, ComfortKey::Mute, "F8", "mute or unmute the music"},
    ComfortKeyBinding{Qt::Key_F9, ComfortKey::VolumeDown, "F9", "music quieter"},
    ComfortKeyBinding{Qt::Key_F10, ComfortKey::VolumeUp, "F10", "music louder"},
    ComfortKeyBinding{Qt::Key_F12, ComfortKey::Screenshot, "F12", "save a screenshot of the game view"},
    ComfortKeyBinding{Qt::Key_VolumeMute, ComfortKey::Mute, "Mute key", "mute or unmute the music"},
    ComfortKeyBinding{Qt::Key_VolumeDown, ComfortKey::VolumeDown, "Volume down key", "music quieter"},
    ComfortKeyBinding{Qt::Key_VolumeUp, ComfortKey::VolumeUp, "Volume up key", "music louder"},
};

}  // namespace

std::span<const ComfortKeyBinding> ComfortKeys() { return kKeys; }

std::optional<ComfortKey> ComfortKeyFor(int qtKey)
{
    for (const ComfortKeyBinding& binding : kKeys)
        if (binding.qtKey == qtKey) return binding.action;
    return std::nullopt;
}

std::string ComfortKeysHelp()
{
    std::string text;
    for (const ComfortKeyBinding& binding : kKeys) {
        std::string name = binding.keyName;
        name.resize(std::max<std::size_t>(name.size(), 16), ' ');
        text += "  " + name + binding.what + "\n";
    }
    return text;
}

}  // namespace orv
