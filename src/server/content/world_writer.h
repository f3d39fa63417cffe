// Writing a world as a world folder in the text format the loader reads (docs/world-format.md).
#pragma once

#include <string>

#include "server/content/world_loader.h"

namespace orv::server {

// The world's files as the loader reads them, giving back the same world, except the maps'
// revisions: those belong to a database (a new one adds its own base), so they are not written,
// and a database made from an export exports to the same bytes.
// With a message of the day, also motd.txt (its lines are the text's lines).
WorldSource WriteWorld(const World& world, const std::string& motd = {});

// Writes the files into the folder (made if missing). The folder then holds exactly this world:
// the map files already in its maps/ are removed first, as the loader would read them all.
// False, with the reason, when the folder cannot be written.
bool SaveWorldFolder(const WorldSource& source, const std::string& folder, std::string& error);

}  // namespace orv::server
