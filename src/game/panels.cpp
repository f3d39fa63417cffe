// The spells list and the shop's offers sent by the server.
#include "core/state.h"
#include "core/view.h"
#include "game/trade_rules.h"
#include "net/handlers.h"

namespace orv {

void HandleSpells(const Fields& f)
{
    // A missing or unfitting spell number leaves that slot as it was.
    if (PlayerRec* local = world.Local()) {
        for (int slot = 1; slot <= MaxPlayerSpells; ++slot) Store(local->Spell[slot], f.Num<Byte>(slot));
    }
    View().SpellsArrived();
}

void HandleTrade(const Fields& f)
{
    const TradeOffers offers = ReadTradeOffers(f, world.Shops, world.Items);
    View().OpenTrade(offers.fixesItems, offers.lines);
}

}  // namespace orv
