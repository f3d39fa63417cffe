// Numbers of the game's own pictures and music: the tiles with the layer each belongs on, the
// sprites and the item pictures. The client draws them (src/art) and the server's world checks
// keep every world to them, so both read this one list. Standard library only.
#pragma once

namespace orv::catalogue {

// Every picture in every sheet is 32 x 32 pixels.
constexpr int PictureSize = 32;

// Tiles: picture n lies at left (n % 7) * 32, top (n / 7) * 32 of tiles.bmp.
namespace tile {
constexpr int Columns = 7;

// Opaque ground (draw on the Ground layer).
constexpr int Ground = 0;  // plain meadow: what an empty map shows everywhere
constexpr int Grass = 1;
constexpr int GrassTufts = 2;
constexpr int GrassFlowers = 3;
constexpr int DarkGrass = 4;
constexpr int Earth = 5;
constexpr int Sand = 6;
// A dirt path as a 3 x 3 block: the edge tiles blend into grass.
constexpr int PathNorthWest = 7;
constexpr int PathNorth = 8;
constexpr int PathNorthEast = 9;
constexpr int PathWest = 14;
constexpr int Path = 15;
constexpr int PathEast = 16;
constexpr int PathSouthWest = 21;
constexpr int PathSouth = 22;
constexpr int PathSouthEast = 23;
constexpr int Cobblestone = 10;
constexpr int StoneFloor = 11;
constexpr int WoodFloor = 12;
constexpr int Carpet = 13;
constexpr int Bridge = 17;  // planks running north-south, over water
constexpr int CaveFloor = 18;
constexpr int EarthPebbles = 19;
constexpr int Stairs = 20;  // stone steps going down
constexpr int StoneWall = 50;     // wall face (blocked)
constexpr int StoneWallTop = 49;  // top of a thick wall, seen from above
constexpr int WoodWall = 51;      // house wall of planks
constexpr int HouseWindow = 52;   // plank wall with a lit window
constexpr int CaveWall = 54;

// Water, on the Mask layer with frame B on the Anim layer (B = A + 3): a 3 x 3 pond
// block whose edges are transparent where the ground beneath shows through.
constexpr int WaterAnimStep = 3;
constexpr int ShoreNorthWest = 28;
constexpr int ShoreNorth = 29;
constexpr int ShoreNorthEast = 30;
constexpr int ShoreWest = 35;
constexpr int Water = 36;
constexpr int ShoreEast = 37;
constexpr int ShoreSouthWest = 42;
constexpr int ShoreSouth = 43;
constexpr int ShoreSouthEast = 44;
constexpr int WaterB = Water + WaterAnimStep;

// Things standing on the ground, on the Mask layer (black is transparent).
constexpr int FlowersRed = 24;
constexpr int FlowersYellow = 25;
constexpr int Mushrooms = 27;
constexpr int Rock = 34;
constexpr int Bush = 41;
constexpr int Sign = 48;
constexpr int Door = 53;  // a closed door over a floor ground; the open door shows the floor
constexpr int TreeTrunk = 66;  // lower half of a leafy tree (blocked); TreeTop goes above
constexpr int PineTrunk = 67;
constexpr int Fence = 61;
constexpr int Barrel = 62;
constexpr int Crate = 68;
constexpr int Chest = 69;
constexpr int Stump = 73;
constexpr int Counter = 74;   // shop counter
constexpr int Table = 75;
constexpr int Bookshelf = 76;
constexpr int Torch = 77;     // wall torch, frame B on the Anim layer
constexpr int TorchB = 78;
constexpr int Pot = 79;
constexpr int Gravestone = 80;
constexpr int Well = 81;
constexpr int Anvil = 82;
constexpr int Bed = 83;

// Drawn over the characters, on the Fringe layer (black is transparent).
constexpr int TallGrass = 26;
constexpr int TreeTop = 59;
constexpr int PineTop = 60;
constexpr int Arch = 55;  // top of a stone archway over a passage
// A roof as a 3 x 3 block.
constexpr int RoofNorthWest = 56;
constexpr int RoofNorth = 57;
constexpr int RoofNorthEast = 58;
constexpr int RoofWest = 63;
constexpr int Roof = 64;
constexpr int RoofEast = 65;
constexpr int RoofSouthWest = 70;
constexpr int RoofSouth = 71;
constexpr int RoofSouthEast = 72;

constexpr int Count = 84;

// Which layer a tile is drawn for: opaque ground, or keyed pictures over it.
enum class Layer { Ground, Mask, Fringe };
constexpr Layer LayerOf(int n)
{
    switch (n) {
    case TallGrass: case TreeTop: case PineTop: case Arch:
    case RoofNorthWest: case RoofNorth: case RoofNorthEast: case RoofWest: case Roof:
    case RoofEast: case RoofSouthWest: case RoofSouth: case RoofSouthEast:
        return Layer::Fringe;
    case FlowersRed: case FlowersYellow: case Mushrooms: case Rock: case Bush: case Sign:
    case Door: case TreeTrunk: case PineTrunk: case Fence: case Barrel: case Crate:
    case Chest: case Stump: case Counter: case Table: case Bookshelf: case Torch:
    case TorchB: case Pot: case Gravestone: case Well: case Anvil: case Bed:
        return Layer::Mask;
    default:
        return (n >= ShoreNorthWest && n <= ShoreSouthEast + WaterAnimStep && n % Columns != 6)
                   ? Layer::Mask
                   : Layer::Ground;
    }
}
// True for the full water frames, which are opaque although they lie on the Mask layer.
constexpr bool IsOpenWater(int n) { return n == Water || n == WaterB; }
// True for the tiles a character cannot cross: wall faces on the Ground layer, and things
// standing on the Mask layer that fill their tile (not flowers, mushrooms, doors or a torch's
// second frame). Water is blocked too; see IsWaterFirstFrame.
constexpr bool IsWall(int n)
{
    return n == StoneWall || n == StoneWallTop || n == WoodWall || n == HouseWindow || n == CaveWall;
}
constexpr bool IsSolidThing(int n)
{
    switch (n) {
    case Rock: case Bush: case Sign: case Fence: case Barrel: case TreeTrunk: case PineTrunk:
    case Crate: case Chest: case Stump: case Counter: case Table: case Bookshelf: case Torch:
    case Pot: case Gravestone: case Well: case Anvil: case Bed:
        return true;
    default:
        return false;
    }
}
// The water tiles: the first frame goes on the Mask layer, the second (n + WaterAnimStep) on Anim.
constexpr bool IsWaterFirstFrame(int n)
{
    return n >= ShoreNorthWest && n <= ShoreSouthEast && (n - ShoreNorthWest) % Columns < 3;
}
constexpr bool IsWaterSecondFrame(int n) { return IsWaterFirstFrame(n - WaterAnimStep); }
}  // namespace tile

// Sprites: one row per character, 12 frames (up, down, left, right x stand, walk, attack).
namespace sprite {
constexpr int Frames = 12;
constexpr int Up = 0, Down = 1, Left = 2, Right = 3;
constexpr int Stand = 0, Walk = 1, Attack = 2;
constexpr int FrameLeft(int direction, int frame) { return (direction * 3 + frame) * 32; }

constexpr int Warrior = 0;
constexpr int WarriorWoman = 1;
constexpr int Mage = 2;
constexpr int MageWoman = 3;
constexpr int Rogue = 4;
constexpr int Archer = 5;  // woman with a bow
constexpr int Cleric = 6;
constexpr int ClericWoman = 7;
constexpr int Shopkeeper = 8;
constexpr int Guard = 9;
constexpr int Villager = 10;
constexpr int VillagerWoman = 11;
constexpr int Slime = 12;
constexpr int Rat = 13;
constexpr int Bat = 14;
constexpr int Wolf = 15;
constexpr int Skeleton = 16;
constexpr int Goblin = 17;

constexpr int Count = 18;
}  // namespace sprite

// Items: picture n lies at left 0, top n * 32 of items.bmp.
namespace item {
constexpr int None = 0;  // an empty picture
constexpr int Sword = 1;
constexpr int Axe = 2;
constexpr int Mace = 3;
constexpr int Dagger = 4;
constexpr int Bow = 5;
constexpr int Staff = 6;
constexpr int Armour = 7;
constexpr int Helmet = 8;
constexpr int Shield = 9;
constexpr int Boots = 10;
constexpr int PotionRed = 11;    // restores hit points
constexpr int PotionBlue = 12;   // restores magic points
constexpr int PotionGreen = 13;  // restores stamina
constexpr int PotionDarkRed = 14;    // takes hit points
constexpr int PotionDarkBlue = 15;   // takes magic points
constexpr int PotionDarkGreen = 16;  // takes stamina
constexpr int Key = 17;
constexpr int Gold = 18;
constexpr int Scroll = 19;
constexpr int Spellbook = 20;
constexpr int Gem = 21;
constexpr int Bread = 22;
constexpr int Apple = 23;
constexpr int Meat = 24;
constexpr int Ring = 25;
constexpr int Arrows = 26;

constexpr int Count = 27;
}  // namespace item


// Music: the pieces music1.mid .. music<Count>.mid that tools/midigen composes.
namespace music {
constexpr int Count = 5;
}  // namespace music

}  // namespace orv::catalogue
