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

// Records a key press or release for platforms without a keymap query. A press, repeated
// or not, means the key is down; the caller leaves out the releases of auto-repeats.
void NoteKeyEvent(int virtualKey, bool down);
// Forgets every recorded key: our windows lost the keyboard, and the releases that happen
// elsewhere are never seen.
void ForgetKeyEvents();
// While a text box of ours (the chat log's find bar) has the keyboard, no key counts as held
// for the game: typing there neither walks nor attacks.
void SetGameKeysSuspended(bool suspended);

// Tests fix the answer of KeyIsDown for a key; ClearKeyOverrides forgets every override.
void OverrideKeyState(int virtualKey, bool down);
void ClearKeyOverrides();

}  // namespace orv
