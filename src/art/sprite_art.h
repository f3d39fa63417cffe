// Internal: how the characters are described and drawn, frame by frame.
#pragma once

#include "art/pixels.h"

namespace orv::art {

enum class Direction { Up, Down, Left, Right };
enum class Pose { Stand, Walk, Attack };

enum class Hair { Short, Long, Bald };
enum class Headgear { None, Helmet, WizardHat, Hood, Cap, Skull, Ears };
enum class Outfit { Tunic, Robe, Dress, Armour, Bones };
enum class Weapon { None, Sword, Axe, Mace, Staff, Bow, Spear, Dagger, Club };

// Everything that tells one humanoid from another; colours are base tones, shades derive.
struct Look {
    QRgb skin = qRgb(240, 192, 150);
    QRgb hair = qRgb(110, 64, 36);
    QRgb eyes = qRgb(34, 24, 40);
    QRgb tunic = qRgb(60, 100, 170);
    QRgb sleeves = 0;  // 0: as the tunic
    QRgb trousers = qRgb(90, 70, 56);
    QRgb boots = qRgb(86, 52, 36);
    QRgb belt = qRgb(70, 44, 30);
    Hair hairStyle = Hair::Short;
    Headgear headgear = Headgear::None;
    QRgb headgearColour = qRgb(120, 120, 140);
    QRgb plume = 0;      // a crest on the helmet
    Outfit outfit = Outfit::Tunic;
    QRgb cape = 0;       // 0: none
    QRgb apron = 0;      // 0: none
    QRgb tabard = 0;     // 0: none; a stripe over armour
    Weapon weapon = Weapon::None;
    QRgb gem = qRgb(120, 200, 255);  // a staff's orb
    QRgb shield = 0;     // 0: none; otherwise the shield's face
};

// One 32 x 32 frame of a humanoid, transparent around the figure.
Canvas HumanFrame(const Look& look, Direction direction, Pose pose);

enum class Creature { Slime, Rat, Bat, Wolf };
Canvas CreatureFrame(Creature creature, Direction direction, Pose pose);

// Weapons drawn along a direction from a hand, shared with the item pictures.
// (hx, hy) is the hand; (dx, dy) points from the hand to the tip; length in pixels.
void DrawWeapon(Canvas& canvas, Weapon weapon, double hx, double hy, double dx, double dy,
                double length, QRgb gem);

}  // namespace orv::art
