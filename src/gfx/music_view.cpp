// Music on a map change, as the windows' view plays it.
#include "ui/windows_view.h"

namespace orv {

void WindowsView::StopMusic() {}
void WindowsView::PlayMusic(const std::string&) {}

}  // namespace orv
