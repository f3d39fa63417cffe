// The request table and the dispatcher.
#include "server/requests/requests.h"

#include <array>

#include "server/requests/admin.h"
#include "server/requests/handlers.h"
#include "server/world/replies.h"

namespace orv::server {
namespace {

// These aliases keep the table rows short. Dispatch tests a row's minState and maxState with < and
// >, so the rows rely on the order Connected, LoggedIn, InGame. For example, "login" (Menu to
// Chars) is accepted both before and after logging in.
constexpr auto Menu = SessionState::Connected;
constexpr auto Chars = SessionState::LoggedIn;
constexpr auto Game = SessionState::InGame;

// Every request of the client's catalogue. The access levels are those of the client's commands.
constexpr std::array kRequests = {
    RequestEntry{"newaccount", HandleNewAccount, Menu, Chars, AccessPlayer},
    RequestEntry{"delaccount", HandleDelAccount, Menu, Chars, AccessPlayer},
    RequestEntry{"login", HandleLogin, Menu, Chars, AccessPlayer},
    RequestEntry{"getclasses", HandleGetClasses, Chars, Chars, AccessPlayer},
    RequestEntry{"addchar", HandleAddChar, Chars, Chars, AccessPlayer},
    RequestEntry{"delchar", HandleDelChar, Chars, Chars, AccessPlayer},
    RequestEntry{"usechar", HandleUseChar, Chars, Chars, AccessPlayer},

    RequestEntry{"needmap", HandleNeedMap, Game, Game, AccessPlayer},
    RequestEntry{"playermove", HandlePlayerMove, Game, Game, AccessPlayer},
    RequestEntry{"playerdir", HandlePlayerDir, Game, Game, AccessPlayer},
    RequestEntry{"requestnewmap", HandleRequestNewMap, Game, Game, AccessPlayer},
    RequestEntry{"spells", HandleSpells, Game, Game, AccessPlayer},

    RequestEntry{"saymsg", HandleChat, Game, Game, AccessPlayer},
    RequestEntry{"broadcastmsg", HandleChat, Game, Game, AccessPlayer},
    RequestEntry{"emotemsg", HandleChat, Game, Game, AccessPlayer},
    RequestEntry{"globalmsg", HandleChat, Game, Game, AccessModerator},
    RequestEntry{"adminmsg", HandleChat, Game, Game, AccessModerator},
    RequestEntry{"playermsg", HandlePlayerMsg, Game, Game, AccessPlayer},
    RequestEntry{"attack", HandleAttack, Game, Game, AccessPlayer},
    RequestEntry{"mapgetitem", HandleMapGetItem, Game, Game, AccessPlayer},
    RequestEntry{"search", HandleSearch, Game, Game, AccessPlayer},
    RequestEntry{"USEITEM", HandleUseItem, Game, Game, AccessPlayer},
    RequestEntry{"MAPDROPITEM", HandleMapDropItem, Game, Game, AccessPlayer},
    RequestEntry{"cast", HandleCast, Game, Game, AccessPlayer},
    RequestEntry{"getstats", HandleGetStats, Game, Game, AccessPlayer},
    RequestEntry{"trade", HandleTrade, Game, Game, AccessPlayer},
    RequestEntry{"traderequest", HandleTradeRequest, Game, Game, AccessPlayer},
    RequestEntry{"fixitem", HandleFixItem, Game, Game, AccessPlayer},
    RequestEntry{"usestatpoint", HandleUseStatPoint, Game, Game, AccessPlayer},
    RequestEntry{"playerinforequest", HandlePlayerInfo, Game, Game, AccessPlayer},
    RequestEntry{"WHOSONLINE", HandleWhosOnline, Game, Game, AccessPlayer},
    RequestEntry{"PARTY", HandleParty, Game, Game, AccessPlayer},
    RequestEntry{"JOINPARTY", HandleJoinParty, Game, Game, AccessPlayer},
    RequestEntry{"LEAVEPARTY", HandleLeaveParty, Game, Game, AccessPlayer},

    RequestEntry{"KICKPLAYER", HandleKickPlayer, Game, Game, AccessModerator},
    RequestEntry{"REQUESTLOCATION", HandleRequestLocation, Game, Game, AccessMapper},
    RequestEntry{"REQUESTEDITMAP", HandleRequestEditMap, Game, Game, AccessMapper},
    RequestEntry{"WARPMETO", HandleWarpMeTo, Game, Game, AccessMapper},
    RequestEntry{"WARPTOME", HandleWarpToMe, Game, Game, AccessMapper},
    RequestEntry{"WARPTO", HandleWarpTo, Game, Game, AccessMapper},
    RequestEntry{"SETSPRITE", HandleSetSprite, Game, Game, AccessMapper},
    RequestEntry{"mapreport", HandleMapReport, Game, Game, AccessMapper},
    RequestEntry{"MAPRESPAWN", HandleMapRespawn, Game, Game, AccessMapper},
    RequestEntry{"SETMOTD", HandleSetMotd, Game, Game, AccessMapper},
    RequestEntry{"BANLIST", HandleBanList, Game, Game, AccessMapper},
    RequestEntry{"BANPLAYER", HandleBanPlayer, Game, Game, AccessMapper},
    RequestEntry{"MAPDATA", HandleMapData, Game, Game, AccessMapper},
    RequestEntry{"REQUESTEDITITEM", HandleRequestEditItem, Game, Game, AccessDeveloper},
    RequestEntry{"REQUESTEDITNPC", HandleRequestEditNpc, Game, Game, AccessDeveloper},
    RequestEntry{"REQUESTEDITSHOP", HandleRequestEditShop, Game, Game, AccessDeveloper},
    RequestEntry{"REQUESTEDITSPELL", HandleRequestEditSpell, Game, Game, AccessDeveloper},
    RequestEntry{"EDITITEM", HandleEditItem, Game, Game, AccessDeveloper},
    RequestEntry{"EDITNPC", HandleEditNpc, Game, Game, AccessDeveloper},
    RequestEntry{"EDITSHOP", HandleEditShop, Game, Game, AccessDeveloper},
    RequestEntry{"EDITSPELL", HandleEditSpell, Game, Game, AccessDeveloper},
    RequestEntry{"SAVEITEM", HandleSaveDefinition<ItemRec>, Game, Game, AccessDeveloper},
    RequestEntry{"SAVENPC", HandleSaveDefinition<NpcRec>, Game, Game, AccessDeveloper},
    RequestEntry{"SAVESHOP", HandleSaveDefinition<ShopRec>, Game, Game, AccessDeveloper},
    RequestEntry{"SAVESPELL", HandleSaveDefinition<SpellRec>, Game, Game, AccessDeveloper},
    RequestEntry{"SETACCESS", HandleSetAccess, Game, Game, AccessAdmin},
    RequestEntry{"BANDESTROY", HandleBanDestroy, Game, Game, AccessAdmin},
};

// The account's level as the session knows it, and as it is stored now: a privileged request
// waits for the stored one (read on the account worker), so that a change made meanwhile (by an
// administrator of any world, or by --grant-access) counts at once; the session and its player
// follow it.
void FollowAccess(Services& server, Session& c, int access)
{
    // Nothing changes without an account, or when the stored level equals the cached one.
    // Otherwise the session's copy is updated, and the player's copy too when in the game, so
    // later cheap checks use the new level.
    if (!c.account || access == c.account->access) return;
    c.account->access = access;
    if (c.state == SessionState::InGame) server.world().SetAccess(c.playerIndex, access);
}

void RunAllowed(Services& server, Session& c, const RequestEntry& entry, const Fields& f, int access)
{
    // The refusal is counted per request name in the stats, then logged. The player gets a red
    // chat line and the handler is not run.
    if (access < entry.minAccess) {
        ++server.stats().refusals[std::string(entry.name)];
        Log("connection " + std::to_string(c.id) + ": refused " + std::string(entry.name) + ": access " +
            std::to_string(access) + " below " + std::to_string(entry.minAccess));
        // A chat line, not an alert: an alert would send the player back to the main menu.
        c.Send(ChatLine(NoAccessText, ColourRed));
        return;
    }
    entry.handler(server, c, f);
}

const RequestEntry* Lookup(std::string_view name)
{
    // This is a linear scan with an exact, case-sensitive comparison, so "useitem" does not find
    // "USEITEM". If a name were listed twice, the first row would win.
    for (const RequestEntry& entry : kRequests)
        if (entry.name == name) return &entry;
    return nullptr;
}

}  // namespace

// This answers with an alert, unlike RunAllowed's chat line. Per the note there, an alert sends
// the player back to the main menu.
void Refuse(Session& c, std::string_view request, const std::string& text)
{
    Log("connection " + std::to_string(c.id) + ": refused " + std::string(request) + ": " + text);
    c.Send(AlertMsg(text));
}

// The span views the constexpr table, which lives for the whole program.
std::span<const RequestEntry> RequestTable() { return kRequests; }

void Dispatch(Services& server, Session& c, std::string_view message)
{
    const Fields f(message);
    const RequestEntry* entry = Lookup(f.Name());
    // An unknown name is dropped with no reply and no log.
    if (!entry) return;
    // Take "usechar" (LoggedIn to LoggedIn) arriving while Connected: its state is below minState
    // and its maxState is below InGame, so the player gets an alert. "attack" sent while LoggedIn
    // is dropped silently, because its maxState is InGame.
    if (c.state < entry->minState || c.state > entry->maxState) {
        // The character screens send on a connection that may have been lost and made again.
        if (entry->maxState < SessionState::InGame && c.state < entry->minState)
            c.Send(AlertMsg("You are not logged in. Please log in again."));
        return;
    }
    // Player-level requests, and sessions without an account, use the cached level without a trip
    // to the account worker. With no account the level counts as AccessPlayer, so a privileged
    // request is refused by RunAllowed.
    if (entry->minAccess <= AccessPlayer || !c.account) {
        Guarded(server, c, entry->name, [&] { RunAllowed(server, c, *entry, f, c.account ? c.account->access : AccessPlayer); });
        return;
    }
    // Only the id is captured for the worker's lambda, so the worker never touches the session.
    const long long accountId = c.account->id;
    AccountCall<int>(
        server, c, entry->name,
        [accountId](AccountStore& store) {
            const auto stored = store.FindAccountById(accountId);
            // If the account is no longer stored, the level falls to AccessPlayer, and any
            // privileged request is then refused.
            return stored ? stored->access : AccessPlayer;
        },
        [&server, entry, message = std::string(message)](Session& c, int access) {
            // The stored level is adopted before the check, so both the refusal and the handler
            // see the same level.
            FollowAccess(server, c, access);
            RunAllowed(server, c, *entry, Fields(message), access);
        },
        [entry](Session& c) {
            // This runs when the account worker cannot answer. The request is not run, and the
            // player gets a red chat line instead of an alert.
            Log("connection " + std::to_string(c.id) + ": refused " + std::string(entry->name) +
                ": the accounts cannot be reached");
            c.Send(ChatLine(AccountsTryLater, ColourRed));
        });
}

void Guarded(Services& server, Session& c, std::string_view request, const std::function<void()>& step)
{
    // Only StorageError is caught here; any other exception passes on to the caller.
    try {
        step();
    } catch (const StorageError& error) {
        // After the writer's failure its cause is logged once; each refused change is not.
        if (!server.StorageFailed())
            Log("connection " + std::to_string(c.id) + ": storage failed during " + std::string(request) + ": " +
                error.what());
        // Close takes effect only after what was sent has gone out, so this alert still reaches
        // the player before the connection ends.
        c.Send(AlertMsg("The server could not reach its database. Please try again later."));
        server.Close(c, "storage failure");
    }
}

}  // namespace orv::server
