// The cast of characters, and the sprite sheet that holds their frames.
#include "art/catalogue.h"
#include "art/colour_ramps.h"
#include "art/sheets.h"
#include "art/sprite_art.h"

#include <optional>

namespace orv::art {

namespace {
using namespace pal;

// Skin tones shared by several of the looks below.
constexpr QRgb FairSkin = qRgb(246, 200, 160);
constexpr QRgb WarmSkin = qRgb(214, 156, 112);
constexpr QRgb DarkSkin = qRgb(150, 98, 66);

// The woman variant changes skin, hair, headgear, cape and weapon, and has no shield (shield 0
// means none).
Look Warrior(bool woman)
{
    Look k;
    k.skin = woman ? FairSkin : WarmSkin;
    k.hair = woman ? qRgb(200, 120, 50) : qRgb(96, 58, 34);
    k.hairStyle = woman ? Hair::Long : Hair::Short;
    k.headgear = woman ? Headgear::None : Headgear::Helmet;
    k.headgearColour = SteelC[2];
    k.outfit = Outfit::Armour;
    k.cape = woman ? qRgb(60, 90, 170) : qRgb(176, 40, 44);
    k.trousers = qRgb(70, 60, 70);
    k.boots = qRgb(92, 58, 40);
    k.belt = qRgb(90, 54, 34);
    k.weapon = woman ? Weapon::Axe : Weapon::Sword;
    k.shield = woman ? 0 : qRgb(168, 40, 44);
    return k;
}

Look Mage(bool woman)
{
    Look k;
    k.skin = woman ? FairSkin : qRgb(232, 186, 150);
    k.hair = woman ? qRgb(236, 222, 170) : qRgb(200, 200, 206);
    k.hairStyle = woman ? Hair::Long : Hair::Short;
    k.headgear = Headgear::WizardHat;
    k.headgearColour = woman ? qRgb(120, 50, 140) : qRgb(50, 64, 150);
    // The robe copies the hat colour, so hat and robe match.
    k.tunic = k.headgearColour;
    k.outfit = Outfit::Robe;
    k.belt = GoldC[1];
    k.boots = qRgb(70, 44, 40);
    k.weapon = Weapon::Staff;
    k.gem = woman ? qRgb(255, 120, 200) : qRgb(110, 210, 255);
    return k;
}

Look Rogue()
{
    Look k;
    k.skin = WarmSkin;
    k.hair = qRgb(40, 36, 40);
    k.headgear = Headgear::Hood;
    k.headgearColour = qRgb(54, 86, 56);
    k.tunic = qRgb(110, 78, 54);
    // The sleeves are darker than the tunic.
    k.sleeves = qRgb(86, 62, 44);
    k.cape = qRgb(54, 86, 56);
    k.trousers = qRgb(64, 56, 50);
    k.boots = qRgb(70, 46, 34);
    k.weapon = Weapon::Dagger;
    return k;
}

Look Archer()
{
    Look k;
    k.skin = FairSkin;
    k.hair = qRgb(230, 190, 90);
    k.hairStyle = Hair::Long;
    k.tunic = qRgb(70, 130, 70);
    k.trousers = qRgb(120, 92, 62);
    k.boots = qRgb(96, 62, 40);
    k.headgear = Headgear::Cap;
    k.headgearColour = qRgb(50, 100, 56);
    k.weapon = Weapon::Bow;
    return k;
}

Look Cleric(bool woman)
{
    Look k;
    k.skin = woman ? DarkSkin : FairSkin;
    k.hair = woman ? qRgb(40, 30, 30) : qRgb(150, 110, 70);
    k.hairStyle = woman ? Hair::Long : Hair::Short;
    // Only the man wears the hood, and only the woman has a cape; the man's cape of 0 means none.
    k.headgear = woman ? Headgear::None : Headgear::Hood;
    k.headgearColour = qRgb(176, 190, 222);
    k.tunic = qRgb(236, 232, 220);
    k.outfit = Outfit::Robe;
    k.belt = GoldC[2];
    k.boots = qRgb(130, 96, 60);
    k.weapon = Weapon::Mace;
    k.cape = woman ? qRgb(70, 90, 160) : 0;
    return k;
}

Look Shopkeeper()
{
    Look k;
    k.skin = WarmSkin;
    k.hair = qRgb(70, 50, 40);
    k.headgear = Headgear::Cap;
    k.headgearColour = qRgb(150, 60, 50);
    k.tunic = qRgb(170, 120, 60);
    k.apron = qRgb(236, 230, 214);
    k.trousers = qRgb(90, 70, 60);
    return k;
}

Look Guard()
{
    Look k;
    k.skin = WarmSkin;
    k.headgear = Headgear::Helmet;
    k.plume = qRgb(60, 90, 190);
    k.outfit = Outfit::Armour;
    k.tabard = qRgb(50, 80, 170);
    k.trousers = qRgb(60, 60, 80);
    k.boots = qRgb(60, 46, 40);
    k.weapon = Weapon::Spear;
    return k;
}

Look Villager(bool woman)
{
    Look k;
    k.skin = woman ? WarmSkin : FairSkin;
    k.hair = woman ? qRgb(130, 50, 40) : qRgb(180, 130, 60);
    k.hairStyle = woman ? Hair::Long : Hair::Short;
    k.tunic = woman ? qRgb(190, 90, 110) : qRgb(150, 130, 90);
    k.outfit = woman ? Outfit::Dress : Outfit::Tunic;
    // Only the woman wears an apron.
    k.apron = woman ? qRgb(240, 236, 226) : 0;
    k.trousers = qRgb(100, 80, 60);
    return k;
}

Look Skeleton()
{
    Look k;
    // Only hair style, headgear, outfit, eyes and weapon are set; every other field keeps Look's
    // defaults.
    k.hairStyle = Hair::Bald;
    k.headgear = Headgear::Skull;
    k.outfit = Outfit::Bones;
    k.eyes = qRgb(250, 80, 60);
    k.weapon = Weapon::Sword;
    return k;
}

Look Goblin()
{
    Look k;
    k.skin = qRgb(130, 170, 80);
    k.hair = qRgb(60, 50, 40);
    k.headgear = Headgear::Ears;
    k.eyes = qRgb(200, 30, 30);
    k.tunic = qRgb(120, 90, 60);
    // The sleeves take the skin colour, so the arms read as bare.
    k.sleeves = k.skin;
    k.trousers = qRgb(80, 70, 50);
    k.boots = qRgb(70, 50, 36);
    k.weapon = Weapon::Club;
    return k;
}

// Maps a sprite number to its humanoid look. Creature numbers and any unknown number give nullopt,
// which Frame relies on to try the creatures next.
std::optional<Look> LookOf(int n)
{
    namespace S = sprite;
    switch (n) {
    case S::Warrior: return Warrior(false);
    case S::WarriorWoman: return Warrior(true);
    case S::Mage: return Mage(false);
    case S::MageWoman: return Mage(true);
    case S::Rogue: return Rogue();
    case S::Archer: return Archer();
    case S::Cleric: return Cleric(false);
    case S::ClericWoman: return Cleric(true);
    case S::Shopkeeper: return Shopkeeper();
    case S::Guard: return Guard();
    case S::Villager: return Villager(false);
    case S::VillagerWoman: return Villager(true);
    case S::Skeleton: return Skeleton();
    case S::Goblin: return Goblin();
    default: return std::nullopt;
    }
}

// Humanoids go through HumanFrame and the four creatures through CreatureFrame. Any other number
// yields a default-constructed Canvas.
Canvas Frame(int n, Direction d, Pose p)
{
    if (const auto look = LookOf(n)) return HumanFrame(*look, d, p);
    switch (n) {
    case sprite::Slime: return CreatureFrame(Creature::Slime, d, p);
    case sprite::Rat: return CreatureFrame(Creature::Rat, d, p);
    case sprite::Bat: return CreatureFrame(Creature::Bat, d, p);
    case sprite::Wolf: return CreatureFrame(Creature::Wolf, d, p);
    default: return Canvas();
    }
}
}  // namespace

QImage SpriteSheet()
{
    // The sheet is sprite::Frames pictures wide and has one row per sprite.
    QImage sheet(sprite::Frames * PictureSize, sprite::Count * PictureSize, QImage::Format_RGB32);
    // The sheet starts as key black, the transparent colour, so any pixel no frame covers stays
    // key.
    sheet.fill(qRgb(0, 0, 0));
    // The order of these arrays matches the indices d and f passed to FrameLeft. Columns therefore
    // run up, down, left, right, each as stand, walk, attack.
    static const Direction directions[] = {Direction::Up, Direction::Down, Direction::Left, Direction::Right};
    static const Pose poses[] = {Pose::Stand, Pose::Walk, Pose::Attack};
    // 4 directions × 3 poses give 12 frames for each sprite row.
    for (int n = 0; n < sprite::Count; ++n)
        for (int d = 0; d < 4; ++d)
            for (int f = 0; f < 3; ++f)
                PutKeyed(sheet, sprite::FrameLeft(d, f), n * PictureSize, Frame(n, directions[d], poses[f]));
    return sheet;
}

}  // namespace orv::art
