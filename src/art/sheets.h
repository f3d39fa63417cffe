// The three picture sheets of the world, drawn by code (numbers in art/catalogue.h).
#pragma once

#include <QImage>

namespace orv::art {

// Every sheet is Format_RGB32 and holds 32 x 32 pictures. Pure black (0, 0, 0) is the
// colour key: it marks what is transparent when a picture is drawn keyed, and no visible
// pixel of a keyed picture is pure black. The same pixels come out on every call.

// 7 tiles per row, tile::Count tiles: 224 x 384.
QImage TileSheet();
// One row per character, 12 frames per row (up, down, left, right x stand, walk,
// attack): 384 x (sprite::Count * 32).
QImage SpriteSheet();
// One item per row: 32 x (item::Count * 32); item 0 is all key colour.
QImage ItemSheet();

}  // namespace orv::art
