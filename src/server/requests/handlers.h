// The request handlers, by the screen they serve. Each starts from a request the table allowed.
#pragma once

#include "protocol/fields.h"
#include "server/requests/requests.h"
#include "server/requests/server.h"

namespace orv::server {

// Accounts (account_requests.cpp).
void HandleNewAccount(Server& server, Session& c, const Fields& f);
void HandleDelAccount(Server& server, Session& c, const Fields& f);
void HandleLogin(Server& server, Session& c, const Fields& f);

// Characters (character_requests.cpp).
void HandleGetClasses(Server& server, Session& c, const Fields& f);
void HandleAddChar(Server& server, Session& c, const Fields& f);
void HandleDelChar(Server& server, Session& c, const Fields& f);
void HandleUseChar(Server& server, Session& c, const Fields& f);

// The game (game_requests.cpp).
void HandleNeedMap(Server& server, Session& c, const Fields& f);
void HandlePlayerMove(Server& server, Session& c, const Fields& f);
void HandlePlayerDir(Server& server, Session& c, const Fields& f);
void HandleRequestNewMap(Server& server, Session& c, const Fields& f);
void HandleSpells(Server& server, Session& c, const Fields& f);
// Administration (admin_requests.cpp).
void HandleRequestLocation(Server& server, Session& c, const Fields& f);
void HandleWarpMeTo(Server& server, Session& c, const Fields& f);
void HandleWarpToMe(Server& server, Session& c, const Fields& f);
void HandleWarpTo(Server& server, Session& c, const Fields& f);
void HandleSetSprite(Server& server, Session& c, const Fields& f);
void HandleMapReport(Server& server, Session& c, const Fields& f);
void HandleMapRespawn(Server& server, Session& c, const Fields& f);
void HandleSetMotd(Server& server, Session& c, const Fields& f);
void HandleKickPlayer(Server& server, Session& c, const Fields& f);
void HandleBanPlayer(Server& server, Session& c, const Fields& f);
void HandleBanList(Server& server, Session& c, const Fields& f);
void HandleBanDestroy(Server& server, Session& c, const Fields& f);
void HandleSetAccess(Server& server, Session& c, const Fields& f);
// The message of the day, as a chat line to a player entering the game (none when unset).
void SendMotd(Server& server, Session& c);

// The editors (editor_requests.cpp).
void HandleRequestEditMap(Server& server, Session& c, const Fields& f);
void HandleRequestEditItem(Server& server, Session& c, const Fields& f);
void HandleRequestEditNpc(Server& server, Session& c, const Fields& f);
void HandleRequestEditShop(Server& server, Session& c, const Fields& f);
void HandleRequestEditSpell(Server& server, Session& c, const Fields& f);
void HandleEditItem(Server& server, Session& c, const Fields& f);
void HandleEditNpc(Server& server, Session& c, const Fields& f);
void HandleEditShop(Server& server, Session& c, const Fields& f);
void HandleEditSpell(Server& server, Session& c, const Fields& f);
// SAVEITEM, SAVENPC, SAVESHOP and SAVESPELL: Record is ItemRec, NpcRec, ShopRec or SpellRec.
template <class Record>
void HandleSaveDefinition(Server& server, Session& c, const Fields& f);
void HandleMapData(Server& server, Session& c, const Fields& f);

// Play (play_requests.cpp).
void HandleChat(Server& server, Session& c, const Fields& f);  // "saymsg", "emotemsg", "broadcastmsg" ...
void HandlePlayerMsg(Server& server, Session& c, const Fields& f);
void HandleWhosOnline(Server& server, Session& c, const Fields& f);
void HandlePlayerInfo(Server& server, Session& c, const Fields& f);
void HandleGetStats(Server& server, Session& c, const Fields& f);
void HandleSearch(Server& server, Session& c, const Fields& f);
void HandleMapGetItem(Server& server, Session& c, const Fields& f);
void HandleMapDropItem(Server& server, Session& c, const Fields& f);
void HandleUseItem(Server& server, Session& c, const Fields& f);
void HandleAttack(Server& server, Session& c, const Fields& f);
void HandleCast(Server& server, Session& c, const Fields& f);
void HandleUseStatPoint(Server& server, Session& c, const Fields& f);
void HandleTrade(Server& server, Session& c, const Fields& f);
void HandleTradeRequest(Server& server, Session& c, const Fields& f);
void HandleFixItem(Server& server, Session& c, const Fields& f);
void HandleParty(Server& server, Session& c, const Fields& f);
void HandleJoinParty(Server& server, Session& c, const Fields& f);
void HandleLeaveParty(Server& server, Session& c, const Fields& f);
// Requests whose rules are not in this server yet: accepted and left without effect.
void HandleNotYet(Server& server, Session& c, const Fields& f);

// Refuses a request with an alert the player sees, and logs why.
void Refuse(Session& c, std::string_view request, const std::string& text);

// What a player is told when the accounts cannot be reached (or answer too slowly).
inline constexpr const char* AccountsTryLater =
    "The server could not reach its database. Please try again later.";

// Runs `work` on the account worker for the connection: its further requests wait meanwhile. The
// answer runs on the connection if it is still there, then its waiting requests go on; when the
// call failed (or too many wait), `failed` runs instead. False when the call was not taken on.
template <class R, class Answer, class Failed>
bool AccountCall(Server& s, Session& c, std::string_view request, std::function<R(AccountStore&)> work,
    Answer answer, Failed failed)
{
    const std::uint64_t id = c.id;
    const bool taken = s.accounts().Call<R>(std::move(work), [&s, id, request, answer, failed](std::optional<R> result) {
        Session* c = s.Find(id);
        if (!c || c->Closing()) return;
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
bool AccountCall(Server& s, Session& c, std::string_view request, std::function<R(AccountStore&)> work, Answer answer)
{
    return AccountCall<R>(s, c, request, std::move(work), std::move(answer),
        [request](Session& c) { Refuse(c, request, AccountsTryLater); });
}

}  // namespace orv::server
