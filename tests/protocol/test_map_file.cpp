// The cache file's byte layout: every field at its offset, little-endian, packed.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "protocol/map_file.h"
#include "protocol/sample_records.h"

namespace orv {
namespace {

// Joins size bytes low first and sign-extends when asked; bytes FE FF signed give 0xFFFE, bit 15
// set, so -2.
long long ReadLittle(const MapBytes& bytes, std::size_t at, int size, bool isSigned)
{
    unsigned long long v = 0;
    for (int i = 0; i < size; ++i) v |= static_cast<unsigned long long>(bytes[at + static_cast<std::size_t>(i)]) << (8 * i);
    if (isSigned && size < 8 && (v >> (8 * size - 1)) & 1) v |= ~0ull << (8 * size);
    return static_cast<long long>(v);
}

// One expected field: its name for the failure message, byte offset, width, sign and value.
struct FieldAt {
    const char* field;
    std::size_t offset;
    int size;
    bool isSigned;
    long long expected;
};

TEST(MapFile, EveryFieldLiesAtItsOffset)
{
    MapRec map = test::SampleMap(-123456789);
    const MapBytes bytes = EncodeMap(map);
    // 20 name bytes and 19 header bytes end at 39, 192 tiles of 15 bytes end at 2919, then 5 NPC
    // bytes: 2924.
    ASSERT_EQ(bytes.size(), 2924u);

    // The name is padded with blanks to its 20 bytes.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data()), 20), "Riverside           ");
    const std::vector<FieldAt> header = {
        {"Revision", 20, 4, true, -123456789}, {"Moral", 24, 1, false, 1},   {"Up", 25, 2, true, 11},
        {"Down", 27, 2, true, -12},            {"Left", 29, 2, true, 13},    {"Right", 31, 2, true, 14},
        {"Music", 33, 1, false, 7},            {"BootMap", 34, 2, true, 300}, {"BootX", 36, 1, false, 4},
        {"BootY", 37, 1, false, 9},            {"Shop", 38, 1, false, 2},
    };
    for (const FieldAt& f : header)
        EXPECT_EQ(ReadLittle(bytes, f.offset, f.size, f.isSigned), f.expected) << f.field;

    // Tile (x, y) at 39 + (y * 16 + x) * 15, x varying fastest.
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{0, 0}, {1, 0}, {0, 1}, {15, 0}, {5, 7}, {15, 11}}) {
        // x varies fastest across 16 columns: (5, 7) is tile 117, at 39 + 117 × 15 = 1794.
        const int i = y * 16 + x;
        const TileRec& t = map.Tile[static_cast<std::size_t>(i)];
        const std::size_t at = 39 + static_cast<std::size_t>(i) * 15;
        const std::vector<FieldAt> tile = {
            {"Ground", at + 0, 2, true, t.Ground}, {"Mask", at + 2, 2, true, t.Mask},
            {"Anim", at + 4, 2, true, t.Anim},     {"Fringe", at + 6, 2, true, t.Fringe},
            {"Type", at + 8, 1, false, t.Type},    {"Data1", at + 9, 2, true, t.Data1},
            {"Data2", at + 11, 2, true, t.Data2},  {"Data3", at + 13, 2, true, t.Data3},
        };
        for (const FieldAt& f : tile)
            EXPECT_EQ(ReadLittle(bytes, f.offset, f.size, f.isSigned), f.expected) << f.field << " of (" << x << ", " << y << ")";
    }
    // NPC slot k lies at 2918 + k, right after the last tile ends at 2918.
    for (int slot = 1; slot <= 5; ++slot) EXPECT_EQ(bytes[2918 + static_cast<std::size_t>(slot)], 20 + slot);
}

TEST(MapFile, NumbersAreLittleEndianTwosComplement)
{
    MapRec map;
    map.Revision = 0x01020304;
    map.Up = -2;
    map.Tile[0].Ground = 0x0102;
    const MapBytes bytes = EncodeMap(map);
    // 0x01020304 is written low byte first: 4, 3, 2, 1.
    EXPECT_EQ(std::vector<int>(bytes.begin() + 20, bytes.begin() + 24), (std::vector<int>{4, 3, 2, 1}));
    // -2 in two's complement is 0xFFFE, written FE then FF.
    EXPECT_EQ(std::vector<int>(bytes.begin() + 25, bytes.begin() + 27), (std::vector<int>{0xFE, 0xFF}));
    EXPECT_EQ(std::vector<int>(bytes.begin() + 39, bytes.begin() + 41), (std::vector<int>{2, 1}));
    // An empty name is twenty blanks, not zeros.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data()), 20), std::string(20, ' '));
}

TEST(MapFile, RoundTripKeepsEveryFieldIncludingExtremes)
{
    MapRec map = test::SampleMap(INT32_MIN);
    // Bytes above 127 and a length past 20 must still give a record equal to the stored one.
    map.Name = std::string("\xE9t\xE9 caf\xE9 long name cut here", 27);
    map.Up = INT16_MIN;
    map.Down = INT16_MAX;
    map.Music = 255;
    map.Tile[191].Data3 = INT16_MIN;
    const auto back = DecodeMap(EncodeMap(map));
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, map);
    // The revision can be read without decoding the whole map.
    EXPECT_EQ(DecodeMapRevision(EncodeMap(map)), INT32_MIN);
}

TEST(MapFile, ShortInputIsNoMapAndLongerInputReadsItsStart)
{
    const MapBytes bytes = EncodeMap(test::SampleMap(42));
    std::vector<unsigned char> data(bytes.begin(), bytes.end());
    // Empty input, a cut inside the revision at 23 and one byte short at 2923 all give no map.
    for (std::size_t cut : {std::size_t{0}, std::size_t{23}, std::size_t{2923}}) {
        EXPECT_FALSE(DecodeMap(std::span(data.data(), cut))) << cut;
        EXPECT_FALSE(DecodeMapRevision(std::span(data.data(), cut))) << cut;
    }
    // Bytes past 2924 are ignored.
    data.resize(4000, 0xAB);
    const auto back = DecodeMap(data);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, test::SampleMap(42));
}

}  // namespace
}  // namespace orv
