// The requests of a player in the game that this server answers so far.
#include "protocol/wire.h"
#include "server/requests/handlers.h"

namespace orv::server {

void HandleNeedMap(Services& s, Session& c, const Fields& f)
{
    // Only a plain "no" spares the map: sending it once too often costs less than a client without it.
    const auto answer = f.Text(1);
    std::string lower(answer ? TrimSpaces(*answer) : std::string_view());
    for (char& ch : lower)
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    s.world().NeedMap(c.playerIndex, lower != "no");
}

void HandlePlayerMove(Services& s, Session& c, const Fields& f)
{
    s.world().Move(c.playerIndex, f.Num<long long>(1).value_or(-1), f.Num<long long>(2).value_or(-1));
}

void HandlePlayerDir(Services& s, Session& c, const Fields& f)
{
    if (const auto dir = f.Num<long long>(1)) s.world().Turn(c.playerIndex, *dir);
}

void HandleRequestNewMap(Services& s, Session& c, const Fields& f)
{
    s.world().RequestNewMap(c.playerIndex, f.Num<long long>(1).value_or(-1));
}

void HandleSpells(Services& s, Session& c, const Fields&) { s.world().SendSpells(c.playerIndex); }

void HandleNotYet(Services&, Session&, const Fields&) {}

}  // namespace orv::server
