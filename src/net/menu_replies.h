// The server's replies during login and character selection, and the entry into the game.
#pragma once

#include "protocol/fields.h"

namespace orv {

void HandleAlertMsg(const Fields&);
void HandleAllChars(const Fields&);
void HandleLoginOk(const Fields&);
void HandleNewCharClasses(const Fields&);
void HandleClassesData(const Fields&);
void HandleInGame(const Fields&);

}  // namespace orv
