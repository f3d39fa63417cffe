// The chat line (stand-in).
#include "game/chat_input.h"

namespace orv {

void HandleChatKey(int) {}

}  // namespace orv
