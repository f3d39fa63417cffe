// The server's plain rules: names and passwords, new characters, vitals.
#include <gtest/gtest.h>

#include "server/content/world_loader.h"
#include "server/rules/character_rules.h"

namespace orv::server {
namespace {

const World& Default()
{
    static const World world = LoadWorld(DefaultWorld()).world;
    return world;
}

TEST(Rules, NamesAndPasswords)
{
    struct Case {
        std::string name;
        bool account, character;
    };
    const Case cases[] = {
        {"Ann", true, true},
        {"  Ann  ", true, true},
        {"Ann Lee", true, false},          // a character's name is one word
        {"abcdefghijklmnopqrst", true, true},
        {"abcdefghijklmnopqrstu", false, false},
        {"", false, false},
        {"   ", false, false},
        {"Jos\xe9", false, false},
        {std::string("a\tb"), false, false},
        {"x'); DROP TABLE--", true, false},
        {"~!@#$%^&*()_+", true, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(!CheckAccountName(c.name), c.account) << c.name;
        EXPECT_EQ(!CheckCharacterName(c.name), c.character) << c.name;
    }
    EXPECT_EQ(*CheckAccountName("Jos\xe9"), "You cannot use high ascii chars in your name, please reenter.");
    EXPECT_FALSE(CheckPassword("s3cret \xe9 any bytes"));
    EXPECT_TRUE(CheckPassword("   "));
    EXPECT_TRUE(CheckPassword(std::string(21, 'x')));
}

TEST(Rules, ANewCharacterStartsFromItsClassOnMapOnesBootPoint)
{
    const Character warrior = NewCharacter(Default(), " Zed ", 0, SexMale, 3);
    EXPECT_EQ(warrior.name, "Zed");
    EXPECT_EQ(warrior.slot, 3);
    EXPECT_EQ(warrior.sprite, 0);
    EXPECT_EQ(warrior.level, 1);
    EXPECT_EQ(warrior.exp, 0);
    EXPECT_EQ(warrior.str, 8);
    EXPECT_EQ(warrior.magi, 1);
    EXPECT_EQ(warrior.hp, 40);
    EXPECT_EQ(warrior.mp, 5);
    EXPECT_EQ(warrior.sp, 30);
    EXPECT_EQ(warrior.map, 1);
    EXPECT_EQ(warrior.x, 7);
    EXPECT_EQ(warrior.y, 7);
    EXPECT_EQ(warrior.inv[1], (InvSlotRec{1, 50, 0}));  // 50 Gold
    EXPECT_EQ(NewCharacter(Default(), "Ivy", 1, SexFemale, 1).sprite, 3);
}

TEST(Rules, ANewCharacterStartsWithItsClassesItems)
{
    // The default world: the Warrior's Short Sword and the Rogue's Dagger worn, the Mage's Firebolt
    // learned from its scroll and its Oak Staff worn.
    struct Case {
        int cls;
        InvSlotRec second;
        Byte weaponSlot, firstSpell;
    };
    const Case cases[] = {{0, {2, 1, 60}, 2, 0}, {1, {4, 1, 50}, 2, 2}, {2, {3, 1, 40}, 2, 0}};
    for (const Case& k : cases) {
        const Character c = NewCharacter(Default(), "Zed", k.cls, SexMale, 1);
        EXPECT_EQ(c.inv[1], (InvSlotRec{1, 50, 0})) << k.cls;
        EXPECT_EQ(c.inv[2], k.second) << k.cls;
        EXPECT_EQ(c.inv[3], InvSlotRec{}) << k.cls;
        EXPECT_EQ(c.weaponSlot, k.weaponSlot) << k.cls;
        EXPECT_EQ(c.spells[1], k.firstSpell) << k.cls;
    }
    // A scroll the class may not cast is kept as an item; a currency and unknown items are left
    // out; the second weapon is carried, not worn; nothing goes past the last slot.
    World w = Default();
    w.classes[0].startItems = {23, 1, 200, 3, 2};
    const Character c = NewCharacter(w, "Zed", 0, SexMale, 1);
    EXPECT_EQ(c.inv[2].Num, 23);
    EXPECT_EQ(c.inv[3].Num, 3);
    EXPECT_EQ(c.inv[4].Num, 2);
    EXPECT_EQ(c.weaponSlot, 3);
    EXPECT_EQ(c.spells[1], 0);
    w.classes[0].startItems.assign(MaxInv + 5, 11);
    const Character full = NewCharacter(w, "Zed", 0, SexMale, 1);
    EXPECT_EQ(full.inv[MaxInv].Num, 11);
    EXPECT_EQ(full.inv[1].Num, 1);
}

TEST(Rules, MaximaGrowWithLevelAndTrainedStats)
{
    const ClassDef& warrior = Default().classes[0];  // HP 40, MP 5, SP 30; DEF 7, MAGI 1, SPEED 4
    Character c = NewCharacter(Default(), "Zed", 0, SexMale, 1);
    struct Case {
        Long level;
        Byte def, magi, speed;
        Long hp, mp, sp;
    };
    const Case cases[] = {
        {1, 7, 1, 4, 40, 5, 30},
        {2, 7, 1, 4, 50, 10, 35},
        {1, 9, 2, 5, 50, 10, 35},
        {1, 0, 0, 0, 40, 5, 30},  // below the class's stats counts as no gain
        {10, 10, 1, 4, 145, 50, 75},
    };
    for (const Case& k : cases) {
        c.level = k.level;
        c.def = k.def;
        c.magi = k.magi;
        c.speed = k.speed;
        const Vitals v = MaxVitals(warrior, c);
        EXPECT_EQ(v.hp, k.hp) << k.level;
        EXPECT_EQ(v.mp, k.mp) << k.level;
        EXPECT_EQ(v.sp, k.sp) << k.level;
    }
}

}  // namespace
}  // namespace orv::server
