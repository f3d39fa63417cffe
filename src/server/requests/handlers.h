// The request handlers, by the screen they serve. Each starts from a request the table allowed.
#pragma once

#include "protocol/fields.h"
#include "server/requests/requests.h"
#include "server/requests/server.h"

namespace orv::server {

// Accounts (account_requests.cpp).
void HandleNewAccount(Server& server, Connection& c, const Fields& f);
void HandleDelAccount(Server& server, Connection& c, const Fields& f);
void HandleLogin(Server& server, Connection& c, const Fields& f);

// Characters (character_requests.cpp).
void HandleGetClasses(Server& server, Connection& c, const Fields& f);
void HandleAddChar(Server& server, Connection& c, const Fields& f);
void HandleDelChar(Server& server, Connection& c, const Fields& f);
void HandleUseChar(Server& server, Connection& c, const Fields& f);

// The game (game_requests.cpp).
void HandleNeedMap(Server& server, Connection& c, const Fields& f);
void HandlePlayerMove(Server& server, Connection& c, const Fields& f);
void HandlePlayerDir(Server& server, Connection& c, const Fields& f);
void HandleRequestNewMap(Server& server, Connection& c, const Fields& f);
void HandleSpells(Server& server, Connection& c, const Fields& f);
// Administration (admin_requests.cpp).
void HandleRequestLocation(Server& server, Connection& c, const Fields& f);
void HandleWarpMeTo(Server& server, Connection& c, const Fields& f);
void HandleWarpToMe(Server& server, Connection& c, const Fields& f);
void HandleWarpTo(Server& server, Connection& c, const Fields& f);
void HandleSetSprite(Server& server, Connection& c, const Fields& f);
void HandleMapReport(Server& server, Connection& c, const Fields& f);
void HandleMapRespawn(Server& server, Connection& c, const Fields& f);
void HandleSetMotd(Server& server, Connection& c, const Fields& f);
void HandleKickPlayer(Server& server, Connection& c, const Fields& f);
void HandleBanPlayer(Server& server, Connection& c, const Fields& f);
void HandleBanList(Server& server, Connection& c, const Fields& f);
void HandleBanDestroy(Server& server, Connection& c, const Fields& f);
void HandleSetAccess(Server& server, Connection& c, const Fields& f);
// The message of the day, as a chat line to a player entering the game (none when unset).
void SendMotd(Server& server, Connection& c);

// The editors (editor_requests.cpp).
void HandleRequestEditMap(Server& server, Connection& c, const Fields& f);
void HandleRequestEditItem(Server& server, Connection& c, const Fields& f);
void HandleRequestEditNpc(Server& server, Connection& c, const Fields& f);
void HandleRequestEditShop(Server& server, Connection& c, const Fields& f);
void HandleRequestEditSpell(Server& server, Connection& c, const Fields& f);
void HandleEditItem(Server& server, Connection& c, const Fields& f);
void HandleEditNpc(Server& server, Connection& c, const Fields& f);
void HandleEditShop(Server& server, Connection& c, const Fields& f);
void HandleEditSpell(Server& server, Connection& c, const Fields& f);
// SAVEITEM, SAVENPC, SAVESHOP and SAVESPELL: Record is ItemRec, NpcRec, ShopRec or SpellRec.
template <class Record>
void HandleSaveDefinition(Server& server, Connection& c, const Fields& f);
void HandleMapData(Server& server, Connection& c, const Fields& f);

// Play (play_requests.cpp).
void HandleChat(Server& server, Connection& c, const Fields& f);  // "saymsg", "emotemsg", "broadcastmsg" ...
void HandlePlayerMsg(Server& server, Connection& c, const Fields& f);
void HandleWhosOnline(Server& server, Connection& c, const Fields& f);
void HandlePlayerInfo(Server& server, Connection& c, const Fields& f);
void HandleGetStats(Server& server, Connection& c, const Fields& f);
void HandleSearch(Server& server, Connection& c, const Fields& f);
void HandleMapGetItem(Server& server, Connection& c, const Fields& f);
void HandleMapDropItem(Server& server, Connection& c, const Fields& f);
void HandleUseItem(Server& server, Connection& c, const Fields& f);
void HandleAttack(Server& server, Connection& c, const Fields& f);
void HandleCast(Server& server, Connection& c, const Fields& f);
void HandleUseStatPoint(Server& server, Connection& c, const Fields& f);
void HandleTrade(Server& server, Connection& c, const Fields& f);
void HandleTradeRequest(Server& server, Connection& c, const Fields& f);
void HandleFixItem(Server& server, Connection& c, const Fields& f);
void HandleParty(Server& server, Connection& c, const Fields& f);
void HandleJoinParty(Server& server, Connection& c, const Fields& f);
void HandleLeaveParty(Server& server, Connection& c, const Fields& f);
// Requests whose rules are not in this server yet: accepted and left without effect.
void HandleNotYet(Server& server, Connection& c, const Fields& f);

// Refuses a request with an alert the player sees, and logs why.
void Refuse(Connection& c, std::string_view request, const std::string& text);

// What a player is told when the accounts cannot be reached (or answer too slowly).
inline constexpr const char* AccountsTryLater =
    "The server could not reach its database. Please try again later.";

// Runs `work` on the account worker for the connection: its further requests wait meanwhile. The
// answer runs on the connection if it is still there, then its waiting requests go on; when the
// call failed (or too many wait), `failed` runs instead. False when the call was not taken on.
template <class R, class Answer, class Failed>
bool AccountCall(Server& s, Connection& c, std::string_view request, std::function<R(AccountStore&)> work,
    Answer answer, Failed failed)
{
    const std::uint64_t id = c.id;
    const bool taken = s.accounts().Call<R>(std::move(work), [&s, id, request, answer, failed](std::optional<R> result) {
        Connection* c = s.Find(id);
        if (!c || c->closing) return;
        c->busy = false;
        if (result) Guarded(s, *c, request, [&] { answer(*c, *result); });
        else failed(*c);
        s.Pump(id);
    });
    if (!taken) {
        failed(c);
        return false;
    }
    c.busy = true;
    return true;
}

// The same, refusing with an alert when the call failed.
template <class R, class Answer>
bool AccountCall(Server& s, Connection& c, std::string_view request, std::function<R(AccountStore&)> work, Answer answer)
{
    return AccountCall<R>(s, c, request, std::move(work), std::move(answer),
        [request](Connection& c) { Refuse(c, request, AccountsTryLater); });
}

}  // namespace orv::server
