// The shop editor without its window: the controls after loading, the item lists, the offer
// list's lines, the Update button's writing of one offer, and what Ok writes and sends.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editors/editor_values.h"
#include "protocol/records.h"

namespace orv {

// The repair check box in the record's coding: 0 clear, 1 ticked, 2 the dimmed third state.
enum class FixesItemsState { Clear = 0, Ticked = 1, Dimmed = 2 };

// The values of the editor's controls other than the offers.
struct ShopEditorValues {
    std::string name;       // txtName
    std::string joinSay;    // txtJoinSay
    std::string leaveSay;   // txtLeaveSay
    FixesItemsState fixesItems = FixesItemsState::Clear;  // chkFixesItems

    bool operator==(const ShopEditorValues&) const = default;
};

// The controls after loading a shop (ShopEditorInit steps 1 and 2); a repair flag other
// than 0, 1 or 2 leaves the box clear. No shop: every control as built.
ShopEditorValues LoadShopEditor(const ShopRec* shop);

// cmbItemGive and cmbItemGet: "None", then "i: " and the trimmed name of item i for
// i = 1..255, so the position is the item number.
std::vector<std::string> ShopItemChoices();

// One line of the offer list for offer k (1..8): "Empty Trade Slot" when either item is
// below 1, otherwise "k: 1 Sword for 100 Gold". An item number beyond the item table
// (only "editshop" can bring one) shows as "#" and the number.
std::string OfferLine(int k, const TradeItemRec& offer);
// The eight lines of a shop's offers (eight empty slots when there is no shop).
std::vector<std::string> OfferLines(const ShopRec* shop);

// What the four offer controls hold when Update is pressed.
struct OfferInput {
    int giveItem = 0;             // position chosen in cmbItemGive
    std::string giveValue = "1";  // txtItemGiveValue
    int getItem = 0;              // position chosen in cmbItemGet
    std::string getValue = "1";   // txtItemGetValue
};
// Update: writes the controls into offer row + 1 of Shops(EditorIndex). The quantities are
// read by ReadEditorNumber; one beyond the 32-bit range leaves that field as it was.
// Answers false, writing nothing, for a row outside 0..7 or no shop being edited.
bool UpdateShopOffer(int row, const OfferInput& input);

// Ok's writing into the record: the texts cut to 20, 100 and 100 characters and the repair
// flag. The offers are not touched: only Update writes them.
void ApplyShopEditor(const ShopEditorValues& values, ShopRec& shop);

// Why Ok cannot save: the name (cut to 20 characters) or a say text (cut to 100) holds a
// character that cannot travel. No value when all can.
std::optional<std::string> ShopEditorRefusal(const ShopEditorValues& values);
// Ok: unless refused (the answer is then the message, and nothing is written or sent),
// writes Shops(EditorIndex), sends "SAVESHOP" for it and clears InShopEditor.
std::optional<std::string> ShopEditorOk(const ShopEditorValues& values);
// Cancel: clears InShopEditor; offers already written by Update stay in the client's copy.
void ShopEditorCancel();

}  // namespace orv
