// The six chat messages of the server: a text and its palette colour, added to the chat log.
#include "game/chat_messages.h"

#include "core/views.h"

namespace orv {

void HandleChatMessage(const Fields& f)
{
    const auto text = f.Text(1);
    const auto colour = f.Num<std::int16_t>(2);
    if (!text || !colour || *colour < 0 || *colour > 15) return;
    views::Game().AddText(*text, *colour);
}

}  // namespace orv
