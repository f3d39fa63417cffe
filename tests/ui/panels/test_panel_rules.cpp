// The panels' rules without windows: inventory, drop amounts, spells, casting and trade offers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/clock.h"
#include "core/state.h"
#include "game/inventory_rules.h"
#include "game/spell_rules.h"
#include "game/trade_rules.h"
#include "dispatch/handlers.h"
#include "protocol/wire.h"
#include "support/recording.h"

namespace orv {
namespace {

// A message as the dispatcher hands it to a handler: fields after the name, no terminator.
std::string Message(const std::vector<std::string>& pieces)
{
    // Joins the pieces with FieldSeparator only between them: {"a","b"} gives a, separator, b, and
    // an empty list gives an empty string.
    std::string out;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (i > 0) out += FieldSeparator;
        out += pieces[i];
    }
    return out;
}

// The local player is index 3; blanks around names check that lines trim them, and item 255 checks
// the highest item number.
class PanelRules : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetAllState();
        session.LocalIndex = 3;
        Item(1, "Sword ", ItemTypeWeapon);
        Item(2, "  Gold", ItemTypeCurrency);
        Item(3, "Potion", ItemTypePotionAddHP);
        Item(255, "Last", ItemTypeArmor);
    }
    void TearDown() override
    {
        SetTickSource({});
        ResetAllState();
    }
    static void Item(int n, const char* name, Byte type)
    {
        session.Items[n].Name = name;
        session.Items[n].Type = type;
    }
    static PlayerRec& Me() { return session.Players[3]; }
    // Puts item num with the given value into inventory slot k, which runs from 1 to 50.
    static void Slot(int k, Byte num, Long value = 0) { Me().Inv[k] = {num, value, 0}; }
};

// Slot 7 holds item 0 and counts as free despite its value 99; currency shows its amount instead
// of "(worn)" even when a worn field names its slot.
TEST_F(PanelRules, InventoryLines)
{
    Slot(1, 1);
    Slot(3, 2, 250);
    Slot(4, 2, 7);
    Slot(5, 3);
    Slot(6, 255);
    Slot(7, 0, 99);
    Me().WeaponSlot = 1;
    Me().ArmorSlot = 4;  // currency named by a worn field still shows its amount
    Me().ShieldSlot = 6;
    const auto lines = InventoryLines(Me(), session.Items);
    ASSERT_EQ(lines.size(), 50u);
    EXPECT_EQ(lines[0], "1: Sword (worn)");
    EXPECT_EQ(lines[1], "<free inventory slot>");
    EXPECT_EQ(lines[2], "3: Gold (250)");
    EXPECT_EQ(lines[3], "4: Gold (7)");
    EXPECT_EQ(lines[4], "5: Potion");
    EXPECT_EQ(lines[5], "6: Last (worn)");
    EXPECT_EQ(lines[6], "<free inventory slot>");
    EXPECT_EQ(lines[49], "<free inventory slot>");
}

// With LocalIndex 0 there is no local player, so LocalPlayerOrEmpty supplies an empty record and
// both lists show all 50 slots as free.
TEST_F(PanelRules, EmptyInventoryIsFiftyFreeSlotsEvenWithoutALocalPlayer)
{
    session.LocalIndex = 0;
    const auto lines = InventoryLines(LocalPlayerOrEmpty(), session.Items);
    EXPECT_EQ(lines, std::vector<std::string>(50, "<free inventory slot>"));
    EXPECT_EQ(FixItemLines(LocalPlayerOrEmpty(), session.Items), std::vector<std::string>(50, "Unused Slot"));
}

// Fix lines carry the slot number and item name but no currency amount.
TEST_F(PanelRules, FixItemLines)
{
    Slot(2, 1);
    Slot(50, 2, 10);
    const auto lines = FixItemLines(Me(), session.Items);
    ASSERT_EQ(lines.size(), 50u);
    EXPECT_EQ(lines[0], "Unused Slot");
    EXPECT_EQ(lines[1], "2: Sword");
    EXPECT_EQ(lines[49], "50: Gold");
}

// SlotOfRow gives row + 1 only when 0 <= row < count, so row 49 of 50 is slot 50; a negative row,
// a row past the end or an empty list gives no slot.
TEST_F(PanelRules, SlotOfRowNeverGivesSlotZero)
{
    EXPECT_EQ(SlotOfRow(0, 50), 1);
    EXPECT_EQ(SlotOfRow(49, 50), 50);
    EXPECT_EQ(SlotOfRow(-1, 50), std::nullopt);
    EXPECT_EQ(SlotOfRow(50, 50), std::nullopt);
    EXPECT_EQ(SlotOfRow(0, 0), std::nullopt);
}

// A non-currency item is dropped whole, currency asks for an amount, and an empty slot or slot 0
// or 51 does nothing.
TEST_F(PanelRules, WhatDropDoes)
{
    Slot(1, 1);
    Slot(2, 2, 5);
    EXPECT_EQ(DropKindOf(Me(), 1, session.Items), DropKind::DropWhole);
    EXPECT_EQ(DropKindOf(Me(), 2, session.Items), DropKind::AskAmount);
    EXPECT_EQ(DropKindOf(Me(), 3, session.Items), DropKind::Nothing);
    EXPECT_EQ(DropKindOf(Me(), 0, session.Items), DropKind::Nothing);
    EXPECT_EQ(DropKindOf(Me(), 51, session.Items), DropKind::Nothing);
}

// Each step adds to the amount, caps it at the slot's value, then floors it at 1, so the floor
// wins when the value is below 1.
TEST(DropAmount, StepsAreCappedToTheValueThenFlooredAtOne)
{
    struct Step {
        int step;
        std::int32_t value;
        std::string shown;
    };
    // One dialog's sequence of presses, each row starting from the amount the row before left.
    const std::vector<Step> steps = {
        {0, 250, "1/250"},       // opening
        {1000, 250, "250/250"},  // capped
        {-1000, 250, "1/250"},   // floored
        {10, 250, "11/250"},
        {100, 250, "111/250"},
        {-1, 250, "110/250"},
        {0, 50, "50/50"},        // the server lowered the value meanwhile
        {1, 0, "1/0"},           // a value of 0 still shows 1
        {-100, -5, "1/-5"},
        {1000, 2147483647, "1001/2147483647"},
    };
    // The dialog opens at 1, and each row continues from the previous row's result: 111 - 1 gives
    // 110, then step 0 with value 50 caps it to 50.
    std::int32_t amount = 1;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.shown);
        amount = StepDropAmount(amount, s.step, s.value);
        EXPECT_EQ(DropAmountText(amount, s.value), s.shown);
    }
    // Adding 1000 to the largest 32-bit amount stays at that amount, and 1 - 1000 floors to 1.
    EXPECT_EQ(StepDropAmount(2147483647, 1000, 2147483647), 2147483647);
    EXPECT_EQ(StepDropAmount(1, -1000, 2147483647), 1);
}

// The fields after the name fill spell slots 1, 2, 3 and on: "256" and "-1" fall outside 0 to 255
// and leave the slot unchanged, "254.5" rounds half to even to 254, and the view is asked once to
// refresh the spells.
TEST_F(PanelRules, SpellsMessageStoresNumbersAndKeepsUnreadableOnes)
{
    test::RecordingView view;
    session.Spells[12].Name = " Fireball ";
    session.Spells[255].Name = "Storm";
    Me().Spell[4] = 7;
    Me().Spell[5] = 8;
    std::vector<std::string> pieces = {"spells", "0", "0", "12"};
    pieces.push_back("256");   // slot 4 keeps 7
    pieces.push_back("-1");    // slot 5 keeps 8
    pieces.push_back("254.5"); // rounds to 254 (half to even)
    pieces.push_back("255");
    // Slots 8 to 20 are missing and keep what they had.
    const Fields f(Message(pieces));
    HandleSpells(f);
    EXPECT_EQ(view.calls, (std::vector<std::string>{"spells"}));
    const auto lines = SpellLines(Me(), session.Spells);
    ASSERT_EQ(lines.size(), 20u);
    EXPECT_EQ(lines[0], "<free spells slot>");
    EXPECT_EQ(lines[2], "3: Fireball");
    EXPECT_EQ(Me().Spell[4], 7);
    EXPECT_EQ(Me().Spell[5], 8);
    EXPECT_EQ(Me().Spell[6], 254);
    EXPECT_EQ(lines[6], "7: Storm");
    EXPECT_EQ(lines[19], "<free spells slot>");
}

// The decisions are checked in order: a missing slot, then an empty slot before the timer, then
// less than or equal to 1000 ms since AttackTimer (6000 - 5000 is still too soon), then any
// non-zero Moving, and only then a cast.
TEST_F(PanelRules, CastDecisionsInTheirOrder)
{
    struct Case {
        const char* what;
        Byte spell;
        Byte moving;
        Long attackTimer;
        std::int32_t now;
        CastDecision decision;
    };
    const Case cases[] = {
        {"empty slot, even within a second", 0, 0, 5000, 5100, CastDecision::NoSpell},
        {"empty slot while walking", 0, 1, 0, 5000, CastDecision::NoSpell},
        {"exactly 1000 ms later is too soon", 9, 0, 5000, 6000, CastDecision::TooSoon},
        {"too soon comes before walking", 9, 1, 5000, 5500, CastDecision::TooSoon},
        {"walking", 9, 1, 5000, 6001, CastDecision::Walking},
        {"running", 9, 2, 5000, 6001, CastDecision::Walking},
        {"cast", 9, 0, 5000, 6001, CastDecision::Cast},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlayerRec p;
        p.Spell[2] = c.spell;
        p.Moving = c.moving;
        p.AttackTimer = c.attackTimer;
        EXPECT_EQ(DecideCast(p, 2, c.now), c.decision);
    }
    // Slots run from 1 to 20, so none, 0 and 21 all give NoSlot.
    PlayerRec p;
    p.Spell[1] = 9;
    EXPECT_EQ(DecideCast(p, std::nullopt, 100000), CastDecision::NoSlot);
    EXPECT_EQ(DecideCast(p, 0, 100000), CastDecision::NoSlot);
    EXPECT_EQ(DecideCast(p, 21, 100000), CastDecision::NoSlot);
}

// A cast stores now in AttackTimer, sets Attacking and records the slot in CastedSpell; refusals
// leave the timer alone, so after 11001 the second cast moves it there.
TEST_F(PanelRules, CastingSharesTheAttackTimer)
{
    test::RecordingLink link;
    test::RecordingView view;
    std::int32_t now = 10000;
    SetTickSource([&] { return now; });
    Me().Spell[1] = 5;

    CastSpellInSlot(1);
    EXPECT_EQ(Me().AttackTimer, 10000);
    EXPECT_EQ(Me().Attacking, 1);
    EXPECT_EQ(Me().CastedSpell, 1);
    now = 10900;
    CastSpellInSlot(1);  // within a second: refused without a word
    // An empty slot is refused with a chat line even within the second, because the empty-slot
    // check precedes the timer.
    CastSpellInSlot(2);  // empty slot: refused even within a second
    now = 11001;
    Me().Moving = 1;
    CastSpellInSlot(1);
    Me().Moving = 0;
    // No slot at all is refused silently: neither a message nor a chat line.
    CastSpellInSlot(std::nullopt);
    CastSpellInSlot(1);
    EXPECT_EQ(link.Sent(), (std::vector<std::string>{"cast|1", "cast|1"}));
    EXPECT_EQ(view.chat, (std::vector<std::string>{"No spell here.@12", "Cannot cast while walking!@12"}));
    EXPECT_EQ(Me().AttackTimer, 11001);
}

// Shop 4's name has blanks around it to check the trimming in the offer lines.
class TradeOffersTest : public PanelRules {
protected:
    void SetUp() override
    {
        PanelRules::SetUp();
        session.Shops[4].Name = " General Store ";
    }
    // "trade" for shop 4 with the repair flag and the given offers (8 of them, 4 fields each).
    static TradeOffers Read(const std::vector<std::string>& head, const std::vector<std::vector<std::string>>& offers)
    {
        std::vector<std::string> pieces = {"trade"};
        pieces.insert(pieces.end(), head.begin(), head.end());
        for (const auto& offer : offers) pieces.insert(pieces.end(), offer.begin(), offer.end());
        // Builds "trade", then the head (shop number and repair flag), then four fields per offer:
        // item given, amount given, item taken, amount taken.
        const Fields f(Message(pieces));
        return ReadTradeOffers(f, session.Shops, session.Items);
    }
    static std::vector<std::vector<std::string>> Empty() { return std::vector<std::vector<std::string>>(8, {"0", "0", "0", "0"}); }
};

// An offer is left out when either item reads as 0 or below or past 255; "abc" reads as 0. The
// rest keep their slot order.
TEST_F(TradeOffersTest, ListsOffersInSlotOrderLeavingEmptyOnesOut)
{
    auto offers = Empty();
    offers[0] = {"1", "1", "2", "100"};
    offers[2] = {"3", "5", "2", "20"};
    offers[3] = {"3", "5", "0", "20"};    // takes nothing: empty
    offers[4] = {"-1", "5", "2", "20"};   // gives nothing: empty
    offers[5] = {"256", "1", "2", "1"};   // no such item
    offers[6] = {"abc", "1", "2", "1"};   // not a number: 0
    offers[7] = {"255", "2", "1", "3"};
    const TradeOffers read = Read({"4", "1"}, offers);
    EXPECT_TRUE(read.fixesItems);
    EXPECT_EQ(read.lines, (std::vector<std::string>{"Give General Store 1 Sword for 100 Gold",
                              "Give General Store 5 Potion for 20 Gold", "Give General Store 2 Last for 3 Sword"}));
}

// Repair shows only when the flag reads as exactly 1, so "1.0" counts but "1.4", "2" and letters
// do not.
TEST_F(TradeOffersTest, RepairFlagIsExactlyOne)
{
    const std::pair<std::string, bool> flags[] = {{"1", true}, {"1.0", true}, {"0", false}, {"2", false},
        {"1.4", false}, {"x", false}};
    for (const auto& [flag, shown] : flags) {
        SCOPED_TRACE(flag);
        EXPECT_EQ(Read({"4", flag}, Empty()).fixesItems, shown);
    }
}

// An unknown shop (0, 256 or not a number) lists nothing; offers are read only while all four of
// their fields arrived.
TEST_F(TradeOffersTest, UnknownShopOrShortMessageListsNothingUnreceived)
{
    auto offers = Empty();
    offers[0] = {"1", "1", "2", "100"};
    EXPECT_TRUE(Read({"0", "1"}, offers).lines.empty());
    EXPECT_TRUE(Read({"256", "1"}, offers).lines.empty());
    EXPECT_TRUE(Read({"x", "1"}, offers).lines.empty());
    // The second offer lacks its last field: only the first is listed.
    EXPECT_EQ(Read({"4", "0"}, {{"1", "1", "2", "100"}, {"3", "1", "2"}}).lines,
        (std::vector<std::string>{"Give General Store 1 Sword for 100 Gold"}));
    EXPECT_TRUE(Read({}, {}).lines.empty());
    // A value beyond 32 bits cannot be shown: that offer is left out.
    EXPECT_TRUE(Read({"4", "0"}, {{"1", "99999999999", "2", "1"}}).lines.empty());
}

// The handler passes the listed lines to the view: the offer in slot 2 becomes the only line.
TEST_F(TradeOffersTest, HandlerOpensTheDialogWithTheLines)
{
    test::RecordingView view;
    auto offers = Empty();
    offers[1] = {"1", "1", "2", "100"};
    std::vector<std::string> pieces = {"trade", "4", "2"};
    for (const auto& offer : offers) pieces.insert(pieces.end(), offer.begin(), offer.end());
    const Fields f(Message(pieces));
    HandleTrade(f);
    EXPECT_EQ(view.calls, (std::vector<std::string>{"trade|Give General Store 1 Sword for 100 Gold"}));
}

}  // namespace
}  // namespace orv
