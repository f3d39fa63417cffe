// The byte layout of one map in the cache: 2924 bytes, shared by everything that stores maps.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>

#include "protocol/records.h"

namespace orv {

// The record's fields in declaration order, packed, little-endian, the name padded with blanks.
inline constexpr std::size_t MapFileSize = 2924;
inline constexpr std::size_t MapFileTileOffset = 39;
inline constexpr std::size_t MapFileTileSize = 15;
inline constexpr std::size_t MapFileNpcOffset = 2919;

using MapBytes = std::array<unsigned char, MapFileSize>;

MapBytes EncodeMap(const MapRec& map);

// Reads a map from the first MapFileSize bytes; bytes beyond them are ignored.
// No value when fewer bytes are given.
std::optional<MapRec> DecodeMap(std::span<const unsigned char> bytes);

// Only the revision (bytes 20 to 23), under the same rule.
std::optional<Long> DecodeMapRevision(std::span<const unsigned char> bytes);

}  // namespace orv
