// Records in which every field holds a value different from the others and from 0, so that a
// field read or written in the wrong place shows.
#pragma once

#include "protocol/records.h"

namespace orv::test {

MapRec SampleMap(Long revision);
ItemRec SampleItem();
NpcRec SampleNpc();
ShopRec SampleShop();
SpellRec SampleSpell();
ClassRec SampleClass();
MapItemRec SampleMapItem();
MapNpcRec SampleMapNpc();
PlayerRec SamplePlayer();

}  // namespace orv::test
