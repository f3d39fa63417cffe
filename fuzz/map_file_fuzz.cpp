// libFuzzer target for the map file reader: any bytes read as a cached map file. A map that
// reads back must write out to the very bytes it was read from.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>

#include "protocol/map_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const unsigned char> bytes(data, size);
    const auto revision = orv::DecodeMapRevision(bytes);
    const auto map = orv::DecodeMap(bytes);
    if (map.has_value() != revision.has_value()) std::abort();
    if (!map) return 0;
    if (map->Revision != *revision) std::abort();
    const orv::MapBytes again = orv::EncodeMap(*map);
    if (std::memcmp(again.data(), data, again.size()) != 0) std::abort();
    return 0;
}
