// Offer lines of the trade dialog, as plain functions of the message and the tables.
#include "game/trade_rules.h"

namespace orv {

std::optional<std::string> TradeOfferLine(const ShopRec& shop, const TradeItemRec& offer, const ItemTable& items)
{
    // Item numbers of 0 or less mark an empty offer and are skipped before any table lookup.
    if (offer.GiveItem <= 0 || offer.GetItem <= 0) return std::nullopt;
    const ItemRec* give = items.At(offer.GiveItem);
    const ItemRec* get = items.At(offer.GetItem);
    if (!give || !get) return std::nullopt;
    return "Give " + shop.Name.Trimmed() + " " + std::to_string(offer.GiveValue) + " " + give->Name.Trimmed()
         + " for " + std::to_string(offer.GetValue) + " " + get->Name.Trimmed();
}

TradeOffers ReadTradeOffers(const Fields& f, const ShopTable& shops, const ItemTable& items)
{
    TradeOffers out;
    // The flag is read even when the shop turns out not to exist. A missing field leaves it false,
    // and only a value reading exactly 1 sets it.
    if (const auto flag = f.Text(2)) out.fixesItems = ReadNumber(*flag) == 1.0;
    const auto shopNumber = f.Num<long long>(1);
    const ShopRec* shop = shopNumber ? shops.At(*shopNumber) : nullptr;
    if (!shop) return out;
    for (int k = 1; k <= MaxTrades; ++k) {
        // Offer k takes four fields starting at 4k - 1: offer 1 uses fields 3 to 6, and offer 8
        // uses fields 31 to 34.
        const std::size_t first = static_cast<std::size_t>(4 * k - 1);
        const auto giveItem = f.Num<Long>(first);
        const auto giveValue = f.Num<Long>(first + 1);
        const auto getItem = f.Num<Long>(first + 2);
        const auto getValue = f.Num<Long>(first + 3);
        // One missing field drops that offer only. The loop goes on to the next slot.
        if (!giveItem || !giveValue || !getItem || !getValue) continue;
        const TradeItemRec offer{*giveItem, *giveValue, *getItem, *getValue};
        if (auto line = TradeOfferLine(*shop, offer, items)) out.lines.push_back(std::move(*line));
    }
    return out;
}

}  // namespace orv
