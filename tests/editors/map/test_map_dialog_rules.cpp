// The rules of the map dialogs without their windows: the warp map field, what each "Ok"
// stores, and the properties dialog's lists, fields and refusals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/state.h"
#include "editors/map_dialog_rules.h"
#include "protocol/sample_records.h"

namespace orv {
namespace {

class MapDialogRules : public ::testing::Test {
protected:
    void SetUp() override { ResetAllState(); }
    void TearDown() override { ResetAllState(); }
    // Gives the editor's global map choices, which each Store function writes into on success.
    static MapEditorChoices& Choices() { return editor.MapChoices; }
};

TEST_F(MapDialogRules, TheWarpMapFieldOnlyHoldsAMapFromOneToAThousand)
{
    // Each row pairs typed text with the text kept. Zero, negatives, values above 1000, words, an
    // empty field, a lone minus and 1000.5 become "1". 1000, 7, a leading space, a trailing letter
    // and 0.4 are left as typed.
    const std::pair<const char*, const char*> rows[] = {
        {"0", "1"}, {"-4", "1"}, {"1001", "1"}, {"abc", "1"}, {"", "1"}, {"-", "1"}, {"1000.5", "1"},
        {"1000", "1000"}, {"7", "7"}, {" 12", " 12"}, {"3x", "3x"}, {"0.4", "0.4"},
    };
    for (const auto& [typed, kept] : rows) EXPECT_EQ(RepairedWarpMapText(typed), kept) << typed;
}

TEST_F(MapDialogRules, EachOkStoresValuesInRangeAndRefusesOthers)
{
    // StoreWarp takes the map as text and X and Y as numbers. On success all three land in the
    // choices.
    EXPECT_TRUE(StoreWarp("1000", 15, 11));
    EXPECT_EQ((std::vector<Long>{Choices().EditorWarpMap, Choices().EditorWarpX, Choices().EditorWarpY}),
        (std::vector<Long>{1000, 15, 11}));
    EXPECT_TRUE(StoreWarp("2.5", 0, 0));  // read and rounded, a half to the even neighbour
    EXPECT_EQ(Choices().EditorWarpMap, 2);
    // X 16 and Y -1 are refused. The map stays 2 from the previous call, so a refusal stores none
    // of the three values.
    EXPECT_FALSE(StoreWarp("5", 16, 0));
    EXPECT_FALSE(StoreWarp("5", 0, -1));
    EXPECT_EQ(Choices().EditorWarpMap, 2);

    // The item number runs from 1 to 255 and the value up to 32767. 0, 256 and 32768 are refused,
    // and the last accepted pair remains.
    EXPECT_TRUE(StoreItem(255, 32767));
    EXPECT_FALSE(StoreItem(0, 1));
    EXPECT_FALSE(StoreItem(1, 32768));
    EXPECT_FALSE(StoreItem(256, 1));
    EXPECT_EQ(Choices().EditorItemNum, 255);
    EXPECT_EQ(Choices().EditorItemValue, 32767);

    // The take flag is stored as 1 or 0.
    EXPECT_TRUE(StoreKey(1, true));
    EXPECT_EQ(Choices().EditorKeyTake, 1);
    EXPECT_TRUE(StoreKey(9, false));
    EXPECT_EQ(Choices().EditorKeyNum, 9);
    EXPECT_EQ(Choices().EditorKeyTake, 0);
    // Key number 0 is refused, and the take flag stays 0 even though true was passed, so a refusal
    // leaves the flag too.
    EXPECT_FALSE(StoreKey(0, true));
    EXPECT_EQ(Choices().EditorKeyTake, 0);

    // Key open coordinates use the same bounds as a map tile: (15, 11) fits, but Y 12 does not.
    EXPECT_TRUE(StoreKeyOpen(15, 11));
    EXPECT_FALSE(StoreKeyOpen(15, 12));
    EXPECT_EQ(Choices().EditorKeyOpenX, 15);
    EXPECT_EQ(Choices().EditorKeyOpenY, 11);
}

// ItemLabel trims the name. It returns "" for an unnamed item and for numbers outside 1 to 255.
TEST_F(MapDialogRules, ItemLabelsAreTrimmedNamesWithinTheTable)
{
    session.Items[1].Name = "  Sword ";
    session.Items[255].Name = "Last";
    EXPECT_EQ(ItemLabel(1), "Sword");
    EXPECT_EQ(ItemLabel(255), "Last");
    EXPECT_EQ(ItemLabel(2), "");
    EXPECT_EQ(ItemLabel(0), "");
    EXPECT_EQ(ItemLabel(256), "");
}

TEST_F(MapDialogRules, TheListsPutEachNumberAtItsPosition)
{
    session.Shops[12].Name = "Smithy";
    session.Npcs[255].Name = " Guard ";
    const std::vector<std::string> shops = ShopLines();
    const std::vector<std::string> npcs = NpcLines();
    ASSERT_EQ(shops.size(), 256u);
    ASSERT_EQ(npcs.size(), 256u);
    EXPECT_EQ(shops[0], "No Shop");
    EXPECT_EQ(shops[12], "12: Smithy");
    EXPECT_EQ(shops[13], "13: ");
    EXPECT_EQ(npcs[0], "No NPC");
    EXPECT_EQ(npcs[255], "255: Guard");
}

TEST_F(MapDialogRules, TheFormShowsTheMapAndStoresItBack)
{
    MapRec map = test::SampleMap(3);
    // Map slot Npc[3] shows as form.npc[2], so the form's NPC array starts at 0 where the map's
    // starts at 1.
    map.Npc[3] = 12;
    const MapPropertiesForm form = PropertiesForm(map);
    EXPECT_EQ(form.name, "Riverside");
    EXPECT_EQ(form.down, "-12");
    EXPECT_EQ(form.bootMap, "300");
    EXPECT_EQ(form.moral, 1);
    EXPECT_EQ(form.npc[2], 12);
    // Starting from an empty record with only the tiles and revision copied, storing the form must
    // rebuild the whole map. So the form must carry every other field.
    MapRec stored = MapRec{};
    stored.Tile = map.Tile;
    stored.Revision = map.Revision;
    EXPECT_EQ(StoreProperties(form, stored), std::nullopt);
    EXPECT_EQ(stored, map);
}

TEST_F(MapDialogRules, NamesAreCutOrPaddedToTwentyCharacters)
{
    MapRec map;
    MapPropertiesForm form = PropertiesForm(map);
    form.name = "A very long name for a map";
    ASSERT_EQ(StoreProperties(form, map), std::nullopt);
    // The stored name is always exactly 20 characters: cut ("A very long name for") or padded with
    // spaces. The form shows it trimmed again.
    EXPECT_EQ(map.Name.Raw(), "A very long name for");
    form.name = "Cove";
    ASSERT_EQ(StoreProperties(form, map), std::nullopt);
    EXPECT_EQ(map.Name.Raw(), "Cove                ");
    EXPECT_EQ(PropertiesForm(map).name, "Cove");
}

TEST_F(MapDialogRules, NumbersThatDoNotFitTheirFieldAreRefusedAndNothingIsStored)
{
    const MapRec original = test::SampleMap(3);
    // Each row edits one field through a member pointer. A refusal text means StoreProperties must
    // refuse with exactly that message and leave the map untouched; otherwise the stored value is
    // checked.
    const struct {
        std::string MapPropertiesForm::*field;
        const char* typed;
        const char* refusal;  // nullptr: stored
        int stored;
    } rows[] = {
        {&MapPropertiesForm::up, "32767", nullptr, 32767},
        {&MapPropertiesForm::up, "32768", "Up must be a number from -32768 to 32767.", 0},
        {&MapPropertiesForm::down, "-32768", nullptr, -32768},
        {&MapPropertiesForm::down, "-32769", "Down must be a number from -32768 to 32767.", 0},
        {&MapPropertiesForm::left, "99999999999999999999999", "Left must be a number from -32768 to 32767.", 0},
        {&MapPropertiesForm::right, "2.5", nullptr, 2},
        {&MapPropertiesForm::right, "3.5", nullptr, 4},
        {&MapPropertiesForm::right, "north", nullptr, 0},
        {&MapPropertiesForm::bootMap, "40000", "Boot Map must be a number from -32768 to 32767.", 0},
        {&MapPropertiesForm::bootX, "255", nullptr, 255},
        {&MapPropertiesForm::bootX, "256", "Boot X must be a number from 0 to 255.", 0},
        {&MapPropertiesForm::bootY, "-1", "Boot Y must be a number from 0 to 255.", 0},
        {&MapPropertiesForm::bootY, "-0.4", nullptr, 0},
    };
    for (const auto& r : rows) {
        // Each row starts from a fresh copy, so a stored row cannot affect the next one.
        MapRec map = original;
        MapPropertiesForm form = PropertiesForm(map);
        // Every row also renames the map, which checks that the whole form is stored together and
        // not just the edited field.
        form.name = "Renamed";
        form.*r.field = r.typed;
        const auto refusal = StoreProperties(form, map);
        if (r.refusal) {
            EXPECT_EQ(refusal, std::optional<std::string>(r.refusal)) << r.typed;
            EXPECT_EQ(map, original) << r.typed;
            continue;
        }
        ASSERT_EQ(refusal, std::nullopt) << r.typed;
        EXPECT_EQ(map.Name.Trimmed(), "Renamed");
        // The values are listed in the same order as the fields, so index i pairs a field with its
        // stored value. Only the edited field is compared.
        const long long values[] = {map.Up, map.Down, map.Left, map.Right, map.BootMap, map.BootX, map.BootY};
        const std::string MapPropertiesForm::*fields[] = {&MapPropertiesForm::up, &MapPropertiesForm::down,
            &MapPropertiesForm::left, &MapPropertiesForm::right, &MapPropertiesForm::bootMap, &MapPropertiesForm::bootX,
            &MapPropertiesForm::bootY};
        for (std::size_t i = 0; i < 7; ++i) {
            if (fields[i] == r.field) {
                EXPECT_EQ(values[i], r.stored) << r.typed;
            }
        }
    }
}

TEST_F(MapDialogRules, ANameThatWouldBreakTheMessageIsRefused)
{
    MapRec map = test::SampleMap(3);
    MapPropertiesForm form = PropertiesForm(map);
    // Byte 237 lies outside ASCII and is refused with a message naming it. A null byte gets its
    // own message, and neither attempt changes the map.
    form.name = std::string("Caf") + char(237);
    EXPECT_EQ(StoreProperties(form, map), std::optional<std::string>(std::string("The name may not contain the character \"") + char(237) + "\"."));
    form.name = std::string("A\0B", 3);
    EXPECT_EQ(StoreProperties(form, map), std::optional<std::string>("The name may not contain a null character."));
    EXPECT_EQ(map, test::SampleMap(3));
}

TEST_F(MapDialogRules, TheNameIsCheckedAsItIsStoredCutToTwentyCharacters)
{
    MapRec map = test::SampleMap(3);
    MapPropertiesForm form = PropertiesForm(map);
    // The checks apply after the cut to 20 characters. The bad byte and the null byte past the
    // 20th character are dropped and the name is accepted, while at position 20 the same byte is
    // refused.
    form.name = std::string(20, 'N') + char(237) + std::string("\0", 1);
    EXPECT_EQ(StoreProperties(form, map), std::nullopt);
    EXPECT_EQ(map.Name.Trimmed(), std::string(20, 'N'));
    form.name = std::string(19, 'N') + char(237);
    EXPECT_NE(StoreProperties(form, map), std::nullopt);
}

TEST_F(MapDialogRules, AMoralThatNoLineShowsIsKept)
{
    MapRec map;
    map.Moral = 7;
    MapPropertiesForm form = PropertiesForm(map);
    EXPECT_EQ(form.moral, -1);
    ASSERT_EQ(StoreProperties(form, map), std::nullopt);
    EXPECT_EQ(map.Moral, 7);
    form.moral = 0;
    ASSERT_EQ(StoreProperties(form, map), std::nullopt);
    EXPECT_EQ(map.Moral, 0);
}

}  // namespace
}  // namespace orv
