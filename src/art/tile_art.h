// Internal: the tile painters, one family per file; the tile sheet asks each in turn.
#pragma once

#include "art/pixels.h"

namespace orv::art {

// Each returns false when the tile number is not one of its family. Opaque tiles fill
// every pixel; keyed tiles leave transparent what the layer beneath should show.
bool DrawGroundTile(int number, Canvas& tile);    // meadows, paths, floors
bool DrawWaterTile(int number, Canvas& tile);     // the animated pond block
bool DrawBuildingTile(int number, Canvas& tile);  // walls, roofs, doors, furniture
bool DrawNatureTile(int number, Canvas& tile);    // trees, rocks, bushes, flowers

// A pixel coordinate wrapped onto the 32-pixel tile, for textures that repeat seamlessly.
inline int Wrap(int v) { return ((v % 32) + 32) % 32; }

// Ground textures, repeating every 32 pixels, shared so that blended edge tiles match
// the plain tiles pixel for pixel.
QRgb GrassAt(int x, int y);
QRgb DirtAt(int x, int y);

// Distance-to-rectangle shape of a 3 x 3 block (96 x 96 pixels, block coordinates) whose
// edge wobbles with noise repeating every 32 pixels, so edge tiles join their neighbours.
// Positive inside the shape, negative outside, in pixels.
double BlockShape(int bx, int by, int inset, int seed, double wobble);

}  // namespace orv::art
