// Operations on the player slots 1..70. An index outside the table, or a value that
// does not fit its field, changes nothing (getters then answer 0 or an empty text).
#pragma once

#include <string>
#include <string_view>

#include "protocol/records.h"

namespace orv {

std::string GetPlayerName(long long index);
void SetPlayerName(long long index, std::string_view name);
long long GetPlayerSprite(long long index);
void SetPlayerSprite(long long index, long long value);
long long GetPlayerAccess(long long index);
void SetPlayerAccess(long long index, long long value);
long long GetPlayerPK(long long index);
void SetPlayerPK(long long index, long long value);

// The vital setters store the value, then clamp it down to the maximum (never up).
long long GetPlayerHP(long long index);
void SetPlayerHP(long long index, long long value);
long long GetPlayerMP(long long index);
void SetPlayerMP(long long index, long long value);
long long GetPlayerSP(long long index);
void SetPlayerSP(long long index, long long value);
long long GetPlayerMaxHP(long long index);
long long GetPlayerMaxMP(long long index);
long long GetPlayerMaxSP(long long index);

void SetPlayerSTR(long long index, long long value);
void SetPlayerDEF(long long index, long long value);
void SetPlayerSPEED(long long index, long long value);
void SetPlayerMAGI(long long index, long long value);

long long GetPlayerMap(long long index);
void SetPlayerMap(long long index, long long value);
long long GetPlayerX(long long index);
void SetPlayerX(long long index, long long value);
long long GetPlayerY(long long index);
void SetPlayerY(long long index, long long value);
long long GetPlayerDir(long long index);
void SetPlayerDir(long long index, long long value);

long long GetPlayerInvItemNum(long long index, long long slot);
void SetPlayerInvItemNum(long long index, long long slot, long long value);
long long GetPlayerInvItemValue(long long index, long long slot);
void SetPlayerInvItemValue(long long index, long long slot, long long value);
void SetPlayerInvItemDur(long long index, long long slot, long long value);

long long GetPlayerArmorSlot(long long index);
void SetPlayerArmorSlot(long long index, long long value);
long long GetPlayerWeaponSlot(long long index);
void SetPlayerWeaponSlot(long long index, long long value);
long long GetPlayerHelmetSlot(long long index);
void SetPlayerHelmetSlot(long long index, long long value);
long long GetPlayerShieldSlot(long long index);
void SetPlayerShieldSlot(long long index, long long value);

// Empties the slot: blank name, every number 0.
void ClearPlayer(long long index);
// True when the slot's trimmed name is not empty.
bool IsPlaying(long long index);

// Closes every door of the current map.
void ClearTempTile();

}  // namespace orv
