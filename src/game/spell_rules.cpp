// Spell lines and casting: the refusals, the request and the timer shared with attacks.
#include "game/spell_rules.h"

#include "core/clock.h"
#include "core/chat_palette.h"
#include "core/state.h"
#include "core/views.h"
#include "net/requests.h"

namespace orv {

namespace {
// The cast spacing is counted from AttackTimer, so it covers attacks as well as casts.
constexpr std::int32_t CastDelayMs = 1000;
}  // namespace

std::vector<std::string> SpellLines(const PlayerRec& player, const SpellTable& spells)
{
    std::vector<std::string> lines;
    for (int slot = 1; slot <= MaxPlayerSpells; ++slot) {
        const Byte number = player.Spell[slot];
        // Spell number 0, or one the table has no entry for, shows as a free slot. Otherwise slot
        // 3 holding spell 7 reads "3: " followed by spell 7's trimmed name.
        const SpellRec* spell = number == 0 ? nullptr : spells.At(number);
        lines.push_back(spell ? std::to_string(slot) + ": " + spell->Name.Trimmed() : "<free spells slot>");
    }
    return lines;
}

CastDecision DecideCast(const PlayerRec& player, std::optional<int> slot, std::int32_t now)
{
    // A slot number outside the player's spell table counts the same as no selection.
    const Byte* spell = slot ? player.Spell.At(*slot) : nullptr;
    if (!spell) return CastDecision::NoSlot;
    if (*spell == 0) return CastDecision::NoSpell;
    // The timer test comes before the walking test, so a cast tried too soon while walking stays
    // silent.
    if (!TicksPassed(now, player.AttackTimer, CastDelayMs)) return CastDecision::TooSoon;
    if (player.Moving != 0) return CastDecision::Walking;
    return CastDecision::Cast;
}

void CastSpellInSlot(std::optional<int> slot)
{
    PlayerRec* player = session.Local();
    if (!player) return;
    const std::int32_t now = GetTickCount();
    switch (DecideCast(*player, slot, now)) {
    case CastDecision::NoSlot:
    case CastDecision::TooSoon:
        break;
    case CastDecision::NoSpell:
        views::Game().AddText("No spell here.", Red);
        break;
    case CastDecision::Walking:
        views::Game().AddText("Cannot cast while walking!", Red);
        break;
    case CastDecision::Cast:
        // CastedSpell set here makes CanMove hold back the next step for CastPause.
        SendCast(*slot);
        player->Attacking = 1;
        player->AttackTimer = now;
        player->CastedSpell = 1;
        break;
    }
}

}  // namespace orv
