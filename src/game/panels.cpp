// The spells list and the shop's offers sent by the server.
#include "net/handlers.h"

namespace orv {

void HandleSpells(const Fields&) {}
void HandleTrade(const Fields&) {}

}  // namespace orv
