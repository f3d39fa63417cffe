// The editors' openers, the definitions of items, NPCs, shops and spells, and the map's doors.
#pragma once

#include "protocol/fields.h"

namespace orv {

void HandleItemEditor(const Fields&);
void HandleUpdateItem(const Fields&);
void HandleEditItem(const Fields&);
void HandleNpcEditor(const Fields&);
void HandleUpdateNpc(const Fields&);
void HandleEditNpc(const Fields&);
void HandleMapKey(const Fields&);
void HandleEditMap(const Fields&);
void HandleShopEditor(const Fields&);
void HandleUpdateShop(const Fields&);
void HandleEditShop(const Fields&);
void HandleSpellEditor(const Fields&);
void HandleUpdateSpell(const Fields&);
void HandleEditSpell(const Fields&);

}  // namespace orv
