// The request handlers, by the screen they serve. Each starts from a request the table allowed.
#pragma once

#include "protocol/fields.h"
#include "server/requests/requests.h"
#include "server/requests/services.h"

namespace orv::server {

// Accounts (account_requests.cpp).
void HandleNewAccount(Services& server, Session& c, const Fields& f);
void HandleDelAccount(Services& server, Session& c, const Fields& f);
void HandleLogin(Services& server, Session& c, const Fields& f);

// Characters (character_requests.cpp).
void HandleGetClasses(Services& server, Session& c, const Fields& f);
void HandleAddChar(Services& server, Session& c, const Fields& f);
void HandleDelChar(Services& server, Session& c, const Fields& f);
void HandleUseChar(Services& server, Session& c, const Fields& f);

// The game (game_requests.cpp).
void HandleNeedMap(Services& server, Session& c, const Fields& f);
void HandlePlayerMove(Services& server, Session& c, const Fields& f);
void HandlePlayerDir(Services& server, Session& c, const Fields& f);
void HandleRequestNewMap(Services& server, Session& c, const Fields& f);
void HandleSpells(Services& server, Session& c, const Fields& f);
// Administration (admin_requests.cpp).
void HandleRequestLocation(Services& server, Session& c, const Fields& f);
void HandleWarpMeTo(Services& server, Session& c, const Fields& f);
void HandleWarpToMe(Services& server, Session& c, const Fields& f);
void HandleWarpTo(Services& server, Session& c, const Fields& f);
void HandleSetSprite(Services& server, Session& c, const Fields& f);
void HandleMapReport(Services& server, Session& c, const Fields& f);
void HandleMapRespawn(Services& server, Session& c, const Fields& f);
void HandleSetMotd(Services& server, Session& c, const Fields& f);
void HandleKickPlayer(Services& server, Session& c, const Fields& f);
void HandleBanPlayer(Services& server, Session& c, const Fields& f);
void HandleBanList(Services& server, Session& c, const Fields& f);
void HandleBanDestroy(Services& server, Session& c, const Fields& f);
void HandleSetAccess(Services& server, Session& c, const Fields& f);
// The message of the day, as a chat line to a player entering the game (none when unset).
void SendMotd(Services& server, Session& c);

// The editors (editor_requests.cpp).
void HandleRequestEditMap(Services& server, Session& c, const Fields& f);
void HandleRequestEditItem(Services& server, Session& c, const Fields& f);
void HandleRequestEditNpc(Services& server, Session& c, const Fields& f);
void HandleRequestEditShop(Services& server, Session& c, const Fields& f);
void HandleRequestEditSpell(Services& server, Session& c, const Fields& f);
void HandleEditItem(Services& server, Session& c, const Fields& f);
void HandleEditNpc(Services& server, Session& c, const Fields& f);
void HandleEditShop(Services& server, Session& c, const Fields& f);
void HandleEditSpell(Services& server, Session& c, const Fields& f);
// SAVEITEM, SAVENPC, SAVESHOP and SAVESPELL: Record is ItemRec, NpcRec, ShopRec or SpellRec.
template <class Record>
void HandleSaveDefinition(Services& server, Session& c, const Fields& f);
void HandleMapData(Services& server, Session& c, const Fields& f);

// Play (play_requests.cpp).
void HandleChat(Services& server, Session& c, const Fields& f);  // "saymsg", "emotemsg", "broadcastmsg" ...
void HandlePlayerMsg(Services& server, Session& c, const Fields& f);
void HandleWhosOnline(Services& server, Session& c, const Fields& f);
void HandlePlayerInfo(Services& server, Session& c, const Fields& f);
void HandleGetStats(Services& server, Session& c, const Fields& f);
void HandleSearch(Services& server, Session& c, const Fields& f);
void HandleMapGetItem(Services& server, Session& c, const Fields& f);
void HandleMapDropItem(Services& server, Session& c, const Fields& f);
void HandleUseItem(Services& server, Session& c, const Fields& f);
void HandleAttack(Services& server, Session& c, const Fields& f);
void HandleCast(Services& server, Session& c, const Fields& f);
void HandleUseStatPoint(Services& server, Session& c, const Fields& f);
void HandleTrade(Services& server, Session& c, const Fields& f);
void HandleTradeRequest(Services& server, Session& c, const Fields& f);
void HandleFixItem(Services& server, Session& c, const Fields& f);
void HandleParty(Services& server, Session& c, const Fields& f);
void HandleJoinParty(Services& server, Session& c, const Fields& f);
void HandleLeaveParty(Services& server, Session& c, const Fields& f);
// Requests whose rules are not in this server yet: accepted and left without effect.
void HandleNotYet(Services& server, Session& c, const Fields& f);

// Refuses a request with an alert the player sees, and logs why.
void Refuse(Session& c, std::string_view request, const std::string& text);

// What a player is told when the accounts cannot be reached (or answer too slowly).
inline constexpr const char* AccountsTryLater =
    "The server could not reach its database. Please try again later.";

// Runs `work` on the account worker for the connection: its further requests wait meanwhile. The
// answer runs on the connection if it is still there, then its waiting requests go on; when the
// call failed (or too many wait), `failed` runs instead. False when the call was not taken on.
template <class R, class Answer, class Failed>
bool AccountCall(Services& s, Session& c, std::string_view request, std::function<R(AccountStore&)> work,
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
bool AccountCall(Services& s, Session& c, std::string_view request, std::function<R(AccountStore&)> work, Answer answer)
{
    return AccountCall<R>(s, c, request, std::move(work), std::move(answer),
        [request](Session& c) { Refuse(c, request, AccountsTryLater); });
}

}  // namespace orv::server
