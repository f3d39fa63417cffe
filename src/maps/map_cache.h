// The map cache: one file per map in the "maps" folder of the cache folder (beside the executable
// when that folder is writable).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "protocol/records.h"

namespace orv {

// True when name (relative to the cache folder, "/" between folders) is an existing
// file; a folder of that name does not count.
bool FileExists(std::string_view name);

// "maps/map12.dat": the number in decimal, a minus sign for a negative one.
std::string MapFileName(long long map);

// Writes transfer.StagingMap as the cache file of the map. The old file is replaced only by a
// complete new one (written beside it, then renamed over it). False when the file could
// not be written (no folder, no room, not allowed): the map then stays uncached.
bool SaveMap(long long map);

// Reads the cache file of the map into transfer.StagingMap. False, and StagingMap unchanged,
// when the file is missing, unreadable or shorter than a map.
bool LoadMap(long long map);

// The revision held by the cache file of the map; no value when the file is missing,
// unreadable or shorter than a map (which counts as not cached).
std::optional<Long> GetMapRevision(long long map);

}  // namespace orv
