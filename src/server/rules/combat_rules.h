// The numbers of play (docs/rules.md): experience, hits, damage, repairs and shares, as plain
// functions of their inputs; the random rolls come in as arguments so they can be tested.
#pragma once

#include "protocol/records.h"

namespace orv::server {

inline constexpr Long MaxLevel = 100;
inline constexpr Long PointsPerLevel = 3;

// A pace bucket: credit in milliseconds, refilled by the time since `at` up to capacity. Spends
// cost and answers true when there is enough, else changes only the refill. A credit below 0
// (never used) starts full.
bool SpendCredit(long long& credit, long long& at, long long now, long long cost, long long capacity);

// Experience needed to rise from level L to L + 1: 10 L² + 40 L.
Long NextLevelExp(Long level);

// Chance in percent that a melee hit lands: 80 + 2 × (attacker − defender SPEED), within 30..95.
int HitChance(int attackerSpeed, int defenderSpeed);
// Chance in percent of a critical hit: 5 + SPEED ÷ 4, at most 30.
int CriticalChance(int speed);
// Damage of a landed hit: (power − guard ÷ 2) × roll ÷ 100 (roll 75..125), doubled when critical
// and halved without stamina before it is rounded down; at least 1, a critical at least 2.
Long MeleeDamage(int power, int guard, int roll, bool critical, bool tired);

// An NPC's hit points and the experience it gives.
Long NpcMaxHp(const NpcRec& npc);
Long NpcExp(const NpcRec& npc);

// Gold to repair an item from dur to its full durability. With the Gold a shop asks for a new one
// (newPrice > 0): (full − dur) × newPrice ÷ (2 × full), rounded up, so a full repair costs at most
// half a new one. Items no shop sells: (full − dur) × (strength + 1) ÷ 8, rounded up. Computed in
// 64 bits, a negative strength counting as 0, and at most the largest Long.
Long RepairCost(int fullDur, int dur, int strength, Long newPrice = 0);

// Milliseconds until a dead NPC comes back: its respawn time in seconds (a negative one as 0), in
// 64 bits, so no respawn time wraps around.
long long RespawnDelayMs(long long spawnSecs);

// Each member's share of a kill's experience when n members stand on the killer's map.
Long PartyShare(Long exp, int members);

// Experience gained at once: rises as many levels as it pays for (each refills nothing here; the
// caller refills the vitals when levels > 0). Experience at the highest level is not gained.
struct Growth {
    Long level = 1, exp = 0, points = 0;
    int levels = 0;  // levels risen
};
Growth GainExp(Long level, Long exp, Long points, Long gained);

// What a death costs: Next(level) ÷ 10 experience, taken from the experience within the level and
// never below 0 (no level is lost); the player wakes with a quarter of each maximum, rounded up.
struct DeathCost {
    Long exp = 0;   // left within the level
    Long lost = 0;
};
DeathCost DeathPenalty(Long level, Long exp);
Long WakingVital(Long maximum);

// Mana a spell costs: 4 + Data1 ÷ 2; Give Item 10. Add MP costs stamina instead (Data1).
Long SpellCost(const SpellRec& spell);

}  // namespace orv::server
