// The game's own music: five short pieces composed in code, written as music1.mid .. music5.mid.
#pragma once

#include "score.h"

#include <vector>

namespace orv::midi {

// Every piece, in file-name order. Throws std::logic_error if a piece's instruments disagree in length
// (a composing mistake, caught by the tests and the build).
std::vector<Piece> ComposeAll();

}  // namespace orv::midi
