// The definitions and maps of a world, as the loader reads them and the storage keeps them.
#pragma once

#include <map>
#include <vector>

#include "protocol/records.h"

namespace orv::server {

// A class with the two sprites the server gives a new character of it.
struct ClassDef {
    ClassRec rec;
    Integer maleSprite = 0;
    Integer femaleSprite = 0;
    // The items a new character of the class starts with besides its Gold, one slot each.
    std::vector<int> startItems;
    bool operator==(const ClassDef&) const = default;
};

// Every table of definitions. An entry whose name is blank is not defined.
struct World {
    std::vector<ClassDef> classes;  // numbered from 0, without a gap
    Table<ItemRec, 1, MaxItems> items;
    Table<NpcRec, 1, MaxNpcs> npcs;
    Table<ShopRec, 1, MaxShops> shops;
    Table<SpellRec, 1, MaxSpells> spells;
    std::map<int, MapRec> maps;  // 1..MaxMaps; a number not here is no map
    bool operator==(const World&) const = default;
};

}  // namespace orv::server
