// Every message the server sends, composed in the wire format through the shared field layouts.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "server/rules/character.h"
#include "server/rules/definitions.h"

namespace orv::server {

// Menu replies.
std::string AlertMsg(std::string_view text);
// The three character slots: name, class name and level, or three empty fields for a free slot.
std::string AllChars(const std::vector<Character>& characters, const World& world);
// "newcharclasses" or "classesdata": the highest class number, then every class.
std::string ClassList(std::string_view name, const World& world);
std::string LoginOk(int index);
std::string InGame();

// Definitions, as every player's tables need them.
std::string UpdateItem(int number, const ItemRec& item);
std::string UpdateNpc(int number, const NpcRec& npc);
std::string UpdateShop(int number, const ShopRec& shop);
std::string UpdateSpell(int number, const SpellRec& spell);

// The local player's own data.
std::string PlayerInv(const Character& c);
std::string PlayerWornEq(const Character& c);
std::string PlayerVital(std::string_view name, Long maximum, Long current);  // "playerhp" ...
std::string PlayerStats(const Character& c);
std::string PlayerSpells(const Character& c);  // "spells"

// Players seen by others.
std::string PlayerData(int index, const Character& c, int access);
std::string ClearedPlayerData(int index);  // the slot is free again
std::string PlayerMove(int index, const Character& c, int movement);
std::string PlayerDir(int index, const Character& c);
std::string PlayerXY(const Character& c);

// The map transfer.
std::string CheckForMap(int number, Long revision);
std::string MapData(int number, const MapRec& map);
std::string MapItemData(const Table<MapItemRec, 1, MaxMapItems>& items);
std::string MapNpcData(const Table<MapNpcRec, 1, MaxMapNpcs>& npcs);
std::string MapDone();

}  // namespace orv::server
