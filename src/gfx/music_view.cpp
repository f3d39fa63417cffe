// Music on a map change, as the windows' view plays it.
#include "gfx/music.h"
#include "ui/windows_view.h"

namespace orv {

void WindowsView::StopMusic() { orv::StopMusic(); }
void WindowsView::PlayMusic(const std::string& fileName) { orv::PlayMusic(fileName); }

}  // namespace orv
