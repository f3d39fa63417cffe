// World state messages: the server's updates of players, NPCs, items, vitals and inventory.
#include "game/world_messages.h"

#include <string>

#include "core/clock.h"
#include "core/players.h"
#include "core/state.h"
#include "protocol/layouts.h"
#include "protocol/value.h"
#include "core/views.h"
#include "game/movement.h"

namespace orv {
namespace {

// Sets the offsets that keep a character drawn on the tile it came from.
template <class Rec>
void StartStep(Rec& r)
{
    if (const auto offset = StartingOffset(r.Dir)) {
        r.XOffset = static_cast<Integer>(offset->x);
        r.YOffset = static_cast<Integer>(offset->y);
    }
}

template <class Rec>
void StandStill(Rec& r)
{
    r.Moving = MovingNone;
    r.XOffset = 0;
    r.YOffset = 0;
}

// The caption of a vital: the percentage rounded down (towards minus infinity), exact
// in whole numbers so that 29 of 100 reads 29%. No caption for a maximum below 1.
std::optional<std::string> VitalCaption(long long current, long long maximum)
{
    if (maximum < 1) return std::nullopt;
    const long long scaled = current * 100;  // both are Long: no overflow in 64 bits
    long long percent = scaled / maximum;
    if (scaled % maximum != 0 && scaled < 0) --percent;
    return std::to_string(percent) + "%";
}

// "playerhp", "playermp", "playersp": the maximum, then the clamped current value, then the caption.
void ApplyVital(const Fields& f, Long PlayerRec::*maximum, Long PlayerRec::*current,
                void (*setCurrent)(long long, long long), Vital which)
{
    PlayerRec* me = session.Local();
    if (!me) return;
    Store(me->*maximum, f.Num<Long>(1));
    if (const auto value = f.Num<Long>(2)) setCurrent(session.LocalIndex, *value);
    if (const auto caption = VitalCaption(me->*current, me->*maximum)) views::Game().VitalChanged(which, *caption);
}

// "playermove" and "npcmove": the character (index in field 1) starts a step.
template <class CharacterTable>
void MoveCharacter(CharacterTable& table, const Fields& f)
{
    const auto index = f.NumOrZero<Long>(1);
    const auto x = f.NumOrZero<Byte>(2), y = f.NumOrZero<Byte>(3), dir = f.NumOrZero<Byte>(4);
    const auto moving = f.NumOrZero<Byte>(5);
    auto* c = index ? table.At(*index) : nullptr;
    if (!c) return;
    Store(c->X, x);
    Store(c->Y, y);
    Store(c->Dir, dir);
    c->XOffset = 0;
    c->YOffset = 0;
    Store(c->Moving, moving);
    StartStep(*c);
}

// "playerdir" and "npcdir": the character turns on the spot.
template <class CharacterTable>
void TurnCharacter(CharacterTable& table, const Fields& f)
{
    const auto index = f.NumOrZero<Long>(1);
    const auto dir = f.NumOrZero<Byte>(2);
    auto* c = index ? table.At(*index) : nullptr;
    if (!c) return;
    Store(c->Dir, dir);
    StandStill(*c);
}

// "attack" and "npcattack": the character shows its attack frame from now on.
template <class CharacterTable>
void ShowAttack(CharacterTable& table, const Fields& f)
{
    const auto index = f.Num<Long>(1);
    if (auto* c = index ? table.At(*index) : nullptr) {
        c->Attacking = 1;
        c->AttackTimer = GetTickCount();
    }
}

}  // namespace

void HandlePlayerInv(const Fields& f)
{
    if (PlayerRec* me = session.Local()) {
        for (int slot = 1; slot <= MaxInv; ++slot) {
            InvSlotRec& inv = me->Inv[slot];
            const std::size_t k = 1 + 3 * static_cast<std::size_t>(slot - 1);
            Store(inv.Num, f.Num<Byte>(k));
            Store(inv.Value, f.Num<Long>(k + 1));
            Store(inv.Dur, f.Num<Integer>(k + 2));
        }
    }
    views::Game().InventoryChanged();
}

void HandlePlayerInvUpdate(const Fields& f)
{
    PlayerRec* me = session.Local();
    const auto slot = f.Num<Long>(1);
    if (InvSlotRec* inv = me && slot ? me->Inv.At(*slot) : nullptr) {
        Store(inv->Num, f.Num<Byte>(2));
        Store(inv->Value, f.Num<Long>(3));
        Store(inv->Dur, f.Num<Integer>(4));
    }
    views::Game().InventoryChanged();
}

void HandlePlayerWornEq(const Fields& f)
{
    if (PlayerRec* me = session.Local()) {
        Store(me->ArmorSlot, f.Num<Byte>(1));
        Store(me->WeaponSlot, f.Num<Byte>(2));
        Store(me->HelmetSlot, f.Num<Byte>(3));
        Store(me->ShieldSlot, f.Num<Byte>(4));
    }
    views::Game().InventoryChanged();
}

void HandlePlayerHp(const Fields& f) { ApplyVital(f, &PlayerRec::MaxHP, &PlayerRec::HP, SetPlayerHP, Vital::HP); }
void HandlePlayerMp(const Fields& f) { ApplyVital(f, &PlayerRec::MaxMP, &PlayerRec::MP, SetPlayerMP, Vital::MP); }
void HandlePlayerSp(const Fields& f) { ApplyVital(f, &PlayerRec::MaxSP, &PlayerRec::SP, SetPlayerSP, Vital::SP); }

void HandlePlayerStats(const Fields& f)
{
    PlayerRec* me = session.Local();
    if (!me) return;
    Store(me->STR, f.Num<Byte>(1));
    Store(me->DEF, f.Num<Byte>(2));
    Store(me->SPEED, f.Num<Byte>(3));
    Store(me->MAGI, f.Num<Byte>(4));
}

void HandlePlayerData(const Fields& f)
{
    const auto index = f.Num<Long>(1);
    PlayerRec* p = index ? session.Players.At(*index) : nullptr;
    if (!p) return;
    ReadFields<PlayerDataLayout>(f, 2, *p);
    StandStill(*p);
    // A held arrow must not carry the player on from the position the server just gave.
    if (*index == session.LocalIndex)
        input.UpPressed = input.DownPressed = input.LeftPressed = input.RightPressed = false;
}

// The step messages read every field first; a missing one counts as 0.
void HandlePlayerMove(const Fields& f) { MoveCharacter(session.Players, f); }
void HandleNpcMove(const Fields& f) { MoveCharacter(scene.MapNpcs, f); }
void HandlePlayerDir(const Fields& f) { TurnCharacter(session.Players, f); }
void HandleNpcDir(const Fields& f) { TurnCharacter(scene.MapNpcs, f); }

void HandlePlayerXY(const Fields& f)
{
    const auto x = f.NumOrZero<Byte>(1), y = f.NumOrZero<Byte>(2);
    PlayerRec* me = session.Local();
    if (!me) return;
    Store(me->X, x);
    Store(me->Y, y);
    StandStill(*me);
}

void HandleAttack(const Fields& f) { ShowAttack(session.Players, f); }
void HandleNpcAttack(const Fields& f) { ShowAttack(scene.MapNpcs, f); }

void HandleSpawnItem(const Fields& f)
{
    const auto slot = f.Num<Long>(1);
    MapItemRec* item = slot ? scene.MapItems.At(*slot) : nullptr;
    if (!item) return;
    ReadFields<MapItemLayout>(f, 2, *item);
}

void HandleSpawnNpc(const Fields& f)
{
    const auto slot = f.Num<Long>(1);
    MapNpcRec* n = slot ? scene.MapNpcs.At(*slot) : nullptr;
    if (!n) return;
    ReadFields<MapNpcLayout>(f, 2, *n);
    // The attack frame carries on: Attacking and AttackTimer are left alone.
    StandStill(*n);
}

void HandleNpcDead(const Fields& f)
{
    const auto slot = f.Num<Long>(1);
    MapNpcRec* n = slot ? scene.MapNpcs.At(*slot) : nullptr;
    if (!n) return;
    n->Num = 0;
    n->X = 0;
    n->Y = 0;
    n->Dir = 0;
    StandStill(*n);
}

void HandleWeather(const Fields& f) { Store(session.GameWeather, f.Num<Long>(1)); }
void HandleTime(const Fields& f) { Store(session.GameTime, f.Num<Long>(1)); }

}  // namespace orv
