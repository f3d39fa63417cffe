// Ground tiles: meadows, earth, the dirt path block, paving and floors.
#include "art/catalogue.h"
#include "art/colour_ramps.h"
#include "art/tile_art.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace orv::art {

namespace {
using namespace pal;

// The meadow texture: soft patches of three greens, then small tufts of blades.
const std::array<QRgb, 1024>& GrassField()
{
    // The lambda runs once, on the first call; later calls return the same static array, so
    // GrassAt and every grass-based tile read identical pixels.
    static const std::array<QRgb, 1024> field = [] {
        std::array<QRgb, 1024> f{};
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) {
                // A coarse noise layer weighted 0.75 plus a finer one weighted 0.25. The
                // thresholds 0.40 and 0.66 split the result into three shades: a darker mix, plain
                // GrassC[2], and a lighter mix.
                const double v = SmoothNoise(x / 8.0, y / 8.0, 4, 11) * 0.75 +
                                 SmoothNoise(x / 4.0, y / 4.0, 8, 12) * 0.25;
                QRgb c = v < 0.40 ? Mix(GrassC[1], GrassC[2], 0.55)
                                  : (v < 0.66 ? GrassC[2] : Mix(GrassC[2], GrassC[3], 0.45));
                f[y * 32 + x] = c;
            }
        }
        // Tufts: a dark blade pair with a lit tip, placed on a jittered grid so they
        // spread evenly instead of clumping.
        for (int gy = 0; gy < 4; ++gy) {
            for (int gx = 0; gx < 4; ++gx) {
                // Each tuft sits in its own 8-pixel cell, at offset 1..6 in x and 2..7 in y. For
                // example, gx = 3 gives x from 25 to 30, so x - 1 and x + 1 stay within 0..31. y
                // reaches at most 31, and y + 1 can then be 32.
                const int x = gx * 8 + int(Hash(gx, gy, 21) % 6) + 1;
                const int y = gy * 8 + int(Hash(gx, gy, 22) % 6) + 2;
                // Both coordinates go through Wrap before indexing, because the blade offsets,
                // such as y + 1 = 32 on the bottom row of cells, can step outside 0..31.
                auto set = [&](int px, int py, QRgb c) { f[Wrap(py) * 32 + Wrap(px)] = c; };
                set(x, y, GrassC[1]);
                set(x - 1, y - 1, GrassC[1]);
                set(x + 1, y - 1, GrassC[1]);
                set(x + 1, y - 2, GrassC[3]);
                set(x - 1, y - 2, GrassC[3]);
                set(x, y + 1, Mix(GrassC[1], GrassC[2], 0.5));
            }
        }
        return f;
    }();
    return field;
}

const std::array<QRgb, 1024>& DirtField()
{
    static const std::array<QRgb, 1024> field = [] {
        std::array<QRgb, 1024> f{};
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) {
                // The fine layer weighs only 0.3 here, against 0.7 for the coarse one, so dirt has
                // broader patches than grass. The 0.3 shift in x offsets the fine layer's sampling
                // grid.
                const double v = SmoothNoise(x / 6.0 + 0.3, y / 6.0, 32, 31) * 0.3 +
                                  SmoothNoise(x / 8.0, y / 8.0, 4, 32) * 0.7;
                QRgb c = v < 0.38 ? Mix(DirtC[2], DirtC[1], 0.45)
                                  : (v < 0.68 ? DirtC[2] : Mix(DirtC[2], DirtC[3], 0.5));
                f[y * 32 + x] = c;
            }
        }
        // Small stones with a lit top and a shadow below.
        for (int i = 0; i < 9; ++i) {
            // Stones land anywhere in 0..31, so their x + 1 and y + 1 pixels can reach 32; the
            // setter below wraps them.
            const int x = int(Hash(i, 1, 33) % 32), y = int(Hash(i, 2, 33) % 32);
            auto set = [&](int px, int py, QRgb c) { f[Wrap(py) * 32 + Wrap(px)] = c; };
            set(x, y, DirtC[4]);
            set(x + 1, y, DirtC[3]);
            set(x, y + 1, DirtC[1]);
            set(x + 1, y + 1, DirtC[1]);
        }
        return f;
    }();
    return field;
}

void FillGrass(Canvas& t)
{
    // The tile is filled from the cached field through GrassAt, so every tile built on FillGrass
    // starts from the same base.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) t.Set(x, y, GrassAt(x, y));
}

void Meadow(Canvas& t)
{
    // Tile 0: the grass colours without tufts, quiet enough to fill a whole empty map.
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            // This is the same noise call as the dominant term of GrassField, used alone with one
            // threshold, which gives two shades and no tufts.
            const double v = SmoothNoise(x / 8.0, y / 8.0, 4, 11);
            t.Set(x, y, v < 0.42 ? Mix(GrassC[1], GrassC[2], 0.6) : GrassC[2]);
        }
    }
    for (int i = 0; i < 6; ++i) {
        // Taking % 31 caps x at 30, so the x + 1 highlight still lands on the tile.
        const int x = int(Hash(i, 0, 5) % 31), y = int(Hash(i, 1, 5) % 31);
        t.Set(x, y, Mix(GrassC[1], GrassC[2], 0.3));
        t.Set(x + 1, y, GrassC[3]);
    }
}

void Tufts(Canvas& t, int seed, int count, QRgb dark, QRgb light)
{
    for (int i = 0; i < count; ++i) {
        // x runs over 1..30, so x - 1 stays on the tile. y runs over 4..29, so the highest blade
        // tip, at y - 3, is row 1 or lower.
        const int x = int(Hash(i, 0, seed) % 30) + 1, y = int(Hash(i, 1, seed) % 26) + 4;
        // A taller clump of three blades.
        t.Set(x, y, dark);
        t.Set(x, y - 1, dark);
        t.Set(x, y - 2, light);
        t.Set(x - 1, y, dark);
        t.Set(x - 1, y - 1, light);
        t.Set(x + 1, y, dark);
        t.Set(x + 1, y - 1, dark);
        t.Set(x + 1, y - 2, light);
        t.Set(x + 2, y - 3, light);
    }
}

void Flowers(Canvas& t, int seed, int count)
{
    static const QRgb petals[] = {qRgb(250, 246, 236), qRgb(255, 220, 90), qRgb(236, 132, 170),
                                  qRgb(170, 190, 255)};
    for (int i = 0; i < count; ++i) {
        // Both coordinates fall in 2..29, which leaves room for the petal cross and the shade
        // pixel at x + 1, y + 1.
        const int x = int(Hash(i, 0, seed) % 28) + 2, y = int(Hash(i, 1, seed) % 28) + 2;
        const QRgb p = petals[Hash(i, 2, seed) % 4];
        t.Set(x, y + 1, GrassC[1]);
        t.Set(x - 1, y, p);
        t.Set(x + 1, y, p);
        t.Set(x, y - 1, p);
        // The yellow centre is set after the petals, so it overwrites the centre pixel.
        t.Set(x, y, qRgb(250, 200, 60));
        t.Set(x + 1, y + 1, Shade(p, 0.3));
    }
}

void DarkGrass(Canvas& t)
{
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            // Seed 41 gives patch shapes independent of the meadow's, and the colours come from
            // the two darkest grass entries.
            const double v = SmoothNoise(x / 8.0, y / 8.0, 4, 41);
            t.Set(x, y, v < 0.45 ? Mix(GrassC[0], GrassC[1], 0.6) : GrassC[1]);
        }
    }
    // Tufts reuses the tuft drawer with seed 42 and seven clumps, using the darkest green for the
    // blades.
    Tufts(t, 42, 7, GrassC[0], Mix(GrassC[1], GrassC[2], 0.6));
    // Fallen leaves on the forest floor.
    for (int i = 0; i < 4; ++i) {
        const int x = int(Hash(i, 0, 43) % 30), y = int(Hash(i, 1, 43) % 30);
        t.Set(x, y, DirtC[2]);
        t.Set(x + 1, y, DirtC[1]);
    }
}

void Earth(Canvas& t)
{
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) t.Set(x, y, DirtAt(x, y));
    // Cracks of dried soil.
    t.Line(4, 9, 9, 11, DirtC[1]);
    t.Line(9, 11, 11, 15, DirtC[1]);
    t.Line(20, 22, 26, 24, DirtC[1]);
    t.Line(26, 24, 27, 28, DirtC[1]);
}

void Pebbles(Canvas& t)
{
    // Earth is drawn first, so its cracks stay visible between the pebbles.
    Earth(t);
    for (int i = 0; i < 8; ++i) {
        const int x = int(Hash(i, 0, 51) % 28) + 1, y = int(Hash(i, 1, 51) % 28) + 1;
        // Pebbles are 2 or 3 pixels wide and always 2 rows tall, with a one-row dirt shadow at y +
        // 2.
        const int w = 2 + int(Hash(i, 2, 51) % 2);
        // Odd-numbered pebbles use the cool stone colour and even-numbered ones the warm one.
        const QRgb s = i % 2 ? StoneC[3] : WarmStoneC[3];
        t.Fill(x, y, w, 2, s);
        t.Set(x, y, StoneC[4]);
        t.Fill(x, y + 2, w, 1, DirtC[0]);
        t.Set(x + w - 1, y + 1, StoneC[2]);
    }
}

void Sand(Canvas& t)
{
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            // Wind ripples: bands that bend with the noise.
            const double w = std::sin((y + SmoothNoise(x / 8.0, y / 8.0, 4, 61) * 6) * 0.8);
            QRgb c = w > 0.75 ? SandC[3] : (w < -0.8 ? Mix(SandC[2], SandC[1], 0.5) : SandC[2]);
            if (Noise(x, y, 62) < 0.05) c = SandC[1];
            // This check runs after the one above, so where both noise tests pass, the light grain
            // wins over the dark one.
            if (Noise(x, y, 63) < 0.03) c = SandC[4];
            t.Set(x, y, c);
        }
    }
}

// The path block: dirt inside a rounded rectangle, grass outside, with a dark rim under
// the grass's edge so the path looks sunk into the meadow.
void PathBlock(Canvas& t, int col, int row)
{
    auto inside = [&](int x, int y) {
        // The shape test uses block-wide coordinates (col·32 + x, row·32 + y), so one shape spans
        // a 96-pixel square. Neighbour tests at x - 1 or y - 2 just outside this tile sample the
        // adjacent tile's part, which makes the edges meet.
        return BlockShape(col * 32 + x, row * 32 + y, 7, 71, 3.0) > 0;
    };
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            if (!inside(x, y)) {
                QRgb g = GrassAt(x, y);
                if (inside(x, y + 1) || inside(x + 1, y) || inside(x - 1, y))
                    g = GrassC[3];  // the sunlit lip of the turf
                t.Set(x, y, g);
                continue;
            }
            QRgb c = DirtAt(x, y);
            // The two dirt rows directly under turf get the darkest dirt. Dirt bordering turf on
            // the left, right or below gets a half shade instead.
            if (!inside(x, y - 1) || !inside(x, y - 2))
                c = DirtC[1];  // the turf's shadow falls on the path below it
            else if (!inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y + 1))
                c = Mix(DirtC[1], DirtC[2], 0.5);
            t.Set(x, y, c);
        }
    }
}

// Rounded cobbles: a repeating jittered grid of stones, each nearest-centre region a stone.
void Cobbles(Canvas& t)
{
    struct Site { double x, y; QRgb c; };
    std::array<Site, 16> sites{};
    for (int j = 0; j < 4; ++j) {
        for (int i = 0; i < 4; ++i) {
            const int k = j * 4 + i;
            const double ox = (j % 2) * 4.0;
            // A 4 × 4 grid of 8-pixel cells, with odd rows shifted 4 pixels like brickwork. Each
            // site is jittered by up to 5 pixels and tinted between warm and cool stone.
            sites[k] = {i * 8 + ox + 1 + Noise(i, j, 81) * 5, j * 8 + 1 + Noise(i, j, 82) * 5,
                        Mix(WarmStoneC[2], StoneC[2], Noise(i, j, 83))};
        }
    }
    auto nearest = [&](int x, int y, double* gap) {
        double best = 1e9, second = 1e9;
        int id = 0;
        for (int k = 0; k < 16; ++k) {
            // Each site is also tested at offsets of -32, 0 and +32 in both axes, which is 144
            // distances per call. A pixel near an edge can therefore belong to a stone centred
            // across the border, so the tile repeats seamlessly.
            for (int oy = -32; oy <= 32; oy += 32) {
                for (int ox = -32; ox <= 32; ox += 32) {
                    // Scaling dy by 1.15 makes vertical distance count more, so the stone regions
                    // come out wider than tall.
                    const double dx = x + 0.5 - sites[k].x - ox, dy = (y + 0.5 - sites[k].y - oy) * 1.15;
                    const double d = std::sqrt(dx * dx + dy * dy);
                    if (d < best) { second = best; best = d; id = k; }
                    else if (d < second) second = d;
                }
            }
        }
        if (gap) *gap = second - best;
        return id;
    };
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            double gap = 0;
            const int id = nearest(x, y, &gap);
            QRgb c = sites[id].c;
            // A gap under 1.3 means the pixel is almost equally close to two sites, so it lies on
            // the mortar between stones. The gap can only be zero or more, since second is never
            // below best.
            if (gap < 1.3) c = Mix(WarmStoneC[0], DirtC[0], 0.4);
            else if (nearest(Wrap(x), Wrap(y - 1), nullptr) != id || nearest(Wrap(x - 1), Wrap(y), nullptr) != id)
                c = Light(c, 0.35);
            else if (nearest(Wrap(x), Wrap(y + 2), nullptr) != id)
                c = Shade(c, 0.25);
            t.Set(x, y, c);
        }
    }
}

void StoneFloor(Canvas& t)
{
    // Square flagstones, 16 pixels, with a bevel and a few cracks.
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            // The lower 16 rows are shifted 8 pixels. For example, x = 10, y = 20 gives x + 8 =
            // 18, so sx = 2 and sy = 4.
            const int sx = (x + (y / 16) * 8) % 16, sy = y % 16;
            // For the same pixel, slab = 18 / 16 + 2 = 3, so slab % 3 = 0 and the tint factor is
            // 0.3; slabs 1 and 2 get 0.45 and 0.6.
            const int slab = ((x + (y / 16) * 8) % 32) / 16 + (y / 16) * 2;
            QRgb c = Mix(StoneC[2], WarmStoneC[2], 0.3 + 0.15 * (slab % 3));
            if (Noise(x, y, 91) < 0.12) c = Mix(c, StoneC[1], 0.4);
            // The dark joint is tested first, so a pixel at sx = 15 and sy = 0 stays a joint
            // rather than a lit edge.
            if (sx == 15 || sy == 15) c = StoneC[0];
            else if (sx == 0 || sy == 0) c = Light(c, 0.3);
            else if (sx == 14 || sy == 14) c = Shade(c, 0.25);
            t.Set(x, y, c);
        }
    }
    t.Line(5, 4, 8, 7, StoneC[1]);
    t.Line(8, 7, 8, 10, StoneC[1]);
    t.Line(22, 21, 26, 24, StoneC[1]);
}

void WoodFloor(Canvas& t)
{
    for (int y = 0; y < 32; ++y) {
        const int plank = y / 8;
        // The four planks get end joints at columns 5, 18, 31 and 12. For plank 2, joint + 1 is
        // 32, which no x matches, so that joint has no lit edge beside it.
        const int joint = (plank * 13 + 5) % 32;
        for (int x = 0; x < 32; ++x) {
            const double grain = std::sin(x * 0.35 + plank * 2.1 + SmoothNoise(x / 4.0, y, 8, 101) * 3);
            QRgb c = Mix(WoodC[2], WoodC[3], 0.25 + 0.2 * (plank % 2));
            if (grain > 0.8) c = Mix(c, WoodC[1], 0.5);
            if (y % 8 == 7) c = WoodC[0];
            else if (y % 8 == 0) c = Light(c, 0.2);
            if (x == joint && y % 8 != 7) c = WoodC[1];
            if (x == joint + 1 && y % 8 != 7) c = Light(c, 0.15);
            t.Set(x, y, c);
        }
    }
    // Nail heads at the plank ends.
    for (int p = 0; p < 4; ++p) {
        const int joint = (p * 13 + 5) % 32;
        t.Set(Wrap(joint - 2), p * 8 + 3, WoodC[0]);
        // For plank 2, joint + 3 is 34, and Wrap folds it back onto the tile.
        t.Set(Wrap(joint + 3), p * 8 + 3, WoodC[0]);
    }
}

void Carpet(Canvas& t)
{
    // A woven pattern that repeats every tile: diamonds in gold on deep red.
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            // The Manhattan distance d from the centre (8, 8) of each 16-pixel cell draws four
            // diamonds per tile: a gold ring at 6, a red outline at 5, and a gold core at 2 or
            // less, brightest at 0.
            const int dx = std::abs((x % 16) - 8), dy = std::abs((y % 16) - 8);
            // Adjacent pixels alternate between two reds, which gives the woven texture.
            QRgb c = (x + y) % 2 ? RedC[1] : Mix(RedC[1], RedC[2], 0.35);
            const int d = dx + dy;
            if (d == 6) c = GoldC[2];
            else if (d == 5) c = RedC[0];
            else if (d <= 2) c = d == 0 ? GoldC[3] : GoldC[1];
            if ((x % 16 == 0 || y % 16 == 0) && d > 7) c = Mix(RedC[0], RedC[1], 0.5);
            t.Set(x, y, c);
        }
    }
}

void Bridge(Canvas& t)
{
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            QRgb c;
            // Columns 0..3 and 28..31 form the beams. Their outermost and innermost columns are
            // darkest, and columns 1 and 30 are lit.
            if (x < 4 || x > 27) {
                // The side beams, lit on their outer face.
                c = (x == 0 || x == 31) ? WoodC[0] : (x == 1 || x == 30 ? WoodC[3] : WoodC[2]);
                if (x == 3 || x == 28) c = WoodC[0];
            } else {
                // The planks are 6 rows tall, so rows 30 and 31 form a partial sixth plank. Each
                // plank's tint comes from one noise value, so a plank is uniform apart from its
                // grain.
                const int plank = y / 6;
                c = Mix(WoodC[2], WoodC[3], Noise(plank, 0, 111) * 0.6);
                if (Noise(x / 3, y, 112) < 0.2) c = Mix(c, WoodC[1], 0.5);
                if (y % 6 == 5) c = Mix(WaterC[0], WoodC[0], 0.5);  // gap between planks
                else if (y % 6 == 0) c = Light(c, 0.2);
            }
            t.Set(x, y, c);
        }
    }
    // Nails sit on rows 2, 8, 14, 20 and 26, which is the third row of each plank, in columns 5
    // and 26.
    for (int y = 2; y < 32; y += 6) {
        t.Set(5, y, WoodC[0]);
        t.Set(26, y, WoodC[0]);
    }
}

void CaveFloor(Canvas& t)
{
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const double v = SmoothNoise(x / 6.0, y / 6.0, 32, 121) * 0.5 +
                             SmoothNoise(x / 8.0, y / 8.0, 4, 122) * 0.5;
            QRgb c = v < 0.4 ? WarmStoneC[0] : (v < 0.62 ? Mix(WarmStoneC[0], WarmStoneC[1], 0.6)
                                                         : WarmStoneC[1]);
            t.Set(x, y, c);
        }
    }
    for (int i = 0; i < 6; ++i) {
        // Coordinates fall in 1..29, so the shadow pixels at x + 1 and y + 1 stay on the tile.
        const int x = int(Hash(i, 0, 123) % 29) + 1, y = int(Hash(i, 1, 123) % 29) + 1;
        t.Set(x, y, WarmStoneC[2]);
        t.Set(x + 1, y, WarmStoneC[1]);
        t.Set(x, y + 1, qRgb(30, 24, 28));
        t.Set(x + 1, y + 1, qRgb(30, 24, 28));
    }
}

void Stairs(Canvas& t)
{
    // Steps going down to the south, each darker, between two side walls.
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            // Steps are 6 rows each, numbered 0 to 5. Dividing by 5.5 gives a mix factor of at
            // most 0.91, so the lowest step stays slightly lighter than StoneC[0].
            const int step = y / 6;
            QRgb c = Mix(StoneC[3], StoneC[0], step / 5.5);
            if (y % 6 == 0) c = Light(c, 0.25);
            if (y % 6 == 5) c = Mix(c, qRgb(10, 8, 16), 0.5);
            // The wall test runs last, so the walls at x < 3 and x > 28 cover every step row.
            // Their inner columns, 2 and 29, are darkest.
            if (x < 3 || x > 28) c = (x == 2 || x == 29) ? StoneC[0] : StoneC[2];
            t.Set(x, y, c);
        }
    }
}

}  // namespace

QRgb GrassAt(int x, int y) { return GrassField()[Wrap(y) * 32 + Wrap(x)]; }
QRgb DirtAt(int x, int y) { return DirtField()[Wrap(y) * 32 + Wrap(x)]; }

double BlockShape(int bx, int by, int inset, int seed, double wobble)
{
    // Distance to an inner rectangle, minus a corner radius: a rounded rectangle whose
    // edge lies `inset` pixels inside the block's border.
    const double radius = 12;
    // With radius 12 on a 96-pixel block, the straight sides lie between lo and hi. For example,
    // inset 7 gives lo = 19 and hi = 65, and with no wobble the edge sits at pixel 7.
    const double lo = inset + radius, hi = 96 - inset - radius;
    const double px = bx + 0.5, py = by + 0.5;
    const double dx = std::max({lo - px, 0.0, px - hi});
    const double dy = std::max({lo - py, 0.0, py - hi});
    const double w = (SmoothNoise(bx / 4.0, by / 4.0, 8, seed) - 0.5) * 2 * wobble;
    // The result is positive inside the shape. At the centre (48, 48), dx = dy = 0, so it returns
    // 12 + w. At the corner (0, 0), dx = dy = 18.5, so the distance is about 26.2 and the result
    // is negative.
    return radius + w - std::sqrt(dx * dx + dy * dy);
}

bool DrawGroundTile(int n, Canvas& t)
{
    namespace T = tile;
    switch (n) {
    case T::Ground: Meadow(t); return true;
    case T::Grass: FillGrass(t); return true;
    case T::GrassTufts:
        FillGrass(t);
        // The tufted grass uses seed 2 and six clumps, with the brightest green at the tips.
        Tufts(t, 2, 6, GrassC[1], GrassC[4]);
        return true;
    case T::GrassFlowers:
        FillGrass(t);
        Flowers(t, 3, 7);
        return true;
    case T::DarkGrass: DarkGrass(t); return true;
    case T::Earth: Earth(t); return true;
    case T::EarthPebbles: Pebbles(t); return true;
    case T::Sand: Sand(t); return true;
    case T::Cobblestone: Cobbles(t); return true;
    case T::StoneFloor: StoneFloor(t); return true;
    case T::WoodFloor: WoodFloor(t); return true;
    case T::Carpet: Carpet(t); return true;
    case T::Bridge: Bridge(t); return true;
    case T::CaveFloor: CaveFloor(t); return true;
    case T::Stairs: Stairs(t); return true;
    default: break;
    }
    // Path ids are laid out in rows of 7, and only columns 0..2 of each row are path pieces. col
    // is n % 7, and row counts rows from PathNorthWest's.
    if (n >= T::PathNorthWest && n <= T::PathSouthEast && n % 7 <= 2) {
        PathBlock(t, n % 7, n / 7 - T::PathNorthWest / 7);
        return true;
    }
    // A false return tells the caller that this function draws nothing for n.
    return false;
}

}  // namespace orv::art
