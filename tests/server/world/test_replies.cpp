// The composition of the server's messages, as the client's field reader reads them.
#include <gtest/gtest.h>

#include "protocol/layouts.h"
#include "server/content/world_loader.h"
#include "server/rules/character_rules.h"
#include "server/world/replies.h"

namespace orv::server {
namespace {

// Loads the default world once, on the first call, and shares it across every test in this file;
// later calls return the same object without loading again.
const World& Default()
{
    static const World world = LoadWorld(DefaultWorld()).world;
    return world;
}

// A composed message as the client's field reader sees it.
std::string Received(const std::string& message) { return message.substr(0, message.size() - 1); }

TEST(Replies, CharacterRowsAndClassesAreWhatTheClientReads)
{
    std::vector<Character> chars{NewCharacter(Default(), "Zed", 1, SexMale, 2)};
    chars[0].level = 12;
    const Fields rows(Received(AllChars(chars, Default())));
    // The received character list has exactly ten fields for one character, so a change in row
    // layout shows up here first.
    ASSERT_EQ(rows.Count(), 10u);
    EXPECT_EQ(rows.Text(1), "");
    EXPECT_EQ(rows.Num<int>(3), 0);
    EXPECT_EQ(rows.Text(4), "Zed");
    EXPECT_EQ(rows.Text(5), "Mage");
    EXPECT_EQ(rows.Num<int>(6), 12);

    const Fields classes(Received(ClassList("newcharclasses", Default())));
    // Two leading fields, then three class records of fixed width.
    EXPECT_EQ(classes.Count(), (2u + 3 * FieldCount<ClassLayout, ClassRec>()));
    EXPECT_EQ(classes.Num<int>(1), 2);
    ClassRec rogue;
    // The third record (index 2) starts after the two leading fields and two whole records; with
    // ten fields per record it would start at field 22.
    ReadFields<ClassLayout>(classes, 2 + 2 * FieldCount<ClassLayout, ClassRec>(), rogue);
    EXPECT_EQ(rogue, Default().classes[2].rec);
}

TEST(Replies, TheMapTravelsWhole)
{
    const MapRec& brindle = Default().maps.at(1);
    const Fields f(Received(MapData(1, brindle)));
    // The map message has a fixed field count, and the map record begins at field 2.
    ASSERT_EQ(f.Count(), 1555u);
    MapRec back;
    ReadFields<MapLayout>(f, 2, back);
    EXPECT_EQ(back, brindle);
    // An empty list still fills every slot, so the count depends only on the slot limits.
    EXPECT_EQ(Fields(Received(MapItemData({}))).Count(), 1u + 5 * MaxMapItems);
    EXPECT_EQ(Fields(Received(MapNpcData({}))).Count(), 1u + 4 * MaxMapNpcs);
    EXPECT_EQ(Fields(Received(PlayerInv(Character{}))).Count(), 151u);
    EXPECT_EQ(Fields(Received(PlayerSpells(Character{}))).Count(), 21u);
}

}  // namespace
}  // namespace orv::server
