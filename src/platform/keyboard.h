// The up or down state of a key, asked of the keyboard itself rather than the event queue.
#pragma once

namespace orv {

// Virtual key codes the game uses.
enum VirtualKey : int {
    VkBack = 8,
    VkReturn = 13,
    VkShift = 16,
    VkControl = 17,
    VkLeft = 37,
    VkUp = 38,
    VkRight = 39,
    VkDown = 40,
};

// The virtual key code of a Qt key, or 0 for keys the game does not name.
int VirtualKeyFromQt(int qtKey);

// True while the key is held. On X11 the keyboard is asked directly, and only while one
// of our windows has the focus (X reports keys held for any window); elsewhere the state
// follows the key events that NoteKeyEvent records.
bool KeyIsDown(int virtualKey);

// Records a key press or release (auto-repeats excluded) for platforms without a keymap query.
void NoteKeyEvent(int virtualKey, bool down);

// Tests fix the answer of KeyIsDown for a key; ClearKeyOverrides forgets every override.
void OverrideKeyState(int virtualKey, bool down);
void ClearKeyOverrides();

}  // namespace orv
