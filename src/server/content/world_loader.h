// The loader of the world's text files (docs/world-format.md): every error with its file and line.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "server/rules/definitions.h"

namespace orv::server {

// The files of one world folder, by their path inside it ("classes.txt", "maps/001-brindle.txt").
struct WorldSource {
    std::map<std::string, std::string> files;  // path -> bytes
    bool mapsFolder = true;                    // false: the folder maps/ is missing
    std::vector<std::string> unread;           // the files left unread, each with why ("items.txt: ...")
};

// The most a world folder's file may hold, and the most map files it may have: a world is far
// smaller, and a mistaken file (a disk image, a log) is refused before it is read.
inline constexpr std::uintmax_t MaxWorldFileBytes = 1 << 20;
inline constexpr std::size_t MaxWorldMapFiles = 2000;

// The text with every byte outside printable ASCII written as \xNN: what the loader tells of file
// names and contents reaches a terminal as text, never as its control sequences.
std::string Printable(std::string_view text);

struct WorldLoad {
    World world;                      // complete only when errors is empty
    std::vector<std::string> errors;  // "maps/003-east-fields.txt:41:7: symbol 'Q' is not declared"
    std::string motd;                 // the message of the day of motd.txt, its lines joined by '\n'
    bool Ok() const { return errors.empty(); }
};

// Reads every file, then checks the references between them; reports every error it finds.
WorldLoad LoadWorld(const WorldSource& source);

// LoadWorld, and on a world without errors the rules our worlds keep beyond the format
// (docs/world-format.md, "World checks"): every map reached from the start, warps, edges and boot
// points onto walkable tiles, every item and spell obtainable, NPCs able to appear, pictures that
// exist. What `orvane-server --check-world` reports.
WorldLoad CheckWorld(const WorldSource& source);

// The world folder on disk: the five record files, motd.txt, and every file of maps/ ending in ".txt".
// A file that cannot be read is left out (and then reported missing by LoadWorld); one larger than
// MaxWorldFileBytes, or map files beyond MaxWorldMapFiles, are left unread and reported.
WorldSource ReadWorldFolder(const std::string& folder);

// The default world, compiled into the program from data/world.
WorldSource DefaultWorld();

// Moves every map's revision up by base (never past the largest revision), for a new database:
// players keep one map cache for every server they play on, so the maps of a new database must
// not share their revisions with another server's, or an earlier database's, maps of the same
// numbers, or the cache would show those instead.
void OffsetRevisions(World& world, Long base);
// A base drawn at random for that, large enough to leave the small revisions of world files
// and of other databases far behind.
Long NewRevisionBase();

}  // namespace orv::server
