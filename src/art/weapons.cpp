// Weapons drawn pixel by pixel along a direction: held by the figures and shown as items.
#include "art/colour_ramps.h"
#include "art/sprite_art.h"

#include <algorithm>
#include <cmath>

namespace orv::art {

using namespace pal;

// Paints weapon w with its grip at (hx, hy), pointing along (dx, dy). Every point is placed by t,
// the distance along the weapon from the hand, and side, the distance across it, both in pixels.
// Negative t lies behind the hand (pommel, butt), and gem colours only the staff's orb.
void DrawWeapon(Canvas& c, Weapon w, double hx, double hy, double dx, double dy, double length, QRgb gem)
{
    // Dividing by the length makes (ux, uy) a unit vector, so t and side count pixels whatever the
    // size of (dx, dy): (3, 4) gives n = 5 and (0.6, 0.8).
    const double n = std::hypot(dx, dy);
    const double ux = dx / n, uy = dy / n;
    // A side offset perpendicular to the weapon, for two-pixel blades.
    const double sx = -uy, sy = ux;
    // Rounds down to the pixel holding the point; several samples often land on one pixel, and the
    // last one drawn wins.
    auto at = [&](double t, double side, QRgb col) {
        c.Set(int(std::floor(hx + ux * t + sx * side)), int(std::floor(hy + uy * t + sy * side)), col);
    };
    // The 0.35 step is well under a pixel, so the line has no gaps in any direction; side 0 and
    // side 0.9 give a two-pixel shaft, lit and shaded.
    auto shaft = [&](double from, double to, QRgb light, QRgb dark) {
        for (double t = from; t <= to; t += 0.35) {
            at(t, 0, light);
            at(t, 0.9, dark);
        }
    };
    switch (w) {
    case Weapon::None: break;
    case Weapon::Sword:
    case Weapon::Dagger: {
        // A length of 10 gives a 5.5-pixel dagger blade.
        const double blade = w == Weapon::Dagger ? length * 0.55 : length;
        shaft(-2.5, 0.5, WoodC[2], WoodC[0]);
        at(-3, 0, GoldC[3]);
        at(-3, 0.9, GoldC[2]);
        // The crossguard at t = 1.2, lit on its negative side.
        for (double s = -2.2; s <= 2.4; s += 0.4) at(1.2, s, s < 0 ? GoldC[3] : GoldC[1]);
        // The blade's last 1.2 pixels are brighter, and its third edge stops 1.5 short of the end,
        // so the tip narrows.
        for (double t = 2; t <= blade; t += 0.35) {
            at(t, 0, t > blade - 1.2 ? SteelC[4] : SteelC[3]);
            at(t, 0.9, t > blade - 1.2 ? SteelC[3] : SteelC[1]);
            if (t < blade - 1.5) at(t, -0.9, SteelC[4]);
        }
        break;
    }
    case Weapon::Axe: {
        // The head grows with the weapon: a crescent blade on one side of the haft.
        shaft(-2.5, length, WoodC[3], WoodC[1]);
        // Length 10 gives reach 4.5 and span 4 (the minimums); length 20 gives 7.2 and 6.4.
        const double reach = std::max(4.5, length * 0.36), span = std::max(4.0, length * 0.32);
        // The width narrows with the square of the distance from the head's centre at length -
        // span/2. With length 10 (centre 8): t = 8 allows s up to 4.5, t = 10 up to 2.9, and t = 5
        // only 0.9.
        for (double t = length - span - 1; t <= length; t += 0.3)
            for (double s = 0.9; s <= reach - std::pow(std::abs(t - (length - span / 2)) / span * 2, 2) * 1.6; s += 0.35)
                at(t, s, s > reach - 1.6 ? SteelC[4] : (s > reach * 0.5 ? SteelC[3] : SteelC[2]));
        break;
    }
    case Weapon::Mace:
    case Weapon::Club: {
        const bool club = w == Weapon::Club;
        shaft(-2, length - 2, club ? WoodC[3] : WoodC[2], WoodC[1]);
        for (double t = length - 3.5; t <= length; t += 0.35)
            for (double s = -1.6; s <= 2.4; s += 0.4) {
                // The head is a disc centred at t = length - 1.5, side 0.4, with a radius of 2.4
                // for a club and 2.2 for a mace.
                const double r = std::hypot(t - (length - 1.5), s - 0.4);
                if (r > (club ? 2.4 : 2.2)) continue;
                at(t, s, club ? (s < 0.5 ? WoodC[4] : WoodC[2]) : (s < 0.3 ? SteelC[4] : SteelC[2]));
            }
        if (!club) {
            // The mace's three spikes: one beyond the tip and one at each side of the head.
            at(length + 1, 0.4, SteelC[3]);
            at(length - 1.5, -2.4, SteelC[3]);
            at(length - 1.5, 3.2, SteelC[1]);
        }
        break;
    }
    case Weapon::Staff:
        shaft(-6, length - 2, WoodC[3], WoodC[1]);
        // The orb has radius 1.9 around t = length - 0.5; near t = length + 0.2, side -0.3 it gets
        // a near-white highlight.
        for (double t = length - 2.5; t <= length + 1.5; t += 0.35)
            for (double s = -1.3; s <= 2.2; s += 0.35)
                if (std::hypot(t - (length - 0.5), s - 0.45) <= 1.9)
                    at(t, s, std::hypot(t - (length + 0.2), s + 0.3) < 0.9 ? qRgb(250, 252, 255) : gem);
        at(length - 3, -1, GoldC[2]);
        at(length - 3, 1.9, GoldC[1]);
        break;
    case Weapon::Spear:
        shaft(-6, length - 3, WoodC[3], WoodC[1]);
        for (double t = length - 3; t <= length + 1; t += 0.3) {
            // The spearhead's half-width falls to zero at t = length + 1: at t = length - 3 it is
            // 1.8.
            const double w2 = (length + 1 - t) * 0.45;
            for (double s = -w2; s <= w2 + 0.9; s += 0.4) at(t, s, s < 0.3 ? SteelC[4] : SteelC[2]);
        }
        at(length - 3.5, -1, RedC[2]);
        at(length - 3.5, 1.9, RedC[1]);
        break;
    case Weapon::Bow: {
        // The stave curves away from the archer; the string runs straight through the hand.
        const double half = length * 0.55;
        // Here the stave runs across the weapon (along side) and bows forward by up to 2.6 at the
        // grip, reaching 0 at both ends. The string stays at t = -0.6.
        for (double s = -half; s <= half; s += 0.3) {
            const double bend = 2.6 * (1 - (s * s) / (half * half));
            at(bend, s, WoodC[3]);
            at(bend - 0.9, s, WoodC[1]);
            at(-0.6, s * 0.98, qRgb(230, 226, 210));
        }
        // The arrow, with its last 1.5 pixels in steel.
        for (double t = -1.5; t <= length * 0.7; t += 0.35) at(t, 0, t > length * 0.7 - 1.5 ? SteelC[3] : WoodC[4]);
        break;
    }
    }
}

}  // namespace orv::art
