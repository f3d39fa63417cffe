// The messages that update the mirrored world: the local player, other players, NPCs, items.
#pragma once

#include "protocol/fields.h"

namespace orv {

void HandlePlayerInv(const Fields&);
void HandlePlayerInvUpdate(const Fields&);
void HandlePlayerWornEq(const Fields&);
void HandlePlayerHp(const Fields&);
void HandlePlayerMp(const Fields&);
void HandlePlayerSp(const Fields&);
void HandlePlayerStats(const Fields&);
void HandlePlayerData(const Fields&);
void HandlePlayerMove(const Fields&);
void HandleNpcMove(const Fields&);
void HandlePlayerDir(const Fields&);
void HandleNpcDir(const Fields&);
void HandlePlayerXY(const Fields&);
void HandleAttack(const Fields&);
void HandleNpcAttack(const Fields&);
void HandleSpawnItem(const Fields&);
void HandleSpawnNpc(const Fields&);
void HandleNpcDead(const Fields&);
void HandleWeather(const Fields&);
void HandleTime(const Fields&);

}  // namespace orv
