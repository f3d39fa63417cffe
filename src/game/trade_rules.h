// The trade dialog's offer lines, read from the shop's "trade" message.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "protocol/records.h"
#include "protocol/fields.h"

namespace orv {

using ShopTable = Table<ShopRec, 1, MaxShops>;
using ItemTable = Table<ItemRec, 1, MaxItems>;

// "Give <shop> <GiveValue> <item> for <GetValue> <item>", names trimmed; no line for an empty
// offer (an item number 0 or less) or one whose items have no definition (outside 1..255).
std::optional<std::string> TradeOfferLine(const ShopRec& shop, const TradeItemRec& offer, const ItemTable& items);

struct TradeOffers {
    bool fixesItems = false;         // field 2 reads exactly 1
    std::vector<std::string> lines;  // the listed offers in slot order, empty ones left out
};

// The "trade" message: field 1 the shop, field 2 the repair flag, then eight offers of four
// fields from field 3. A shop outside 1..255 lists nothing; an offer with a field missing, or
// a number beyond 32 bits, is not listed; a field that is no number reads 0.
TradeOffers ReadTradeOffers(const Fields& f, const ShopTable& shops, const ItemTable& items);

}  // namespace orv
