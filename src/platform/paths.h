// Where the client's files live: sheets and the map cache beside the executable.
#pragma once

#include <string>
#include <string_view>

namespace orv {

// The executable's folder, without a trailing separator.
std::string AppDir();
// The executable's folder joined with a relative name ("maps/map12.dat").
std::string AppPath(std::string_view relative);
// The map cache's folder name beside the executable: "maps", or the name in another letter
// case of the folder that start-up found there.
std::string MapsFolderName();
void SetMapsFolderName(std::string name);

// The folder of the map cache: the executable's folder while it is writable, else (an
// installed game) the user's cache folder, ~/.cache/orvane. Created when missing.
std::string CacheDir();
// The cache folder joined with a relative name.
std::string CachePath(std::string_view relative);

// Tests point the executable's folder elsewhere; empty restores it.
void SetAppDirForTests(std::string dir);

}  // namespace orv
