// Every handler of a received message, grouped by the module that owns it.
#pragma once

#include "net/fields.h"

namespace orv {

using Handler = void (*)(const Fields&);

// Menu replies (net/menu_replies.cpp).
void HandleAlertMsg(const Fields&);
void HandleAllChars(const Fields&);
void HandleLoginOk(const Fields&);
void HandleNewCharClasses(const Fields&);
void HandleClassesData(const Fields&);
void HandleInGame(const Fields&);

// World state (game/world_messages.cpp).
void HandlePlayerInv(const Fields&);
void HandlePlayerInvUpdate(const Fields&);
void HandlePlayerWornEq(const Fields&);
void HandlePlayerHp(const Fields&);
void HandlePlayerMp(const Fields&);
void HandlePlayerSp(const Fields&);
void HandlePlayerStats(const Fields&);
void HandlePlayerData(const Fields&);
void HandlePlayerMove(const Fields&);
void HandleNpcMove(const Fields&);
void HandlePlayerDir(const Fields&);
void HandleNpcDir(const Fields&);
void HandlePlayerXY(const Fields&);
void HandleAttack(const Fields&);
void HandleNpcAttack(const Fields&);
void HandleSpawnItem(const Fields&);
void HandleSpawnNpc(const Fields&);
void HandleNpcDead(const Fields&);
void HandleWeather(const Fields&);
void HandleTime(const Fields&);

// Map transfer (maps/transfer.cpp).
void HandleCheckForMap(const Fields&);
void HandleMapData(const Fields&);
void HandleMapItemData(const Fields&);
void HandleMapNpcData(const Fields&);
void HandleMapDone(const Fields&);

// Chat lines (game/chat_messages.cpp): the six chat messages share one handler.
void HandleChatMessage(const Fields&);

// Panels (game/panels.cpp).
void HandleSpells(const Fields&);
void HandleTrade(const Fields&);

// Editors and definitions (editors/messages.cpp).
void HandleItemEditor(const Fields&);
void HandleUpdateItem(const Fields&);
void HandleEditItem(const Fields&);
void HandleNpcEditor(const Fields&);
void HandleUpdateNpc(const Fields&);
void HandleEditNpc(const Fields&);
void HandleMapKey(const Fields&);
void HandleEditMap(const Fields&);
void HandleShopEditor(const Fields&);
void HandleUpdateShop(const Fields&);
void HandleEditShop(const Fields&);
void HandleSpellEditor(const Fields&);
void HandleUpdateSpell(const Fields&);
void HandleEditSpell(const Fields&);

}  // namespace orv
