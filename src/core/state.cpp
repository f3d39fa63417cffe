// The single instances of the client's state groups.
#include "core/state.h"

#include "core/players.h"

namespace orv {

World world;
Flags flags;
InputState input;
LoopState loop;

void ResetAllState()
{
    world = World{};
    flags = Flags{};
    input = InputState{};
    loop = LoopState{};
    for (int i = 1; i <= MaxPlayers; ++i) ClearPlayer(i);
    ClearTempTile();
}

}  // namespace orv
