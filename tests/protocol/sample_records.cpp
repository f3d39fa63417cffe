// Sample records for the protocol tests and the tests built on them.
#include "protocol/sample_records.h"

namespace orv::test {

MapRec SampleMap(Long revision)
{
    MapRec map;
    map.Name = "Riverside";
    // The revision is a parameter so tests can try values such as -7 and INT32_MIN.
    map.Revision = revision;
    map.Moral = 1;
    map.Up = 11;
    // A negative neighbour checks that sign survives encoding.
    map.Down = -12;
    map.Left = 13;
    map.Right = 14;
    map.Music = 7;
    map.BootMap = 300;
    map.BootX = 4;
    map.BootY = 9;
    map.Shop = 2;
    // Each tile's values follow from its index i with a different offset per field, so two tiles
    // never match and a misplaced field shows its index.
    for (int i = 0; i < MapWidth * MapHeight; ++i) {
        TileRec& t = map.Tile[static_cast<std::size_t>(i)];
        t.Ground = static_cast<Integer>(i);
        t.Mask = static_cast<Integer>(1000 + i);
        t.Anim = static_cast<Integer>(-i);
        t.Fringe = static_cast<Integer>(2000 + i);
        t.Type = static_cast<Byte>(i % 7);
        t.Data1 = static_cast<Integer>(3000 + i);
        t.Data2 = static_cast<Integer>(-3000 - i);
        t.Data3 = static_cast<Integer>(i * 100);
    }
    // NPC slots run from 1 to MaxMapNpcs and get 21 upward.
    for (int slot = 1; slot <= MaxMapNpcs; ++slot) map.Npc[slot] = static_cast<Byte>(20 + slot);
    return map;
}

ItemRec SampleItem()
{
    ItemRec item;
    item.Name = "Long Sword";
    item.Pic = 12;
    item.Type = 1;
    item.Data1 = -30000;
    item.Data2 = 32767;
    item.Data3 = 7;
    return item;
}

NpcRec SampleNpc()
{
    NpcRec npc;
    npc.Name = "Cave Rat";
    npc.AttackSay = "Squeak, squeak!";
    npc.Sprite = 9;
    // 2147483647 is the largest 32-bit value and DropChance is negative, so width and sign of each
    // field are tested.
    npc.SpawnSecs = 2147483647;
    npc.Behavior = 2;
    npc.Range = 6;
    npc.DropChance = -1;
    npc.DropItem = 200;
    npc.DropItemValue = 31000;
    npc.STR = 3;
    npc.DEF = 4;
    npc.SPEED = 5;
    // 255 is the top of an unsigned byte.
    npc.MAGI = 255;
    return npc;
}

ShopRec SampleShop()
{
    ShopRec shop;
    shop.Name = "Smithy";
    shop.JoinSay = "Welcome, traveller.";
    shop.LeaveSay = "Come back soon.";
    shop.FixesItems = 1;
    for (int k = 1; k <= MaxTrades; ++k)
        shop.TradeItem[k] = TradeItemRec{k, -k * 1000, 100 + k, 2147483600 + k};
    return shop;
}

SpellRec SampleSpell()
{
    SpellRec spell;
    spell.Name = "Ember";
    spell.ClassReq = 2;
    spell.LevelReq = 10;
    spell.Type = 3;
    spell.Data1 = 25;
    spell.Data2 = -2;
    spell.Data3 = 300;
    return spell;
}

ClassRec SampleClass()
{
    ClassRec c;
    c.Name = "Ranger";
    c.STR = 8;
    c.DEF = 6;
    c.SPEED = 11;
    c.MAGI = 3;
    c.HP = 180;
    c.MP = -40;
    // SP sits at the 32-bit maximum and MP below zero, to catch a narrowed or unsigned field.
    c.SP = 2147483647;
    return c;
}

// -5000000 lies beyond 16 bits, so whichever member it fills must be wider for the round trip to
// hold.
MapItemRec SampleMapItem() { return MapItemRec{17, -5000000, 950, 15, 11}; }

MapNpcRec SampleMapNpc()
{
    MapNpcRec npc;
    npc.Num = 4;
    npc.X = 14;
    npc.Y = 3;
    npc.Dir = 2;
    return npc;
}

PlayerRec SamplePlayer()
{
    PlayerRec p;
    p.Name = "Aldric";
    p.Sprite = 5;
    p.Map = 301;
    p.X = 7;
    p.Y = 10;
    p.Dir = 3;
    p.Access = 4;
    p.PK = 1;
    return p;
}

}  // namespace orv::test
