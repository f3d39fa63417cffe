// Where the client's files live: sheets and the map cache beside the executable.
#pragma once

#include <string>
#include <string_view>

namespace orv {

// The executable's folder, without a trailing separator.
std::string AppDir();
// The executable's folder joined with a relative name ("maps/map12.dat").
std::string AppPath(std::string_view relative);
// Tests point the executable's folder elsewhere; empty restores it.
void SetAppDirForTests(std::string dir);

}  // namespace orv
