// The numbers of play, as docs/rules.md gives them.
#include "server/rules/combat_rules.h"

#include <algorithm>
#include <limits>

namespace orv::server {

bool SpendCredit(long long& credit, long long& at, long long now, long long cost, long long capacity)
{
    // A negative credit starts full; otherwise the elapsed milliseconds are added up to capacity,
    // and a clock that goes back adds nothing. Example: credit 100, 300 ms later, capacity 1000
    // and cost 250 gives 400, which is then spent down to 150.
    credit = credit < 0 ? capacity : std::min(capacity, credit + std::max(now - at, 0LL));
    // at moves even when the spend is refused, so the refill already added to credit is not
    // counted again.
    at = now;
    if (credit < cost) return false;
    credit -= cost;
    return true;
}

// Level 1 needs 140 and level 2 needs 360.
Long NextLevelExp(Long level) { return 40 * level * level + 100 * level; }

int HitChance(int attackerSpeed, int defenderSpeed)
{
    // Equal speeds give 80; an attacker 10 faster gives 100, clipped to 95.
    return std::clamp(80 + 2 * (attackerSpeed - defenderSpeed), 30, 95);
}

// Speed 40 gives 5 + 10 = 15; speed 100 or more gives the cap of 30.
int CriticalChance(int speed) { return std::min(5 + speed / 4, 30); }

Long MeleeDamage(int power, int guard, int roll, bool critical, bool tired)
{
    // In hundredths until the end, so that a critical doubles the hit before it is rounded down:
    // rounding first made a critical of a small hit no better than the hit.
    const long long base = std::max<long long>(static_cast<long long>(power) - guard / 2, 0);
    // Example: power 10 and guard 4 give a base of 8; roll 110 gives 880, a critical makes it
    // 1760, and tired halves that to 880, so the hit is 8.
    long long hundredths = base * roll * (critical ? 2 : 1);
    if (tired) hundredths /= 2;
    // The floors of 1, or 2 for a critical, hold even when the guard exceeds the power.
    return static_cast<Long>(std::max<long long>(hundredths / 100, critical ? 2 : 1));
}

// An NPC with a zero STR or DEF still has 1 hit point, while its experience can be 0.
Long NpcMaxHp(const NpcRec& npc) { return std::max<Long>(Long{npc.STR} * npc.DEF, 1); }
Long NpcExp(const NpcRec& npc) { return 2 * Long{npc.STR} * npc.DEF; }

Long RepairCost(int fullDur, int dur, int strength, Long newPrice)
{
    const long long missing = std::max<long long>(static_cast<long long>(fullDur) - dur, 0);
    // Adding 2 × full − 1 rounds the division up. Example: full 100, dur 41 and price 50 give
    // (2950 + 199) / 200 = 15.
    if (newPrice > 0 && fullDur > 0) return static_cast<Long>((missing * newPrice + 2LL * fullDur - 1) / (2LL * fullDur));
    // Adding 7 rounds the division by 8 up. Example: 10 missing at strength 2 gives (30 + 7) / 8 =
    // 4.
    const long long cost = (missing * (std::max(strength, 0) + 1LL) + 7) / 8;
    return static_cast<Long>(std::min<long long>(cost, std::numeric_limits<Long>::max()));
}

long long RespawnDelayMs(long long spawnSecs) { return std::max<long long>(spawnSecs, 0) * 1000; }

Long PartyShare(Long exp, int members)
{
    if (members <= 1) return exp;
    // Each extra member adds 10 percent before the split. Example: 100 experience among 3 members
    // gives 120 / 3 = 40 each.
    return exp * (100 + 10 * (members - 1)) / 100 / members;
}

Growth GainExp(Long level, Long exp, Long points, Long gained)
{
    Growth g{level, exp, points, 0};
    // At MaxLevel, or when nothing positive is gained, the inputs come back unchanged.
    if (g.level >= MaxLevel || gained <= 0) return g;
    g.exp += gained;
    // One gain can cross several levels. Example: level 1 with 600 gained rises to level 2 with
    // 460, then to level 3 with 100, which is short of the 660 that level 3 needs. That is 6
    // points and 2 levels.
    while (g.level < MaxLevel && g.exp >= NextLevelExp(g.level)) {
        g.exp -= NextLevelExp(g.level);
        ++g.level;
        g.points += PointsPerLevel;
        ++g.levels;
    }
    // On reaching MaxLevel, the leftover experience is dropped.
    if (g.level >= MaxLevel) g.exp = 0;
    return g;
}

DeathCost DeathPenalty(Long level, Long exp)
{
    // Level 10 costs 5000 / 10 = 500, but with only 300 experience within the level, 300 is lost
    // and 0 is left.
    const Long lost = std::clamp<Long>(NextLevelExp(std::clamp<Long>(level, 1, MaxLevel)) / 10, 0, std::max<Long>(exp, 0));
    return {std::max<Long>(exp, 0) - lost, lost};
}

// A maximum of 10 wakes with 3; a maximum of 0 still wakes with 1.
Long WakingVital(Long maximum) { return std::max<Long>((std::max<Long>(maximum, 0) + 3) / 4, 1); }

Long SpellCost(const SpellRec& spell)
{
    if (spell.Type == SpellGiveItem) return 10;
    if (spell.Type == SpellAddMP) return std::max<Long>(spell.Data1, 0);
    // Example: Data1 10 costs 9. A negative Data1 counts as 0 here and for Add MP.
    return 4 + std::max<Long>(spell.Data1, 0) / 2;
}

}  // namespace orv::server
