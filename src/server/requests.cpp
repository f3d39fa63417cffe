// The request table and the dispatcher.
#include "server/requests.h"

#include <array>

#include "server/handlers.h"
#include "server/replies.h"

namespace orv::server {
namespace {

// Short names for the state bounds in the table. Dispatch compares states by their order, so each
// entry's minimum must not be above its maximum.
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

    RequestEntry{"KICKPLAYER", HandleNotYet, Game, Game, AccessModerator},
    RequestEntry{"REQUESTLOCATION", HandleNotYet, Game, Game, AccessMapper},
    RequestEntry{"REQUESTEDITMAP", HandleNotYet, Game, Game, AccessMapper},
    RequestEntry{"WARPMETO", HandleNotYet, Game, Game, AccessMapper},
    RequestEntry{"WARPTOME", HandleNotYet, Game, Game, AccessMapper},
    RequestEntry{"WARPTO", HandleNotYet, Game, Game, AccessMapper},
    RequestEntry{"SETSPRITE", HandleNotYet, Game, Game, AccessMapper},
    RequestEntry{"mapreport", HandleNotYet, Game, Game, AccessMapper},
    RequestEntry{"MAPRESPAWN", HandleNotYet, Game, Game, AccessMapper},
    RequestEntry{"SETMOTD", HandleNotYet, Game, Game, AccessMapper},
    RequestEntry{"BANLIST", HandleNotYet, Game, Game, AccessMapper},
    RequestEntry{"BANPLAYER", HandleNotYet, Game, Game, AccessMapper},
    RequestEntry{"MAPDATA", HandleNotYet, Game, Game, AccessMapper},
    RequestEntry{"REQUESTEDITITEM", HandleNotYet, Game, Game, AccessDeveloper},
    RequestEntry{"REQUESTEDITNPC", HandleNotYet, Game, Game, AccessDeveloper},
    RequestEntry{"REQUESTEDITSHOP", HandleNotYet, Game, Game, AccessDeveloper},
    RequestEntry{"REQUESTEDITSPELL", HandleNotYet, Game, Game, AccessDeveloper},
    RequestEntry{"EDITITEM", HandleNotYet, Game, Game, AccessDeveloper},
    RequestEntry{"EDITNPC", HandleNotYet, Game, Game, AccessDeveloper},
    RequestEntry{"EDITSHOP", HandleNotYet, Game, Game, AccessDeveloper},
    RequestEntry{"EDITSPELL", HandleNotYet, Game, Game, AccessDeveloper},
    RequestEntry{"SAVEITEM", HandleNotYet, Game, Game, AccessDeveloper},
    RequestEntry{"SAVENPC", HandleNotYet, Game, Game, AccessDeveloper},
    RequestEntry{"SAVESHOP", HandleNotYet, Game, Game, AccessDeveloper},
    RequestEntry{"SAVESPELL", HandleNotYet, Game, Game, AccessDeveloper},
    RequestEntry{"SETACCESS", HandleNotYet, Game, Game, AccessAdmin},
    RequestEntry{"BANDESTROY", HandleNotYet, Game, Game, AccessAdmin},
};

// Linear scan with an exact, case-sensitive match: "USEITEM" matches, but "useitem" finds nothing.
// With duplicate names, only the first entry is ever reached. The returned pointer is into the
// static table.
const RequestEntry* Lookup(std::string_view name)
{
    for (const RequestEntry& entry : kRequests)
        if (entry.name == name) return &entry;
    return nullptr;
}

}  // namespace

// A view over the static array; it stays valid for the whole program.
std::span<const RequestEntry> RequestTable() { return kRequests; }

void Dispatch(Server& server, Connection& c, std::string_view message)
{
    const Fields f(message);
    const RequestEntry* entry = Lookup(f.Name());
    // Unknown request names are dropped without any reply.
    if (!entry) return;
    // The state range is inclusive. "getclasses" (LoggedIn to LoggedIn) from a Connected
    // connection is below its minimum and has a maximum under InGame, so it gets the alert.
    // "attack" from a Connected connection, or "login" from InGame, is dropped silently.
    if (c.state < entry->minState || c.state > entry->maxState) {
        // The character screens send on a connection that may have been lost and made again.
        if (entry->maxState < SessionState::InGame && c.state < entry->minState)
            c.Send(AlertMsg("You are not logged in. Please log in again."));
        return;
    }
    // A connection without an account counts as AccessPlayer, so the account requests pass before
    // login. Entries needing a higher level are refused until an account supplies it.
    const int access = c.account ? c.account->access : AccessPlayer;
    // Refused with only a log line and no reply. Example: access AccessPlayer against "globalmsg",
    // which needs AccessModerator.
    if (access < entry->minAccess) {
        Log("connection " + std::to_string(c.id) + ": refused " + std::string(entry->name) + ": access " +
            std::to_string(access) + " below " + std::to_string(entry->minAccess));
        return;
    }
    // The handler reads `f` by reference. That holds because Guarded runs the step at once, before
    // Dispatch returns.
    Guarded(server, c, entry->name, [&] { entry->handler(server, c, f); });
}

// Only StorageError is caught here; any other exception reaches the caller. On a storage failure,
// the player is alerted before the connection is closed.
void Guarded(Server& server, Connection& c, std::string_view request, const std::function<void()>& step)
{
    try {
        step();
    } catch (const StorageError& error) {
        Log("connection " + std::to_string(c.id) + ": storage failed during " + std::string(request) + ": " +
            error.what());
        c.Send(AlertMsg("The server could not reach its database. Please try again later."));
        server.Close(c, "storage failure");
    }
}

}  // namespace orv::server
