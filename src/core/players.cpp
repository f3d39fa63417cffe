// Player-slot operations over session.Players.
#include "core/players.h"

#include "core/state.h"
#include "protocol/value.h"

namespace orv {
namespace {

// Reads a field through a member pointer; an index outside the table answers 0.
template <class Field>
long long Get(long long index, Field PlayerRec::*field)
{
    const PlayerRec* p = session.Players.At(index);
    return p ? static_cast<long long>(p->*field) : 0;
}

// An index outside the table leaves everything unchanged; whether the value is written is up to
// Store.
template <class Field>
void Set(long long index, Field PlayerRec::*field, long long value)
{
    if (PlayerRec* p = session.Players.At(index)) Store(p->*field, value);
}

// Clamps only after Store accepts the value. With MaxHP 50, a value of 80 leaves HP at 50, and 30
// stays 30.
void SetVital(long long index, Long PlayerRec::*vital, Long PlayerRec::*maximum, long long value)
{
    PlayerRec* p = session.Players.At(index);
    if (!p || !Store(p->*vital, value)) return;
    if (p->*maximum < p->*vital) p->*vital = p->*maximum;
}

// Null when either the player index or the slot is outside its table, so callers test once.
InvSlotRec* Slot(long long index, long long slot)
{
    PlayerRec* p = session.Players.At(index);
    return p ? p->Inv.At(slot) : nullptr;
}

}  // namespace

std::string GetPlayerName(long long index)
{
    const PlayerRec* p = session.Players.At(index);
    // The trimmed name is what IsPlaying tests.
    return p ? p->Name.Trimmed() : std::string();
}

void SetPlayerName(long long index, std::string_view name)
{
    if (PlayerRec* p = session.Players.At(index)) p->Name = name;
}

void SetPlayerSprite(long long i, long long v) { Set(i, &PlayerRec::Sprite, v); }

long long GetPlayerHP(long long i) { return Get(i, &PlayerRec::HP); }
void SetPlayerHP(long long i, long long v) { SetVital(i, &PlayerRec::HP, &PlayerRec::MaxHP, v); }
long long GetPlayerMP(long long i) { return Get(i, &PlayerRec::MP); }
void SetPlayerMP(long long i, long long v) { SetVital(i, &PlayerRec::MP, &PlayerRec::MaxMP, v); }
long long GetPlayerSP(long long i) { return Get(i, &PlayerRec::SP); }
void SetPlayerSP(long long i, long long v) { SetVital(i, &PlayerRec::SP, &PlayerRec::MaxSP, v); }

void SetPlayerSTR(long long i, long long v) { Set(i, &PlayerRec::STR, v); }

long long GetPlayerMap(long long i) { return Get(i, &PlayerRec::Map); }
void SetPlayerMap(long long i, long long v) { Set(i, &PlayerRec::Map, v); }
long long GetPlayerX(long long i) { return Get(i, &PlayerRec::X); }
void SetPlayerX(long long i, long long v) { Set(i, &PlayerRec::X, v); }
long long GetPlayerY(long long i) { return Get(i, &PlayerRec::Y); }
void SetPlayerY(long long i, long long v) { Set(i, &PlayerRec::Y, v); }
void SetPlayerDir(long long i, long long v) { Set(i, &PlayerRec::Dir, v); }

long long GetPlayerInvItemNum(long long i, long long slot)
{
    const InvSlotRec* s = Slot(i, slot);
    return s ? s->Num : 0;
}
void SetPlayerInvItemNum(long long i, long long slot, long long v)
{
    if (InvSlotRec* s = Slot(i, slot)) Store(s->Num, v);
}
long long GetPlayerInvItemValue(long long i, long long slot)
{
    const InvSlotRec* s = Slot(i, slot);
    return s ? s->Value : 0;
}
void SetPlayerInvItemValue(long long i, long long slot, long long v)
{
    if (InvSlotRec* s = Slot(i, slot)) Store(s->Value, v);
}


void ClearPlayer(long long index)
{
    // Assigns a default-built record, resetting the inventory along with the name and numbers.
    if (PlayerRec* p = session.Players.At(index)) *p = PlayerRec{};
}

// A name of spaces alone counts as not playing.
bool IsPlaying(long long index) { return !GetPlayerName(index).empty(); }

// Refills all MapWidth * MapHeight entries with a default record, whatever the current map holds.
void ClearTempTile() { scene.TempTiles.fill(TempTileRec{}); }

}  // namespace orv
