// The game's desktop icon, drawn from its own sprite sheet.
#pragma once

#include <QImage>

namespace orv::assets {

// A size x size icon (size a multiple of 32, at least 32): the first figure of the sprite
// sheet, its pixels repeated, on the side column's dark panel with a bronze edge.
QImage GameIcon(int size);

}  // namespace orv::assets
