// The windows' views, installed for tests that drive the real windows.
#pragma once

namespace orv::test {

// Installs the menu, game window, music and editor views of the real windows (once made,
// they live until the program ends).
void InstallWindowViews();

}  // namespace orv::test
