// The definition messages through the real dispatcher, and each editor's round trip: what
// "editX" loads, Ok without changes sends back.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/state.h"
#include "editors/item_editor.h"
#include "editors/npc_editor.h"
#include "editors/shop_editor.h"
#include "editors/spell_editor.h"
#include "editors/definition_records.h"
#include "support/feed.h"
#include "support/recording.h"

namespace orv {
namespace {

class DefinitionMessages : public ::testing::Test {
protected:
    void SetUp() override { ResetAllState(); }
    void TearDown() override { ResetAllState(); }

    test::RecordingView view;
    test::RecordingLink link;
};

TEST_F(DefinitionMessages, TheListingsSetTheirOwnFlagAndOpenTheIndex)
{
    test::Feed({"itemeditor"});
    test::Feed({"SPELLEDITOR"});
    EXPECT_TRUE(editor.InItemsEditor);
    EXPECT_TRUE(editor.InSpellEditor);
    EXPECT_FALSE(editor.InNpcEditor || editor.InShopEditor);
    test::Feed({"npceditor"});
    test::Feed({"shopeditor"});
    EXPECT_EQ(view.calls, (std::vector<std::string>{"index:0", "index:3", "index:1", "index:2"}));
}

TEST_F(DefinitionMessages, UpdatesChangeWhatTheyCarryAndClearOrKeepTheRest)
{
    session.Items[5] = test::Item("Old", 1, 1, 9, 9, 9);
    test::Feed({"updateitem", "5", "Axe", "7", "1"});
    EXPECT_EQ(session.Items[5], test::Item("Axe", 7, 1, 0, 0, 0));

    NpcRec& npc = session.Npcs[9];
    npc.Name = "Rat";
    npc.AttackSay = "Squeak";
    npc.SpawnSecs = 30;
    npc.Behavior = 2;
    npc.Range = 4;
    npc.DropChance = 3;
    npc.DropItem = 4;
    npc.DropItemValue = 5;
    npc.STR = npc.DEF = npc.SPEED = npc.MAGI = 6;
    test::Feed({"updatenpc", "9", "Big Rat", "14"});
    NpcRec expected;
    expected.Name = "Big Rat";
    expected.Sprite = 14;
    EXPECT_EQ(npc, expected);

    ShopRec& shop = session.Shops[3];
    shop.JoinSay = "Hi";
    shop.FixesItems = 2;
    shop.TradeItem[8] = {1, 2, 3, 4};
    ShopRec shopBefore = shop;
    test::Feed({"updateshop", "3", "Smithy"});
    shopBefore.Name = "Smithy";
    EXPECT_EQ(shop, shopBefore);

    SpellRec& spell = session.Spells[4];
    spell.LevelReq = 9;
    spell.Data2 = 3;
    SpellRec spellBefore = spell;
    test::Feed({"updatespell", "4", "Heal"});
    spellBefore.Name = "Heal";
    EXPECT_EQ(spell, spellBefore);

    // Outside 1..255 nothing is stored.
    const auto itemsBefore = session.Items;
    test::Feed({"updateitem", "256", "X", "1", "1"});
    test::Feed({"updateitem", "0", "X", "1", "1"});
    EXPECT_EQ(session.Items, itemsBefore);
}

// One editor's whole trip: "editX" received, the editor loaded from entry EditorIndex, Ok.
struct RoundTrip {
    std::vector<std::string> received;
    std::function<void()> ok;  // loads Items/Npcs/...(EditorIndex) into values and presses Ok
    std::string sent;
};

TEST_F(DefinitionMessages, OkWithoutChangesSendsBackWhatEditLoaded)
{
    const std::function<void()> itemOk = [] { ItemEditorOk(LoadItemEditor(session.Items.At(editor.EditorIndex))); };
    const std::function<void()> npcOk = [] { NpcEditorOk(LoadNpcEditor(session.Npcs.At(editor.EditorIndex))); };
    const std::function<void()> shopOk = [] { ShopEditorOk(LoadShopEditor(session.Shops.At(editor.EditorIndex))); };
    const std::function<void()> spellOk = [] { SpellEditorOk(LoadSpellEditor(session.Spells.At(editor.EditorIndex))); };
    std::vector<std::string> shop = {"editshop", "7", "Smithy", "Welcome in", "Come back", "2"};
    for (int i = 0; i < 32; ++i) shop.push_back(std::to_string(i % 4 == 0 ? i / 4 + 1 : i * 10));
    std::string shopSent = "SAVESHOP|7|Smithy|Welcome in|Come back|2";
    for (int i = 0; i < 32; ++i) shopSent += "|" + std::to_string(i % 4 == 0 ? i / 4 + 1 : i * 10);

    const RoundTrip trips[] = {
        {{"edititem", "7", "Sword", "4", "1", "100", "7", "0"}, itemOk, "SAVEITEM|7|Sword|4|1|100|7|0"},
        {{"edititem", "7", "Gold", "2", "12", "-5", "600", "9"}, itemOk, "SAVEITEM|7|Gold|2|12|-5|600|9"},
        {{"edititem", "7", "Elixir", "3", "5", "20", "0", "0"}, itemOk, "SAVEITEM|7|Elixir|3|5|20|0|0"},
        // Equipment saves Data3 as 0; a picture beyond the bar goes back as the bar's 0.
        {{"edititem", "7", "Helm", "300", "3", "9", "8", "5"}, itemOk, "SAVEITEM|7|Helm|0|3|9|8|0"},
        {{"editnpc", "7", "Rat", "Squeak!", "12", "30", "1", "5", "10", "2", "50", "1", "2", "3", "4"}, npcOk,
            "SAVENPC|7|Rat|Squeak!|12|30|1|5|10|2|50|1|2|3|4"},
        // A drop quantity of 500 goes back as the bar's starting 1.
        {{"editnpc", "7", "Orc", "", "3", "-1", "4", "0", "-2", "0", "500", "255", "255", "0", "0"}, npcOk,
            "SAVENPC|7|Orc||3|-1|4|0|-2|0|1|255|255|0|0"},
        {shop, shopOk, shopSent},
        {{"editspell", "7", "Fire", "0", "3", "3", "20", "11", "5"}, spellOk, "SAVESPELL|7|Fire|0|3|3|20|11|0"},
        {{"editspell", "7", "Gift", "0", "1", "6", "4", "300", "0"}, spellOk, "SAVESPELL|7|Gift|0|1|6|4|300|0"},
    };
    for (const RoundTrip& trip : trips) {
        ResetAllState();
        editor.EditorIndex = 7;
        link.Clear();
        view.calls.clear();
        test::Feed(trip.received);
        ASSERT_EQ(view.calls.size(), 1u) << test::Shown(trip.received);
        trip.ok();
        EXPECT_EQ(link.Sent(), std::vector<std::string>{trip.sent}) << test::Shown(trip.received);
    }
}

TEST_F(DefinitionMessages, TheEditorWorksOnEditorIndexWhateverNumberTheMessageCarried)
{
    editor.EditorIndex = 3;
    session.Items[3].Name = "Chosen";
    test::Feed({"edititem", "4", "Other", "1", "0", "1", "2", "3"});
    EXPECT_EQ(session.Items[4].Name.Trimmed(), "Other");
    EXPECT_EQ(view.calls, std::vector<std::string>{"editor:0"});
    ItemEditorOk(LoadItemEditor(session.Items.At(editor.EditorIndex)));
    EXPECT_EQ(link.Sent(), std::vector<std::string>{"SAVEITEM|3|Chosen|0|0|0|0|0"});
}

TEST_F(DefinitionMessages, FieldsThatDoNotFitLeaveTheEarlierValues)
{
    session.Npcs[2].Range = 9;
    session.Npcs[2].DropChance = 4;
    test::Feed({"editnpc", "2", "Bat", "", "1", "1", "0", "300", "70000", "1", "1", "1", "1", "1"});
    EXPECT_EQ(session.Npcs[2].Name.Trimmed(), "Bat");
    EXPECT_EQ(session.Npcs[2].Range, 9);
    EXPECT_EQ(session.Npcs[2].DropChance, 4);
    EXPECT_EQ(session.Npcs[2].DropItem, 1);
}


// The editors' numbers skip blanks wherever they stand, received or typed; then they read as
// every number does (up to the first character that cannot continue it, rounded half to even).
TEST_F(DefinitionMessages, EditorNumbersSkipBlanksWhereverTheyStand)
{
    struct Case {
        const char* text;
        Long read;
    };
    const Case cases[] = {{"1 000", 1000}, {"- 5", -5}, {" 1 2 3 ", 123}, {"4\t5", 45}, {"45 seconds", 45},
        {"1 2.5", 12}, {"1 3.5", 14}, {"+ 7", 7}, {"often", 0}, {"", 0}, {"12 a 3", 12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Received: the entry number and a number field of "editnpc".
        ResetAllState();
        test::Feed({"editnpc", "1 2", "Rat", "", "1", c.text});
        EXPECT_EQ(session.Npcs[12].SpawnSecs, c.read);
        // Typed: the NPC editor's spawn time and a quantity of the shop editor's Update.
        NpcRec npc;
        NpcEditorValues typed;
        typed.spawnSecs = c.text;
        ApplyNpcEditor(typed, npc);
        EXPECT_EQ(npc.SpawnSecs, c.read);
        editor.EditorIndex = 3;
        ASSERT_TRUE(UpdateShopOffer(0, OfferInput{1, c.text, 2, "1"}));
        EXPECT_EQ(session.Shops[3].TradeItem[1].GiveValue, c.read);
    }
    // Every definition message reads its numbers so, and a number that does not fit its
    // field leaves it as it was.
    ResetAllState();
    test::Feed({"edititem", "7", "Axe", "1 2", "1", "2 00", "- 3", "3 2 768"});
    EXPECT_EQ(session.Items[7], test::Item("Axe", 12, 1, 200, -3, 0));
    test::Feed({"editspell", " 9", "Fire", "1", "2 5", "6", "1 0", "2 0", "0"});
    EXPECT_EQ(session.Spells[9].LevelReq, 25);
    EXPECT_EQ(session.Spells[9].Data2, 20);
    test::Feed({"editshop", "4", "Shop", "", "", "1", "1", "1 000", "2", "5 0"});
    EXPECT_EQ(session.Shops[4].TradeItem[1].GiveValue, 1000);
    EXPECT_EQ(session.Shops[4].TradeItem[1].GetValue, 50);
    test::Feed({"updateitem", "1 5", "Pick", "2 1", "1"});
    EXPECT_EQ(session.Items[15].Pic, 21);
}

}  // namespace
}  // namespace orv
