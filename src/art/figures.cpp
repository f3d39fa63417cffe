// Humanoid frames: a pose of part letters, dressed by the look, then armed and outlined.
#include "art/figure_templates.h"
#include "art/colour_ramps.h"
#include "art/sprite_art.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace orv::art {

namespace {
using namespace pal;

// The pose as a 32 x 32 grid of part letters; edits address it in pose coordinates.
class Parts {
public:
    // Starts every cell as empty '.', then copies the stance in at the offset figure::Left,
    // figure::Top. Edits can therefore reach a little outside the stance, including negative pose
    // coordinates such as the plume rows, as long as they land inside the 32 x 32 grid.
    explicit Parts(const figure::Stance& pose)
    {
        for (auto& row : cells_) row.fill('.');
        for (int y = 0; y < figure::Height; ++y)
            for (int x = 0; x < figure::Width; ++x) cells_[y + figure::Top][x + figure::Left] = pose[y][x];
    }
    // Shifts pose coordinates into grid coordinates. A cell off the grid reads as '.', so
    // neighbour and band scans near the edge need no bounds test of their own.
    char At(int x, int y) const
    {
        x += figure::Left;
        y += figure::Top;
        return (x < 0 || y < 0 || x >= 32 || y >= 32) ? '.' : cells_[y][x];
    }
    // A write that falls outside the grid after the shift is dropped without effect.
    void Set(int x, int y, char c)
    {
        x += figure::Left;
        y += figure::Top;
        if (x >= 0 && y >= 0 && x < 32 && y < 32) cells_[y][x] = c;
    }
    bool Empty(int x, int y) const { return At(x, y) == '.'; }
    // Adds a part only where nothing is drawn yet, so an existing face, body or limb is never
    // overwritten.
    void SetIfEmpty(int x, int y, char c)
    {
        if (Empty(x, y)) Set(x, y, c);
    }
    // Replaces letters in a band of rows: each pair in `map` is from, to.
    void Recolour(int top, int bottom, std::string_view map)
    {
        // The scan covers the full grid width in pose coordinates. The first matching pair wins
        // and the break stops a cell from being mapped twice in one pass: with "HMhmin", an 'H'
        // becomes 'M' and is not looked up again. In an odd-length map the last letter has no
        // partner and is ignored.
        for (int y = top; y <= bottom; ++y)
            for (int x = -figure::Left; x < 32 - figure::Left; ++x)
                for (size_t i = 0; i + 1 < map.size(); i += 2)
                    if (At(x, y) == map[i]) {
                        Set(x, y, map[i + 1]);
                        break;
                    }
    }
    // Returns true only if some cell on row y holds one of the letters. In that case first and
    // last are the leftmost and rightmost such columns in pose coordinates. If nothing matches,
    // the sentinels 99 and -99 remain, so first > last.
    bool Any(int y, std::string_view letters, int* first, int* last) const
    {
        *first = 99;
        *last = -99;
        for (int x = -figure::Left; x < 32 - figure::Left; ++x)
            if (letters.find(At(x, y)) != std::string_view::npos) {
                *first = std::min(*first, x);
                *last = std::max(*last, x);
            }
        return *first <= *last;
    }

private:
    std::array<std::array<char, 32>, 32> cells_{};
};

// Right has no stance of its own and falls to the default Left stances; HumanFrame mirrors the
// result. Any pose other than Stand or Walk selects the attack stance.
const figure::Stance& PoseOf(Direction d, Pose p)
{
    using namespace figure;
    switch (d) {
    case Direction::Up: return p == Pose::Stand ? UpStand : (p == Pose::Walk ? UpWalk : UpAttack);
    case Direction::Down: return p == Pose::Stand ? DownStand : (p == Pose::Walk ? DownWalk : DownAttack);
    default: return p == Pose::Stand ? LeftStand : (p == Pose::Walk ? LeftWalk : LeftAttack);
    }
}

// bob is 1 while walking, and every row is subtracted by it, so the hair rises one row with the
// head. In the front view, only empty cells in the side columns 2/17 and 3/16 take hair, so the
// face stays visible.
void LongHair(Parts& g, Direction d, int bob)
{
    if (d == Direction::Down) {
        for (int y = 5 - bob; y <= 16 - bob; ++y) {
            g.SetIfEmpty(2, y, 'h');
            g.SetIfEmpty(17, y, 'h');
            if (y < 14 - bob) {
                g.SetIfEmpty(3, y, 'H');
                g.SetIfEmpty(16, y, 'H');
            }
        }
    } else if (d == Direction::Up) {
        // In the back view, each cell of columns 4..15 in rows 11..17 ends up written. The edges
        // and the two lowest rows get 'h', plus a scattered 'h' wherever (x + y) % 5 == 0. The
        // last row skips odd columns for ragged ends.
        for (int y = 11 - bob; y <= 17 - bob; ++y)
            for (int x = 4; x <= 15; ++x) {
                if (y == 17 - bob && x % 2) continue;
                const char c = (x == 4 || x == 15 || y >= 16 - bob) ? 'h' : ((x + y) % 5 == 0 ? 'h' : 'H');
                if (!g.Empty(x, y) || y <= 12 - bob) g.Set(x, y, c);
                else g.SetIfEmpty(x, y, c);
            }
    } else {
        // In profile, hair hangs down the back (columns 12..15). It replaces only empty, tunic
        // ('T', 't', 'U') or skin-shade 's' cells, and skips even columns on the last row.
        for (int y = 8 - bob; y <= 17 - bob; ++y)
            for (int x = 12; x <= 15; ++x) {
                if (y == 17 - bob && x % 2 == 0) continue;
                const char here = g.At(x, y);
                if (here == '.' || here == 'T' || here == 't' || here == 'U' || here == 's')
                    g.Set(x, y, x == 15 || y >= 16 - bob ? 'h' : 'H');
            }
    }
}

void Helmet(Parts& g, Direction d, int bob, bool plume)
{
    // Hair letters turn into steel letters in rows -1..12. ColourOf paints 'M' in the headgear
    // colour for a helmet unless the outfit is armour.
    g.Recolour(-1, 12, "HMhmin");
    // The brim comes down over the forehead; a nose guard in front.
    int first, last;
    // The brim is the span on row 6 - bob that holds helmet or skin letters. Only its non-empty
    // cells become 'm', so the outline of the head is kept.
    if (g.Any(6 - bob, "MmnS", &first, &last))
        for (int x = first; x <= last; ++x)
            if (g.At(x, 6 - bob) != '.') g.Set(x, 6 - bob, 'm');
    if (d == Direction::Down) {
        g.Set(9, 7 - bob, 'm');
        g.Set(10, 7 - bob, 'm');
        g.Set(9, 8 - bob, 'n');
    }
    if (d == Direction::Left) {
        g.Set(4, 7 - bob, 'm');
        g.Set(4, 6 - bob, 'm');
    }
    // The plume is drawn with Set, so it covers whatever lies under it. Rows down to -2 - bob
    // exist only because of the grid margin above the stance.
    if (plume) {
        if (d == Direction::Left) {
            for (int x = 7; x <= 15; ++x) g.Set(x, (x < 12 ? 0 : 1) - bob, 'Q');
            for (int x = 9; x <= 14; ++x) g.Set(x, -1 - bob, 'q');
            g.Set(16, 2 - bob, 'Q');
            g.Set(16, 3 - bob, 'q');
        } else {
            for (int x = 8; x <= 11; ++x) {
                g.Set(x, 0 - bob, 'Q');
                g.Set(x, -1 - bob, x < 10 ? 'Q' : 'q');
            }
            g.Set(9, -2 - bob, 'Q');
            g.Set(10, -2 - bob, 'q');
        }
    }
}

// The first recolour maps every hair letter in rows -6..3 - bob to '.', which hides hair above the
// brim. The brim row of 'X' then spans columns 1..18. In the row under it, empty cells get the
// shade 'x' and cells already drawn keep their letters; the end cells are cleared. A gold band 'Y'
// sits just above the brim.
void WizardHat(Parts& g, Direction d, int bob)
{
    // Hide the crown under the hat, then the brim and a cone bending backwards.
    g.Recolour(-6, 3 - bob, "H.h.i.");
    const int brim = 3 - bob;
    const bool side = d == Direction::Left;
    const int left = 1, right = 18;
    for (int x = left; x <= right; ++x) {
        g.Set(x, brim, 'X');
        g.Set(x, brim + 1, x == left || x == right ? '.' : (g.Empty(x, brim + 1) ? 'x' : g.At(x, brim + 1)));
    }
    g.Set(left, brim + 1, '.');
    g.Set(right, brim + 1, '.');
    for (int x = 4; x <= 15; ++x) g.Set(x, brim - 1, 'Y');
    // In profile the tip bends backwards; seen from the front it leans a little aside.
    const int lean = side ? 1 : 0;
    // The cone has eight rows going upwards from two rows above the brim. Each row spans cx - half
    // .. cx + half + 1, with 'X' up to cx and 'x' to the right of it.
    for (int k = 0; k < 8; ++k) {
        const int y = brim - 2 - k;
        // With integer division, half runs 5, 5, 4, 3, 3, 2, 1, 0 for k = 0..7, so the top row is
        // two pixels wide.
        const int half = std::max(0, 5 - (k * 5) / 7);
        // In profile, rows k = 5, 6, 7 shift by 1, 2 and 3 columns. From the front, only k = 6 and
        // 7 shift, by one column.
        const int cx = 9 + (k > 4 ? (k - 4) * lean : 0) + (k > 5 && !side ? 1 : 0);
        for (int x = cx - half; x <= cx + half + 1; ++x) g.Set(x, y, x <= cx ? 'X' : 'x');
    }
}

// Hair letters in rows -1..13 - bob become hood letters: 'H' and 'i' become 'O', and 'h' becomes
// 'o'.
void Hood(Parts& g, int bob)
{
    g.Recolour(-1, 13 - bob, "HOhoiO");
    // Empty cells beside an 'O' or 'o' on the same row become 'o', which widens the hood. The scan
    // reads cells already changed during the same pass. Only rows below 3 - bob are widened, so
    // the top of the head is not thickened.
    for (int y = 1 - bob; y <= 13 - bob; ++y)
        for (int x = -1; x <= 20; ++x) {
            const char l = g.At(x - 1, y), r = g.At(x + 1, y);
            if (g.Empty(x, y) && (l == 'O' || l == 'o' || r == 'O' || r == 'o') && y > 3 - bob) g.Set(x, y, 'o');
        }
}

// The crown down to row 3 - bob takes the cap colours. A shaded peak row is then laid at 4 - bob:
// across the forehead in the front view, and over the low columns in profile.
void Cap(Parts& g, Direction d, int bob)
{
    g.Recolour(-1, 3 - bob, "HXhxiX");
    if (d == Direction::Down)
        for (int x = 4; x <= 15; ++x) g.Set(x, 4 - bob, 'x');
    if (d == Direction::Left)
        for (int x = 1; x <= 6; ++x) g.Set(x, 4 - bob, 'x');
}

void Skull(Parts& g, Direction d, int bob)
{
    // Hair letters and 'R' all become bone or skin letters. ColourOf gives 'S' and 's' the bone
    // colour only when the outfit is Bones; otherwise the skin colour shows.
    g.Recolour(-1, 13 - bob, "HShsiSRS");
    // The dark 'D' cells are the eye sockets (2 x 2 in each eye column pair), a two-pixel nose and
    // a mouth row that alternates 'D' and 'S'.
    if (d == Direction::Down) {
        for (const int x : {6, 7, 12, 13}) {
            g.Set(x, 8 - bob, 'D');
            g.Set(x, 9 - bob, 'D');
        }
        g.Set(9, 10 - bob, 'D');
        g.Set(10, 10 - bob, 'D');
        for (int x = 6; x <= 13; ++x) g.Set(x, 12 - bob, x % 2 ? 'D' : 'S');
    } else if (d == Direction::Left) {
        g.Set(5, 8 - bob, 'D');
        g.Set(6, 8 - bob, 'D');
        g.Set(5, 9 - bob, 'D');
        g.Set(6, 9 - bob, 'D');
        for (int x = 5; x <= 10; ++x) g.Set(x, 11 - bob, x % 2 ? 'D' : 'S');
    }
}

// In profile, a single ear rises diagonally towards the higher columns. It is drawn with Set, so
// it covers hair at those cells.
void Ears(Parts& g, Direction d, int bob)
{
    if (d == Direction::Left) {
        g.Set(12, 5 - bob, 'S');
        g.Set(13, 4 - bob, 'S');
        g.Set(14, 3 - bob, 's');
        return;
    }
    // Two mirrored ears step outwards and upwards from columns 2 and 17, one column and one row
    // per step. Each ear is two cells deep, with the lower cell and the tip in the shade 's'.
    for (int k = 0; k < 3; ++k) {
        g.Set(2 - k, 7 - bob - k, k == 2 ? 's' : 'S');
        g.Set(17 + k, 7 - bob - k, k == 2 ? 's' : 'S');
        g.Set(2 - k, 8 - bob - k, 's');
        g.Set(17 + k, 8 - bob - k, 's');
    }
}

void Robe(Parts& g)
{
    // The robe falls from the hem to the ankles, flaring a little; only the toes show.
    int top = 0;
    // The robe starts at the first row from 12 to 24 that holds 'P'. A top of 0 means none was
    // found, since the search never begins at 0, and the frame is then left as it is.
    for (int y = 12; y < 25; ++y) {
        int f, l;
        if (g.Any(y, "P", &f, &l)) { top = y; break; }
    }
    // The width comes from the leftmost and rightmost trouser or boot cells between the top and
    // row 24. Because the top row holds a 'P', left and right are always set by this point.
    if (top == 0) return;
    int left = 99, right = -99;
    for (int y = top; y < 25; ++y) {
        int f, l;
        if (g.Any(y, "PpBb", &f, &l)) { left = std::min(left, f); right = std::max(right, l); }
    }
    for (int y = top; y <= 23; ++y) {
        // The robe gains one column on each side for every two rows below its top. For example,
        // with top = 18, rows 18..19 use flare 0, rows 20..21 use 1, and rows 22..23 use 2. The
        // span is never narrower than columns 6..13.
        const int flare = (y - top) / 2;
        const int a = std::min(left, 6) - flare, b = std::max(right, 13) + flare;
        for (int x = a; x <= b; ++x) {
            // The left edge is lit 'U' and the two right columns are shaded 't'. From the second
            // row on, every fourth column from the left edge becomes a 't' fold. Row 23, the hem,
            // is all 'V'.
            char c = x == a ? 'U' : (x == b || x == b - 1 ? 't' : 'T');
            if (y == 23) c = 'V';
            if ((x - a) % 4 == 3 && y > top && y < 23) c = 't';
            g.Set(x, y, c);
        }
    }
    // On row 24, trouser letters become boot letters, so only the feet show under the hem.
    for (int x = -6; x < 26; ++x)
        if (std::string_view("Pp").find(g.At(x, 24)) != std::string_view::npos) g.Set(x, 24, 'B');
}

void Armour(Parts& g)
{
    // Tunic, sleeve and trouser letters in rows 12..20 become steel letters. Then rows 20..24 turn
    // legs and boots to steel. Row 20 is covered by both passes, but the first has already
    // replaced its 'P' and 'p'.
    g.Recolour(12, 20, "TMtmUnAMamPmpm");
    g.Recolour(20, 24, "PmpmBMbm");
    int first, last;
    // The shoulder plates use the steel span of row 14. They are laid on row 13: two light 'n'
    // cells at the left end and two 'M' cells at the right end.
    if (g.Any(14, "Mm", &first, &last)) {
        // Shoulder plates.
        for (const int x : {first, first + 1}) g.Set(x, 13, 'n');
        for (const int x : {last - 1, last}) g.Set(x, 13, 'M');
    }
}

void Bones(Parts& g, Direction d)
{
    // Tunic cells in rows 11..20 become ribs: bone 'S' on even rows and dark 'D' on odd rows. In
    // any view other than profile, columns 9 and 10 stay bone as a spine.
    for (int y = 11; y <= 20; ++y)
        for (int x = -2; x < 22; ++x) {
            const char c = g.At(x, y);
            if (c == 'T' || c == 't' || c == 'U')
                g.Set(x, y, (y % 2 == 0 || (d != Direction::Left && (x == 9 || x == 10))) ? 'S' : 'D');
        }
    // Sleeves, trousers and boots become bone letters, and belt and gold cells become dark 'D'.
    g.Recolour(11, 24, "ASasWDKDPSpsBSbs");
}

void Cape(Parts& g, Direction d, int bob)
{
    if (d == Direction::Up) {
        // From behind, the cape covers columns 5..14. Empty cells are skipped except in the two
        // lowest rows, so the hem hangs below the body. The edge columns, and columns 8 and 11
        // from row 16 - bob down, are shaded folds.
        for (int y = 13 - bob; y <= 21 - bob; ++y)
            for (int x = 5; x <= 14; ++x) {
                if (g.Empty(x, y) && y < 20 - bob) continue;
                g.Set(x, y, x == 5 || x == 14 || ((x == 8 || x == 11) && y > 15 - bob) ? 'c' : 'C');
            }
    } else if (d == Direction::Left) {
        // In profile, the cape trails behind the body and only fills empty cells. Its far edge
        // widens downwards as 15 + (y - 13 + bob) / 3: column 15 at the top row and column 17 at
        // the bottom.
        for (int y = 13 - bob; y <= 21 - bob; ++y)
            for (int x = 13; x <= 15 + (y - 13 + bob) / 3; ++x) g.SetIfEmpty(x, y, x > 14 ? 'c' : 'C');
    } else {
        // From the front, only a shaded strip in the empty cells of columns 2 and 17 shows on each
        // side.
        for (int y = 14 - bob; y <= 21 - bob; ++y) {
            g.SetIfEmpty(2, y, 'c');
            g.SetIfEmpty(17, y, 'c');
        }
    }
}

void Apron(Parts& g, Direction d, int bob)
{
    // The apron replaces only tunic, belt and gold cells in columns 7..12. Row 17 - bob is a
    // belt-coloured 'W' band and column 12 is shaded.
    if (d == Direction::Down)
        for (int y = 14 - bob; y <= 20 - bob; ++y)
            for (int x = 7; x <= 12; ++x)
                if (std::string_view("TtUWK").find(g.At(x, y)) != std::string_view::npos)
                    g.Set(x, y, y == 17 - bob ? 'W' : (x == 12 ? 'z' : 'Z'));
    if (d == Direction::Left)
        for (int y = 14 - bob; y <= 20 - bob; ++y)
            for (int x = 5; x <= 7; ++x)
                if (std::string_view("TtUW").find(g.At(x, y)) != std::string_view::npos)
                    g.Set(x, y, x == 7 ? 'z' : 'Z');
}

// The tabard is skipped in profile. It replaces steel and belt cells in columns 7..12, plus any
// drawn cell below row 19 - bob, so it hangs over the legs. A gold 2 x 2 emblem is added in the
// front view only.
void Tabard(Parts& g, Direction d, int bob)
{
    if (d == Direction::Left) return;
    for (int y = 13 - bob; y <= 21 - bob; ++y)
        for (int x = 7; x <= 12; ++x)
            if (std::string_view("MmnW").find(g.At(x, y)) != std::string_view::npos || (y > 19 - bob && g.At(x, y) != '.'))
                g.Set(x, y, x == 7 || x == 12 ? 'g' : 'G');
    if (d == Direction::Down) {
        g.Set(9, 15 - bob, 'K');
        g.Set(10, 15 - bob, 'K');
        g.Set(9, 16 - bob, 'k');
        g.Set(10, 16 - bob, 'K');
    }
}

// Maps a part letter to its colour for the given look. Lower-case letters are mostly darker shades
// of the upper-case colour.
QRgb ColourOf(char c, const Look& k)
{
    // A zero sleeve colour means the sleeves use the tunic colour.
    const QRgb sleeve = k.sleeves ? k.sleeves : k.tunic;
    const QRgb bone = qRgb(226, 220, 196);
    switch (c) {
    case 'H': return k.hair;
    case 'h': return Shade(k.hair, 0.3);
    case 'i': return Light(k.hair, 0.35);
    case 'S': return k.outfit == Outfit::Bones ? bone : k.skin;
    case 's': return k.outfit == Outfit::Bones ? Shade(bone, 0.25) : Shade(k.skin, 0.2);
    case 'R': return Mix(k.skin, qRgb(240, 110, 110), 0.3);
    case 'E': return k.eyes;
    case 'D': return qRgb(40, 30, 44);
    case 'T': return k.tunic;
    case 't': return Shade(k.tunic, 0.3);
    case 'U': return Light(k.tunic, 0.22);
    case 'V': return Light(k.tunic, 0.45);
    case 'A': return sleeve;
    case 'a': return Shade(sleeve, 0.3);
    case 'W': return k.belt;
    case 'K': return GoldC[3];
    case 'k': return GoldC[1];
    case 'P': return k.trousers;
    case 'p': return Shade(k.trousers, 0.3);
    case 'B': return k.boots;
    case 'b': return Shade(k.boots, 0.3);
    // Armour recolours the body to 'M', so plate armour stays steel even when a coloured helmet is
    // worn.
    case 'M': return k.headgear == Headgear::Helmet && k.outfit != Outfit::Armour ? k.headgearColour : SteelC[2];
    case 'm': return SteelC[1];
    case 'n': return SteelC[3];
    case 'Q': return k.plume;
    case 'q': return Shade(k.plume, 0.3);
    case 'X': return k.headgearColour;
    case 'x': return Shade(k.headgearColour, 0.3);
    case 'Y': return GoldC[2];
    case 'O': return k.headgearColour;
    case 'o': return Shade(k.headgearColour, 0.28);
    case 'C': return k.cape;
    case 'c': return Shade(k.cape, 0.3);
    case 'Z': return k.apron;
    case 'z': return Shade(k.apron, 0.15);
    case 'G': return k.tabard;
    case 'g': return Shade(k.tabard, 0.3);
    // Any letter not listed here maps to 0.
    default: return 0;
    }
}

Canvas Paint(const Parts& g, const Look& k)
{
    Canvas c;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            // Canvas pixel (x, y) takes grid cell (x, y). Only '.' cells are left unset.
            const char p = g.At(x - figure::Left, y - figure::Top);
            if (p != '.') c.Set(x, y, ColourOf(p, k));
        }
    return c;
}

// Where the weapon hand is in each frame, and where the weapon points.
struct Grip {
    // hx, hy are the hand position in canvas pixels. dx, dy give the pointing direction and need
    // not be unit length; callers normalise them. length is passed on to the weapon drawing as its
    // size.
    double hx, hy, dx, dy, length;
    bool behind;  // drawn behind the body
};

// Staves and spears get a longer reach than other weapons when attacking.
Grip GripOf(Direction d, Pose p, Weapon w)
{
    const bool pole = w == Weapon::Staff || w == Weapon::Spear;
    if (p == Pose::Attack) {
        switch (d) {
        case Direction::Down: return {7.5, 21, -0.55, 1, pole ? 12.0 : 10.0, false};
        case Direction::Up: return {23.5, 16, 0.3, -1, pole ? 15.0 : 12.0, true};
        default: return {7.5, 20.5, -1, -0.75, pole ? 11.0 : 9.5, false};
        }
    }
    // At rest, poles stand upright in the hand; other weapons are put away.
    const int bob = p == Pose::Walk ? 1 : 0;
    // At rest, every grip points straight up (0, -1) with length 21 and is drawn behind the body.
    // Walking lifts the hand by 2 pixels in the front and back views and by 1 in profile. In
    // profile the hand also moves from column 14.5 to 11.5.
    switch (d) {
    case Direction::Down: return {22.5, 24.0 - bob * 2, 0, -1, 21, true};
    case Direction::Up: return {9.5, 24.0 - bob * 2, 0, -1, 21, true};
    default: return {p == Pose::Walk ? 11.5 : 14.5, 24.0 - bob, 0, -1, 21, true};
    }
}

// A motion trail: a pale arc on the side the blade came from, only on empty pixels.
void Swoosh(Canvas& c, const Grip& g)
{
    // Finds the unit direction and steps 3 pixels back from the hand to the pivot. The arc's
    // radius is the weapon length plus 2.
    const double len = std::hypot(g.dx, g.dy);
    const double ux = g.dx / len, uy = g.dy / len;
    const double px = g.hx - ux * 3, py = g.hy - uy * 3;  // the shoulder, roughly
    const double radius = g.length + 2;
    const double a0 = std::atan2(uy, ux);
    // 41 steps sweep the angle back from the blade direction by 1.6 radians. At each step, four
    // radii from radius - 1.5 to radius give the arc its thickness.
    for (int i = 0; i <= 40; ++i) {
        const double a = a0 - (i / 40.0) * 1.6;
        for (double r = radius - 1.5; r <= radius; r += 0.5) {
            const int x = int(std::lround(px + std::cos(a) * r)), y = int(std::lround(py + std::sin(a) * r));
            if (c.Filled(x, y)) continue;
            // Past step 28, every other step is skipped. The colour goes from near-white through
            // pale blue to a deeper blue, so the trail fades towards its tail.
            if (i > 28 && (i % 2)) continue;
            c.Set(x, y, i < 14 ? qRgb(255, 255, 236) : (i < 28 ? qRgb(206, 226, 250) : qRgb(150, 180, 230)));
        }
    }
}

void ShieldOn(Canvas& c, const Look& k, Direction d, int bob)
{
    const QRgb face = k.shield;
    // The kite is 6 pixels wide. From row 5 the inset grows by one per row, so the shape narrows
    // to two pixels at row 6.
    auto kite = [&](int x0, int y0, bool front) {
        for (int y = 0; y < 9; ++y) {
            const int inset = y < 5 ? 0 : (y - 4);
            for (int x = inset; x < 6 - inset; ++x) {
                QRgb col = front ? (x < 3 ? Light(face, 0.15) : face) : (x < 3 ? WoodC[3] : WoodC[2]);
                // The front face has a gold rim on the top row and both sides, and its left half
                // is lit. The back view is plain wood.
                if (y == 0 || x == inset || x == 5 - inset) col = front ? GoldC[2] : WoodC[1];
                c.Set(x0 + x, y0 + y, col);
            }
        }
        if (front) {
            c.Set(x0 + 2, y0 + 3, GoldC[3]);
            c.Set(x0 + 3, y0 + 3, GoldC[3]);
            c.Set(x0 + 2, y0 + 2, GoldC[2]);
            c.Set(x0 + 2, y0 + 4, GoldC[2]);
        }
    };
    // The front view puts the shield at the right of the canvas and the back view puts it at the
    // left. Profile frames use SideShield instead.
    if (d == Direction::Down) kite(21, 19 - bob, true);
    else if (d == Direction::Up) kite(5, 19 - bob, false);
}

void SideShield(Canvas& c, const Look& k, int bob)
{
    // Slung on the far arm: only its rim and edge show past the back.
    for (int y = 19 - bob; y < 27 - bob; ++y) {
        // Three one-pixel columns (gold, shaded shield colour, gold) run for eight rows at columns
        // 19..21.
        c.Set(19, y, GoldC[1]);
        c.Set(20, y, Shade(k.shield, 0.2));
        c.Set(21, y, GoldC[2]);
    }
}
}  // namespace

Canvas HumanFrame(const Look& k, Direction direction, Pose pose)
{
    // A Right frame is built as Left and mirrored at the end, so every helper only handles Up,
    // Down and Left.
    const bool right = direction == Direction::Right;
    const Direction d = right ? Direction::Left : direction;
    const int bob = pose == Pose::Walk ? 1 : 0;

    // The order of the edits matters: hair, then cape, outfit, apron, tabard and finally headgear.
    // Each later step can recolour or overwrite what the earlier ones placed, for example a helmet
    // turning hair to steel.
    Parts g(PoseOf(d, pose));
    if (k.hairStyle == Hair::Long) LongHair(g, d, bob);
    if (k.cape) Cape(g, d, bob);
    switch (k.outfit) {
    case Outfit::Robe:
    case Outfit::Dress: Robe(g); break;
    case Outfit::Armour: Armour(g); break;
    case Outfit::Bones: Bones(g, d); break;
    case Outfit::Tunic: break;
    }
    if (k.apron) Apron(g, d, bob);
    if (k.tabard) Tabard(g, d, bob);
    switch (k.headgear) {
    case Headgear::Helmet: Helmet(g, d, bob, k.plume != 0); break;
    case Headgear::WizardHat: WizardHat(g, d, bob); break;
    case Headgear::Hood: Hood(g, bob); break;
    case Headgear::Cap: Cap(g, d, bob); break;
    case Headgear::Skull: Skull(g, d, bob); break;
    case Headgear::Ears: Ears(g, d, bob); break;
    case Headgear::None: break;
    }
    Canvas body = Paint(g, k);

    Canvas frame;
    const bool pole = k.weapon == Weapon::Staff || k.weapon == Weapon::Spear;
    // Any weapon is drawn when attacking. At rest, only staves and spears are shown.
    const bool armed = pose == Pose::Attack ? k.weapon != Weapon::None : pole;
    const Grip grip = GripOf(d, pose, k.weapon);
    Canvas weapon;
    if (armed) {
        // Attacking with a bow in the front or back view uses a fixed centred position and a fixed
        // size of 9. Other cases use the grip.
        const bool bowAttack = k.weapon == Weapon::Bow && pose == Pose::Attack;
        const double len = std::hypot(grip.dx, grip.dy);
        if (bowAttack && d == Direction::Down) DrawWeapon(weapon, Weapon::Bow, 15.5, 21, 0, 1, 9, k.gem);
        else if (bowAttack && d == Direction::Up) DrawWeapon(weapon, Weapon::Bow, 16, 12, 0, -1, 9, k.gem);
        else DrawWeapon(weapon, k.weapon, grip.hx, grip.hy, grip.dx / len, grip.dy / len, grip.length, k.gem);
    }
    // Layers from back to front: side shield, a weapon held behind, the body, the front or back
    // shield, then a weapon held in front.
    if (k.shield && pose != Pose::Attack && d == Direction::Left) SideShield(frame, k, bob);
    if (armed && grip.behind) frame.Draw(weapon, 0, 0);
    frame.Draw(body, 0, 0);
    if (k.shield && (d != Direction::Left)) ShieldOn(frame, k, d, bob);
    if (armed && !grip.behind) frame.Draw(weapon, 0, 0);
    // The trail and the sparks are added after the outline call, on pixels that are still empty.
    frame.Outline(0.72);
    // Bows and staves get no trail. Staves get the sparks below instead.
    if (pose == Pose::Attack && k.weapon != Weapon::None && k.weapon != Weapon::Bow && k.weapon != Weapon::Staff)
        Swoosh(frame, grip);
    if (pose == Pose::Attack && k.weapon == Weapon::Staff) {
        // Sparks at the orb: the spell leaving the staff.
        const double len = std::hypot(grip.dx, grip.dy);
        // The sparks centre on a point 3 pixels past the weapon's length along its direction.
        const double tx = grip.hx + grip.dx / len * (grip.length + 3), ty = grip.hy + grip.dy / len * (grip.length + 3);
        for (int i = 0; i < 7; ++i) {
            const double a = i * 0.9;
            // Seven points sit at angles 0.9 radians apart, at radii that cycle 2, 3, 4. Their
            // colour alternates between the gem colour and near-white.
            const int x = int(tx + std::cos(a) * (2 + i % 3)), y = int(ty + std::sin(a) * (2 + i % 3));
            if (!frame.Filled(x, y)) frame.Set(x, y, i % 2 ? k.gem : qRgb(255, 255, 240));
        }
    }
    // Mirroring turns the Left frame into a Right frame.
    return right ? frame.Mirrored() : frame;
}

}  // namespace orv::art
