// The spells list and the shop's offers sent by the server.
#include "game/panel_messages.h"

#include "core/state.h"
#include "core/views.h"
#include "game/trade_rules.h"

namespace orv {

void HandleSpells(const Fields& f)
{
    // A missing or unfitting spell number leaves that slot as it was.
    if (PlayerRec* local = session.Local()) {
        for (int slot = 1; slot <= MaxPlayerSpells; ++slot) Store(local->Spell[slot], f.Num<Byte>(slot));
    }
    views::Game().SpellsArrived();
}

void HandleTrade(const Fields& f)
{
    const TradeOffers offers = ReadTradeOffers(f, session.Shops, session.Items);
    views::Game().OpenTrade(offers.fixesItems, offers.lines);
}

}  // namespace orv
