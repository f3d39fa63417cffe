// Every handler of a received message, from the modules that own them.
#pragma once

#include "editors/messages.h"
#include "game/chat_messages.h"
#include "game/panel_messages.h"
#include "game/world_messages.h"
#include "maps/transfer.h"
#include "net/menu_replies.h"
#include "protocol/fields.h"

namespace orv {

using Handler = void (*)(const Fields&);

}  // namespace orv
