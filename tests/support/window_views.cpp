// The windows' views for tests.
#include "support/window_views.h"

#include "core/views.h"
#include "editors/windows/editor_windows_view.h"
#include "gfx/music.h"
#include "menus/menu_view.h"
#include "ui/game_window_view.h"

namespace orv::test {

// Every view the real windows need is installed in one call, so a test that drives windows calls
// only this.
void InstallWindowViews()
{
    // Function-local statics are built on the first call and reused by later calls, so the
    // pointers handed to views::Install stay valid until the program ends.
    static MenuWindowsView menu;
    static GameWindowView game;
    static MusicPlayerView music;
    static EditorWindowsView editor;
    views::Install({&menu, &game, &music, &editor});
}

}  // namespace orv::test
