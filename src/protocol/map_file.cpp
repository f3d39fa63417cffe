// Map record <-> cache file bytes.
#include "protocol/map_file.h"

#include <cstring>

namespace orv {
namespace {

// The tile offset adds the header's packed sizes in write order: name 20, revision 4, moral 1,
// four neighbour numbers of 2 each, music 1, boot map 2, then boot x, boot y and shop 1 each,
// giving 39.
static_assert(MapFileTileOffset == 20 + 4 + 1 + 4 * 2 + 1 + 2 + 3);
// 16 × 12 = 192 tiles of 15 bytes each take 2880 bytes, so the NPC slots start at 39 + 2880 =
// 2919.
static_assert(MapFileNpcOffset == MapFileTileOffset + MapWidth * MapHeight * MapFileTileSize);
// The five NPC bytes end the file at 2919 + 5 = 2924.
static_assert(MapFileSize == MapFileNpcOffset + MaxMapNpcs);

// Each write advances one cursor from byte 0, so only the call order in EncodeMap fixes where a
// field lands.
class Writer {
public:
    explicit Writer(MapBytes& out) : out_(out) {}
    void Bytes(const char* data, std::size_t n)
    {
        std::memcpy(out_.data() + at_, data, n);
        at_ += n;
    }
    void U8(Byte v) { out_[at_++] = v; }
    // Going through uint16_t keeps the two's complement bytes, so -1 is written as 0xFF 0xFF.
    void I16(Integer v) { Unsigned(static_cast<std::uint16_t>(v), 2); }
    void I32(Long v) { Unsigned(static_cast<std::uint32_t>(v), 4); }

private:
    void Unsigned(std::uint32_t v, int n)
    {
        // Little-endian, lowest byte first: 0x01020304 becomes 04 03 02 01.
        for (int i = 0; i < n; ++i) out_[at_++] = static_cast<unsigned char>(v >> (8 * i));
    }
    MapBytes& out_;
    std::size_t at_ = 0;
};

class Reader {
public:
    explicit Reader(const unsigned char* in) : in_(in) {}
    void Bytes(char* data, std::size_t n)
    {
        std::memcpy(data, in_ + at_, n);
        at_ += n;
    }
    Byte U8() { return in_[at_++]; }
    // Reading back through uint16_t turns 0xFF 0xFF into -1 again.
    Integer I16() { return static_cast<Integer>(static_cast<std::uint16_t>(Unsigned(2))); }
    Long I32() { return static_cast<Long>(Unsigned(4)); }

private:
    std::uint32_t Unsigned(int n)
    {
        std::uint32_t v = 0;
        for (int i = 0; i < n; ++i) v |= std::uint32_t{in_[at_++]} << (8 * i);
        return v;
    }
    const unsigned char* in_;
    std::size_t at_ = 0;
};

}  // namespace

// The order of these writes must match DecodeMap read for read and the offsets asserted above. The
// tiles follow the array order, with x varying fastest.
MapBytes EncodeMap(const MapRec& map)
{
    MapBytes out{};
    Writer w(out);
    // All 20 bytes of the name are copied, blank padding included.
    w.Bytes(map.Name.data(), map.Name.size());
    w.I32(map.Revision);
    w.U8(map.Moral);
    w.I16(map.Up);
    w.I16(map.Down);
    w.I16(map.Left);
    w.I16(map.Right);
    w.U8(map.Music);
    w.I16(map.BootMap);
    w.U8(map.BootX);
    w.U8(map.BootY);
    w.U8(map.Shop);
    for (const TileRec& t : map.Tile) {
        w.I16(t.Ground);
        w.I16(t.Mask);
        w.I16(t.Anim);
        w.I16(t.Fringe);
        w.U8(t.Type);
        w.I16(t.Data1);
        w.I16(t.Data2);
        w.I16(t.Data3);
    }
    for (Byte npc : map.Npc) w.U8(npc);
    return out;
}

std::optional<MapRec> DecodeMap(std::span<const unsigned char> bytes)
{
    // This is the only length check, and every read below stays within the first 2924 bytes.
    if (bytes.size() < MapFileSize) return std::nullopt;
    MapRec map;
    Reader r(bytes.data());
    r.Bytes(map.Name.data(), map.Name.size());
    map.Revision = r.I32();
    map.Moral = r.U8();
    map.Up = r.I16();
    map.Down = r.I16();
    map.Left = r.I16();
    map.Right = r.I16();
    map.Music = r.U8();
    map.BootMap = r.I16();
    map.BootX = r.U8();
    map.BootY = r.U8();
    map.Shop = r.U8();
    for (TileRec& t : map.Tile) {
        t.Ground = r.I16();
        t.Mask = r.I16();
        t.Anim = r.I16();
        t.Fringe = r.I16();
        t.Type = r.U8();
        t.Data1 = r.I16();
        t.Data2 = r.I16();
        t.Data3 = r.I16();
    }
    for (Byte& npc : map.Npc) npc = r.U8();
    return map;
}

std::optional<Long> DecodeMapRevision(std::span<const unsigned char> bytes)
{
    if (bytes.size() < MapFileSize) return std::nullopt;
    // Offset 20 is just past the 20-byte name, where EncodeMap writes the revision first.
    return Reader(bytes.data() + 20).I32();
}

}  // namespace orv
