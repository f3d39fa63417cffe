// The pond block: open water and its banks, each in two frames for the 250 ms animation.
#include "art/catalogue.h"
#include "art/colour_ramps.h"
#include "art/tile_art.h"

#include <cmath>

namespace orv::art {

namespace {
using namespace pal;

constexpr int Inset = 5;
constexpr int Seed = 201;

// Open water at (x, y) of frame 0 or 1: depth bands, then drifting light ripples.
QRgb WaterAt(int x, int y, double depth, int frame)
{
    QRgb c = depth < 2.5 ? WaterC[3] : (depth < 6 ? Mix(WaterC[2], WaterC[3], 0.35) : WaterC[2]);
    if (depth > 10 && SmoothNoise(x / 8.0, y / 8.0, 4, 211) < 0.35) c = Mix(WaterC[1], WaterC[2], 0.7);
    // Ripples: short light dashes on every fourth row, shifted two pixels between the frames.
    const int wx = Wrap(x + frame * 2 + (y / 4 % 2) * 5);
    const int row = Wrap(y);
    if (row % 8 == 3 && Hash(wx / 6, row, 212) % 3 == 0 && wx % 6 < 3) c = WaterC[3];
    if (row % 8 == 7 && Hash(wx / 5, row, 213) % 3 == 0 && wx % 5 < 2) c = Mix(WaterC[2], WaterC[3], 0.6);
    // Sparkles that blink between the frames.
    if (Noise(Wrap(x), row, 214 + frame) < 0.005) c = WaterC[4];
    return c;
}

void PondTile(Canvas& t, int col, int row, int frame)
{
    auto shape = [&](int x, int y) { return BlockShape(col * 32 + x, row * 32 + y, Inset, Seed, 2.5); };
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const double d = shape(x, y);
            if (d > 0) {
                QRgb c = WaterAt(x, y, d, frame);
                // Foam along the shore: it shimmers by trading pixels between the frames.
                if (d < 1.6 && (Hash(Wrap(x), Wrap(y), 221) + frame) % 2 == 0) c = WaterC[4];
                // The bank's shadow on the water beneath a northern shore.
                if (shape(x, y - 2) <= 0 && d >= 1.6) c = Mix(c, WaterC[0], 0.45);
                t.Set(x, y, c);
                continue;
            }
            if (d > -1.5) {
                // The bank: an earth face where water lies below, a muddy lip elsewhere.
                const bool face = shape(x, y + 1) > 0 || shape(x, y + 2) > 0 || shape(x, y + 3) > 0;
                QRgb c = face ? DirtC[2] : Mix(GrassC[1], DirtC[1], 0.5);
                if (face && (shape(x, y + 1) > 0)) c = DirtC[1];
                t.Set(x, y, c);
            } else if (shape(x, y + 1) > -1.5 && shape(x, y + 1) <= 0 && shape(x, y + 2) > 0) {
                t.Set(x, y, DirtC[3]);  // the lit top edge of the earth face
            } else if (shape(x, y + 3) > 0 || shape(x, y + 2) > 0) {
                t.Set(x, y, DirtC[2]);
            }
        }
    }
}
}  // namespace

bool DrawWaterTile(int n, Canvas& t)
{
    if (n < tile::ShoreNorthWest || n > tile::ShoreSouthEast + tile::WaterAnimStep) return false;
    const int col = n % 7;
    if (col > 5) return false;
    const int frame = col / 3;
    PondTile(t, col % 3, n / 7 - tile::ShoreNorthWest / 7, frame);
    return true;
}

}  // namespace orv::art
