// The messages of play: chat lines, inventory slots, items and NPCs on the map, doors, shops.
#pragma once

#include <string>
#include <string_view>

#include "protocol/records.h"

namespace orv::server {

// Chat colours of the palette, as docs/rules.md assigns them.
enum ChatColor : int {
    ColorGreen = 2,   // answers to /who, /info, /stats and searches
    ColorTeal = 3,    // admin channel
    ColorOlive = 6,   // NPC and shopkeeper speech
    ColorSilver = 7,  // emotes
    ColorGray = 8,    // own hits and misses
    ColorLime = 10,   // experience, level-ups, items gained
    ColorAqua = 11,   // broadcasts
    ColorRed = 12,    // damage taken, deaths, refusals
    ColorFuchsia = 13,  // private messages
    ColorYellow = 14,   // global channel, joining and leaving
    ColorWhite = 15,    // speech
};

// "saymsg", "mapmsg", "playermsg" ...: the whole line and its colour.
std::string ChatLine(std::string_view kind, std::string_view text, int color);
std::string PlayerInvUpdate(int slot, const InvSlotRec& inv);
std::string SpawnItem(int slot, const MapItemRec& item);
std::string SpawnNpc(int slot, const MapNpcRec& npc);
std::string NpcMove(int slot, const MapNpcRec& npc);
std::string NpcDir(int slot, const MapNpcRec& npc);
std::string NpcAttack(int slot);
std::string NpcDead(int slot);
std::string Attack(int index);
std::string MapKey(int x, int y, bool open);
std::string TradeOffers(int shopNumber, const ShopRec& shop);

}  // namespace orv::server
