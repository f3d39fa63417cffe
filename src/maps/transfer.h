// The map transfer: announcement, staging, cache and switch to the new map.
#pragma once

#include "protocol/fields.h"

namespace orv {

void HandleCheckForMap(const Fields&);
void HandleMapData(const Fields&);
void HandleMapItemData(const Fields&);
void HandleMapNpcData(const Fields&);
void HandleMapDone(const Fields&);

}  // namespace orv
