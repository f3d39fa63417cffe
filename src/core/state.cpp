// The single instances of the client's state groups.
#include "core/state.h"

#include "core/players.h"

namespace orv {

// The definitions behind the extern declarations in state.h.
ProgramFlags program;
Session session;
Scene scene;
Transfer transfer;
EditorState editor;
InputState input;
LoopState loop;

void ResetPlayState()
{
    // ResetAllState replaces ProgramFlags, so the echo is saved first and restored; InGame and
    // GameEntered do return to false.
    const bool debugEcho = program.DebugEcho;
    ResetAllState();
    program.DebugEcho = debugEcho;
}

void ResetAllState()
{
    program = ProgramFlags{};
    session = Session{};
    scene = Scene{};
    transfer = Transfer{};
    editor = EditorState{};
    input = InputState{};
    loop = LoopState{};
    // Each player slot 1..MaxPlayers goes through ClearPlayer.
    for (int i = 1; i <= MaxPlayers; ++i) ClearPlayer(i);
    ClearTempTile();
}

}  // namespace orv
