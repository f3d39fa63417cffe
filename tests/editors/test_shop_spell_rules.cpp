// The shop and spell editors' loading, lists and saving, without windows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/state.h"
#include "editors/shop_editor.h"
#include "editors/spell_editor.h"
#include "editors/definition_records.h"
#include "support/recording.h"

namespace orv {
namespace {

// Rule tests without windows. The fixture resets all state before and after each test and names
// items 4 and 2, which the offer lines refer to.
class ShopSpellRules : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetAllState();
        session.Items[4].Name = "Sword";
        session.Items[2].Name = "Gold";
    }
    void TearDown() override { ResetAllState(); }
};

TEST_F(ShopSpellRules, OfferLinesNameBothItemsOrSayTheSlotIsEmpty)
{
    // The four fields of an offer are the item given, its quantity, the item taken and its
    // quantity. The line reads "k: quantity given, name, for, quantity taken, name".
    struct Case {
        int k;
        TradeItemRec offer;
        std::string line;
    };
    // Any case where the given or taken item is 0 or negative gives "Empty Trade Slot". An item
    // beyond the table shows as "#300", and an item without a name leaves an empty name after the
    // quantity.
    const Case cases[] = {
        {3, {4, 1, 2, 100}, "3: 1 Sword for 100 Gold"},
        {1, {0, 0, 0, 0}, "Empty Trade Slot"},
        {2, {4, 1, 0, 100}, "Empty Trade Slot"},   // something to give, "None" to take
        {2, {-1, 1, 2, 100}, "Empty Trade Slot"},
        {8, {2, -5, 4, 0}, "8: -5 Gold for 0 Sword"},
        {5, {300, 1, 7, 2}, "5: 1 #300 for 2 "},  // beyond the item table; item 7 has no name
    };
    for (const Case& c : cases) EXPECT_EQ(OfferLine(c.k, c.offer), c.line);
    // With no shop there are eight empty lines, one for each slot.
    EXPECT_EQ(OfferLines(nullptr), std::vector<std::string>(8, "Empty Trade Slot"));
}

TEST_F(ShopSpellRules, ItemChoicesPutTheItemNumberAtItsPosition)
{
    // The row index is the item number. Row 0 is "None", and an unnamed item still gets "n: " with
    // a trailing space.
    const auto rows = ShopItemChoices();
    ASSERT_EQ(rows.size(), 256u);
    EXPECT_EQ(rows[0], "None");
    EXPECT_EQ(rows[2], "2: Gold");
    EXPECT_EQ(rows[4], "4: Sword");
    EXPECT_EQ(rows[255], "255: ");
}

TEST_F(ShopSpellRules, ShopLoadsTheTextsAndTheRepairBoxWithItsThirdState)
{
    ShopRec shop;
    shop.Name = " Smithy ";
    shop.JoinSay = "Hello";
    shop.LeaveSay = "Bye ";
    // Only 1 and 2 have states of their own. Every other stored value, including 3 and 255, loads
    // as Clear.
    const std::pair<Byte, FixesItemsState> states[] = {{0, FixesItemsState::Clear}, {1, FixesItemsState::Ticked},
        {2, FixesItemsState::Dimmed}, {3, FixesItemsState::Clear}, {255, FixesItemsState::Clear}};
    for (const auto& [stored, state] : states) {
        shop.FixesItems = stored;
        // The three texts are trimmed on load.
        EXPECT_EQ(LoadShopEditor(&shop), (ShopEditorValues{"Smithy", "Hello", "Bye", state})) << int(stored);
    }
    // A null shop gives default values.
    EXPECT_EQ(LoadShopEditor(nullptr), ShopEditorValues{});
}

TEST_F(ShopSpellRules, UpdateWritesOnlyTheChosenOfferAndOkNeverTouchesTheOffers)
{
    ShopRec& shop = session.Shops[6];
    shop.TradeItem[1] = {2, 10, 4, 1};
    shop.FixesItems = 2;
    editor.EditorIndex = 6;
    editor.InShopEditor = true;

    // List row 1 writes slot 2 (TradeItem[2]) and leaves slot 1 alone, so slot numbers are list
    // rows plus one.
    EXPECT_TRUE(UpdateShopOffer(1, {4, "1", 2, "100"}));
    EXPECT_EQ(shop.TradeItem[2], (TradeItemRec{4, 1, 2, 100}));
    EXPECT_EQ(shop.TradeItem[1], (TradeItemRec{2, 10, 4, 1}));
    EXPECT_EQ(OfferLines(&shop)[1], "2: 1 Sword for 100 Gold");

    // Letters read as 0; a quantity beyond 32 bits leaves the one stored.
    EXPECT_TRUE(UpdateShopOffer(1, {2, "lots", 4, "9999999999"}));
    EXPECT_EQ(shop.TradeItem[2], (TradeItemRec{2, 0, 4, 100}));
    // Rows outside 0–7 are refused and return false.
    EXPECT_FALSE(UpdateShopOffer(8, {4, "1", 2, "1"}));
    EXPECT_FALSE(UpdateShopOffer(-1, {4, "1", 2, "1"}));

    test::RecordingLink link;
    // Ok sends values loaded from shop 6, whose texts are empty, hence the four bars. The dimmed
    // state is sent as 2, followed by the four fields of each of the eight slots.
    ShopEditorOk(LoadShopEditor(&shop));
    std::string expected = "SAVESHOP|6||||2|2|10|4|1|2|0|4|100";
    for (int i = 0; i < 6 * 4; ++i) expected += "|0";
    EXPECT_EQ(link.Sent(), std::vector<std::string>{expected});
    EXPECT_FALSE(editor.InShopEditor);

    // Nothing is written when the editor index is 0.
    editor.EditorIndex = 0;  // no shop chosen: Update has nowhere to write
    EXPECT_FALSE(UpdateShopOffer(0, {4, "1", 2, "1"}));
}

TEST_F(ShopSpellRules, ShopOkCutsTheTextsAndCancelSendsNothing)
{
    ShopRec shop;
    // The name is cut to 20 characters and the join text to 100. The byte outside plain ASCII in
    // the leave text is stored as '?', and Ticked is stored as 1.
    ApplyShopEditor({std::string(25, 'n'), std::string(120, 'j'), "x\xEDy", FixesItemsState::Ticked}, shop);
    EXPECT_EQ(shop.Name.Trimmed(), std::string(20, 'n'));
    EXPECT_EQ(shop.JoinSay.Trimmed(), std::string(100, 'j'));
    EXPECT_EQ(shop.LeaveSay.Trimmed(), "x?y");
    EXPECT_EQ(shop.FixesItems, 1);

    editor.EditorIndex = 1;
    editor.InShopEditor = true;
    test::RecordingLink link;
    // Cancel clears the shop flag and sends nothing.
    ShopEditorCancel();
    EXPECT_FALSE(editor.InShopEditor);
    EXPECT_TRUE(link.Sent().empty());
}

TEST_F(ShopSpellRules, ClassListPositionIsClassNumberPlusOne)
{
    // With no classes loaded, only "All Classes" is listed.
    EXPECT_EQ(SpellClassChoices(), std::vector<std::string>{"All Classes"});
    // Resize(2) leaves entries 0 to 2, which are named below and listed after "All Classes" with
    // their spaces trimmed.
    session.Classes.Resize(2);
    session.Classes.At(0)->Name = "Warrior ";
    session.Classes.At(1)->Name = "Mage";
    session.Classes.At(2)->Name = " Rogue";
    EXPECT_EQ(SpellClassChoices(), (std::vector<std::string>{"All Classes", "Warrior", "Mage", "Rogue"}));

    // Position 2 is class number 1, and 0 stands for every class.
    SpellRec spell;
    // The stored requirement equals the list position, both on load and when saved.
    spell.ClassReq = 2;
    spell.LevelReq = 1;
    EXPECT_EQ(LoadSpellEditor(&spell).classReq, 2);
    SpellEditorValues v = LoadSpellEditor(&spell);
    v.classReq = 0;
    ApplySpellEditor(v, spell);
    EXPECT_EQ(spell.ClassReq, 0);
    v.classReq = 3;
    ApplySpellEditor(v, spell);
    EXPECT_EQ(spell.ClassReq, 3);
    // A requirement beyond the list: no selection, and Ok keeps it.
    spell.ClassReq = 4;
    v = LoadSpellEditor(&spell);
    EXPECT_EQ(v.classReq, std::nullopt);
    ApplySpellEditor(v, spell);
    EXPECT_EQ(spell.ClassReq, 4);
}

using test::Spell;

TEST_F(ShopSpellRules, SpellLoadsIntoTheFrameOfItsTypeWithTheBarsStartingValuesOutsideTheRanges)
{
    struct Case {
        SpellRec spell;
        SpellEditorValues expected;
    };
    // Values are the name, class, level, type, vital mod, item number and item quantity. Bars
    // whose frame the type does not use, and values beyond their ranges (item 0, quantity -1,
    // vital mod 256, level 0), show starting values: 1, 1, 0, 1 and 1.
    const Case cases[] = {
        {Spell(SpellAddHP, 20, 9, 9), {"Spell", 0, 5, 0, 20, 1, 0}},
        {Spell(SpellGiveItem, 7, 300, 0), {"Spell", 0, 5, 6, 1, 7, 300}},
        {Spell(SpellGiveItem, 0, -1, 0), {"Spell", 0, 5, 6, 1, 1, 0}},  // item 0 and -1: starting values
        {Spell(SpellSubSP, 256, 0, 0, 0), {"Spell", 0, 1, 5, 1, 1, 0}},  // level 0 shows 1
        {Spell(7, 20, 0, 0), {"Spell", 0, 5, std::nullopt, 20, 1, 0}},   // an unlisted type shows the vitals
    };
    for (const Case& c : cases) EXPECT_EQ(LoadSpellEditor(&c.spell), c.expected) << int(c.spell.Type);
}

TEST_F(ShopSpellRules, SpellOkWritesTheShownFrameKeepsData2OtherwiseAndAlwaysZeroesData3)
{
    struct Case {
        SpellRec loaded;
        SpellEditorValues edited;
        SpellRec saved;
    };
    // Vital types write the vital mod to Data1 and keep the loaded Data2. Give Item writes the
    // item number and quantity to Data1 and Data2. Data3 is always saved as 0.
    const Case cases[] = {
        // "Give Item" switched to "Add HP": Data1 the vital mod, Data2 as loaded, Data3 0.
        {Spell(SpellGiveItem, 7, 300, 4), {"Spell", 0, 5, 0, 25, 7, 300}, Spell(SpellAddHP, 25, 300, 0)},
        {Spell(SpellAddHP, 20, 9, 9), {"Spell", 0, 5, 6, 20, 3, 12}, Spell(SpellGiveItem, 3, 12, 0)},
        // Level 0 loaded shows 1 and is saved as 1.
        {Spell(SpellAddMP, 1, 0, 0, 0), {"Spell", 0, 1, 1, 1, 1, 0}, Spell(SpellAddMP, 1, 0, 0, 1)},
        // No type selected: the loaded type stays, and decides the data.
        {Spell(9, 20, 9, 9), {"Spell", 0, 5, std::nullopt, 30, 1, 0}, Spell(9, 30, 9, 0)},
    };
    for (const Case& c : cases) {
        SpellRec spell = c.loaded;
        ApplySpellEditor(c.edited, spell);
        EXPECT_EQ(spell, c.saved) << int(c.loaded.Type);
    }
}

TEST_F(ShopSpellRules, SpellOkSendsAndTheGiveItemCaptionNamesTheItem)
{
    session.Items[7].Name = "Apple ";
    // The item name is trimmed, and an unnamed item leaves "Give Item " with its trailing space.
    EXPECT_EQ(GiveItemCaption(7), "Give Item Apple");
    EXPECT_EQ(GiveItemCaption(8), "Give Item ");
    // Of the values tried, only type 6 shows the Give Item frame; 0 and no selection do not.
    EXPECT_TRUE(ShowsGiveItem(6));
    EXPECT_FALSE(ShowsGiveItem(0));
    EXPECT_FALSE(ShowsGiveItem(std::nullopt));

    session.Spells[2] = Spell(SpellSubHP, 20, 0, 3);
    session.Spells[2].ClassReq = 2;
    // Resize(2) gives three classes, so ClassReq 2 stays selectable.
    session.Classes.Resize(2);
    editor.EditorIndex = 2;
    editor.InSpellEditor = true;
    test::RecordingLink link;
    SpellEditorOk(LoadSpellEditor(session.Spells.At(2)));
    // The fields are the index, name, class 2, level 5, type 3, Data1 20 and Data2 0. The loaded
    // Data3 of 3 is sent as 0.
    EXPECT_EQ(link.Sent(), std::vector<std::string>{"SAVESPELL|2|Spell|2|5|3|20|0|0"});
    EXPECT_FALSE(editor.InSpellEditor);
    editor.InSpellEditor = true;
    SpellEditorCancel();
    EXPECT_FALSE(editor.InSpellEditor);
    // Cancel clears the flag and adds no request to the one Ok sent.
    EXPECT_EQ(link.Sent().size(), 1u);
}

}  // namespace
}  // namespace orv
