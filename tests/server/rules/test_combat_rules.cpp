// The numbers of play as tables: experience, hit and critical chances, damage, repairs, shares.
#include <gtest/gtest.h>

#include <vector>

#include "server/rules/combat_rules.h"

namespace orv::server {
namespace {

TEST(CombatRules, PaceBucketsTolerateJitterAndRefuseAFasterClient)
{
    // Walking steps (400, capacity 800) at the times they arrive: a normal client with jitter is
    // never refused; one that walks a quarter faster is refused once it has gained a step.
    struct Case {
        const char* what;
        std::vector<long long> times;
        std::vector<bool> accepted;
    };
    const Case cases[] = {
        {"steady", {0, 400, 800, 1200, 1600}, {true, true, true, true, true}},
        {"jitter", {0, 450, 790, 1230, 1590, 2000}, {true, true, true, true, true, true}},
        {"burst of two", {0, 0, 0, 400}, {true, true, false, true}},
        {"a quarter faster", {0, 300, 600, 900, 1200, 1500, 1800}, {true, true, true, true, true, false, true}},
    };
    for (const Case& c : cases) {
        long long credit = -1, at = 0;
        for (std::size_t i = 0; i < c.times.size(); ++i)
            EXPECT_EQ(SpendCredit(credit, at, c.times[i], 400, 800), c.accepted[i]) << c.what << " step " << i;
    }
}

TEST(CombatRules, ExperienceCurveAndLevelsGained)
{
    const std::pair<Long, Long> next[] = {{1, 140}, {2, 360}, {5, 1500}, {10, 5000}, {99, 401940}};
    for (const auto& [level, exp] : next) EXPECT_EQ(NextLevelExp(level), exp) << level;

    struct Case {
        Long level, exp, points, gained;
        Growth expected;
    };
    const Case cases[] = {
        {1, 0, 0, 139, {1, 139, 0, 0}},     // short of the level
        {1, 130, 0, 24, {2, 14, 3, 1}},     // the rest carries over
        {1, 0, 0, 1160, {4, 0, 9, 3}},      // several levels at once
        {1, 10, 2, 0, {1, 10, 2, 0}},       // nothing gained
        {99, 0, 0, 401940, {100, 0, 3, 1}},  // the highest level
        {100, 0, 0, 5000, {100, 0, 0, 0}},   // nothing beyond it
    };
    for (const Case& c : cases) {
        const Growth g = GainExp(c.level, c.exp, c.points, c.gained);
        EXPECT_EQ(g.level, c.expected.level) << c.level << "+" << c.gained;
        EXPECT_EQ(g.exp, c.expected.exp) << c.level << "+" << c.gained;
        EXPECT_EQ(g.points, c.expected.points) << c.level << "+" << c.gained;
        EXPECT_EQ(g.levels, c.expected.levels) << c.level << "+" << c.gained;
    }
}

TEST(CombatRules, HitCriticalAndDamage)
{
    const std::tuple<int, int, int> hits[] = {{5, 5, 80}, {10, 5, 90}, {40, 0, 95}, {0, 40, 30}, {0, 20, 40}};
    for (const auto& [attacker, defender, chance] : hits) EXPECT_EQ(HitChance(attacker, defender), chance);
    const std::pair<int, int> criticals[] = {{0, 5}, {8, 7}, {100, 30}, {255, 30}};
    for (const auto& [speed, chance] : criticals) EXPECT_EQ(CriticalChance(speed), chance);

    struct Case {
        int power, guard, roll;
        bool critical, tired;
        Long damage;
    };
    const Case cases[] = {
        {13, 4, 100, false, false, 11},  // the Warrior against the wolf
        {13, 4, 75, false, false, 8},
        {13, 4, 125, false, false, 13},
        {13, 4, 100, true, false, 22},
        {13, 4, 100, false, true, 5},
        {2, 40, 100, false, false, 1},  // never below 1
        // A critical doubles the hit before it is rounded down, and is never less than 2: a small
        // hit's critical is worth something.
        {5, 0, 75, false, false, 3},
        {5, 0, 75, true, false, 7},
        {1, 0, 75, false, false, 1},
        {1, 0, 75, true, false, 2},
        {2, 40, 100, true, true, 2},
        {13, 4, 75, true, true, 8},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MeleeDamage(c.power, c.guard, c.roll, c.critical, c.tired), c.damage)
            << c.power << " vs " << c.guard << " roll " << c.roll;
}

TEST(CombatRules, NpcsRepairsSharesAndSpellCosts)
{
    NpcRec wolf;
    wolf.STR = 8, wolf.DEF = 4;
    EXPECT_EQ(NpcMaxHp(wolf), 32);
    EXPECT_EQ(NpcExp(wolf), 64);
    EXPECT_EQ(NpcMaxHp(NpcRec{}), 1);

    const std::tuple<int, int, int, Long> repairs[] = {
        {60, 20, 5, 30}, {60, 59, 5, 1}, {60, 60, 5, 0}, {40, 0, 0, 5}, {80, 1, 9, 99},
        // A negative strength costs as 0, never pays the player; the widest values do not wrap.
        {10, 0, -5, 2}, {40, 0, -1, 5}, {40, 0, -32768, 5}, {32767, -32768, 32767, 268'431'360}};
    for (const auto& [full, dur, strength, cost] : repairs) EXPECT_EQ(RepairCost(full, dur, strength), cost);
    // With a shop's price for a new one, a full repair costs at most half of it (the Short Sword,
    // 40 Gold new, cost 45 to mend from 0), rounded up.
    const std::tuple<int, int, int, Long, Long> priced[] = {
        {60, 0, 5, 40, 20}, {60, 20, 5, 40, 14}, {60, 59, 5, 40, 1}, {60, 60, 5, 40, 0}, {50, 0, 2, 45, 23}};
    for (const auto& [full, dur, strength, price, cost] : priced) {
        EXPECT_EQ(RepairCost(full, dur, strength, price), cost) << full << " " << dur << " " << price;
        EXPECT_LE(RepairCost(full, dur, strength, price), (price + 1) / 2);
    }

    const std::tuple<Long, int, Long> shares[] = {{100, 1, 100}, {100, 2, 55}, {100, 3, 40}, {100, 4, 32}, {24, 2, 13}};
    for (const auto& [exp, members, share] : shares) EXPECT_EQ(PartyShare(exp, members), share);

    SpellRec spell;
    const std::tuple<Byte, int, Long> costs[] = {
        {SpellAddHP, 10, 9}, {SpellSubHP, 40, 24}, {SpellAddMP, 12, 12}, {SpellGiveItem, 1, 10}};
    for (const auto& [type, data1, cost] : costs) {
        spell.Type = type;
        spell.Data1 = static_cast<Integer>(data1);
        EXPECT_EQ(SpellCost(spell), cost) << int(type);
    }
}

}  // namespace
}  // namespace orv::server
