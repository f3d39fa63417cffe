// The item and NPC editors' loading, labels and saving, without windows.
#include <gtest/gtest.h>

#include <string>

#include "core/state.h"
#include "editors/item_editor.h"
#include "editors/npc_editor.h"
#include "editors/definition_records.h"
#include "support/recording.h"

namespace orv {
namespace {

class EditorRules : public ::testing::Test {
protected:
    void SetUp() override { ResetAllState(); }
    void TearDown() override { ResetAllState(); }
};

using test::Item;
using test::Rat;

// ItemFrameFor maps types 1..4 to Equipment, 5..10 to Vitals and 13 to Spell. Types 0, 11 and 12,
// and no selected type, get no frame.
TEST_F(EditorRules, ItemFramesFollowTheType)
{
    const std::pair<std::optional<int>, ItemFrame> cases[] = {{0, ItemFrame::None}, {1, ItemFrame::Equipment},
        {4, ItemFrame::Equipment}, {5, ItemFrame::Vitals}, {10, ItemFrame::Vitals}, {11, ItemFrame::None},
        {12, ItemFrame::None}, {13, ItemFrame::Spell}, {std::nullopt, ItemFrame::None}};
    for (const auto& [type, frame] : cases) EXPECT_EQ(ItemFrameFor(type), frame) << type.value_or(-1);
}

TEST_F(EditorRules, ItemLoadsIntoTheShownFrameAndKeepsStartingValuesOutsideTheRanges)
{
    struct Case {
        ItemRec item;
        ItemEditorValues expected;
    };
    // ItemEditorValues runs: name, picture, type, durability bar, strength bar, vital bar, spell
    // bar. The picture starts at 0 and every bar at 1. Only the bars of the type's frame are
    // loaded, so a potion's Data1 of 40 lands in the vital bar. Values outside a bar's range leave
    // its starting value, as the armor's -5 durability gives 1.
    const Case cases[] = {
        // Equipment: durability and strength loaded; the other bars as built.
        {Item("Sword", 4, ItemTypeWeapon, 100, 7, 0), {"Sword", 4, 1, 100, 7, 1, 1}},
        // A picture and a durability outside 0..255 leave 0 and 1.
        {Item("Big", 300, ItemTypeArmor, -5, 255, 0), {"Big", 0, 2, 1, 255, 1, 1}},
        {Item(" Potion ", 9, ItemTypePotionSubMP, 40, 3, 3), {"Potion", 9, 9, 1, 1, 40, 1}},
        {Item("Scroll", 2, ItemTypeSpell, 0, 0, 0), {"Scroll", 2, 13, 1, 1, 1, 0}},
        // No frame: nothing but the name, picture and type is loaded.
        {Item("Key", 1, ItemTypeKey, 9, 9, 9), {"Key", 1, 11, 1, 1, 1, 1}},
        // A type outside the list: no selection, no frame.
        {Item("Odd", 1, 14, 9, 9, 9), {"Odd", 1, std::nullopt, 1, 1, 1, 1}},
    };
    for (const Case& c : cases) EXPECT_EQ(LoadItemEditor(&c.item), c.expected) << c.item.Name.Trimmed();
    // A null record gives default-built values rather than a crash.
    EXPECT_EQ(LoadItemEditor(nullptr), ItemEditorValues{});
}

TEST_F(EditorRules, ItemOkWritesTheShownFrameAndKeepsTheDataOfTypesWithoutOne)
{
    struct Case {
        ItemRec loaded;
        ItemEditorValues edited;
        ItemRec saved;
    };
    // The edited type's frame decides what is written. Vitals writes the vital bar into Data1 and
    // zeros the other two. Equipment writes durability and strength, then a 0. Spell writes the
    // spell bar, then two zeros. Types without a frame keep all three data values as loaded.
    const Case cases[] = {
        // "None", "Key", "Currency": the three data values go back as loaded.
        {Item("A", 1, 0, 5, 6, 7), {"A", 1, 0, 1, 1, 1, 1}, Item("A", 1, 0, 5, 6, 7)},
        {Item("K", 1, 11, -5, 600, 7), {"K", 1, 11, 1, 1, 1, 1}, Item("K", 1, 11, -5, 600, 7)},
        {Item("G", 1, 12, 5, 6, 7), {"G", 1, 12, 1, 1, 1, 1}, Item("G", 1, 12, 5, 6, 7)},
        // A weapon made a potion: the vital mod, then two zeros.
        {Item("W", 1, 1, 50, 8, 9), {"W", 1, 5, 50, 8, 30, 1}, Item("W", 1, 5, 30, 0, 0)},
        {Item("W", 1, 1, 50, 8, 9), {"W", 1, 3, 50, 8, 1, 1}, Item("W", 1, 3, 50, 8, 0)},
        {Item("S", 1, 13, 4, 8, 9), {"S", 1, 13, 1, 1, 1, 0}, Item("S", 1, 13, 0, 0, 0)},
        // A picture loaded as 300 goes back as the bar's 0.
        {Item("P", 300, 0, 0, 0, 0), {"P", 0, 0, 1, 1, 1, 1}, Item("P", 0, 0, 0, 0, 0)},
        // No type selected: the loaded type and data stay.
        {Item("O", 1, 14, 9, 9, 9), {"O", 2, std::nullopt, 1, 1, 1, 1}, Item("O", 2, 14, 9, 9, 9)},
        // The name is cut to 20 characters.
        {Item("x", 1, 0, 0, 0, 0), {"ABCDEFGHIJKLMNOPQRSTUVWXY", 1, 0, 1, 1, 1, 1},
            Item("ABCDEFGHIJKLMNOPQRST", 1, 0, 0, 0, 0)},
    };
    // Each case applies the edits to a copy of the loaded record, so records from earlier cases
    // are never reused.
    for (const Case& c : cases) {
        ItemRec item = c.loaded;
        ApplyItemEditor(c.edited, item);
        EXPECT_EQ(item, c.saved) << c.loaded.Name.Trimmed();
    }
}

// Cancel and Ok each clear only the item flag and leave the NPC flag set. Ok sends EditorIndex and
// the applied fields joined by "|".
TEST_F(EditorRules, ItemOkSavesEditorIndexAndClearsItsFlagCancelSavesNothing)
{
    session.Items[5] = Item("Sword", 4, 1, 100, 7, 0);
    editor.EditorIndex = 5;
    editor.InItemsEditor = editor.InNpcEditor = true;
    test::RecordingLink link;

    ItemEditorCancel();
    EXPECT_FALSE(editor.InItemsEditor);
    EXPECT_TRUE(editor.InNpcEditor);
    EXPECT_TRUE(link.Sent().empty());

    editor.InItemsEditor = true;
    ItemEditorOk(LoadItemEditor(session.Items.At(5)));
    EXPECT_EQ(link.Sent(), std::vector<std::string>{"SAVEITEM|5|Sword|4|1|100|7|0"});
    EXPECT_FALSE(editor.InItemsEditor);
    EXPECT_TRUE(editor.InNpcEditor);

    // An editor opened without a chosen entry has nothing to save into.
    link.Clear();
    // EditorIndex 0 means no chosen entry, so Ok sends nothing.
    editor.EditorIndex = 0;
    ItemEditorOk(ItemEditorValues{});
    EXPECT_TRUE(link.Sent().empty());
}

// Entry 0 gives an empty label. Moving the bar to 0 keeps whatever text was shown. Any other value
// looks up that spell's trimmed name, which is empty for 4 and 255.
TEST_F(EditorRules, SpellNameLabelIsEmptyForZeroAndKeepsItsTextWhenMovedToZero)
{
    session.Spells[3].Name = " Fire ";
    EXPECT_EQ(SpellNameLabel(0), "");
    EXPECT_EQ(SpellNameLabel(3), "Fire");
    EXPECT_EQ(SpellNameLabel(4), "");
    EXPECT_EQ(SpellNameLabelAfterMove(0, "Fire"), "Fire");
    EXPECT_EQ(SpellNameLabelAfterMove(3, "x"), "Fire");
    EXPECT_EQ(SpellNameLabelAfterMove(255, "Fire"), "");
}

// StartHP is str*def and ExpGiven is twice that. 255*255 = 65025 and 130050 no longer fit 16 bits,
// hence Long.
TEST_F(EditorRules, StartHpAndExpGivenAreStrTimesDefAndTwiceThat)
{
    struct Case {
        int str, def;
        Long hp, exp;
    };
    const Case cases[] = {{10, 20, 200, 400}, {0, 255, 0, 0}, {200, 200, 40000, 80000}, {255, 255, 65025, 130050}};
    for (const Case& c : cases) {
        EXPECT_EQ(StartHP(c.str, c.def), c.hp);
        EXPECT_EQ(ExpGiven(c.str, c.def), c.exp);
    }
    EXPECT_EQ(NumberLabel(StartHP(200, 200)), " 40000");
}

// NpcEditorValues runs: name, attack say, sprite, spawn text, behavior, range, chance text, drop
// item, drop quantity, STR, DEF, SPEED, MAGI. The two typed fields hold NumberLabel text, with the
// leading blank.
TEST_F(EditorRules, NpcLoadsEveryControlAndTheTypedNumbersInTheLabelFormat)
{
    const NpcRec rat = Rat();
    const NpcEditorValues loaded = LoadNpcEditor(&rat);
    const NpcEditorValues expected{"Rat", "Squeak!", 12, " 30", 1, 5, " 10", 2, 50, 1, 2, 3, 4};
    EXPECT_EQ(loaded, expected);

    // A sprite of -1 becomes the bar's 0. Behavior 5 gives no selection. A quantity of 500 becomes
    // the bar's 1. Range 0 is in range and kept. -7 shows with its minus and no blank.
    NpcRec odd = Rat();
    odd.Sprite = -1;
    odd.Behavior = 5;
    odd.DropItemValue = 500;
    odd.SpawnSecs = -7;
    odd.Range = 0;
    const NpcEditorValues v = LoadNpcEditor(&odd);
    EXPECT_EQ(v.sprite, 0);
    EXPECT_EQ(v.behavior, std::nullopt);
    EXPECT_EQ(v.dropValue, 1);
    EXPECT_EQ(v.spawnSecs, "-7");
    EXPECT_EQ(v.range, 0);
    EXPECT_EQ(LoadNpcEditor(nullptr), NpcEditorValues{});
}

TEST_F(EditorRules, NpcOkReadsTypedNumbersLenientlyAndKeepsWhatDoesNotFit)
{
    struct Case {
        std::string spawn, chance;
        Long spawnSaved;
        Integer chanceSaved;
    };
    // Text is read up to the first character that cannot continue the number, so "abc" reads 0.
    // 2.5 rounds to 2 and 3.5 to 4. Spawn beyond 32 bits and chance beyond 16 bits keep the loaded
    // 30 and 10, while the exact minimums are stored. -2147483647 - 1 is written so because
    // 2147483648 does not fit an int literal.
    const Case cases[] = {
        {"abc", "x", 0, 0},
        {"45 goblins", " 7", 45, 7},
        {" 2.5", "3.5", 2, 4},  // halves to the even neighbour
        {"99999999999", "40000", 30, 10},  // beyond 32 and 16 bits: as loaded
        {"-2147483648", "-32768", -2147483647 - 1, -32768},
    };
    for (const Case& c : cases) {
        NpcRec npc = Rat();
        NpcEditorValues v = LoadNpcEditor(&npc);
        v.spawnSecs = c.spawn;
        v.chance = c.chance;
        ApplyNpcEditor(v, npc);
        EXPECT_EQ(npc.SpawnSecs, c.spawnSaved) << c.spawn;
        EXPECT_EQ(npc.DropChance, c.chanceSaved) << c.chance;
    }
}

// The attack text is cut to 100 characters. With behavior 9 nothing is selected, so the loaded 9
// is kept. The quantity loaded as the bar's 1, from 500, is saved as 1.
TEST_F(EditorRules, NpcOkCutsTheTextsAndSavesTheBarsStartingValues)
{
    NpcRec npc = Rat();
    npc.Behavior = 9;
    npc.DropItemValue = 500;
    NpcEditorValues v = LoadNpcEditor(&npc);
    v.attackSay = std::string(120, 'a');
    v.name = "  Big Rat";
    ApplyNpcEditor(v, npc);
    EXPECT_EQ(npc.AttackSay.Trimmed(), std::string(100, 'a'));
    EXPECT_EQ(npc.Name.Trimmed(), "Big Rat");
    EXPECT_EQ(npc.Behavior, 9);  // no selection: as loaded
    EXPECT_EQ(npc.DropItemValue, 1);

    // The typed " 30" and " 10" are read back as 30 and 10 in the sent message. Cancel clears the
    // flag and adds nothing to what was sent.
    session.Npcs[9] = Rat();
    editor.EditorIndex = 9;
    editor.InNpcEditor = true;
    test::RecordingLink link;
    NpcEditorOk(LoadNpcEditor(session.Npcs.At(9)));
    EXPECT_EQ(link.Sent(), std::vector<std::string>{"SAVENPC|9|Rat|Squeak!|12|30|1|5|10|2|50|1|2|3|4"});
    EXPECT_FALSE(editor.InNpcEditor);
    editor.InNpcEditor = true;
    NpcEditorCancel();
    EXPECT_FALSE(editor.InNpcEditor);
    EXPECT_EQ(link.Sent().size(), 1u);
}

// Drop item labels follow the spell label rules: 0 is empty, a move to 0 keeps the shown text, and
// other values look up the item name.
TEST_F(EditorRules, DropItemNameLabelKeepsTheLastNameAtZero)
{
    session.Items[3].Name = "Cheese";
    EXPECT_EQ(DropItemNameLabel(0), "");
    EXPECT_EQ(DropItemNameLabel(3), "Cheese");
    EXPECT_EQ(DropItemNameLabelAfterMove(0, "Cheese"), "Cheese");
    EXPECT_EQ(DropItemNameLabelAfterMove(4, "Cheese"), "");
}

}  // namespace
}  // namespace orv
