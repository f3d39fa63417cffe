// The chat messages: the six kinds share one handler, which adds the line to the log.
#pragma once

#include "protocol/fields.h"

namespace orv {

void HandleChatMessage(const Fields&);

}  // namespace orv
