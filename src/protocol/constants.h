// Limits, directions and type numbers shared by the whole client.
#pragma once

#include <cstdint>

namespace orv {

inline constexpr int MaxPlayers = 70;
inline constexpr int MaxItems = 255;
inline constexpr int MaxNpcs = 255;
inline constexpr int MaxShops = 255;
inline constexpr int MaxSpells = 255;
inline constexpr int MaxInv = 50;
inline constexpr int MaxPlayerSpells = 20;
inline constexpr int MaxMapItems = 20;
inline constexpr int MaxMapNpcs = 5;
inline constexpr int MaxTrades = 8;
inline constexpr int MaxChars = 3;
inline constexpr int MaxMapX = 15;
inline constexpr int MaxMapY = 11;
inline constexpr int MapWidth = MaxMapX + 1;
inline constexpr int MapHeight = MaxMapY + 1;
inline constexpr int TileSize = 32;
inline constexpr int ViewWidth = MapWidth * TileSize;    // 512
inline constexpr int ViewHeight = MapHeight * TileSize;  // 384
inline constexpr int MaxMaps = 1000;

// The protocol's version, sent with the login request; a server refuses any other. It is not the
// program's version (the project's in CMakeLists.txt, shown by --version), which may move on alone.
inline constexpr int VersionMajor = 3;
inline constexpr int VersionMinor = 0;
inline constexpr int VersionRevision = 3;

enum Dir : std::uint8_t { DirUp = 0, DirDown = 1, DirLeft = 2, DirRight = 3 };
// One step in each direction, by Dir.
inline constexpr int DeltaX[] = {0, 0, -1, 1};
inline constexpr int DeltaY[] = {-1, 1, 0, 0};

enum TileType : std::uint8_t {
    TileNone = 0,
    TileBlocked = 1,
    TileWarp = 2,
    TileItem = 3,
    TileNpcAvoid = 4,
    TileKey = 5,
    TileKeyOpen = 6,
};

enum ItemType : std::uint8_t {
    ItemTypeNone = 0,
    ItemTypeWeapon = 1,
    ItemTypeArmor = 2,
    ItemTypeHelmet = 3,
    ItemTypeShield = 4,
    ItemTypePotionAddHP = 5,
    ItemTypePotionAddMP = 6,
    ItemTypePotionAddSP = 7,
    ItemTypePotionSubHP = 8,
    ItemTypePotionSubMP = 9,
    ItemTypePotionSubSP = 10,
    ItemTypeKey = 11,
    ItemTypeCurrency = 12,
    ItemTypeSpell = 13,
};

enum NpcBehavior : std::uint8_t {
    NpcAttackOnSight = 0,
    NpcAttackWhenAttacked = 1,
    NpcFriendly = 2,
    NpcShopKeeper = 3,
    NpcGuard = 4,
};

enum SpellType : std::uint8_t {
    SpellAddHP = 0,
    SpellAddMP = 1,
    SpellAddSP = 2,
    SpellSubHP = 3,
    SpellSubMP = 4,
    SpellSubSP = 5,
    SpellGiveItem = 6,
};

enum Moral : std::uint8_t { MoralNone = 0, MoralSafeZone = 1 };
enum Sex : std::uint8_t { SexMale = 0, SexFemale = 1 };

// Stat to train, sent as the list position.
enum Stat : std::uint8_t { StatStrength = 0, StatDefense = 1, StatMagic = 2, StatSpeed = 3 };

enum Access : std::uint8_t {
    AccessPlayer = 0,
    AccessModerator = 1,
    AccessMapper = 2,
    AccessDeveloper = 3,
    AccessAdmin = 4,
};

// Movement kinds of PlayerRec::Moving and MapNpcRec::Moving.
enum Movement : std::uint8_t { MovingNone = 0, MovingWalking = 1, MovingRunning = 2 };

// Flags compared with numbers: true is -1, false 0.
inline constexpr int FlagTrue = -1;
inline constexpr int FlagFalse = 0;

}  // namespace orv
