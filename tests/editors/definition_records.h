// Small definition records for the editor tests.
#pragma once

#include <string_view>

#include "protocol/records.h"

namespace orv::test {

inline ItemRec Item(std::string_view name, Integer pic, Byte type, Integer d1, Integer d2, Integer d3)
{
    ItemRec item;
    item.Name = name;
    item.Pic = pic;
    item.Type = type;
    item.Data1 = d1;
    item.Data2 = d2;
    item.Data3 = d3;
    return item;
}

// An NPC with every field set and in its control's range.
inline NpcRec Rat()
{
    NpcRec npc;
    npc.Name = "Rat";
    npc.AttackSay = " Squeak! ";
    npc.Sprite = 12;
    npc.SpawnSecs = 30;
    npc.Behavior = NpcAttackWhenAttacked;
    npc.Range = 5;
    npc.DropChance = 10;
    npc.DropItem = 2;
    npc.DropItemValue = 50;
    npc.STR = 1;
    npc.DEF = 2;
    npc.SPEED = 3;
    npc.MAGI = 4;
    return npc;
}

inline SpellRec Spell(Byte type, Integer d1, Integer d2, Integer d3, Byte level = 5)
{
    SpellRec spell;
    spell.Name = "Spell";
    spell.LevelReq = level;
    spell.Type = type;
    spell.Data1 = d1;
    spell.Data2 = d2;
    spell.Data3 = d3;
    return spell;
}

}  // namespace orv::test
