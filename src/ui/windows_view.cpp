// The windows' view: installation, and the parts owned by no other module yet.
#include "ui/windows_view.h"

#include "net/debug_window.h"

namespace orv {

void InstallWindowsView()
{
    static WindowsView view;
    SetView(&view);
}

void WindowsView::DebugEcho(std::string_view name) { EchoReceivedMessage(name); }

}  // namespace orv
