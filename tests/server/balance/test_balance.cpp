// The balance model against a case worked out by hand: a tiny world where every number of a
// newcomer's first levels follows from the rules alone.
#include <gtest/gtest.h>

#include "balance.h"
#include "server/rules/combat_rules.h"

namespace orv::balance {
namespace {

using namespace orv::server;

// Map 1, a safe start; east of it map 2 with one straw dummy (STR 10 × DEF 5: 50 HP, 100
// experience, 3 Gold dropped on every death, back at the next tick). The one class hits it for at
// least (80 − 5 ÷ 2) × 75 ÷ 100 = 58, so every landed blow kills it; it hits back for 1 or 2 against
// a guard of 20 and 1000 HP, so nobody dies.
World DummyWorld()
{
    World w;
    ClassDef hero;
    hero.rec.Name = "Hero";
    hero.rec.STR = 80, hero.rec.DEF = 20, hero.rec.SPEED = 10, hero.rec.MAGI = 1;
    hero.rec.HP = 1000, hero.rec.MP = 10, hero.rec.SP = 1000;
    w.classes.push_back(hero);
    w.items[1].Name = "Gold";
    w.items[1].Type = ItemTypeCurrency;
    NpcRec dummy;
    dummy.Name = "Dummy";
    dummy.Behavior = NpcAttackWhenAttacked;
    dummy.STR = 10, dummy.DEF = 5;
    dummy.DropItem = 1, dummy.DropChance = 1, dummy.DropItemValue = 3;
    w.npcs[1] = dummy;
    MapRec start;
    start.Name = "Start";
    start.Moral = MoralSafeZone;
    start.BootMap = 1, start.BootX = 8, start.BootY = 6;
    start.Right = 2;
    MapRec field;
    field.Name = "Field";
    field.Left = 1;
    field.Npc[1] = 1;
    w.maps[1] = start;
    w.maps[2] = field;
    return w;
}

TEST(Balance, TheDummyWorldGivesTheNumbersWorkedOutByHand)
{
    Options options;
    options.runs = 3;
    options.seed = 5;
    options.minutes = 30;
    options.fairRuns = 2;
    options.fairMinutes = 1;
    const World world = DummyWorld();
    const auto tables = Simulate(world, options);
    ASSERT_EQ(tables.size(), 1u);
    const ClassTable& t = tables[0];
    // Experience to reach level L: 140, 500, 2200 and 8400 (docs/rules.md); 100 a kill: 2, 5, 22 and
    // 84 kills. The Gold of every kill but the last is picked up before the next: 3 × (kills − 1).
    const std::map<int, double> kills = {{2, 2}, {3, 5}, {5, 22}, {8, 84}};
    for (const auto& [level, k] : kills) {
        SCOPED_TRACE(level);
        EXPECT_EQ(t.reached.at(level), 3);
        EXPECT_DOUBLE_EQ(t.kills.at(level), k);
        EXPECT_DOUBLE_EQ(t.deaths.at(level), 0);
        EXPECT_DOUBLE_EQ(t.gold.at(level), 3 * (k - 1));
        EXPECT_GT(t.minutes.at(level), 0);
    }
    EXPECT_LT(t.minutes.at(2), t.minutes.at(3));
    EXPECT_LT(t.minutes.at(5), t.minutes.at(8));
    // No key in this world: no walks to it; the field is fair from level 1.
    EXPECT_EQ(t.keyWalks, 0);
    EXPECT_EQ(t.fairLevel.at(2), 1);

    // The same seed gives the same table; another seed other times.
    const std::string table = Format(world, tables, options);
    EXPECT_EQ(Format(world, Simulate(world, options), options), table);
    EXPECT_NE(table.find("| Hero | 8 | 3/3 |"), std::string::npos) << table;
    options.seed = 6;
    EXPECT_NE(Format(world, Simulate(world, options), options), table);
}

}  // namespace
}  // namespace orv::balance
