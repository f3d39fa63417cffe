// The records of the game world, with their fields in declaration order.
#pragma once

#include <array>
#include <cstdint>

#include "protocol/constants.h"
#include "protocol/fixed_text.h"
#include "protocol/table.h"

namespace orv {

using Byte = std::uint8_t;     // unsigned 8-bit
using Integer = std::int16_t;  // signed 16-bit
using Long = std::int32_t;     // signed 32-bit

// The defaulted comparison compares every member, and it is what PlayerRec's comparison uses for
// each inventory slot.
struct InvSlotRec {
    Byte Num = 0;
    Long Value = 0;
    Integer Dur = 0;
    bool operator==(const InvSlotRec&) const = default;
};

// Only the PlayerDataLayout fields travel in "playerdata", and the rest are never filled from that
// message.
struct PlayerRec {
    FixedText<20> Name;
    Integer Sprite = 0;
    Byte Access = 0;
    Byte PK = 0;
    Long HP = 0;
    Long MP = 0;
    Long SP = 0;
    Byte STR = 0;
    Byte DEF = 0;
    Byte SPEED = 0;
    Byte MAGI = 0;
    Byte ArmorSlot = 0;
    Byte WeaponSlot = 0;
    Byte HelmetSlot = 0;
    Byte ShieldSlot = 0;
    // Slots are numbered 1..50, so At(0) or At(51) answers nullptr.
    Table<InvSlotRec, 1, MaxInv> Inv;
    Table<Byte, 1, MaxPlayerSpells> Spell;
    Integer Map = 0;
    Byte X = 0;
    Byte Y = 0;
    Byte Dir = 0;
    Long MaxHP = 0;
    Long MaxMP = 0;
    Long MaxSP = 0;
    Integer XOffset = 0;
    Integer YOffset = 0;
    // Holds a Movement kind.
    Byte Moving = 0;
    Byte Attacking = 0;
    Long AttackTimer = 0;
    Long MapGetTimer = 0;
    Byte CastedSpell = 0;
    bool operator==(const PlayerRec&) const = default;
};

struct TileRec {
    Integer Ground = 0;
    Integer Mask = 0;
    Integer Anim = 0;
    Integer Fringe = 0;
    Byte Type = 0;
    Integer Data1 = 0;
    Integer Data2 = 0;
    Integer Data3 = 0;
    bool operator==(const TileRec&) const = default;
};

// The header fields are declared in the order of MapHeaderLayout and of the cache file's bytes.
struct MapRec {
    FixedText<20> Name;
    Long Revision = 0;
    Byte Moral = 0;
    Integer Up = 0;
    Integer Down = 0;
    Integer Left = 0;
    Integer Right = 0;
    Byte Music = 0;
    Integer BootMap = 0;
    Byte BootX = 0;
    Byte BootY = 0;
    Byte Shop = 0;
    // x varies fastest: tile (x, y) is Tile[y * MapWidth + x].
    std::array<TileRec, MapWidth * MapHeight> Tile{};
    // The slots are numbered 1..5, and they are the last fields both in a map message and in the
    // cache file.
    Table<Byte, 1, MaxMapNpcs> Npc;

    // An outside coordinate gives nullptr. For (3, 2) the index is 2 × 16 + 3 = 35, and taking
    // long long means a huge or negative number from a message is tested before any narrowing.
    TileRec* TileAt(long long x, long long y)
    {
        return InMap(x, y) ? &Tile[static_cast<std::size_t>(y * MapWidth + x)] : nullptr;
    }
    const TileRec* TileAt(long long x, long long y) const
    {
        return InMap(x, y) ? &Tile[static_cast<std::size_t>(y * MapWidth + x)] : nullptr;
    }
    // Both bounds are inclusive: x in 0..15 and y in 0..11.
    static constexpr bool InMap(long long x, long long y) { return x >= 0 && x <= MaxMapX && y >= 0 && y <= MaxMapY; }

    bool operator==(const MapRec&) const = default;
};

struct TempTileRec {
    Byte DoorOpen = 0;
    bool operator==(const TempTileRec&) const = default;
};

struct MapItemRec {
    Byte Num = 0;
    Long Value = 0;
    Integer Dur = 0;
    Byte X = 0;
    Byte Y = 0;
    bool operator==(const MapItemRec&) const = default;
};

// Only Num, X, Y and Dir travel (MapNpcLayout); the offsets, movement and attack fields are kept
// only on this side.
struct MapNpcRec {
    Byte Num = 0;
    Byte X = 0;
    Byte Y = 0;
    Byte Dir = 0;
    Integer XOffset = 0;
    Integer YOffset = 0;
    Byte Moving = 0;
    Byte Attacking = 0;
    Long AttackTimer = 0;
    bool operator==(const MapNpcRec&) const = default;
};

// "edititem" carries all six fields, while "updateitem" carries only Name, Pic and Type.
struct ItemRec {
    FixedText<20> Name;
    Integer Pic = 0;
    Byte Type = 0;
    Integer Data1 = 0;
    Integer Data2 = 0;
    Integer Data3 = 0;
    bool operator==(const ItemRec&) const = default;
};

struct NpcRec {
    FixedText<20> Name;
    // The text is 100 bytes; a longer text received is cut to that length.
    FixedText<100> AttackSay;
    Integer Sprite = 0;
    Long SpawnSecs = 0;
    Byte Behavior = 0;
    Byte Range = 0;
    Integer DropChance = 0;
    Byte DropItem = 0;
    Integer DropItemValue = 0;
    Byte STR = 0;
    Byte DEF = 0;
    Byte SPEED = 0;
    Byte MAGI = 0;
    bool operator==(const NpcRec&) const = default;
};

struct TradeItemRec {
    Long GiveItem = 0;
    Long GiveValue = 0;
    Long GetItem = 0;
    Long GetValue = 0;
    bool operator==(const TradeItemRec&) const = default;
};

// A full shop message has 4 header fields plus 8 offers of 4 fields, 36 in all, read after the
// message name.
struct ShopRec {
    FixedText<20> Name;
    FixedText<100> JoinSay;
    FixedText<100> LeaveSay;
    Byte FixesItems = 0;
    Table<TradeItemRec, 1, MaxTrades> TradeItem;
    bool operator==(const ShopRec&) const = default;
};

struct SpellRec {
    FixedText<20> Name;
    Byte ClassReq = 0;
    Byte LevelReq = 0;
    Byte Type = 0;
    Integer Data1 = 0;
    Integer Data2 = 0;
    Integer Data3 = 0;
    bool operator==(const SpellRec&) const = default;
};

// The stats are declared before the vitals, but ClassLayout sends HP, MP and SP first, so the
// declaration order is not the message order here.
struct ClassRec {
    FixedText<20> Name;
    Byte STR = 0;
    Byte DEF = 0;
    Byte SPEED = 0;
    Byte MAGI = 0;
    Long HP = 0;
    Long MP = 0;
    Long SP = 0;
    bool operator==(const ClassRec&) const = default;
};

}  // namespace orv
