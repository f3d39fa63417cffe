// Pictures of the game window's side column and its six picture buttons.
#pragma once

#include <QImage>

namespace orv::art {

// The side column's background, 128 x 384, Format_RGB32. It leaves room for the title label
// at (0, 8), carries the words HP, MP and SP in x 0..23 beside the vitals labels at
// (24, 120), (24, 144) and (24, 168), which sit on light slots so red, blue and magenta
// text reads on them, and has recessed sockets for the six 42 x 42 buttons at (16, 200),
// (72, 200), (16, 256), (72, 256), (16, 312) and (72, 312).
QImage SideColumn();

// The vitals rows and button sockets of the side column, for the windows that lay them out.
constexpr int VitalsTop[3] = {120, 144, 168};
constexpr int SocketLeft[2] = {16, 72};
constexpr int SocketTop[3] = {200, 256, 312};

enum class IconKind { Inventory, Spells, Stats, Train, Trade, Quit };
// A 40 x 40 button picture (Format_RGB32): a bag, a crystal orb, a scroll, sword and
// shield, scales, and a door.
QImage Icon(IconKind kind);

}  // namespace orv::art
