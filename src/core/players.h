// Operations on the player slots 1..70. An index outside the table, or a value that
// does not fit its field, changes nothing (getters then answer 0 or an empty text).
#pragma once

#include <string>
#include <string_view>

#include "protocol/records.h"

namespace orv {

std::string GetPlayerName(long long index);
void SetPlayerName(long long index, std::string_view name);
void SetPlayerSprite(long long index, long long value);

// The vital setters store the value, then clamp it down to the maximum (never up).
long long GetPlayerHP(long long index);
void SetPlayerHP(long long index, long long value);
long long GetPlayerMP(long long index);
void SetPlayerMP(long long index, long long value);
long long GetPlayerSP(long long index);
void SetPlayerSP(long long index, long long value);

void SetPlayerSTR(long long index, long long value);

long long GetPlayerMap(long long index);
void SetPlayerMap(long long index, long long value);
long long GetPlayerX(long long index);
void SetPlayerX(long long index, long long value);
long long GetPlayerY(long long index);
void SetPlayerY(long long index, long long value);
void SetPlayerDir(long long index, long long value);

long long GetPlayerInvItemNum(long long index, long long slot);
void SetPlayerInvItemNum(long long index, long long slot, long long value);
long long GetPlayerInvItemValue(long long index, long long slot);
void SetPlayerInvItemValue(long long index, long long slot, long long value);

// Empties the slot: blank name, every number 0.
void ClearPlayer(long long index);
// True when the slot's trimmed name is not empty.
bool IsPlaying(long long index);

// Closes every door of the current map.
void ClearTempTile();

}  // namespace orv
