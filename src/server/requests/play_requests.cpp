// The requests of play: chat, items, combat, spells, training, shops and parties. Each reads its
// fields and hands them to the world, which checks them against the rules.
#include "server/requests/handlers.h"

namespace orv::server {
namespace {

// A missing field, or one that is not a number, becomes -1. The world gets that -1 as it stands,
// so "USEITEM" with no second field calls UseItem(index, -1).
long long NumberAt(const Fields& f, int field) { return f.Num<long long>(field).value_or(-1); }
// A missing text field becomes an empty view rather than no value. The callers therefore pass the
// world a text in every case.
std::string_view TextOf(const Fields& f, int field) { return f.Text(field).value_or(std::string_view()); }

}  // namespace

// The request's own name goes to the world with the text. This lets the one handler serve saymsg,
// broadcastmsg, emotemsg, globalmsg and adminmsg from the table. The moderator level of the last
// two is checked before this runs.
void HandleChat(Services& s, Session& c, const Fields& f) { s.world().Chat(c.playerIndex, f.Name(), TextOf(f, 1)); }
void HandlePlayerMsg(Services& s, Session& c, const Fields& f)
{
    // Fields 1 and 2 are passed unchanged. If either is missing, it arrives as an empty text.
    s.world().Whisper(c.playerIndex, TextOf(f, 1), TextOf(f, 2));
}
void HandleWhosOnline(Services& s, Session& c, const Fields&) { s.world().WhosOnline(c.playerIndex); }
void HandlePlayerInfo(Services& s, Session& c, const Fields& f) { s.world().PlayerInfo(c.playerIndex, TextOf(f, 1)); }
void HandleGetStats(Services& s, Session& c, const Fields&) { s.world().GetStats(c.playerIndex); }
void HandleSearch(Services& s, Session& c, const Fields& f)
{
    // Both numbers are passed raw. Any missing one is -1, and the world is left to judge the
    // range.
    s.world().Search(c.playerIndex, NumberAt(f, 1), NumberAt(f, 2));
}
void HandleMapGetItem(Services& s, Session& c, const Fields&) { s.world().GetItem(c.playerIndex); }
void HandleMapDropItem(Services& s, Session& c, const Fields& f)
{
    s.world().DropItem(c.playerIndex, NumberAt(f, 1), NumberAt(f, 2));
}
void HandleUseItem(Services& s, Session& c, const Fields& f) { s.world().UseItem(c.playerIndex, NumberAt(f, 1)); }
// Any fields sent with the request are ignored.
void HandleAttack(Services& s, Session& c, const Fields&) { s.world().AttackFront(c.playerIndex); }
void HandleCast(Services& s, Session& c, const Fields& f) { s.world().Cast(c.playerIndex, NumberAt(f, 1)); }
void HandleUseStatPoint(Services& s, Session& c, const Fields& f)
{
    s.world().UseStatPoint(c.playerIndex, NumberAt(f, 1));
}
void HandleTrade(Services& s, Session& c, const Fields&) { s.world().Trade(c.playerIndex); }
void HandleTradeRequest(Services& s, Session& c, const Fields& f)
{
    s.world().TradeRequest(c.playerIndex, NumberAt(f, 1));
}
void HandleFixItem(Services& s, Session& c, const Fields& f) { s.world().FixItem(c.playerIndex, NumberAt(f, 1)); }
void HandleParty(Services& s, Session& c, const Fields& f) { s.world().InviteToParty(c.playerIndex, TextOf(f, 1)); }
void HandleJoinParty(Services& s, Session& c, const Fields&) { s.world().JoinParty(c.playerIndex); }
void HandleLeaveParty(Services& s, Session& c, const Fields&) { s.world().LeaveParty(c.playerIndex); }

}  // namespace orv::server
