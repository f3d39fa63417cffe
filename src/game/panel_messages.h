// The messages that fill the spell list and open the shop.
#pragma once

#include "protocol/fields.h"

namespace orv {

void HandleSpells(const Fields&);
void HandleTrade(const Fields&);

}  // namespace orv
