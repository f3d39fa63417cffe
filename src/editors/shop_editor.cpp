// The shop editor's loading, offer list, Update button and saving.
#include "editors/shop_editor.h"

#include "core/state.h"
#include "core/views.h"
#include "editors/editor_index.h"
#include "net/requests.h"

namespace orv {
namespace {

// An item number with no entry in the session's item table, such as 300, shows as "#300" instead
// of being passed to DefinitionName.
std::string OfferItemName(long long number)
{
    if (!session.Items.At(number)) return "#" + std::to_string(number);
    return DefinitionName(EditorKind::Items, number);
}

}  // namespace

ShopEditorValues LoadShopEditor(const ShopRec* shop)
{
    ShopEditorValues v;
    if (!shop) return v;
    v.name = shop->Name.Trimmed();
    v.joinSay = shop->JoinSay.Trimmed();
    v.leaveSay = shop->LeaveSay.Trimmed();
    // Only the stored values 0 to 2 are taken over; a larger value such as 5 leaves fixesItems at
    // Clear as set in the struct.
    if (shop->FixesItems <= static_cast<int>(FixesItemsState::Dimmed))
        v.fixesItems = static_cast<FixesItemsState>(shop->FixesItems);
    return v;
}

std::vector<std::string> ShopItemChoices()
{
    std::vector<std::string> rows;
    // The room is one more than MaxItems for the leading "None", so a row's position equals its
    // item number: position 3 is item 3.
    rows.reserve(MaxItems + 1);
    rows.push_back("None");
    for (int i = 1; i <= MaxItems; ++i) rows.push_back(std::to_string(i) + ": " + DefinitionName(EditorKind::Items, i));
    return rows;
}

std::string OfferLine(int k, const TradeItemRec& offer)
{
    // One unset side makes the whole slot read as empty, even when the other side names an item.
    if (offer.GiveItem < 1 || offer.GetItem < 1) return "Empty Trade Slot";
    return std::to_string(k) + ": " + std::to_string(offer.GiveValue) + " " + OfferItemName(offer.GiveItem) + " for "
        + std::to_string(offer.GetValue) + " " + OfferItemName(offer.GetItem);
}

std::vector<std::string> OfferLines(const ShopRec* shop)
{
    // A static default record lets the same loop run when no shop is passed, so the list always
    // has MaxTrades rows.
    static const ShopRec empty;
    const ShopRec& s = shop ? *shop : empty;
    std::vector<std::string> lines;
    // TradeItem is read from index 1 up to MaxTrades, so k is both the offer number shown and the
    // record index.
    for (int k = 1; k <= MaxTrades; ++k) lines.push_back(OfferLine(k, s.TradeItem[k]));
    return lines;
}

bool UpdateShopOffer(int row, const OfferInput& input)
{
    // The write goes straight into the session's copy of the shop at EditorIndex. List row 0 is
    // offer 1, and At answering null for a row outside the table turns into false.
    ShopRec* shop = session.Shops.At(editor.EditorIndex);
    TradeItemRec* offer = shop ? shop->TradeItem.At(row + 1) : nullptr;
    if (!offer) return false;
    offer->GiveItem = input.giveItem;
    StoreTypedNumber(offer->GiveValue, input.giveValue);
    offer->GetItem = input.getItem;
    StoreTypedNumber(offer->GetValue, input.getValue);
    return true;
}

void ApplyShopEditor(const ShopEditorValues& values, ShopRec& shop)
{
    shop.Name = TravellingText(values.name);
    shop.JoinSay = TravellingText(values.joinSay);
    shop.LeaveSay = TravellingText(values.leaveSay);
    shop.FixesItems = static_cast<Byte>(values.fixesItems);
}

std::optional<std::string> ShopEditorRefusal(const ShopEditorValues& values)
{
    // The join say's width serves as the cut for both say texts.
    constexpr std::size_t sayWidth = decltype(ShopRec::JoinSay)::size();
    // Only the part that the record will hold is checked, so an unusable character beyond the cut
    // does not cause a refusal, since it is dropped anyway.
    if (auto refusal = UnusableCharacter("name", std::string_view(values.name).substr(0, decltype(ShopRec::Name)::size())))
        return refusal;
    if (auto refusal = UnusableCharacter("join say text", std::string_view(values.joinSay).substr(0, sayWidth)))
        return refusal;
    return UnusableCharacter("leave say text", std::string_view(values.leaveSay).substr(0, sayWidth));
}

std::optional<std::string> ShopEditorOk(const ShopEditorValues& values)
{
    if (auto refusal = ShopEditorRefusal(values)) return refusal;
    // The check runs before anything is written. If no shop is found at EditorIndex, nothing is
    // written or sent, yet the editor is still closed below.
    if (ShopRec* shop = session.Shops.At(editor.EditorIndex)) {
        ApplyShopEditor(values, *shop);
        SendSaveShop(editor.EditorIndex);
    }
    // Every path that is not refused closes the editor, whether or not a record was saved.
    editor.InShopEditor = false;
    return std::nullopt;
}

void ShopEditorCancel() { editor.InShopEditor = false; }

}  // namespace orv
