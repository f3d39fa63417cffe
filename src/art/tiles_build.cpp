// Made things: walls, roofs, the door, and the furniture and props of towns and dungeons.
#include "art/catalogue.h"
#include "art/colour_ramps.h"
#include "art/tile_art.h"

#include <cmath>

namespace orv::art {

namespace {
using namespace pal;

// Bricks of `w` x `h` pixels, every other row shifted by half a brick, each brick bevelled.
void Bricks(Canvas& t, int w, int h, const QRgb* ramp, int seed)
{
    // Every pixel of the tile is set, so a brick tile is opaque.
    for (int y = 0; y < 32; ++y) {
        const int row = y / h;
        // Odd rows of bricks shift by half a brick. With w = 16 and h = 8, rows y 8 to 15 shift by
        // 8, so x = 8 lands on a brick's left edge (bx = 0).
        const int shift = (row % 2) * (w / 2);
        for (int x = 0; x < 32; ++x) {
            const int bx = (x + shift) % w, by = y % h;
            // The brick index, wrapped modulo 32 / w + 1, picks each brick's tone between ramp[2]
            // and ramp[3]. The ramp must have at least four entries.
            const int brick = ((x + shift) / w) % (32 / w + 1);
            QRgb c = Mix(ramp[2], ramp[3], Noise(brick, row, seed) * 0.5);
            if (Noise(x, y, seed + 1) < 0.1) c = Mix(c, ramp[1], 0.5);
            // The checks run in priority order: a joint on each brick's bottom and right, then a
            // lit top and left edge, then a shaded row just above the bottom joint.
            if (by == h - 1 || bx == w - 1) c = ramp[0];
            else if (by == 0 || bx == 0) c = Light(c, 0.25);
            else if (by == h - 2) c = Mix(c, ramp[1], 0.6);
            t.Set(x, y, c);
        }
    }
}

void StoneWall(Canvas& t)
{
    const QRgb ramp[5] = {StoneC[0], StoneC[1], StoneC[2], StoneC[3], StoneC[4]};
    Bricks(t, 16, 8, ramp, 401);
    // Moss creeping along one joint.
    t.Set(5, 15, GrassC[2]);
    t.Set(6, 15, GrassC[1]);
    t.Set(6, 14, GrassC[3]);
}

void StoneWallTop(Canvas& t)
{
    // The top of a thick wall seen from above: dark slabs, so walls read darker than floors.
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            // Slabs are 11 rows tall, each row of slabs shifts 7 pixels, and each row holds two
            // 16-wide slabs.
            const int row = y / 11, sx = (x + row * 7) % 16, sy = y % 11;
            const int slab = ((x + row * 7) / 16) % 2 + row * 2;
            QRgb c = Mix(StoneC[1], WarmStoneC[1], 0.3 + 0.4 * Noise(slab, 0, 411));
            if (Noise(x, y, 412) < 0.1) c = Mix(c, StoneC[0], 0.5);
            // 32 is not a multiple of 11, so the last row's joint (sy 10) never falls inside the
            // tile. Darkening y 31 closes that row instead.
            if (sx == 15 || sy == 10 || (y == 31)) c = StoneC[0];
            else if (sx == 0 || sy == 0) c = Mix(c, StoneC[2], 0.6);
            t.Set(x, y, c);
        }
    }
}

void Boards(Canvas& t)
{
    // Weatherboards: lit upper edge, shadow under each board's overlap.
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const int board = y / 8, by = y % 8;
            // There are four boards of 8 rows each, and each board's tone changes every 11
            // columns.
            QRgb c = Mix(WoodC[2], WoodC[3], Noise(board, x / 11, 421) * 0.5);
            // Grain streaks appear wherever the noise-bent sine rises above 0.85.
            if (std::sin(x * 0.5 + board * 1.7 + SmoothNoise(x / 4.0, y, 8, 422) * 2) > 0.85)
                c = Mix(c, WoodC[1], 0.6);
            // Row 0 of each board is lit. Rows 6 and 7 form the shadow under the next board's
            // overlap.
            if (by == 0) c = Light(c, 0.25);
            if (by == 6) c = WoodC[1];
            if (by == 7) c = WoodC[0];
            t.Set(x, y, c);
        }
    }
    // Corner posts make a row of wall tiles read as timber framing.
    for (int y = 0; y < 32; ++y) {
        t.Set(0, y, WoodC[0]);
        t.Set(1, y, WoodC[1]);
        t.Set(30, y, WoodC[1]);
        t.Set(31, y, WoodC[0]);
    }
}

void Window(Canvas& t)
{
    Boards(t);
    // Frame, sill, and warm lamplight behind the panes.
    t.Fill(7, 5, 18, 20, WoodC[0]);
    for (int y = 7; y < 23; ++y) {
        for (int x = 9; x < 23; ++x) {
            // f runs from 0 on the top pane row to 15/16 on the bottom one, taking the light from
            // pale yellow down to orange.
            const double f = (y - 7) / 16.0;
            QRgb c = Mix(qRgb(255, 222, 130), qRgb(224, 140, 60), f);
            // The test means x < y − 4, a lower-left triangle. At y 20, for example, columns 9 to
            // 15 get the sheen.
            if (x + (22 - y) < 18) c = Mix(c, qRgb(255, 246, 210), 0.5);  // reflection
            t.Set(x, y, c);
        }
    }
    // Mullions: a vertical bar at x 15 and 16 and a horizontal bar at y 14 and 15 split the glass
    // into four panes.
    t.Fill(15, 7, 2, 16, WoodC[1]);
    t.Fill(9, 14, 14, 2, WoodC[1]);
    // The sill: body, then dark underside and lit top.
    t.Fill(5, 25, 22, 3, WoodC[3]);
    t.Fill(5, 27, 22, 1, WoodC[0]);
    t.Fill(6, 25, 20, 1, WoodC[4]);
    // A flower box.
    for (int x = 8; x < 24; x += 3) {
        // x steps 8, 11, 14, …, so its parity alternates: flowers are yellow at even x and red at
        // odd x, each with a green leaf beside it.
        t.Set(x, 24, x % 2 ? RedC[2] : qRgb(250, 220, 80));
        t.Set(x + 1, 24, GrassC[2]);
    }
}

void Door(Canvas& t)
{
    // Door frame of dark beams, an arched leaf of planks with iron bands and a ring.
    t.Fill(0, 0, 32, 32, WoodC[0]);
    t.Fill(2, 0, 28, 2, WoodC[2]);
    for (int y = 3; y < 32; ++y) {
        for (int x = 4; x < 28; ++x) {
            const double dx = x + 0.5 - 16;
            // Above y 9 the leaf is cut to an ellipse. At y 3, for example, only x 7 to 24 keep
            // dx² + 2 × 36 within 150.
            if (y < 9 && dx * dx + (y - 9) * (y - 9) * 2.0 > 150) continue;
            // Planks are 6 wide starting at x 4. The last column of each plank is a dark seam and
            // the first is lit.
            const int plank = (x - 4) / 6, px = (x - 4) % 6;
            QRgb c = Mix(WoodC[2], WoodC[3], Noise(plank, 0, 431) * 0.6);
            if (px == 5) c = WoodC[1];
            if (px == 0) c = Light(c, 0.15);
            // Darker flecks, 3 rows tall, appear where the hash of (x, y / 3) is a multiple of 11.
            if (Hash(x, y / 3, 432) % 11 == 0) c = Mix(c, WoodC[1], 0.5);
            t.Set(x, y, c);
        }
    }
    // Two iron bands run at y 10 and 24, lit along their top, with rivets every 6 pixels from x 6.
    for (const int by : {10, 24}) {
        t.Fill(4, by, 24, 2, SteelC[1]);
        t.Fill(4, by, 24, 1, SteelC[2]);
        for (int x = 6; x < 28; x += 6) t.Set(x, by, SteelC[3]);
    }
    // The ring pull, lit with gold at its top-left.
    t.Fill(21, 16, 3, 3, SteelC[0]);
    t.Set(22, 17, GoldC[2]);
    t.Set(21, 16, GoldC[3]);
    // The threshold beam overwrites the leaf's last two rows.
    t.Fill(4, 30, 24, 2, WoodC[0]);
}

void CaveWall(Canvas& t)
{
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            // Two noise layers; the finer one is stretched wider than tall, which gives the rock
            // strata.
            const double v = SmoothNoise(x / 5.0, y / 3.0, 32, 441) * 0.6 + SmoothNoise(x / 8.0, y / 8.0, 4, 442) * 0.4;
            // The same value for the row above; comparing the two finds ledges.
            const double up = SmoothNoise(x / 5.0, (y - 1) / 3.0, 32, 441) * 0.6 + SmoothNoise(x / 8.0, (y - 1) / 8.0, 4, 442) * 0.4;
            QRgb c = v < 0.35 ? WarmStoneC[0] : (v < 0.55 ? WarmStoneC[1] : WarmStoneC[2]);
            // A rise of more than 0.06 over the row above lights a ledge; a fall of more than 0.07
            // casts shadow.
            if (v - up > 0.06) c = WarmStoneC[3];  // ledges catch the light
            if (up - v > 0.07) c = Mix(WarmStoneC[0], qRgb(20, 14, 20), 0.5);
            t.Set(x, y, c);
        }
    }
}

void Arch(Canvas& t)
{
    // Wedge stones around a round opening; inside the opening stays transparent.
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            // Distances are measured from (16, 32), the middle of the tile's bottom edge. The
            // opening is a half circle of radius 13, left transparent.
            const double dx = x + 0.5 - 16, dy = y + 0.5 - 32;
            const double r = std::sqrt(dx * dx + dy * dy);
            if (r < 13) continue;
            // dy is always negative here, so a runs from 0 on the right to π on the left.
            const double a = std::atan2(-dy, dx);
            // The ring is split into seven wedge stones, each spanning π/7.
            const int wedge = int(a / (3.14159265 / 7));
            QRgb c = Mix(StoneC[2], WarmStoneC[3], Noise(wedge, 0, 451) * 0.6);
            // Beyond radius 22 the tile is coursed wall: courses 6 rows high with joints every 16
            // pixels, staggered by 8 per course.
            if (r > 22) {
                c = Mix(StoneC[2], StoneC[3], Noise(x / 8, y / 6, 452) * 0.5);
                if (y % 6 == 5 || (x + (y / 6) * 8) % 16 == 15) c = StoneC[0];
            } else {
                // Inside the ring: joints at each wedge boundary, a shaded inner rim between
                // radius 13 and 14, and a dark outer rim beyond 21.
                if (std::fmod(a, 3.14159265 / 7) < 0.06) c = StoneC[0];
                if (r < 14) c = StoneC[1];
                if (r > 21) c = StoneC[0];
            }
            t.Set(x, y, c);
        }
    }
    // The keystone at the crown overwrites the top of the ring.
    t.Fill(14, 0, 4, 6, WarmStoneC[4]);  // keystone
    t.Fill(14, 6, 4, 1, StoneC[0]);
    t.Fill(17, 0, 1, 6, StoneC[2]);
}

// The roof block: rows of rounded shingles, a ridge cap on the top row of tiles, barge
// boards on the sides and the eave's fascia board at the bottom.
void RoofBlock(Canvas& t, int col, int row)
{
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            // by is the row within the 96-pixel block, so the 6-row shingle courses run on from
            // one tile row to the next even though 32 is not a multiple of 6.
            const int by = row * 32 + y;
            const int course = by / 6, cy = by % 6;
            // Shingles are 8 wide, and odd courses shift by 4.
            const int cx = (x + (course % 2) * 4) % 8;
            QRgb base = Mix(RoofC[2], RoofC[3], Noise((x + (course % 2) * 4) / 8, course, 461) * 0.45);
            // The slope darkens towards the eave.
            base = Mix(base, RoofC[1], std::min(0.4, by / 240.0));
            QRgb c = base;
            // Row 0 of a course is the shadow of the course above, and row 5 rounds each shingle's
            // lower edge. Column 7 is the gap between shingles; column 1 and row 1 catch the
            // light.
            if (cy == 0) c = Mix(RoofC[1], RoofC[0], 0.3);
            else if (cy == 5) c = (cx >= 2 && cx <= 5) ? Mix(base, RoofC[1], 0.5) : (cx == 1 || cx == 6 ? RoofC[1] : RoofC[0]);
            else if (cx == 7) c = RoofC[1];
            else if (cx == 0 && cy > 3) c = RoofC[1];
            else if (cx == 1 || cy == 1) c = Light(base, 0.22);
            // The ridge cap appears only in the first 7 rows of the block's top tile row, with one
            // cap every 6 pixels.
            if (row == 0 && y < 7) {
                // Ridge cap: half-round tiles.
                const int cap = x % 6;
                c = y == 0 ? RoofC[0] : (y < 3 ? RoofC[4] : (y < 5 ? RoofC[3] : (y == 5 ? RoofC[1] : RoofC[0])));
                if (cap == 5 && y > 0 && y < 6) c = RoofC[1];
            }
            // The fascia covers only the last 6 rows of the bottom tile row.
            if (row == 2 && y >= 26) c = y == 26 ? RoofC[0] : (y == 27 ? WoodC[3] : (y < 30 ? WoodC[2] : WoodC[0]));
            // Barge boards are applied last, so the corner tiles show the board over the ridge cap
            // and the fascia.
            if (col == 0 && x < 4) c = x == 0 ? WoodC[0] : (x == 1 ? WoodC[4] : (x == 2 ? WoodC[3] : WoodC[1]));
            if (col == 2 && x > 27) c = x == 31 ? WoodC[0] : (x == 30 ? WoodC[1] : (x == 29 ? WoodC[2] : WoodC[3]));
            t.Set(x, y, c);
        }
    }
}

void Fence(Canvas& t)
{
    // Two rails at rows 13 to 15 and 21 to 23, each lit along its top and with a shadow row below.
    for (const int y : {13, 21}) {
        t.Fill(0, y, 32, 3, WoodC[2]);
        t.Fill(0, y, 32, 1, WoodC[4]);
        t.Fill(0, y + 3, 32, 1, WoodC[0]);
    }
    // Posts stand at x 4 and 20. Each is 5 wide, with a pointed top and a dark foot where it meets
    // the grass.
    for (const int x : {4, 20}) {
        t.Fill(x, 8, 5, 21, WoodC[2]);
        t.Fill(x, 8, 1, 21, WoodC[3]);
        t.Fill(x + 4, 8, 1, 21, WoodC[1]);
        t.Fill(x + 1, 7, 3, 1, WoodC[3]);
        t.Set(x + 2, 6, WoodC[4]);
        t.Fill(x, 29, 5, 1, Mix(GrassC[0], WoodC[0], 0.5));
    }
    // The outline must not close the rails at the tile's sides, or a row of fences breaks.
    t.Outline(0.7);
    // The pixels just outside the rails at both side edges are cleared. The rail rows at x 0 and
    // 31 then copy their inner neighbour, overwriting what Outline left there.
    for (const int y : {12, 16, 20, 24}) {
        t.Clear(0, y);
        t.Clear(31, y);
    }
    for (const int y : {13, 14, 15, 21, 22, 23}) {
        t.Set(0, y, t.At(1, y));
        t.Set(31, y, t.At(30, y));
    }
}

void Barrel(Canvas& t)
{
    for (int y = 8; y < 29; ++y) {
        // f runs from −1 at y 8 to about +0.9 at y 28. half = int(10 − 2.5 f²) makes the barrel
        // bulge from 7 at the top to 9 in the middle.
        const double f = (y - 18.5) / 10.5;
        const int half = int(10 - f * f * 2.5);
        for (int x = 16 - half; x < 16 + half; ++x) {
            // s runs from −1 to 1 across each row and picks tones lit on the left and dark on the
            // right.
            const double s = (x - 16 + 0.5) / half;
            QRgb c = s < -0.5 ? WoodC[3] : (s < 0.3 ? WoodC[2] : (s < 0.75 ? WoodC[1] : WoodC[0]));
            // A stave seam every 5 pixels, counted from the row's left edge.
            if ((x - 16 + half) % 5 == 4) c = Mix(c, WoodC[0], 0.5);
            // Hoops at rows 11–12 and 24–25.
            if (y == 11 || y == 12 || y == 24 || y == 25)
                c = s < -0.4 ? SteelC[3] : (s < 0.4 ? SteelC[2] : SteelC[1]);
            t.Set(x, y, c);
        }
    }
    // The top of the barrel: a rim ellipse with a smaller inner one.
    t.Ellipse(16, 8.5, 8.5, 3, WoodC[3]);
    t.Ellipse(16, 8.5, 6.5, 2, WoodC[2]);
    t.Set(14, 8, WoodC[4]);
    t.Outline(0.72);
}

void Crate(Canvas& t)
{
    // A box seen from the front and above: lid, then the planked front with a brace.
    t.Fill(5, 7, 22, 6, WoodC[3]);
    t.Fill(5, 7, 22, 1, WoodC[4]);
    t.Fill(5, 13, 22, 16, WoodC[2]);
    for (int x = 5; x < 27; ++x) {
        t.Set(x, 18, WoodC[1]);
        t.Set(x, 23, WoodC[1]);
    }
    for (int i = 0; i < 16; ++i) {
        // The brace climbs from (6, 27) to (24, 12), moving 20/16 pixels right for each row up,
        // and is two pixels wide.
        t.Set(6 + i * 20 / 16, 27 - i, WoodC[3]);
        t.Set(7 + i * 20 / 16, 27 - i, WoodC[1]);
    }
    // The side posts and border boards are painted after the brace and cover its ends.
    t.Fill(5, 13, 2, 16, WoodC[1]);
    t.Fill(25, 13, 2, 16, WoodC[0]);
    t.Fill(5, 13, 22, 1, WoodC[0]);
    t.Fill(5, 27, 22, 2, WoodC[1]);
    t.Outline(0.72);
}

void Chest(Canvas& t)
{
    // Rounded lid, gold bands and a lock.
    for (int y = 9; y < 17; ++y) {
        // The lid's upper corners are rounded: inset 2 at y 9, 1 at y 10, none below.
        const int inset = y < 11 ? 2 - (y - 9) : 0;
        for (int x = 5 + inset; x < 27 - inset; ++x)
            t.Set(x, y, y < 12 ? RedC[2] : (y < 15 ? RedC[1] : RedC[0]));
    }
    t.Fill(5, 17, 22, 11, Mix(WoodC[2], RedC[1], 0.3));
    t.Fill(5, 17, 22, 1, WoodC[0]);
    t.Fill(5, 26, 22, 2, WoodC[0]);
    for (const int x : {7, 23}) {
        t.Fill(x, 9, 2, 19, GoldC[2]);
        t.Fill(x, 9, 1, 19, GoldC[3]);
    }
    // A lock plate with a two-pixel keyhole.
    t.Fill(14, 15, 4, 5, GoldC[2]);
    t.Fill(14, 15, 4, 1, GoldC[4]);
    t.Set(15, 17, WoodC[0]);
    t.Set(15, 18, WoodC[0]);
    t.Outline(0.72);
}

void Counter(Canvas& t)
{
    // A shop counter that joins its neighbours: top board, then panelled front.
    t.Fill(0, 10, 32, 7, WoodC[3]);
    t.Fill(0, 10, 32, 1, WoodC[4]);
    t.Fill(0, 16, 32, 1, WoodC[1]);
    t.Fill(0, 17, 32, 12, WoodC[1]);
    // Panels at x 2 and 17, each 12 wide.
    for (int x = 2; x < 32; x += 15) {
        t.Fill(x, 19, 12, 8, WoodC[2]);
        t.Fill(x, 19, 12, 1, WoodC[0]);
        t.Fill(x, 19, 1, 8, WoodC[0]);
        t.Fill(x + 11, 20, 1, 7, WoodC[3]);
    }
    t.Fill(0, 29, 32, 1, WoodC[0]);
    // Wares on the counter: a scale and a stack of coins.
    t.Fill(8, 8, 1, 3, SteelC[1]);
    t.Fill(5, 8, 7, 1, SteelC[2]);
    t.Fill(4, 9, 3, 1, GoldC[2]);
    t.Fill(10, 9, 3, 1, GoldC[2]);
    t.Fill(22, 9, 4, 2, GoldC[2]);
    t.Fill(22, 8, 4, 1, GoldC[4]);
}

void Table(Canvas& t)
{
    t.Fill(5, 23, 2, 7, WoodC[1]);
    t.Fill(25, 23, 2, 7, WoodC[0]);
    t.Fill(3, 10, 26, 12, WoodC[3]);
    t.Fill(3, 10, 26, 1, WoodC[4]);
    // Grain lines at y 11, 15 and 19.
    for (int y = 11; y < 22; y += 4) t.Fill(3, y, 26, 1, Mix(WoodC[3], WoodC[2], 0.6));
    t.Fill(3, 22, 26, 2, WoodC[1]);
    // A mug and a loaf.
    t.Fill(8, 12, 4, 5, SteelC[2]);
    t.Fill(8, 12, 4, 1, qRgb(240, 230, 200));
    t.Set(12, 14, SteelC[1]);
    t.Ellipse(21, 15, 4.5, 2.5, DirtC[3]);
    t.Fill(19, 14, 4, 1, DirtC[4]);
    t.Outline(0.72);
}

void Bookshelf(Canvas& t)
{
    t.Fill(2, 1, 28, 30, WoodC[1]);
    t.Fill(2, 1, 28, 2, WoodC[3]);
    static const QRgb spines[] = {RedC[2], BlueC[2], GreenC[2], PurpleC[2], GoldC[2], DirtC[1]};
    for (int shelf = 0; shelf < 3; ++shelf) {
        // Shelves end at y 10, 19 and 28, each with a dark recess filling the 7 rows above it.
        const int base = 10 + shelf * 9;
        t.Fill(4, base - 7, 24, 7, WoodC[0]);
        int x = 4;
        // k starts at shelf × 3, so each shelf draws its own run of hash values.
        int k = shelf * 3;
        while (x < 27) {
            // Each book is 2 or 3 wide and 5 to 7 tall, with one of six spine colours, all chosen
            // by Hash on (k, shelf).
            const int w = 2 + int(Hash(k, shelf, 471) % 2);
            const int h = 5 + int(Hash(k, shelf, 472) % 3);
            const QRgb c = spines[Hash(k, shelf, 473) % 6];
            // Clipping the width to 28 − x keeps the last book inside the shelf.
            t.Fill(x, base - h, std::min(w, 28 - x), h, c);
            t.Fill(x, base - h, 1, h, Light(c, 0.3));
            t.Set(x, base - h + 2, GoldC[3]);
            // A book is followed by a 1-pixel gap whenever its hash is a multiple of 5.
            x += w + (Hash(k, 9, 474) % 5 == 0 ? 1 : 0);
            ++k;
        }
        t.Fill(2, base, 28, 2, WoodC[3]);
        t.Fill(2, base + 1, 28, 1, WoodC[1]);
    }
    t.Outline(0.7);
}

void Torch(Canvas& t, int frame)
{
    // An iron sconce holding a torch; the flame is a teardrop with a white-hot core, and
    // frame 1 leans it the other way and throws a spark.
    t.Fill(15, 17, 3, 10, WoodC[1]);
    t.Fill(15, 17, 1, 10, WoodC[3]);
    t.Fill(13, 16, 7, 2, SteelC[1]);
    t.Fill(13, 16, 7, 1, SteelC[3]);
    t.Fill(14, 26, 5, 2, SteelC[0]);
    t.Fill(15, 28, 3, 2, SteelC[1]);
    const double lean = frame ? 1.2 : -1.2;
    // The flame starts at row 4 in frame 0 and row 5 in frame 1.
    const int top = frame ? 5 : 4;
    for (int y = top; y < 17; ++y) {
        const double f = double(y - top) / (16 - top);  // 0 at the tip, 1 at the base
        // The teardrop's half-width is 0.6 at the tip, about 4 near f 0.6 and about 2.4 at the
        // base.
        const double half = 0.6 + std::sin(f * 2.6) * 3.4;
        // The lean shrinks with (1 − f)², so the tip shifts by 3 pixels while the base stays
        // centred at 16.5.
        const double cx = 16.5 + lean * (1 - f) * (1 - f) * 2.5;
        for (int x = 10; x < 24; ++x) {
            const double d = std::abs(x + 0.5 - cx) / half;
            if (d > 1) continue;
            // A white-hot core in the lower middle, brighter tones around it, and the darkest tone
            // at the tip and the rim.
            const QRgb c = d < 0.4 && f > 0.45 ? FlameC[4] : (d < 0.7 && f > 0.25 ? FlameC[3] : (f < 0.2 || d > 0.85 ? FlameC[1] : FlameC[2]));
            t.Set(x, y, c);
        }
    }
    // Each frame places two sparks in different spots.
    t.Set(frame ? 20 : 12, frame ? 3 : 6, FlameC[3]);
    t.Set(frame ? 13 : 19, frame ? 8 : 2, FlameC[2]);
}

void Pot(Canvas& t)
{
    const QRgb clay[5] = {qRgb(92, 44, 34), qRgb(136, 66, 42), qRgb(178, 96, 58), qRgb(210, 132, 80), qRgb(236, 176, 120)};
    Ball(t, 16, 20, 9, 9, clay);
    t.Fill(12, 8, 8, 4, clay[2]);
    t.Fill(11, 8, 10, 2, clay[3]);
    t.Fill(12, 9, 8, 1, clay[0]);
    // A dark band on row 18 and dotted highlights on row 19 decorate the belly.
    for (int x = 9; x < 24; ++x) t.Tint(x, 18, clay[1]);
    for (int x = 9; x < 24; x += 2) t.Tint(x, 19, clay[4]);
    t.Outline(0.72);
}

void Gravestone(Canvas& t)
{
    t.Fill(8, 26, 16, 3, Mix(GrassC[1], DirtC[1], 0.5));
    for (int y = 7; y < 27; ++y) {
        for (int x = 9; x < 23; ++x) {
            const double dx = x + 0.5 - 16, dy = y + 0.5 - 14;
            // Above y 14 the slab is cut to a circle of radius 7 around (16, 14), which rounds its
            // top.
            if (y < 14 && dx * dx + dy * dy > 49) continue;
            QRgb c = x < 11 ? StoneC[3] : (x > 20 ? StoneC[1] : StoneC[2]);
            if (Noise(x, y, 481) < 0.08) c = StoneC[1];
            t.Set(x, y, c);
        }
    }
    // A carved cross in dark stone, with a lit right edge on the upright.
    t.Fill(15, 11, 2, 9, StoneC[0]);
    t.Fill(12, 14, 8, 2, StoneC[0]);
    t.Fill(16, 11, 1, 9, StoneC[4]);
    t.Set(10, 24, GrassC[3]);
    t.Set(21, 23, GrassC[2]);
    t.Outline(0.72);
}

void Well(Canvas& t)
{
    // Stone ring around dark water, with a crank and bucket above.
    t.Fill(6, 4, 2, 16, WoodC[1]);
    t.Fill(24, 4, 2, 16, WoodC[0]);
    t.Fill(5, 3, 22, 2, WoodC[3]);
    t.Fill(15, 5, 1, 6, qRgb(200, 190, 160));
    t.Fill(13, 11, 5, 4, WoodC[2]);
    t.Fill(13, 11, 5, 1, SteelC[2]);
    // The stone rim, the water, then a darker inner pool.
    t.Ellipse(16, 19, 12, 6, StoneC[3]);
    t.Ellipse(16, 19, 9, 4, WaterC[0]);
    t.Ellipse(16, 20, 7, 2.5, Mix(WaterC[0], qRgb(10, 14, 40), 0.5));
    // The rope continues from the bucket down to the water.
    t.Fill(15, 15, 1, 4, qRgb(200, 190, 160));
    for (int y = 20; y < 29; ++y) {
        for (int x = 4; x < 28; ++x) {
            const double dx = (x + 0.5 - 16) / 12, dy = (y + 0.5 - 19) / 6;
            // The front wall covers rows below 22 and any pixel outside the rim ellipse, within 12
            // pixels of x 16.
            if (y > 22 || dx * dx + dy * dy > 1) {
                if (std::abs(x + 0.5 - 16) > 12) continue;
                // Courses are 3 rows high, with stones 5 wide offset by 3 per course; the wall is
                // lit on the left and shaded on the right.
                const int course = (y - 20) / 3;
                QRgb c = Mix(StoneC[2], StoneC[3], Noise((x + course * 3) / 5, course, 491) * 0.6);
                if ((y - 20) % 3 == 2 || (x + course * 3) % 5 == 0) c = StoneC[1];
                if (x < 8) c = Light(c, 0.15);
                if (x > 24) c = Shade(c, 0.2);
                t.Set(x, y, c);
            }
        }
    }
    t.Outline(0.72);
}

void Anvil(Canvas& t)
{
    t.Fill(10, 22, 12, 8, WoodC[2]);
    t.Fill(10, 22, 12, 1, WoodC[4]);
    t.Fill(10, 22, 2, 8, WoodC[3]);
    t.Fill(7, 12, 19, 4, SteelC[1]);
    t.Fill(7, 12, 19, 1, SteelC[3]);
    t.Fill(3, 12, 4, 2, SteelC[1]);  // horn
    t.Set(2, 12, SteelC[2]);
    t.Fill(12, 16, 8, 3, SteelC[0]);
    t.Fill(10, 19, 12, 3, SteelC[1]);
    t.Fill(10, 19, 12, 1, SteelC[2]);
    t.Outline(0.7);
}

void Bed(Canvas& t)
{
    t.Fill(4, 2, 24, 4, WoodC[2]);
    t.Fill(4, 2, 24, 1, WoodC[4]);
    t.Fill(5, 6, 22, 24, WoodC[1]);
    t.Fill(7, 6, 18, 6, qRgb(240, 236, 226));
    t.Fill(8, 7, 16, 1, qRgb(255, 255, 250));
    t.Fill(7, 11, 18, 1, qRgb(200, 194, 190));
    for (int y = 12; y < 29; ++y) {
        for (int x = 6; x < 26; ++x) {
            // A checked blanket in 4 × 4 squares.
            QRgb c = ((x / 4 + y / 4) % 2) ? BlueC[2] : BlueC[1];
            // The top row shows the folded sheet, and the left column is shaded.
            if (y == 12) c = qRgb(240, 236, 226);
            if (x == 6) c = Shade(c, 0.2);
            t.Set(x, y, c);
        }
    }
    t.Fill(4, 28, 24, 3, WoodC[2]);
    t.Fill(4, 28, 24, 1, WoodC[3]);
    t.Outline(0.7);
}

void Sign(Canvas& t)
{
    t.Fill(15, 16, 3, 14, WoodC[1]);
    t.Fill(15, 16, 1, 14, WoodC[3]);
    t.Fill(5, 6, 22, 12, WoodC[3]);
    t.Fill(5, 6, 22, 1, WoodC[4]);
    t.Fill(5, 16, 22, 2, WoodC[1]);
    for (const int y : {9, 12}) {
        for (int x = 8; x < 24; ++x)
            if (Hash(x / 2, y, 501) % 4) t.Set(x, y, WoodC[0]);
    }
    t.Fill(13, 29, 7, 1, Mix(GrassC[0], WoodC[0], 0.5));
    t.Outline(0.72);
}
}  // namespace

// For each building number it paints the tile and returns true; for any other number it returns
// false and leaves the tile untouched.
bool DrawBuildingTile(int n, Canvas& t)
{
    namespace T = tile;
    switch (n) {
    case T::StoneWall: StoneWall(t); return true;
    case T::StoneWallTop: StoneWallTop(t); return true;
    case T::WoodWall: Boards(t); return true;
    case T::HouseWindow: Window(t); return true;
    case T::Door: Door(t); return true;
    case T::CaveWall: CaveWall(t); return true;
    case T::Arch: Arch(t); return true;
    case T::Fence: Fence(t); return true;
    case T::Barrel: Barrel(t); return true;
    case T::Crate: Crate(t); return true;
    case T::Chest: Chest(t); return true;
    case T::Counter: Counter(t); return true;
    case T::Table: Table(t); return true;
    case T::Bookshelf: Bookshelf(t); return true;
    case T::Torch: Torch(t, 0); return true;
    // TorchB is the torch's second animation frame.
    case T::TorchB: Torch(t, 1); return true;
    case T::Pot: Pot(t); return true;
    case T::Gravestone: Gravestone(t); return true;
    case T::Well: Well(t); return true;
    case T::Anvil: Anvil(t); return true;
    case T::Bed: Bed(t); return true;
    case T::Sign: Sign(t); return true;
    default: break;
    }
    // The roof is a 3 × 3 block on a sheet 7 tiles wide. n % 7 is taken as the block column, and
    // the sheet rows counted from RoofNorthWest's row give the block row. Numbers in the range but
    // outside the first three columns are not roof tiles.
    if (n >= T::RoofNorthWest && n <= T::RoofSouthEast && n % 7 <= 2) {
        RoofBlock(t, n % 7, n / 7 - T::RoofNorthWest / 7);
        return true;
    }
    return false;
}

}  // namespace orv::art
