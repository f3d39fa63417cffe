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

// Writes the files into the folder (made if missing) so that it then holds exactly this world.
// Nothing changes unless the files load back without an error. Each file is written whole beside
// its target and renamed over it; a link inside the folder (a file, maps/) is refused, never
// followed. Map files of an earlier export that this one does not write are removed; any other
// file in maps/ stops the export (the loader would read it with the world), as nothing the export
// did not write is deleted. False, with the reason, when it cannot.
bool SaveWorldFolder(const WorldSource& source, const std::string& folder, std::string& error);

}  // namespace orv::server
