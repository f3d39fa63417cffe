// Every request the client sends, each composed by MessageBuilder and sent with SendData.
#pragma once

#include <cstdint>
#include <string_view>

namespace orv {

// Accounts and characters. Names and passwords are sent trimmed.
void SendNewAccount(std::string_view name, std::string_view password);
void SendDelAccount(std::string_view name, std::string_view password);
void SendLogin(std::string_view name, std::string_view password);
void SendGetClasses();
void SendAddChar(std::string_view name, int sex, int classNumber, int slot);
void SendDelChar(int slot);
void SendUseChar(int slot);

// Chat: texts go exactly as given.
void SendSayMsg(std::string_view text);
void SendBroadcastMsg(std::string_view text);
void SendEmoteMsg(std::string_view text);
void SendGlobalMsg(std::string_view text);
void SendAdminMsg(std::string_view text);
void SendPlayerMsg(std::string_view name, std::string_view text);

// Movement and actions of the local player.
void SendPlayerMove();
void SendPlayerDir();
void SendRequestNewMap();
void SendAttack();
void SendMapGetItem();
void SendSearch(int x, int y);
void SendUseItem(int slot);
void SendMapDropItem(int slot, std::int32_t amount);
void SendCast(int slot);
void SendSpells();
void SendGetStats();
void SendTrade();
void SendTradeRequest(int place);
void SendFixItem(int slot);
void SendUseStatPoint(int stat);
void SendPlayerInfoRequest(std::string_view text);
void SendWhosOnline();
void SendParty(std::string_view name);
void SendJoinParty();
void SendLeaveParty();

// Map transfer.
void SendNeedMap(bool needed);

// Administrators.
void SendRequestLocation();
void SendRequestEditMap();
void SendWarpMeTo(std::string_view name);
void SendWarpToMe(std::string_view name);
void SendWarpTo(std::int32_t map);
void SendSetSprite(std::int32_t sprite);
void SendMapReport();
void SendMapRespawn();
void SendSetMotd(std::string_view text);
void SendBanList();
void SendBanPlayer(std::string_view name);
void SendKickPlayer(std::string_view name);
void SendSetAccess(std::string_view name, std::uint8_t level);
void SendBanDestroy();
void SendRequestEditItem();
void SendRequestEditNpc();
void SendRequestEditShop();
void SendRequestEditSpell();
void SendEditItem(std::int32_t number);
void SendEditNpc(std::int32_t number);
void SendEditShop(std::int32_t number);
void SendEditSpell(std::int32_t number);
// Definition records at the given index of their table (nothing is sent for an index outside it).
void SendSaveItem(std::int32_t number);
void SendSaveNpc(std::int32_t number);
void SendSaveShop(std::int32_t number);
void SendSaveSpell(std::int32_t number);
// The whole CurrentMap, for the local player's map.
void SendMapData();

}  // namespace orv
