// Trees, rocks, bushes and flowers: keyed tiles for the Mask and Fringe layers.
#include "art/catalogue.h"
#include "art/colour_ramps.h"
#include "art/tile_art.h"

#include <cmath>
#include <vector>

namespace orv::art {

namespace {
using namespace pal;

// A leafy mass made of overlapping balls, shaded as one body lit from the upper left,
// with leaf-sized speckles so it does not look like a smooth sphere.
void Foliage(Canvas& c, const std::vector<QRectF>& balls, const QRgb* ramp, int seed)
{
    Canvas mass(c.Width(), c.Height());
    for (const auto& b : balls) {
        Ball(mass, b.center().x(), b.center().y(), b.width() / 2, b.height() / 2, ramp, false);
    }
    for (int y = 0; y < mass.Height(); ++y) {
        for (int x = 0; x < mass.Width(); ++x) {
            if (!mass.Filled(x, y)) continue;
            QRgb p = mass.At(x, y);
            int level = 0;
            for (int i = 0; i < 5; ++i)
                if (ramp[i] == (p | 0xff000000u) || ramp[i] == p) level = i;
            // Leaf clusters: a lighter pixel with a darker one below-right.
            const std::uint32_t h = Hash(x / 2, y / 2, seed);
            if (h % 5 == 0 && level < 4 && level > 0) p = ramp[level + 1];
            else if (h % 7 == 1 && level > 0) p = ramp[level - 1];
            // Pixels on the lower edge of the mass sit in its own shadow.
            if (!mass.Filled(x, y + 2) && level > 1) p = ramp[1];
            c.Set(x, y, p);
        }
    }
}

// Leafy tree, 32 x 64: the canopy fills the top tile and half the bottom one.
Canvas LeafyTree()
{
    Canvas t(32, 64);
    // Shadow on the ground, then the trunk with its roots.
    t.Ellipse(16, 59, 11, 3.2, Mix(GrassC[0], GrassC[1], 0.4));
    for (int y = 38; y < 60; ++y) {
        const int half = y > 55 ? 4 + (y - 55) / 2 : 3;
        for (int x = 16 - half; x < 16 + half; ++x) {
            QRgb c = x < 14 ? WoodC[3] : (x < 17 ? WoodC[2] : WoodC[1]);
            if ((y * 3 + x) % 7 == 0) c = WoodC[1];
            t.Set(x, y, c);
        }
    }
    t.Set(11, 60, WoodC[1]);
    t.Set(20, 60, WoodC[0]);
    Foliage(t, {QRectF(3, 5, 20, 18), QRectF(10, 1, 18, 18), QRectF(1, 16, 16, 18), QRectF(14, 14, 17, 20),
                QRectF(6, 24, 22, 21), QRectF(8, 10, 17, 20)},
            LeafC, 301);
    // A few apples give the tree a life of its own.
    for (const auto& p : {QPoint(10, 20), QPoint(22, 28), QPoint(15, 36)}) {
        t.Set(p.x(), p.y(), RedC[2]);
        t.Set(p.x() + 1, p.y(), RedC[1]);
        t.Set(p.x(), p.y() - 1, RedC[3]);
    }
    t.Outline(0.75);
    return t;
}

Canvas PineTree()
{
    Canvas t(32, 64);
    t.Ellipse(16, 59, 9, 2.8, Mix(GrassC[0], GrassC[1], 0.4));
    for (int y = 48; y < 60; ++y)
        for (int x = 14; x < 18; ++x) t.Set(x, y, x < 16 ? WoodC[2] : WoodC[1]);
    // Tiers of needles, each a wide triangle with a ragged lower edge.
    const int tiers[][3] = {{2, 14, 5}, {10, 24, 8}, {20, 36, 11}, {32, 50, 14}};
    for (const auto& tier : tiers) {
        const int top = tier[0], bottom = tier[1], half = tier[2];
        for (int y = top; y <= bottom; ++y) {
            const double f = double(y - top) / (bottom - top);
            const int w = int(1 + f * half);
            for (int x = 16 - w; x <= 16 + w - 1; ++x) {
                const double side = (x - 16 + 0.5) / (w + 0.5);
                int level = side < -0.45 ? 3 : (side < 0.2 ? 2 : 1);
                if (y > bottom - 2 && (x + y) % 3 == 0) level = 0;
                if (Hash(x, y, 311) % 9 == 0 && level > 1) level -= 1;
                if (y == bottom && (x % 3 != 1)) continue;
                t.Set(x, y, PineC[level]);
            }
        }
    }
    t.Set(16, 1, PineC[4]);
    t.Outline(0.75);
    return t;
}

void Split(const Canvas& tall, Canvas& tile, int half)
{
    tile.Draw([&] {
        Canvas part(32, 32);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                if (tall.Filled(x, y + half * 32)) part.Set(x, y, tall.At(x, y + half * 32));
        return part;
    }(), 0, 0);
}

void Rock(Canvas& t)
{
    t.Ellipse(16, 27, 12, 3.5, Mix(GrassC[0], GrassC[1], 0.4));
    const QRgb ramp[5] = {StoneC[0], StoneC[1], StoneC[2], StoneC[3], StoneC[4]};
    Ball(t, 15, 19, 11, 9, ramp);
    Ball(t, 22, 22, 6, 5, ramp);
    // Cracks and moss.
    t.Line(12, 15, 15, 19, StoneC[1]);
    t.Line(15, 19, 14, 23, StoneC[1]);
    t.Set(9, 13, GrassC[3]);
    t.Set(10, 12, GrassC[2]);
    t.Set(11, 12, GrassC[3]);
    t.Outline(0.7);
}

void Bush(Canvas& t)
{
    t.Ellipse(16, 28, 13, 3, Mix(GrassC[0], GrassC[1], 0.4));
    Foliage(t, {QRectF(3, 12, 16, 15), QRectF(13, 10, 16, 17), QRectF(7, 6, 17, 15), QRectF(5, 15, 22, 13)},
            LeafC, 321);
    for (const auto& p : {QPoint(9, 15), QPoint(20, 13), QPoint(15, 21), QPoint(23, 20), QPoint(12, 10)}) {
        t.Set(p.x(), p.y(), qRgb(196, 60, 110));
        t.Set(p.x(), p.y() - 1, qRgb(240, 150, 190));
    }
    t.Outline(0.75);
}

void Stump(Canvas& t)
{
    t.Ellipse(16, 27, 12, 3.5, Mix(GrassC[0], GrassC[1], 0.4));
    for (int y = 16; y < 28; ++y) {
        const int half = y > 24 ? 9 + (y - 24) : 8;
        for (int x = 16 - half; x < 16 + half; ++x) {
            QRgb c = x < 12 ? WoodC[3] : (x < 20 ? WoodC[2] : WoodC[1]);
            if ((x * 5 + y) % 6 == 0) c = WoodC[1];
            t.Set(x, y, c);
        }
    }
    t.Ellipse(16, 16, 8, 4, WoodC[4]);
    t.Ellipse(16, 16, 5.5, 2.6, Mix(WoodC[3], WoodC[4], 0.5));
    t.Ellipse(16, 16, 3, 1.4, WoodC[3]);
    t.Set(16, 16, WoodC[2]);
    t.Outline(0.72);
}

void FlowerPatch(Canvas& t, QRgb petal, int seed)
{
    for (int i = 0; i < 7; ++i) {
        const int x = 5 + int(Hash(i, 0, seed) % 22), y = 9 + int(Hash(i, 1, seed) % 17);
        t.Line(x, y + 1, x, y + 4, GrassC[1]);
        t.Set(x + 1, y + 3, GrassC[2]);
        t.Set(x - 1, y + 4, GrassC[3]);
        t.Set(x - 1, y, petal);
        t.Set(x + 1, y, petal);
        t.Set(x, y - 1, Light(petal, 0.35));
        t.Set(x, y + 1, Shade(petal, 0.3));
        t.Set(x, y, qRgb(252, 226, 120));
    }
    t.Outline(0.8);
}

void TallGrass(Canvas& t)
{
    // Dense blades over the lower part of the tile, so a character's feet vanish in them;
    // dark at the roots like the meadow's shade, lit only at the tips.
    for (int i = 0; i < 22; ++i) {
        const int x = int(i * 32 / 22.0) + int(Hash(i, 0, 331) % 2);
        const int h = 6 + int(Hash(i, 1, 331) % 8);
        const int lean = int(Hash(i, 2, 331) % 3) - 1;
        for (int k = 0; k < h; ++k) {
            const int px = x + (k > h * 2 / 3 ? lean : 0);
            const QRgb c = k < h / 2 ? GrassC[1] : (k < h - 2 ? GrassC[2] : GrassC[3]);
            t.Set(px, 31 - k, c);
        }
    }
}

void Mushrooms(Canvas& t)
{
    const QPoint spots[] = {QPoint(10, 20), QPoint(19, 24), QPoint(22, 16)};
    for (int i = 0; i < 3; ++i) {
        const int x = spots[i].x(), y = spots[i].y();
        t.Fill(x - 1, y, 3, 4, qRgb(236, 226, 200));
        t.Set(x + 1, y + 1, qRgb(196, 180, 150));
        const QRgb ramp[5] = {RedC[0], RedC[1], RedC[2], RedC[3], RedC[4]};
        Ball(t, x + 0.5, y - 0.5, 4.5 - i * 0.5, 3, ramp, false);
        t.Set(x - 1, y - 2, qRgb(250, 244, 230));
        t.Set(x + 2, y - 1, qRgb(250, 244, 230));
    }
    t.Outline(0.75);
}
}  // namespace

bool DrawNatureTile(int n, Canvas& t)
{
    namespace T = tile;
    switch (n) {
    case T::TreeTop: Split(LeafyTree(), t, 0); return true;
    case T::TreeTrunk: Split(LeafyTree(), t, 1); return true;
    case T::PineTop: Split(PineTree(), t, 0); return true;
    case T::PineTrunk: Split(PineTree(), t, 1); return true;
    case T::Rock: Rock(t); return true;
    case T::Bush: Bush(t); return true;
    case T::Stump: Stump(t); return true;
    case T::FlowersRed: FlowerPatch(t, qRgb(226, 52, 60), 341); return true;
    case T::FlowersYellow: FlowerPatch(t, qRgb(250, 204, 50), 342); return true;
    case T::TallGrass: TallGrass(t); return true;
    case T::Mushrooms: Mushrooms(t); return true;
    default: return false;
    }
}

}  // namespace orv::art
