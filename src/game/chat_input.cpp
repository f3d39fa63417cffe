// The chat line: collecting typed characters and carrying out the line on Enter.
#include "game/chat_input.h"

#include "core/state.h"
#include "core/views.h"
#include "game/chat_commands.h"

namespace orv {
namespace {

constexpr int KeyEnter = 13;
constexpr int KeyBackspace = 8;

int LocalAccess()
{
    const PlayerRec* local = session.Local();
    return local ? local->Access : 0;
}

void CarryOut(const ChatOutcome& outcome)
{
    SendChatRequest(outcome);
    for (const ChatLine& line : outcome.lines) views::Game().AddText(line.text, line.colour);
    switch (outcome.panel) {
    case ChatPanel::None: break;
    case ChatPanel::Inventory: views::Game().ShowInventory(); break;
    case ChatPanel::Training: views::Game().OpenTraining(); break;
    }
}

}  // namespace

void HandleChatKey(int code)
{
    if (code == KeyEnter) {
        const ChatOutcome outcome = InterpretChatLine(input.ChatInput, LocalAccess(), loop.GameFps);
        // Emptied before carrying out: "/train" waits in a modal dialog, and events handled
        // meanwhile must not see the old line.
        if (!outcome.keepLine) input.ChatInput.clear();
        CarryOut(outcome);
    } else if (code == KeyBackspace) {
        if (!input.ChatInput.empty()) input.ChatInput.pop_back();
    } else if (code >= 32 && code <= 126) {
        input.ChatInput += static_cast<char>(code);
    }
}

}  // namespace orv
