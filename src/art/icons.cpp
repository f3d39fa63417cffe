// The six 40 x 40 pictures of the side column's buttons, in the same pixel style as the world.
#include "art/panel_art.h"

#include "art/colour_ramps.h"
#include "art/pixels.h"

#include <QPainter>

#include <cmath>

namespace orv::art {

namespace {
using namespace pal;
// Edge length in pixels of every icon and of its plate.
constexpr int S = 40;

// A five-step ramp from dark to light, used as the shading ramp for Ball and picked by index for
// flat shapes.
const QRgb Leather[5] = {qRgb(70, 40, 24), qRgb(110, 66, 36), qRgb(150, 96, 52), qRgb(186, 130, 74), qRgb(214, 168, 108)};

// The sack body is a shaded ball. Above it sit a neck with a lit left side and a shaded right
// side, and an opening ellipse with a dark hole.
void Bag(Canvas& c)
{
    Ball(c, 20, 26, 13, 10.5, Leather);
    c.Fill(15, 10, 10, 7, Leather[2]);
    c.Fill(15, 10, 3, 7, Leather[3]);
    c.Fill(23, 10, 2, 7, Leather[1]);
    c.Ellipse(20, 9, 7, 2.6, Leather[3]);
    c.Ellipse(20, 9, 4, 1.2, Leather[0]);
    // A drawstring of alternating gold shades, with every third pixel darker. A cord and a tassel
    // hang from it.
    for (int x = 14; x <= 26; ++x) c.Set(x, 16, x % 3 ? GoldC[2] : GoldC[1]);
    c.Line(25, 16, 28, 21, GoldC[2]);
    c.Fill(27, 21, 3, 3, GoldC[3]);
    // A patch with stitches, and coins peeking from the mouth.
    c.Fill(11, 26, 7, 6, Leather[1]);
    // Stitches run every second row down both sides of the patch.
    for (int y = 26; y < 32; y += 2) {
        c.Set(11, y, Leather[4]);
        c.Set(17, y, Leather[4]);
    }
    c.Set(19, 7, GoldC[3]);
    c.Set(21, 7, GoldC[2]);
    c.Outline(0.75);
}

void Orb(Canvas& c)
{
    c.Fill(13, 28, 14, 3, GoldC[2]);
    c.Fill(13, 28, 14, 1, GoldC[4]);
    c.Fill(10, 31, 20, 4, GoldC[1]);
    c.Fill(10, 31, 20, 1, GoldC[3]);
    c.Fill(15, 26, 10, 2, GoldC[1]);
    const QRgb glass[5] = {qRgb(40, 20, 90), qRgb(70, 50, 170), qRgb(100, 110, 230), qRgb(150, 180, 250), qRgb(230, 244, 255)};
    Ball(c, 20, 16, 11, 11, glass);
    // A swirl of light inside.
    for (int i = 0; i < 14; ++i) {
        // Fourteen points spiral outwards, with the angle and the radius both growing by 0.45 per
        // step. The vertical offset is scaled by 0.8 to match the slightly flattened look of the
        // glass.
        const double a = i * 0.45;
        const double r = 2 + i * 0.45;
        c.Set(int(20 + std::cos(a) * r), int(17 + std::sin(a) * r * 0.8), qRgb(200, 230, 255));
    }
    c.Fill(14, 9, 2, 2, qRgb(255, 255, 255));
    c.Outline(0.75);
    // These sparkles are small crosses added after the outline call, around the orb.
    for (const QPoint s : {QPoint(5, 6), QPoint(34, 9), QPoint(33, 24)}) {
        c.Set(s.x(), s.y(), qRgb(255, 255, 220));
        c.Set(s.x() - 1, s.y(), qRgb(160, 200, 255));
        c.Set(s.x() + 1, s.y(), qRgb(160, 200, 255));
        c.Set(s.x(), s.y() - 1, qRgb(160, 200, 255));
        c.Set(s.x(), s.y() + 1, qRgb(160, 200, 255));
    }
}

void StatsScroll(Canvas& c)
{
    const QRgb paper[3] = {qRgb(190, 162, 112), qRgb(234, 214, 166), qRgb(250, 240, 206)};
    c.Fill(9, 8, 20, 24, paper[1]);
    c.Fill(9, 8, 20, 2, paper[2]);
    c.Fill(27, 8, 2, 24, paper[0]);
    // Four lines of writing; the last is shorter, as a paragraph end.
    for (const int y : {13, 17, 21, 25}) c.Fill(12, y, y == 25 ? 8 : 13, 1, qRgb(110, 90, 70));
    // The rollers at the top and bottom have a lit top row and darker end caps.
    for (const int y : {5, 31}) {
        c.Fill(7, y, 24, 4, paper[0]);
        c.Fill(7, y, 24, 1, paper[2]);
        c.Fill(6, y + 1, 1, 2, paper[0]);
        c.Fill(31, y + 1, 1, 2, Shade(paper[0], 0.2));
    }
    // The quill, resting across the corner.
    for (int i = 0; i < 14; ++i) {
        // The quill steps down and left one pixel per row from (34, 3). Its first ten steps are
        // two pixels wider, for the feather vane.
        const int x = 34 - i, y = 3 + i;
        c.Set(x, y, qRgb(250, 250, 246));
        c.Set(x + 1, y, qRgb(210, 214, 224));
        if (i < 10) {
            c.Set(x - 1, y + 1, qRgb(230, 232, 240));
            c.Set(x + 2, y - 1, qRgb(180, 186, 200));
        }
    }
    c.Line(20, 17, 18, 20, qRgb(50, 40, 40));
    c.Outline(0.75);
}

void SwordAndShield(Canvas& c)
{
    // The blade behind, the round shield in front.
    for (int i = 0; i < 26; ++i) {
        // The blade runs 26 pixels diagonally towards the upper right as three strips: a mid, a
        // dark and a light edge.
        c.Set(8 + i, 31 - i, SteelC[3]);
        c.Set(9 + i, 31 - i, SteelC[1]);
        c.Set(8 + i, 30 - i, SteelC[4]);
    }
    // The crossguard, the grip and the pommel sit at the blade's lower left end, beyond the
    // shield's rim.
    c.Line(3, 30, 9, 36, GoldC[2]);
    c.Line(4, 30, 10, 36, GoldC[1]);
    c.Line(6, 33, 3, 36, WoodC[1]);
    c.Fill(2, 36, 2, 2, GoldC[3]);
    const QRgb face[5] = {RedC[0], RedC[1], RedC[2], RedC[3], RedC[4]};
    // The gold rim rings are drawn first and the red shaded face goes over them, leaving a
    // two-pixel border. A steel boss sits in the centre.
    c.Ellipse(19, 22, 12, 12, GoldC[1]);
    c.Ellipse(19, 22, 11, 11, GoldC[2]);
    Ball(c, 19, 22, 9.5, 9.5, face);
    c.Ellipse(19, 22, 3, 3, SteelC[2]);
    c.Set(18, 21, SteelC[4]);
    // Eight rivets sit at 0.785 radians apart (a quarter of pi), at radius 10.4, which lands on
    // the rim.
    for (int a = 0; a < 8; ++a) c.Set(int(19 + std::cos(a * 0.785) * 10.4), int(22 + std::sin(a * 0.785) * 10.4), SteelC[4]);
    c.Outline(0.75);
}

void Scales(Canvas& c)
{
    c.Fill(19, 6, 3, 26, GoldC[2]);
    c.Fill(19, 6, 1, 26, GoldC[4]);
    c.Fill(12, 32, 17, 3, GoldC[1]);
    c.Fill(12, 32, 17, 1, GoldC[3]);
    c.Fill(15, 30, 11, 2, GoldC[2]);
    c.Ellipse(20.5, 5, 2.5, 2.5, GoldC[3]);
    // The beam tips to the left: that pan holds the gold.
    c.Line(5, 11, 35, 9, GoldC[2]);
    // The beam's left end sits two rows lower than its right end.
    c.Line(5, 12, 35, 10, GoldC[1]);
    // Each pan hangs from two cords that start 12 rows above it and spread 5 pixels each way. The
    // left pan is drawn two rows lower, matching the beam's tilt.
    for (const auto& pan : {QPoint(7, 24), QPoint(33, 22)}) {
        c.Line(pan.x() - 1, pan.y() - 12, pan.x() - 5, pan.y(), qRgb(200, 190, 160));
        c.Line(pan.x() + 1, pan.y() - 12, pan.x() + 5, pan.y(), qRgb(200, 190, 160));
        c.Fill(pan.x() - 6, pan.y(), 13, 2, GoldC[2]);
        c.Fill(pan.x() - 5, pan.y() + 2, 11, 1, GoldC[1]);
        c.Fill(pan.x() - 6, pan.y(), 13, 1, GoldC[4]);
    }
    // Three stacked gold bars on the left pan, each one row narrower and two rows higher than the
    // last.
    for (int k = 0; k < 3; ++k) {
        c.Fill(4 + k, 21 - k * 2, 7 - k, 2, GoldC[3]);
        c.Fill(4 + k, 22 - k * 2, 7 - k, 1, GoldC[1]);
    }
    // A red gem sits in the right pan.
    c.Ellipse(33, 19.5, 3, 2.5, RedC[2]);
    c.Set(32, 18, RedC[4]);
    c.Outline(0.75);
}

void Door(Canvas& c)
{
    // A stone doorway with the door swung open, and an arrow leading out.
    c.Fill(8, 4, 22, 33, StoneC[2]);
    // Mortar lines every five rows, with a lit strip down the left side of the frame.
    for (int y = 4; y < 37; y += 5) c.Fill(8, y, 22, 1, StoneC[1]);
    c.Fill(8, 4, 2, 33, StoneC[3]);
    c.Fill(12, 8, 14, 29, qRgb(22, 18, 34));
    c.Fill(12, 31, 14, 6, qRgb(58, 46, 56));
    // The open door leaf narrows with depth: rows 8..19 are 5 wide, 20..31 are 4 wide, and 32..36
    // are 3 wide. Columns past the third drop a row for perspective.
    for (int y = 8; y < 37; ++y) {
        const int w = 5 - (y - 8) / 12;
        for (int x = 0; x < w; ++x) c.Set(26 + x, y + (x > 2 ? 1 : 0), x == 0 ? WoodC[1] : WoodC[2]);
    }
    c.Fill(27, 20, 1, 3, GoldC[3]);
    // The doorway is outlined before the arrow exists, and the arrow gets its own outline call at
    // the end.
    c.Outline(0.75);
    const QRgb arrow = qRgb(232, 70, 60), dark = qRgb(140, 30, 30);
    // Pointing left, out of the door: a head with its tip at the left edge, then the shaft.
    for (int k = 0; k < 7; ++k) c.Fill(1 + k, 21 - k, 1, 2 * k + 1, k == 6 ? dark : arrow);
    // The arrowhead's column k covers 2k + 1 rows centred on row 21: a single tip pixel at column
    // 1, widening to 13 rows at column 7. Its upper edge is then lit.
    for (int k = 0; k < 7; ++k) c.Set(1 + k, 21 - k, Light(arrow, 0.4));
    c.Fill(8, 19, 11, 5, arrow);
    c.Fill(8, 19, 11, 1, Light(arrow, 0.4));
    c.Fill(8, 23, 11, 1, dark);
    c.Outline(0.8);
}

// The plate is a vertical gradient from a dusky top to a dark bottom. Light gold lines on the top
// and left edges and dark brown lines on the bottom and right give a raised bevel.
void Plate(QImage& image)
{
    QPainter p(&image);
    QLinearGradient g(0, 0, 0, S);
    g.setColorAt(0, QColor(46, 42, 70));
    g.setColorAt(1, QColor(18, 16, 32));
    p.fillRect(QRect(0, 0, S, S), g);
    p.fillRect(QRect(0, 0, S, 1), QColor(236, 196, 110));
    p.fillRect(QRect(0, 0, 1, S), QColor(236, 196, 110));
    p.fillRect(QRect(0, S - 1, S, 1), QColor(96, 60, 20));
    p.fillRect(QRect(S - 1, 0, 1, S), QColor(96, 60, 20));
    p.fillRect(QRect(1, 1, S - 2, 1), QColor(120, 100, 140));
}
}  // namespace

QImage Icon(IconKind kind)
{
    // Each picture is drawn on its own canvas and painted on top of the plate at the end.
    Canvas c(S, S);
    switch (kind) {
    case IconKind::Inventory: Bag(c); break;
    case IconKind::Spells: Orb(c); break;
    case IconKind::Stats: StatsScroll(c); break;
    case IconKind::Train: SwordAndShield(c); break;
    case IconKind::Trade: Scales(c); break;
    case IconKind::Quit: Door(c); break;
    }
    // Format_RGB32 has no alpha channel, so the returned icon is opaque.
    QImage image(S, S, QImage::Format_RGB32);
    Plate(image);
    QPainter p(&image);
    p.drawImage(0, 0, c.Image());
    return image;
}

}  // namespace orv::art
