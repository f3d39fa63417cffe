// The editor index's rows, buttons and find, and the number label format shared by the editors.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/state.h"
#include "editors/editor_index.h"
#include "editors/editor_values.h"
#include "support/recording.h"

namespace orv {
namespace {

// NumberLabel puts a blank before zero and positive values and lets the minus sign take that place
// for negatives, so 7 gives " 7" and -3 gives "-3". The 32-bit minimum comes out whole, with no
// overflow on the way.
TEST(NumberLabel, BlankBeforeZeroOrMoreMinusBeforeNegative)
{
    const std::pair<long long, std::string> cases[] = {
        {7, " 7"}, {0, " 0"}, {-3, "-3"}, {40000, " 40000"}, {-2147483648LL, "-2147483648"}};
    for (const auto& [value, shown] : cases) EXPECT_EQ(NumberLabel(value), shown) << value;
}

// Each byte that may not travel inside a field becomes one "?", as the null in "Sw", '\0', "rd"
// gives "Sw?rd". Blanks at either end are kept, not trimmed.
TEST(TravellingText, FramingBytesCannotTravelInsideAField)
{
    EXPECT_EQ(TravellingText(std::string("Sw") + '\0' + "rd"), "Sw?rd");
    EXPECT_EQ(TravellingText("Elf\xEDn"), "Elf?n");
    EXPECT_EQ(TravellingText("  plain  "), "  plain  ");
}

// session and editor are shared globals that IndexRows, IndexOk and FindIndexRow read, so they are
// reset before and after every test.
class IndexRules : public ::testing::Test {
protected:
    void SetUp() override { ResetAllState(); }
    void TearDown() override { ResetAllState(); }
};

// Rows are 0-based while entries run 1..255, so row r shows entry r+1: Shops[255] is row 254. The
// name is trimmed, and an empty name leaves just "N: ".
TEST_F(IndexRules, TwoHundredFiftyFiveRowsOfNumberAndTrimmedName)
{
    session.Items[1].Name = "  Sword ";
    session.Npcs[2].Name = "Rat";
    session.Shops[255].Name = "Smithy";
    session.Spells[3].Name = "Heal";
    struct Case {
        EditorKind kind;
        int row;
        std::string text;
    };
    const Case cases[] = {{EditorKind::Items, 0, "1: Sword"}, {EditorKind::Items, 1, "2: "},
        {EditorKind::Npcs, 1, "2: Rat"}, {EditorKind::Npcs, 0, "1: "}, {EditorKind::Shops, 254, "255: Smithy"},
        {EditorKind::Spells, 2, "3: Heal"}};
    for (const Case& c : cases) {
        const auto rows = IndexRows(c.kind);
        ASSERT_EQ(rows.size(), 255u);
        EXPECT_EQ(rows[static_cast<std::size_t>(c.row)], c.text);
    }
}

// The order is always item, NPC, shop, spell, whichever flags are set. EditorIndex becomes row+1,
// as row 254 asks for 255. With no flag set, IndexOk still returns true but sends nothing.
TEST_F(IndexRules, OkSendsOneRequestPerFlagInTheFixedOrderAndKeepsTheFlags)
{
    struct Case {
        bool items, npcs, shops, spells;
        int row;
        std::vector<std::string> sent;
    };
    const Case cases[] = {
        {true, false, false, false, 0, {"EDITITEM|1"}},
        {false, false, false, true, 254, {"EDITSPELL|255"}},
        {false, true, true, false, 9, {"EDITNPC|10", "EDITSHOP|10"}},
        {true, true, true, true, 4, {"EDITITEM|5", "EDITNPC|5", "EDITSHOP|5", "EDITSPELL|5"}},
        {false, false, false, false, 2, {}},
    };
    for (const Case& c : cases) {
        ResetAllState();
        editor.InItemsEditor = c.items;
        editor.InNpcEditor = c.npcs;
        editor.InShopEditor = c.shops;
        editor.InSpellEditor = c.spells;
        test::RecordingLink link;
        EXPECT_TRUE(IndexOk(c.row));
        EXPECT_EQ(link.Sent(), c.sent);
        EXPECT_EQ(editor.EditorIndex, c.row + 1);
        EXPECT_EQ(editor.InItemsEditor, c.items);
        EXPECT_EQ(editor.InNpcEditor, c.npcs);
        EXPECT_EQ(editor.InShopEditor, c.shops);
        EXPECT_EQ(editor.InSpellEditor, c.spells);
    }
}

// -1 (no row chosen) and 255 (one past the last row) are refused: false, nothing sent, and
// EditorIndex stays 7.
TEST_F(IndexRules, OkWithoutARowSendsNothingAndCancelClearsEveryFlag)
{
    editor.InItemsEditor = editor.InSpellEditor = true;
    editor.EditorIndex = 7;
    test::RecordingLink link;
    EXPECT_FALSE(IndexOk(-1));
    EXPECT_FALSE(IndexOk(255));
    EXPECT_TRUE(link.Sent().empty());
    EXPECT_EQ(editor.EditorIndex, 7);

    // Cancel also clears flags set by other listings, here NPC and shop besides item and spell.
    editor.InNpcEditor = editor.InShopEditor = true;
    IndexCancel();
    EXPECT_FALSE(editor.InItemsEditor || editor.InNpcEditor || editor.InShopEditor || editor.InSpellEditor);
    EXPECT_TRUE(link.Sent().empty());
}

// Letter case is ignored and a match may sit anywhere in a name. The search starts at row `from`
// itself and wraps round past row 254. An empty text finds nothing.
TEST_F(IndexRules, FindSelectsTheNextRowWhoseNameContainsTheText)
{
    session.Items[3].Name = "Iron Sword";
    session.Items[10].Name = "Short sword";
    session.Items[200].Name = "Swordfish";
    session.Items[4].Name = "Shield";
    struct Case {
        std::string text;
        int from;
        std::optional<int> row;
    };
    const Case cases[] = {
        {"sword", 0, 2},      // letter case ignored, anywhere in the name
        {"sword", 2, 2},      // the row at the start counts: typing on keeps the match
        {"sword", 3, 9},
        {"SWORD", 10, 199},
        {"sword", 200, 2},    // wraps round past the last row
        {"Shi", 0, 3},
        {"axe", 0, std::nullopt},
        {"", 0, std::nullopt},
        {"3", 0, std::nullopt},  // the row numbers are not searched, only the names
        {"sword", 900, 2},       // a start beyond the list starts at the last row
    };
    // The expected rows are entry numbers minus one. "sword" from 3 passes row 3 ("Shield") and
    // stops at row 9 ("Short sword", entry 10). From 200 it wraps to row 2. From 900 it starts at
    // row 254, finds nothing there and wraps to row 2.
    for (const Case& c : cases) EXPECT_EQ(FindIndexRow(EditorKind::Items, c.text, c.from), c.row) << c.text << " from " << c.from;
    // Only the table of the given kind is searched, so the item names do not match in the NPC
    // table.
    EXPECT_EQ(FindIndexRow(EditorKind::Npcs, "sword", 0), std::nullopt);
}

}  // namespace
}  // namespace orv
