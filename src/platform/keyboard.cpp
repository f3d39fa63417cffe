// Keyboard state over XQueryKeymap, with a tracked fallback.
#include "platform/keyboard.h"

#include <QGuiApplication>
#include <QWindow>
#include <qguiapplication_platform.h>

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <map>
#include <vector>
#include <set>

namespace orv {
namespace {

// Keys held as NoteKeyEvent recorded them; KeyIsDown reads this set only when no X11 display is
// available. Being a set, repeated presses of one key leave a single entry, and one release
// removes it.
std::set<int>& Tracked()
{
    static std::set<int> keys;
    return keys;
}

// Test answers per virtual key; KeyIsDown gives them priority over both the X keymap and the
// tracked set, but not over suspension.
std::map<int, bool>& Overrides()
{
    static std::map<int, bool> keys;
    return keys;
}

// The X keysyms that stand for a virtual key (either side for modifiers).
std::vector<KeySym> KeySymsOf(int vk)
{
    // Any key not listed gets no keysyms, so on X11 KeyIsDown reports it as up.
    switch (vk) {
    case VkShift: return {XK_Shift_L, XK_Shift_R};
    case VkControl: return {XK_Control_L, XK_Control_R};
    case VkLeft: return {XK_Left, XK_KP_Left};
    case VkUp: return {XK_Up, XK_KP_Up};
    case VkRight: return {XK_Right, XK_KP_Right};
    case VkDown: return {XK_Down, XK_KP_Down};
    case VkReturn: return {XK_Return, XK_KP_Enter};
    case VkBack: return {XK_BackSpace};
    default: return {};
    }
}

// Null when there is no application or it does not run on X11; KeyIsDown then falls back to the
// tracked set.
Display* X11Display()
{
    auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->display() : nullptr;
}

}  // namespace

int VirtualKeyFromQt(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_Backspace: return VkBack;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VkReturn;
    case Qt::Key_Shift: return VkShift;
    case Qt::Key_Control: return VkControl;
    case Qt::Key_Left: return VkLeft;
    case Qt::Key_Up: return VkUp;
    case Qt::Key_Right: return VkRight;
    case Qt::Key_Down: return VkDown;
    default: return 0;
    }
}

namespace {
bool& Suspended()
{
    static bool suspended = false;
    return suspended;
}
}  // namespace

// The checks run in a fixed order: suspension, then test overrides, then the X keymap, then the
// tracked set.
bool KeyIsDown(int virtualKey)
{
    if (Suspended()) return false;
    if (auto it = Overrides().find(virtualKey); it != Overrides().end()) return it->second;
    if (Display* display = X11Display()) {
        if (!QGuiApplication::focusWindow()) return false;
        // XQueryKeymap fills 32 bytes, one bit per keycode: keycode k is bit k % 8 of byte k / 8,
        // so keycode 50 is bit 2 of byte 6.
        char keys[32];
        XQueryKeymap(display, keys);
        for (KeySym sym : KeySymsOf(virtualKey)) {
            // A keysym that has no key on this keyboard gives keycode 0 and is passed over.
            const KeyCode code = XKeysymToKeycode(display, sym);
            if (code != 0 && (keys[code / 8] & (1 << (code % 8)))) return true;
        }
        return false;
    }
    return Tracked().count(virtualKey) > 0;
}

void NoteKeyEvent(int virtualKey, bool down)
{
    if (down) Tracked().insert(virtualKey);
    else Tracked().erase(virtualKey);
}

void ForgetKeyEvents() { Tracked().clear(); }

void SetGameKeysSuspended(bool suspended) { Suspended() = suspended; }

void OverrideKeyState(int virtualKey, bool down) { Overrides()[virtualKey] = down; }
void ClearKeyOverrides() { Overrides().clear(); }

}  // namespace orv
