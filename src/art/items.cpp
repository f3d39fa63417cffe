// Item pictures: weapons, armour, potions, treasure and food, one per row of the item sheet.
#include "art/catalogue.h"
#include "art/colour_ramps.h"
#include "art/sheets.h"
#include "art/sprite_art.h"

#include <cmath>

namespace orv::art {

namespace {
using namespace pal;

// The direction 0.7071, -0.7071 is a unit vector 45 degrees up and to the right, since y grows
// downwards. The hand sits near the lower left corner.
void Diagonal(Canvas& c, Weapon w, double length, QRgb gem = qRgb(110, 210, 255))
{
    // Lying from lower left to upper right, as items lie in an inventory.
    DrawWeapon(c, w, 8, 24, 0.7071, -0.7071, length, gem);
}

void Armour(Canvas& c)
{
    // The silhouette is cut by rules on the distance from the centre column, measured from pixel
    // centres (x + 0.5 - 16).
    for (int y = 6; y < 28; ++y) {
        for (int x = 5; x < 27; ++x) {
            const double dx = std::abs(x + 0.5 - 16);
            // Shoulders, a narrowing waist and the neck opening.
            if (y < 10 && dx > 11 - (y - 6)) continue;
            // Rows 10..12 keep a half-width of 10.5. Rows 13..19 narrow to 8.5 for the waist.
            if (y >= 10 && y < 20 && dx > 8.5 + (y < 13 ? 2 : 0)) continue;
            // From row 20 down, the skirt widens by 0.2 per row.
            if (y >= 20 && dx > 7 + (y - 20) * 0.2) continue;
            // Rows 6..8 drop the centre, dx < 4, to leave the neck opening.
            if (y < 9 && dx < 4) continue;
            // Three vertical bands shade the breastplate from light on the left to dark on the
            // right. Rows 19 and 20 are a leather belt, and the centre column between rows 10 and
            // 18 is a bright ridge.
            QRgb col = x < 14 ? SteelC[3] : (x < 19 ? SteelC[2] : SteelC[1]);
            if (y == 19 || y == 20) col = WoodC[1];
            if (dx < 1 && y > 9 && y < 19) col = SteelC[4];
            c.Set(x, y, col);
        }
    }
    // Two tinted gold columns mark the plate edges. A gold buckle then goes on the belt.
    for (int y = 9; y < 19; ++y) {
        c.Tint(11, y, GoldC[2]);
        c.Tint(20, y, GoldC[1]);
    }
    c.Set(16, 19, GoldC[3]);
    c.Set(15, 19, GoldC[2]);
    c.Outline(0.72);
}

void Helmet(Canvas& c)
{
    const QRgb ramp[5] = {SteelC[0], SteelC[1], SteelC[2], SteelC[3], SteelC[4]};
    // Only the top half of the shaded ball is kept as the dome: rows 17 and below are cleared, and
    // the faceplate is drawn there.
    Ball(c, 16, 17, 10, 10, ramp);
    for (int y = 17; y < 32; ++y)
        for (int x = 0; x < 32; ++x) c.Clear(x, y);
    c.Fill(6, 17, 20, 8, SteelC[2]);
    c.Fill(6, 17, 4, 8, SteelC[3]);
    c.Fill(22, 17, 4, 8, SteelC[1]);
    // The eye slit and the nose slit are near-black gaps. A gold brow band and a gold crest sit
    // above them.
    c.Fill(8, 18, 16, 2, qRgb(28, 24, 36));  // eye slit
    c.Fill(15, 20, 2, 5, qRgb(28, 24, 36));
    c.Fill(6, 15, 20, 2, GoldC[2]);
    c.Fill(6, 15, 20, 1, GoldC[3]);
    c.Fill(15, 7, 2, 8, GoldC[2]);
    c.Outline(0.72);
}

void Shield(Canvas& c)
{
    for (int y = 5; y < 29; ++y) {
        // The shield keeps a full half-width of 11 down to row 15, then tapers with the square of
        // the distance. For example, row 22 gives f = 6/13, so the half-width is int(11 - 2.34) =
        // 8. Row 28 gives int(1.63) = 1.
        const double f = y < 16 ? 0 : (y - 16) / 13.0;
        const int half = int(11 - f * f * 11);
        for (int x = 16 - half; x < 16 + half; ++x) {
            QRgb col = x < 16 ? RedC[2] : RedC[1];
            // The top three rows and two columns on each edge are the gold rim. The left half of
            // the face and of the rim is lighter.
            if (y < 8 || x < 16 - half + 2 || x >= 16 + half - 2) col = x < 16 ? GoldC[3] : GoldC[1];
            c.Set(x, y, col);
        }
    }
    // A golden crown emblem.
    c.Fill(12, 14, 8, 4, GoldC[2]);
    c.Fill(12, 12, 2, 2, GoldC[3]);
    c.Fill(15, 11, 2, 3, GoldC[3]);
    c.Fill(18, 12, 2, 2, GoldC[2]);
    c.Fill(12, 17, 8, 1, GoldC[1]);
    c.Outline(0.72);
}

void Boots(Canvas& c)
{
    // A pair in profile, toes to the left; the far boot sits higher and darker.
    for (int b = 1; b >= 0; --b) {
        // The far boot (b = 1) is drawn first, six pixels right and two rows up, in darker wood.
        // The near boot is then drawn over it.
        const int ox = 12 + b * 6, oy = 5 - b * 2;
        const QRgb base = b ? WoodC[1] : WoodC[2], light = b ? WoodC[2] : WoodC[3];
        c.Fill(ox, oy, 8, 17, base);
        c.Fill(ox, oy, 2, 17, light);
        // The foot extends seven pixels left of the leg, with a one-pixel toe cap and a dark sole
        // two rows high.
        c.Fill(ox - 7, oy + 15, 15, 6, base);
        c.Fill(ox - 7, oy + 15, 15, 1, light);
        c.Fill(ox - 8, oy + 17, 1, 3, base);
        c.Fill(ox - 8, oy + 21, 16, 2, WoodC[0]);
        c.Fill(ox - 1, oy, 10, 3, b ? WoodC[2] : WoodC[4]);  // the turned-down cuff
        c.Fill(ox - 1, oy + 2, 10, 1, WoodC[0]);
        c.Fill(ox, oy + 12, 8, 1, WoodC[0]);
        c.Set(ox + 3, oy + 12, GoldC[3]);
    }
    c.Outline(0.72);
}

void Potion(Canvas& c, const QRgb* liquid, bool dark)
{
    // A round flask of glass with a cork; the dark draughts are murky and marked.
    const QRgb glass = qRgb(200, 220, 230);
    // A pale shell ellipse is drawn first and the shaded liquid ball goes inside it, so a thin rim
    // of glass shows. The liquid ramp must hold at least five colours.
    c.Ellipse(16, 20, 9.5, 9, Shade(glass, 0.2));
    const QRgb ramp[5] = {liquid[0], liquid[1], liquid[2], liquid[3], liquid[4]};
    Ball(c, 16, 20.5, 8.5, 8, ramp);
    // Rows 11..14 of the filled flask become pale glass as the empty space above the liquid. Row
    // 15 is tinted with the liquid's light colour as its surface.
    for (int y = 11; y < 16; ++y)
        for (int x = 7; x < 26; ++x)
            if (c.Filled(x, y) && y < 15) c.Set(x, y, Mix(glass, liquid[3], 0.2));
    for (int x = 9; x < 24; ++x) c.Tint(x, 15, liquid[4]);
    // Then the neck, the lip and a cork with a lit top and a shaded right side.
    c.Fill(13, 6, 6, 6, Mix(glass, liquid[3], 0.15));
    c.Fill(12, 5, 8, 2, glass);
    c.Fill(14, 2, 4, 4, WoodC[3]);
    c.Fill(14, 2, 4, 1, WoodC[4]);
    c.Fill(17, 3, 1, 3, WoodC[1]);
    // Glints on the glass.
    c.Fill(10, 17, 1, 4, qRgb(250, 252, 255));
    c.Set(11, 15, qRgb(250, 252, 255));
    // The dark draughts carry a bone-coloured skull label. The others get three bubbles in the
    // lightest liquid colour.
    if (dark) {
        // A little skull on the label.
        c.Fill(13, 19, 6, 5, qRgb(226, 220, 196));
        c.Set(14, 21, qRgb(40, 30, 44));
        c.Set(17, 21, qRgb(40, 30, 44));
        c.Set(15, 23, qRgb(40, 30, 44));
        c.Set(16, 23, qRgb(40, 30, 44));
        c.Fill(14, 24, 4, 1, qRgb(200, 194, 170));
    } else {
        c.Set(20, 22, liquid[4]);
        c.Set(18, 25, liquid[4]);
        c.Set(21, 19, liquid[4]);
    }
    c.Outline(0.72);
}

void Key(Canvas& c)
{
    // The inner ellipse is filled with black only so it can be removed: every filled pixel whose
    // RGB is 0 is cleared, which leaves the bow of the key as a ring. The mask ignores the top
    // byte.
    c.Ellipse(10, 11, 6, 6, GoldC[2]);
    c.Ellipse(10, 11, 2.6, 2.6, qRgb(0, 0, 0));
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            if (c.Filled(x, y) && (c.At(x, y) & 0xffffff) == 0) c.Clear(x, y);
    // The shaft runs 16 pixels diagonally down and right from the ring, in three shades. Two small
    // teeth sit near its end.
    for (int i = 0; i < 16; ++i) {
        c.Set(13 + i, 14 + i, GoldC[2]);
        c.Set(14 + i, 14 + i, GoldC[3]);
        c.Set(13 + i, 15 + i, GoldC[1]);
    }
    c.Fill(22, 25, 3, 2, GoldC[2]);
    c.Fill(19, 22, 3, 2, GoldC[2]);
    c.Set(7, 8, GoldC[4]);
    c.Set(8, 7, GoldC[4]);
    c.Outline(0.72);
}

void Coin(Canvas& c, int x, int y)
{
    // A darker ellipse one row lower gives the coin an edge, beneath its face and a lighter inner
    // rim.
    c.Ellipse(x, y, 5, 3, GoldC[1]);
    c.Ellipse(x, y - 1, 5, 3, GoldC[2]);
    c.Ellipse(x, y - 1, 3, 1.6, GoldC[3]);
    c.Set(int(x) - 2, y - 2, GoldC[4]);
}

void Gold(Canvas& c)
{
    // The coins are placed from the bottom of the pile upwards, so later coins overlap earlier
    // ones. A small sparkle sits to the upper right.
    Coin(c, 10, 26);
    Coin(c, 20, 27);
    Coin(c, 15, 24);
    Coin(c, 11, 22);
    Coin(c, 19, 21);
    Coin(c, 15, 18);
    Coin(c, 15, 14);
    c.Set(24, 10, qRgb(255, 255, 230));
    c.Set(23, 11, GoldC[4]);
    c.Set(25, 11, GoldC[4]);
    c.Set(24, 12, GoldC[4]);
    c.Outline(0.72);
}

void Scroll(Canvas& c)
{
    const QRgb paper[3] = {qRgb(196, 170, 120), qRgb(232, 212, 164), qRgb(250, 238, 200)};
    c.Fill(7, 8, 18, 16, paper[1]);
    c.Fill(7, 8, 18, 2, paper[2]);
    for (const int y : {12, 15, 18}) c.Fill(10, y, 12, 1, qRgb(120, 100, 80));
    c.Fill(10, 18, 7, 1, qRgb(120, 100, 80));
    // The rollers at the top and bottom are shaped as in the stats icon. A red seal hangs from the
    // lower roller.
    for (const int y : {5, 24}) {
        c.Fill(5, y, 22, 4, paper[0]);
        c.Fill(5, y, 22, 1, paper[2]);
        c.Fill(4, y + 1, 1, 2, paper[0]);
        c.Fill(27, y + 1, 1, 2, Shade(paper[0], 0.2));
    }
    c.Fill(15, 22, 4, 5, RedC[2]);
    c.Set(16, 27, RedC[1]);
    c.Set(18, 27, RedC[1]);
    c.Outline(0.72);
}

void Spellbook(Canvas& c)
{
    // A purple cover with a darker spine, cream page edges with shaded lines, and gold bands near
    // the top and bottom.
    c.Fill(7, 5, 19, 23, PurpleC[2]);
    c.Fill(7, 5, 3, 23, PurpleC[1]);
    c.Fill(24, 7, 3, 20, qRgb(236, 226, 200));  // page edges
    for (int y = 8; y < 27; y += 2) c.Set(25, y, qRgb(190, 176, 150));
    c.Fill(7, 27, 20, 1, PurpleC[0]);
    c.Fill(12, 9, 10, 1, GoldC[2]);
    c.Fill(12, 23, 10, 1, GoldC[2]);
    // A star of gold around a gem.
    c.Fill(16, 11, 2, 11, GoldC[2]);
    c.Fill(12, 15, 10, 2, GoldC[2]);
    c.Ellipse(17, 16, 2.5, 2.5, qRgb(110, 210, 255));
    c.Set(16, 15, qRgb(240, 250, 255));
    c.Outline(0.72);
}

void Gem(Canvas& c)
{
    const QRgb g[5] = {qRgb(20, 70, 110), qRgb(30, 120, 170), qRgb(70, 180, 220), qRgb(150, 226, 246), qRgb(240, 252, 255)};
    // The crown, rows 8..13, widens by 0.9 per row from a half-width of 6 and is mostly the
    // lightest colours. The pavilion, from row 14, narrows by 0.9 per row from 11.5 and is shaded
    // dark to the right.
    for (int y = 8; y < 27; ++y) {
        for (int x = 4; x < 28; ++x) {
            const double dx = std::abs(x + 0.5 - 16);
            if (y < 14) {
                if (dx > 6 + (y - 8) * 0.9) continue;
                c.Set(x, y, y < 10 ? g[4] : (x < 13 ? g[3] : (x < 19 ? g[4] : g[2])));
            } else {
                if (dx > 11.5 - (y - 14) * 0.9) continue;
                c.Set(x, y, x < 13 ? g[2] : (x < 19 ? g[1] : g[0]));
            }
        }
    }
    // A girdle line is drawn across row 13, with one white glint.
    c.Fill(5, 13, 22, 1, g[3]);
    c.Set(11, 10, qRgb(255, 255, 255));
    c.Outline(0.72);
}

void Bread(Canvas& c)
{
    const QRgb crust[5] = {DirtC[0], DirtC[1], qRgb(200, 138, 70), qRgb(226, 176, 100), qRgb(244, 214, 150)};
    // A wide, flattened ball forms the loaf. Three diagonal score marks each get a light and a
    // dark line.
    Ball(c, 16, 19, 12, 7.5, crust);
    for (const int x : {10, 15, 20}) {
        c.Line(x, 14, x + 3, 17, crust[4]);
        c.Line(x + 1, 14, x + 4, 17, crust[1]);
    }
    c.Outline(0.72);
}

void Apple(Canvas& c)
{
    const QRgb ramp[5] = {RedC[0], RedC[1], RedC[2], RedC[3], RedC[4]};
    // Two overlapping balls form the apple's two lobes. A stem, a leaf and a highlight sit on top.
    Ball(c, 13, 19, 8, 8, ramp);
    Ball(c, 19, 19, 8, 8, ramp);
    c.Set(16, 12, RedC[0]);
    c.Line(16, 12, 17, 7, WoodC[1]);
    c.Fill(18, 7, 4, 2, GreenC[2]);
    c.Fill(19, 6, 3, 1, GreenC[3]);
    c.Set(11, 15, qRgb(255, 236, 230));
    c.Outline(0.72);
}

void Meat(Canvas& c)
{
    const QRgb roast[5] = {qRgb(90, 36, 26), qRgb(140, 62, 36), qRgb(182, 92, 52), qRgb(214, 130, 76), qRgb(240, 180, 130)};
    // The bone first, then the meat around it.
    c.Line(18, 18, 26, 26, qRgb(236, 230, 212));
    // The bone is drawn first and the meat ball is laid over its near end, so only the knuckle end
    // shows.
    c.Line(19, 18, 27, 26, qRgb(236, 230, 212));
    c.Ellipse(26.5, 25.5, 2, 2, qRgb(246, 242, 230));
    c.Ellipse(28, 27, 1.6, 1.6, qRgb(246, 242, 230));
    Ball(c, 13, 13, 9, 8, roast);
    c.Set(9, 10, roast[4]);
    c.Set(10, 9, roast[4]);
    c.Outline(0.72);
}

void Ring(Canvas& c)
{
    c.Ellipse(16, 19, 9, 8, GoldC[2]);
    c.Ellipse(16, 19, 6, 5, qRgb(0, 0, 0));
    // As with the key, the black inner ellipse is cleared to leave a band.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            if (c.Filled(x, y) && (c.At(x, y) & 0xffffff) == 0) c.Clear(x, y);
    // Tinting the left half lights that side of the band. The setting and the red stone with its
    // glint sit on top.
    for (int x = 7; x < 16; ++x)
        for (int y = 11; y < 28; ++y) c.Tint(x, y, GoldC[3]);
    c.Ellipse(16, 10, 4, 3.5, GoldC[1]);
    c.Ellipse(16, 9.5, 3, 2.6, qRgb(220, 40, 60));
    c.Set(15, 8, qRgb(255, 200, 200));
    c.Outline(0.72);
}

void Arrows(Canvas& c)
{
    // Three arrows lying side by side, heads up and to the right, feathers below.
    for (int i = 0; i < 3; ++i) {
        // o is -5, 0 or 5, which shifts each arrow by the same amount in x and y. That moves the
        // arrows across the direction of their shafts.
        const int o = i * 5 - 5;
        for (int k = 0; k < 19; ++k) {
            c.Set(6 + k + o, 26 - k + o, WoodC[3]);
            c.Set(7 + k + o, 26 - k + o, WoodC[1]);
        }
        // Head: a small steel triangle at the upper end.
        const int hx = 25 + o, hy = 7 + o;
        // The head is a 3 x 3 steel block at the upper end, with light and dark corner pixels.
        c.Fill(hx, hy - 2, 3, 3, SteelC[3]);
        c.Set(hx + 2, hy - 3, SteelC[4]);
        c.Set(hx, hy - 2, SteelC[4]);
        c.Set(hx + 2, hy, SteelC[1]);
        // Fletching: two vanes either side of the shaft.
        const QRgb f = i == 1 ? RedC[2] : qRgb(240, 238, 226), fd = i == 1 ? RedC[1] : qRgb(190, 188, 176);
        // The middle arrow has red fletching and the others have white.
        for (int k = 0; k < 4; ++k) {
            c.Set(5 + k + o, 25 - k + o - 2, f);
            c.Set(7 + k + o, 27 - k + o, fd);
        }
    }
    c.Outline(0.72);
}

void Bow(Canvas& c)
{
    // The stave bends in a long curve from the upper left to the lower right; the string
    // cuts straight across it.
    for (int i = 0; i <= 60; ++i) {
        // 61 samples run along the diagonal from (5, 5) to (26, 26).
        const double t = i / 60.0;
        const double x = 5 + t * 21, y = 5 + t * 21;
        // A sine bulge of up to 7 pixels, largest at the middle, pushes the stave towards the
        // upper right, perpendicular to the diagonal.
        const double bend = std::sin(t * 3.14159) * 7;
        const int px = int(x + bend * 0.7071), py = int(y - bend * 0.7071);
        c.Set(px, py, WoodC[3]);
        c.Set(px + 1, py, WoodC[2]);
        c.Set(px + 1, py + 1, WoodC[1]);
    }
    // The string is a straight line between the two ends.
    c.Line(6, 6, 26, 26, qRgb(236, 232, 216));
    c.Fill(18, 10, 3, 3, qRgb(150, 60, 40));  // grip wrap
    c.Outline(0.72);
}

Canvas Item(int n)
{
    namespace I = item;
    Canvas c;
    // The weapon cases draw through DrawWeapon and outline here. The other cases call their own
    // helpers, which outline themselves.
    switch (n) {
    case I::Sword: Diagonal(c, Weapon::Sword, 22); c.Outline(0.72); break;
    case I::Axe: Diagonal(c, Weapon::Axe, 19); c.Outline(0.72); break;
    case I::Mace: Diagonal(c, Weapon::Mace, 18); c.Outline(0.72); break;
    // The dagger is drawn as a short sword with a gem colour of 0.
    case I::Dagger: DrawWeapon(c, Weapon::Sword, 11, 21, 0.7071, -0.7071, 11, 0); c.Outline(0.72); break;
    case I::Bow: Bow(c); break;
    case I::Staff: DrawWeapon(c, Weapon::Staff, 12, 20, 0.6, -0.8, 14, qRgb(110, 210, 255)); c.Outline(0.72); break;
    case I::Armour: Armour(c); break;
    case I::Helmet: Helmet(c); break;
    case I::Shield: Shield(c); break;
    case I::Boots: Boots(c); break;
    case I::PotionRed: Potion(c, RedC, false); break;
    case I::PotionBlue: Potion(c, BlueC, false); break;
    case I::PotionGreen: Potion(c, GreenC, false); break;
    case I::PotionDarkRed: {
        const QRgb murk[5] = {qRgb(40, 10, 20), qRgb(70, 16, 28), qRgb(100, 24, 36), qRgb(130, 40, 50), qRgb(160, 70, 80)};
        Potion(c, murk, true);
        break;
    }
    case I::PotionDarkBlue: {
        const QRgb murk[5] = {qRgb(14, 14, 40), qRgb(22, 26, 70), qRgb(34, 40, 100), qRgb(54, 64, 130), qRgb(90, 100, 160)};
        Potion(c, murk, true);
        break;
    }
    case I::PotionDarkGreen: {
        const QRgb murk[5] = {qRgb(14, 36, 20), qRgb(22, 60, 30), qRgb(36, 84, 40), qRgb(60, 110, 56), qRgb(100, 140, 86)};
        Potion(c, murk, true);
        break;
    }
    case I::Key: Key(c); break;
    case I::Gold: Gold(c); break;
    case I::Scroll: Scroll(c); break;
    case I::Spellbook: Spellbook(c); break;
    case I::Gem: Gem(c); break;
    case I::Bread: Bread(c); break;
    case I::Apple: Apple(c); break;
    case I::Meat: Meat(c); break;
    case I::Ring: Ring(c); break;
    case I::Arrows: Arrows(c); break;
    // Any other number gives an empty canvas.
    default: break;
    }
    return c;
}
}  // namespace

QImage ItemSheet()
{
    // The sheet is one picture wide and item::Count pictures tall, so item n occupies rows n *
    // PictureSize onwards.
    QImage sheet(PictureSize, item::Count * PictureSize, QImage::Format_RGB32);
    // The background is black.
    sheet.fill(qRgb(0, 0, 0));
    // The loop starts at 1, so item 0 gets no picture and its row stays black.
    for (int n = 1; n < item::Count; ++n) PutKeyed(sheet, 0, n * PictureSize, Item(n));
    return sheet;
}

}  // namespace orv::art
