// The spells panel's lines and the rule for casting the selected spell.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "protocol/records.h"

namespace orv {

using SpellTable = Table<SpellRec, 1, MaxSpells>;

// One line per spell slot 1..20: "<free spells slot>" for 0, else "k: " and the spell's trimmed name.
std::vector<std::string> SpellLines(const PlayerRec& player, const SpellTable& spells);

// What "Cast" does, tested in this order: no slot selected (nothing at all), an empty slot
// ("No spell here."), less than 1000 ms since the last attack or cast (nothing), walking
// ("Cannot cast while walking!"), else the cast.
enum class CastDecision { NoSlot, NoSpell, TooSoon, Walking, Cast };
CastDecision DecideCast(const PlayerRec& player, std::optional<int> slot, std::int32_t now);

// "Cast" for the local player's slot (none: no selection): adds the refusal in Red, or sends
// "cast" and starts the shared attack timer (Attacking 1, AttackTimer now, CastedSpell 1).
void CastSpellInSlot(std::optional<int> slot);

}  // namespace orv
