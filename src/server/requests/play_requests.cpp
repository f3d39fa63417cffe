// The requests of play: chat, items, combat, spells, training, shops and parties. Each reads its
// fields and hands them to the world, which checks them against the rules.
#include "server/requests/handlers.h"

namespace orv::server {
namespace {

long long NumberAt(const Fields& f, int field) { return f.Num<long long>(field).value_or(-1); }
std::string_view TextOf(const Fields& f, int field) { return f.Text(field).value_or(std::string_view()); }

}  // namespace

void HandleChat(Server& s, Session& c, const Fields& f) { s.world().Chat(c.playerIndex, f.Name(), TextOf(f, 1)); }
void HandlePlayerMsg(Server& s, Session& c, const Fields& f)
{
    s.world().Whisper(c.playerIndex, TextOf(f, 1), TextOf(f, 2));
}
void HandleWhosOnline(Server& s, Session& c, const Fields&) { s.world().WhosOnline(c.playerIndex); }
void HandlePlayerInfo(Server& s, Session& c, const Fields& f) { s.world().PlayerInfo(c.playerIndex, TextOf(f, 1)); }
void HandleGetStats(Server& s, Session& c, const Fields&) { s.world().GetStats(c.playerIndex); }
void HandleSearch(Server& s, Session& c, const Fields& f)
{
    s.world().Search(c.playerIndex, NumberAt(f, 1), NumberAt(f, 2));
}
void HandleMapGetItem(Server& s, Session& c, const Fields&) { s.world().GetItem(c.playerIndex); }
void HandleMapDropItem(Server& s, Session& c, const Fields& f)
{
    s.world().DropItem(c.playerIndex, NumberAt(f, 1), NumberAt(f, 2));
}
void HandleUseItem(Server& s, Session& c, const Fields& f) { s.world().UseItem(c.playerIndex, NumberAt(f, 1)); }
void HandleAttack(Server& s, Session& c, const Fields&) { s.world().AttackFront(c.playerIndex); }
void HandleCast(Server& s, Session& c, const Fields& f) { s.world().Cast(c.playerIndex, NumberAt(f, 1)); }
void HandleUseStatPoint(Server& s, Session& c, const Fields& f)
{
    s.world().UseStatPoint(c.playerIndex, NumberAt(f, 1));
}
void HandleTrade(Server& s, Session& c, const Fields&) { s.world().Trade(c.playerIndex); }
void HandleTradeRequest(Server& s, Session& c, const Fields& f)
{
    s.world().TradeRequest(c.playerIndex, NumberAt(f, 1));
}
void HandleFixItem(Server& s, Session& c, const Fields& f) { s.world().FixItem(c.playerIndex, NumberAt(f, 1)); }
void HandleParty(Server& s, Session& c, const Fields& f) { s.world().InviteToParty(c.playerIndex, TextOf(f, 1)); }
void HandleJoinParty(Server& s, Session& c, const Fields&) { s.world().JoinParty(c.playerIndex); }
void HandleLeaveParty(Server& s, Session& c, const Fields&) { s.world().LeaveParty(c.playerIndex); }

}  // namespace orv::server
