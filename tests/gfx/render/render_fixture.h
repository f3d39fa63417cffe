// Tiny hand-made picture sheets and helpers to find what a frame drew where.
#pragma once

#include <QImage>
#include <QRect>

#include "core/state.h"
#include "gfx/picture_sheets.h"

namespace orv::test {

// Tiles (7 x 2): every tile n's coloured part is TileColour(n), the rest is black (the key).
//   0, 1, 6..13 solid; 2 the left half; 3 the top half; 4 the top-left quarter; 5 all black.
// Sprites (2 rows of 12 frames): frame (s, d, f) is SpriteColour(s, d, f) but for a black
//   2 x 2 corner at its top left.
// Items (3 rows): item k is ItemColour(k) in its lower half, black above.
QRgb TileColour(int n);
QRgb SpriteColour(int sprite, int dir, int frame);
QRgb ItemColour(int k);
Sheets TinySheets();

// The smallest rectangle holding every pixel of that colour (empty when there is none).
QRect Find(const QImage& image, QRgb colour);
inline QRgb At(const QImage& image, int x, int y) { return image.pixel(x, y) & 0xffffffu; }

// Resets the state, puts the local player (slot 1, "Me") on map 1, and leaves the map empty.
class RenderState {
public:
    RenderState();
    ~RenderState();
};

// Composes a frame over a magenta canvas (so a pixel left undrawn shows).
QImage Compose(const Sheets& sheets, std::int32_t now = 100000);

}  // namespace orv::test
