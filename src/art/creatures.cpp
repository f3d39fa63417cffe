// Monster frames that are not built like people: slime, rat, bat and wolf.
#include "art/colour_ramps.h"
#include "art/sprite_art.h"

#include <cmath>

namespace orv::art {

namespace {
using namespace pal;

// A flat ellipse centred on y 29.5 and only 1.8 tall, so it covers the bottom rows of the 32 x 32
// frame; rx is its half-width. Callers draw it first so the creature covers it.
void GroundShadow(Canvas& c, double cx, double rx)
{
    c.Ellipse(cx, 29.5, rx, 1.8, qRgb(32, 40, 34));
}

// The pose changes only the ball's radii and centre, but each choice keeps the bottom edge on row
// 31 (22.5 + 8.5, 24 + 7, 20 + 11). Walk squashes it wide and low, and Attack stretches it tall
// and narrow.
Canvas Slime(Direction d, Pose p)
{
    Canvas c;
    const QRgb ramp[5] = {GreenC[0], GreenC[1], GreenC[2], GreenC[3], GreenC[4]};
    double rx = 11, ry = 8.5, cy = 22.5;
    if (p == Pose::Walk) { rx = 12.5; ry = 7; cy = 24; }
    if (p == Pose::Attack) { rx = 9; ry = 11; cy = 20; }
    Ball(c, 16, cy, rx, ry, ramp);
    // A flat base where it sits on the ground.
    for (int y = 30; y < 32; ++y)
        for (int x = 0; x < 32; ++x) c.Clear(x, y);
    // Rows 30 and 31 were just cleared, so row 29 is now the bottom edge; its filled pixels are
    // repainted in the second-darkest green to make a flat base line.
    for (int x = 0; x < 32; ++x)
        if (c.Filled(x, 29)) c.Set(x, 29, GreenC[1]);
    // The shine and bubbles inside.
    c.Set(int(16 - rx * 0.45), int(cy - ry * 0.55), qRgb(240, 255, 236));
    // The shine is a near-white pixel with lighter green to its right and below it. At Stand (rx
    // 11, ry 8.5, cy 22.5) it lands at int(11.05), int(17.825) = (11, 17).
    c.Set(int(16 - rx * 0.45) + 1, int(cy - ry * 0.55), GreenC[4]);
    c.Set(int(16 - rx * 0.45), int(cy - ry * 0.55) + 1, GreenC[4]);
    c.Set(20, int(cy + ry * 0.35), GreenC[3]);
    c.Set(13, int(cy + ry * 0.5), GreenC[3]);
    // Seen from behind, the slime has no face; in the side views the face slides 4 pixels towards
    // the facing side.
    if (d != Direction::Up) {
        const int shift = d == Direction::Left ? -4 : (d == Direction::Right ? 4 : 0);
        const int ey = int(cy) - 1;
        // Each eye is a 2 x 3 dark patch at x 12 and 19 plus the shift, with a highlight in its
        // top-left pixel; ey sits one row above the ball's centre (21 at Stand).
        for (const int ex : {12 + shift, 19 + shift}) {
            if (d != Direction::Down && ((shift < 0 && ex > 16) || (shift > 0 && ex < 16))) continue;
            c.Fill(ex, ey, 2, 3, qRgb(20, 40, 24));
            c.Set(ex, ey, qRgb(240, 255, 240));
        }
        // The open mouth is a 4 x 3 patch from mx - 1 to mx + 2, with a fang pixel at each of its
        // two top corners.
        if (p == Pose::Attack) {
            const int mx = 15 + shift;
            c.Fill(mx - 1, ey + 4, 4, 3, qRgb(70, 20, 30));
            c.Set(mx - 1, ey + 4, qRgb(250, 250, 240));
            c.Set(mx + 2, ey + 4, qRgb(250, 250, 240));
        }
    }
    c.Outline(0.7);
    return c;
}

// The rat and the wolf are drawn facing left; facing right mirrors them.
Canvas RatSide(Pose p)
{
    Canvas c;
    const QRgb fur[5] = {qRgb(60, 50, 56), qRgb(92, 80, 84), qRgb(126, 112, 112), qRgb(158, 146, 140), qRgb(190, 180, 172)};
    const QRgb pink = qRgb(232, 150, 160);
    // Moves the nose, eye, ear and teeth 3 pixels to the left, towards the way the rat faces,
    // while the body stays put.
    const int lunge = p == Pose::Attack ? -3 : 0;
    // Tail first, behind the body.
    for (int i = 0; i < 10; ++i) {
        // t runs from 0 to 1 over the ten tail pixels, which span x 22 to 31 at the frame's right
        // edge.
        const double t = i / 9.0;
        const int x = 22 + i;
        // The tail follows a sine wave 3 pixels high; Walk adds one radian of phase so the curve
        // shifts between frames. At i = 0, Stand gives y 27 and Walk gives int(27 - 0.84 * 3) =
        // 24.
        const int y = int(27 - std::sin(t * 3.0 + (p == Pose::Walk ? 1.0 : 0.0)) * 3);
        c.Set(x, y, pink);
        // A second pixel below each tail pixel makes the tail two rows thick, the lower row from
        // Shade.
        c.Set(x, y + 1, Shade(pink, 0.3));
    }
    Ball(c, 17, 25, 7.5, 4.5, fur);
    // The head is drawn after the body so it overlaps the body's left end.
    Ball(c, 9 + lunge, 24, 4.5, 3.5, fur);
    c.Set(4 + lunge, 25, pink);                            // nose
    c.Set(7 + lunge, 23, qRgb(20, 10, 16));                // eye
    c.Ellipse(11 + lunge, 20.5, 1.6, 1.8, pink);           // ear
    c.Set(11 + lunge, 19, fur[3]);
    if (p == Pose::Attack) {
        c.Set(5 + lunge, 26, qRgb(250, 250, 240));
        c.Set(6 + lunge, 27, qRgb(120, 30, 40));
    }
    // Row 0 holds the standing foot positions and row 1 the walking ones; walking moves both feet
    // 2 pixels to the right.
    const int legs[2][2] = {{12, 21}, {14, 23}};
    for (int i = 0; i < 2; ++i) {
        const int x = legs[p == Pose::Walk ? 1 : 0][i];
        c.Fill(x, 29, 2, 1, pink);
    }
    c.Outline(0.7);
    return c;
}

// Used for Up and Down. Walk raises the body, the head and one foot by one pixel.
Canvas RatFacing(Direction d, Pose p)
{
    Canvas c;
    const QRgb fur[5] = {qRgb(60, 50, 56), qRgb(92, 80, 84), qRgb(126, 112, 112), qRgb(158, 146, 140), qRgb(190, 180, 172)};
    const QRgb pink = qRgb(232, 150, 160);
    const bool down = d == Direction::Down;
    const int step = p == Pose::Walk ? 1 : 0;
    if (down) {
        // The tail shows only from the front: i / 2 steps x through 23, 23, 24, 24, 25, 25, 26
        // while y climbs from 27 to 21.
        for (int i = 0; i < 7; ++i) c.Set(23 + i / 2, 27 - i, pink);  // tail peeking out
    }
    Ball(c, 16, 25 - step, 7, 5, fur);
    // The head sits lower when facing the viewer and higher when seen from behind; Attack pushes
    // it a further 2 pixels in the same direction (Down 22 to 24, Up 18 to 16).
    const double hy = down ? 22 + (p == Pose::Attack ? 2 : 0) : 18 - (p == Pose::Attack ? 2 : 0);
    Ball(c, 16, hy - step, 5, 4.5, fur);
    // The ears are centred 4.5 pixels either side of the head and 4 rows above its centre.
    c.Ellipse(11.5, hy - 4 - step, 2, 2, pink);
    c.Ellipse(20.5, hy - 4 - step, 2, 2, pink);
    if (down) {
        c.Set(14, int(hy) - step, qRgb(20, 10, 16));
        c.Set(18, int(hy) - step, qRgb(20, 10, 16));
        c.Set(16, int(hy) + 2 - step, pink);
        c.Set(15, int(hy) + 3 - step, fur[3]);
        c.Set(17, int(hy) + 3 - step, fur[3]);
        // These rows omit step, but step is always 0 in the Attack pose.
        if (p == Pose::Attack) {
            c.Set(15, int(hy) + 4, qRgb(250, 250, 240));
            c.Set(17, int(hy) + 4, qRgb(250, 250, 240));
            c.Set(16, int(hy) + 4, qRgb(120, 30, 40));
        }
    } else {
        // The tail trails towards the viewer.
        for (int i = 0; i < 6; ++i) c.Set(16 + (i % 2), 30 - i / 3, pink);
        c.Set(16, 31, pink);
    }
    c.Fill(11, 29, 2, 1, pink);
    c.Fill(19, 29 - step, 2, 1, pink);
    c.Outline(0.7);
    return c;
}

// Fills every pixel whose centre (x + 0.5, y + 0.5) lies inside or on the triangle, scanning the
// whole 32 x 32 grid.
void Triangle(Canvas& c, QPointF a, QPointF b, QPointF t, QRgb colour)
{
    // A 2-D cross product: its sign tells which side of the line from p to q the point r lies on.
    auto edge = [](QPointF p, QPointF q, QPointF r) {
        return (q.x() - p.x()) * (r.y() - p.y()) - (q.y() - p.y()) * (r.x() - p.x());
    };
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const QPointF m(x + 0.5, y + 0.5);
            const double e0 = edge(a, b, m), e1 = edge(b, t, m), e2 = edge(t, a, m);
            // Accepting all-non-negative or all-non-positive signs makes the test work whichever
            // way round the three corners are given.
            if ((e0 >= 0 && e1 >= 0 && e2 >= 0) || (e0 <= 0 && e1 <= 0 && e2 <= 0)) c.Set(x, y, colour);
        }
}

// The bat's ramp and wing colours, shared by the side view and the front and back views.
const QRgb BatBody[5] = {qRgb(40, 28, 52), qRgb(66, 46, 82), qRgb(96, 70, 112), qRgb(130, 100, 146), qRgb(170, 140, 186)};
const QRgb BatWing = qRgb(74, 52, 92), BatWingLight = qRgb(112, 82, 130);

// Wings raised in the first frame, swept down in the second, spread wide to strike.
double WingTip(Pose p, int bodyY)
{
    // At Stand, with the body at y 11, the tip is at 3 (raised). At Walk, with the body at 13, it
    // is at 20 (swept down). At Attack it is at 9.
    return p == Pose::Stand ? bodyY - 8 : (p == Pose::Walk ? bodyY + 7 : bodyY - 2);
}

Canvas BatSide(Pose p)
{
    Canvas c;
    GroundShadow(c, 16, 5);
    // In the walking frame the body drops 2 rows along with the downswept wings.
    const int by = p == Pose::Walk ? 13 : 11;
    const double tip = WingTip(p, by);
    const double reach = p == Pose::Attack ? 30 : 28;
    // The wing runs from the shoulder (16, by) to the tip at (reach, tip) and back to (20, by +
    // 5); Attack stretches the tip 2 pixels further out.
    Triangle(c, QPointF(16, by), QPointF(reach, tip), QPointF(20, by + 5), BatWing);
    // The leading edge, from shoulder to tip, is drawn in the lighter wing colour.
    c.Line(16, by, int(reach) - 1, int(tip), BatWingLight);
    // Scallops along the trailing edge.
    for (int i = 1; i < 4; ++i) {
        const double t = i / 4.0;
        // Clears three pixels at quarter steps along the trailing edge. At Stand, t = 0.25 gives
        // (22, int(12.75)) = (22, 12).
        c.Clear(int(20 + (reach - 20) * t), int(by + 5 + (tip - by - 5) * t));
    }
    // The body and then the head go over the wing's root, so the triangle only needs to reach the
    // shoulder.
    Ball(c, 15, by + 2, 3.5, 4.5, BatBody);
    Ball(c, 12, by - 1, 3, 3, BatBody);
    // Two ears, each two pixels tall, at x 11 and 13 above the head.
    c.Set(11, by - 4, BatBody[2]);
    c.Set(13, by - 4, BatBody[2]);
    c.Set(11, by - 3, BatBody[2]);
    c.Set(13, by - 3, BatBody[2]);
    // The eye is red while striking and yellow otherwise.
    c.Set(10, by - 1, p == Pose::Attack ? qRgb(255, 60, 40) : qRgb(255, 210, 80));
    if (p == Pose::Attack) {
        c.Set(10, by + 1, qRgb(250, 250, 240));
        c.Set(11, by + 2, qRgb(250, 250, 240));
    }
    c.Outline(0.7);
    return c;
}

Canvas Bat(Direction d, Pose p)
{
    // Left and Right reuse the one left-facing profile; Right is its mirror image.
    if (d == Direction::Left || d == Direction::Right) {
        const Canvas side = BatSide(p);
        return d == Direction::Right ? side.Mirrored() : side;
    }
    Canvas c;
    GroundShadow(c, 16, 5);
    const int bodyY = p == Pose::Walk ? 13 : 11;
    const double tipY = WingTip(p, bodyY);
    const double reach = p == Pose::Attack ? 15 : 13;
    // sgn draws the same wing on the left (-1) and the right (+1) of the body's centre line.
    for (const int sgn : {-1, 1}) {
        // Forty-one samples from the body (3 pixels out) to the wing tip (reach pixels out). Each
        // sample fills one column between a straight top edge and a lower edge that runs from
        // bodyY + 4 towards tipY + 2.
        for (int i = 0; i <= 40; ++i) {
            const double t = i / 40.0;
            const double x = 16 + sgn * (3 + t * (reach - 3));
            const double topY = bodyY - 1 + (tipY - (bodyY - 1)) * t;
            // The sine term ripples the lower edge into scallops; the factor (1 - t) fades the
            // ripple to nothing at the tip.
            const double bottomY = bodyY + 4 + (tipY + 2 - (bodyY + 4)) * t - std::sin(t * 9.4) * 1.5 * (1 - t);
            // Half-pixel steps make sure every row between the two edges is hit. Only the first
            // row below the top edge gets the light colour. A sample whose lower edge rises above
            // its top fills nothing.
            for (double y = topY; y <= bottomY; y += 0.5)
                c.Set(int(x), int(y), y < topY + 1 ? BatWingLight : BatWing);
        }
    }
    Ball(c, 16, bodyY + 2, 4, 5, BatBody);
    for (const int ex : {13, 18}) {
        c.Set(ex, bodyY - 3, BatBody[2]);
        c.Set(ex, bodyY - 2, BatBody[2]);
    }
    // Only the view facing the viewer gets eyes and fangs; Up shows the back.
    if (d == Direction::Down) {
        const QRgb eye = p == Pose::Attack ? qRgb(255, 60, 40) : qRgb(255, 210, 80);
        c.Set(14, bodyY + 1, eye);
        c.Set(17, bodyY + 1, eye);
        if (p == Pose::Attack) {
            c.Set(15, bodyY + 4, qRgb(250, 250, 240));
            c.Set(16, bodyY + 4, qRgb(250, 250, 240));
        }
    }
    c.Outline(0.7);
    return c;
}

Canvas WolfSide(Pose p)
{
    Canvas c;
    const QRgb fur[5] = {qRgb(52, 54, 70), qRgb(84, 88, 104), qRgb(120, 124, 138), qRgb(160, 164, 174), qRgb(206, 208, 212)};
    const QRgb pale = qRgb(200, 202, 208);
    // Legs behind the body: pairs that swing between the frames; the front pair rises to strike.
    const int stand[4] = {10, 13, 21, 24};
    // Walking spreads each pair of legs apart: the front pair goes from 10, 13 to 8, 14 and the
    // back pair from 21, 24 to 19, 25.
    const int walk[4] = {8, 14, 19, 25};
    const int* legs = p == Pose::Walk ? walk : stand;
    for (int i = 0; i < 4; ++i) {
        // When striking, the front two legs (i 0 and 1, nearest the head) are 3 rows shorter and
        // their paws rise from row 29 to 26. lift / 2 moves them 1 pixel forward.
        const int lift = (p == Pose::Attack && i < 2) ? 3 : 0;
        const int x = legs[i] - lift / 2;
        // Alternate legs take alternate fur tones so the near and far leg of each pair can be told
        // apart.
        c.Fill(x, 23, 2, 6 - lift, i % 2 ? fur[1] : fur[2]);
        c.Fill(x - 1, 29 - lift, 3, 1, i % 2 ? fur[1] : fur[2]);
    }
    // A bushy tail sweeping down and back (raised when it strikes).
    for (int i = 0; i < 8; ++i) {
        // Standing or walking, the tail drops with integer i * 2 / 3: rows 18, 18, 19, 20, 20, 21,
        // 22, 22. Striking, it rises instead: 17, 17, 17, 16, 16, 16, 15, 15.
        const int y = p == Pose::Attack ? 17 - i / 3 : 18 + i * 2 / 3;
        // Pixels 3 to 6 are three rows thick and the rest two; the last two are pale to make a
        // light tip.
        c.Fill(24 + i, y, 1, i > 2 && i < 7 ? 3 : 2, i > 5 ? pale : fur[2]);
    }
    const int lunge = p == Pose::Attack ? -2 : 0;
    const int drop = p == Pose::Attack ? 2 : 0;
    Ball(c, 18, 20.5, 8.5, 4.5, fur);
    // Integer halves of the head's offsets: the chest moves 1 pixel left and 1 down while the head
    // moves 2.
    Ball(c, 12 + lunge / 2, 19 + drop / 2, 5, 5, fur);  // chest and shoulders
    // Passes the pale colour to Tint along row 24, from x 10 to 23, under the body.
    for (int x = 10; x < 24; ++x) c.Tint(x, 24, pale);
    // The head: skull, a long tapering snout to the left, pointed ears.
    const int hx = 8 + lunge, hy = 14 + drop;
    Ball(c, hx, hy, 4, 3.6, fur);
    // The snout is three stacked rows reaching 6 to 7 pixels left of the head's centre. The row hy
    // + 1 is one pixel longer, so the nose pixel at hx - 7 sits on the snout's tip. The pale
    // bottom row is the jaw.
    c.Fill(hx - 6, hy, 5, 2, fur[2]);
    c.Fill(hx - 7, hy + 1, 6, 1, fur[2]);
    c.Fill(hx - 6, hy + 2, 5, 1, pale);
    c.Set(hx - 7, hy, qRgb(28, 22, 30));  // nose
    c.Set(hx - 1, hy - 1, qRgb(250, 210, 60));  // eye
    // Each ear is a small triangle that widens downwards, 1, 2 and then 3 pixels wide on rows hy -
    // 6 to hy - 4. Its tip row is the lighter tone.
    for (int k = 0; k < 3; ++k) c.Fill(hx + 1 - k / 2, hy - 6 + k, 1 + k, 1, k ? fur[1] : fur[2]);
    c.Fill(hx - 1, hy - 4, 2, 1, fur[2]);
    if (p == Pose::Attack) {
        // The open jaw covers the pale jaw row with a red mouth two rows deep, adds three teeth,
        // and moves the pale jaw line down to hy + 4.
        c.Fill(hx - 7, hy + 2, 6, 2, qRgb(120, 30, 40));
        c.Set(hx - 6, hy + 2, qRgb(250, 250, 240));
        c.Set(hx - 3, hy + 2, qRgb(250, 250, 240));
        c.Set(hx - 5, hy + 3, qRgb(250, 250, 240));
        c.Fill(hx - 7, hy + 4, 5, 1, pale);
    }
    c.Outline(0.72);
    return c;
}

// Called only for Up and Down; both views draw the legs first, so the body covers their tops.
Canvas WolfFacing(Direction d, Pose p)
{
    Canvas c;
    const QRgb fur[5] = {qRgb(52, 54, 70), qRgb(84, 88, 104), qRgb(120, 124, 138), qRgb(160, 164, 174), qRgb(206, 208, 212)};
    const bool down = d == Direction::Down;
    const int step = p == Pose::Walk ? 1 : 0;
    // Legs.
    const int lx[4] = {10, 13, 18, 21};
    for (int i = 0; i < 4; ++i) {
        // In the walking frame the legs with i % 2 == 1 (the second and fourth) are 2 rows
        // shorter, so they look lifted.
        const int lift = (i % 2 == step) && p == Pose::Walk ? 2 : 0;
        // The two inner legs take the darker tone, as if set back between the outer ones.
        c.Fill(lx[i], 24, 2, 6 - lift, i == 1 || i == 2 ? fur[1] : fur[2]);
    }
    if (!down) {
        // Seen from behind: the back, the tail towards us, the head beyond (thrust forward
        // and the tail raised when it strikes).
        const int reach = p == Pose::Attack ? 2 : 0;
        Ball(c, 16, 19, 8, 8, fur);
        // The tail is a 3-pixel-wide column from row 26 to 30; its last two rows are lighter.
        // Attack raises the whole tail by 4 rows.
        for (int i = 0; i < 5; ++i) c.Fill(15, 26 + i - reach * 2, 3, 1, i > 2 ? fur[3] : fur[2]);
        // Attack lifts the head, and both ears with it, 2 rows, as it thrusts away from the
        // viewer.
        Ball(c, 16, 9 - reach, 5.5, 4.5, fur);
        for (const int ex : {11, 20}) {
            c.Fill(ex, 3 - reach, 2, 3, fur[1]);
            c.Set(ex, 2 - reach, fur[2]);
        }
    } else {
        Ball(c, 16, 20, 8, 6.5, fur);
        const int drop = p == Pose::Attack ? 2 : 0;
        Ball(c, 16, 14 + drop, 6.5, 5.5, fur);
        for (const int ex : {10, 21}) {
            c.Fill(ex, 7 + drop, 2, 3, fur[1]);
            c.Set(ex, 6 + drop, fur[2]);
        }
        // A muzzle patch in the lightest fur tone, with the 2 x 1 nose on its top row and the eyes
        // three rows above it.
        c.Fill(13, 16 + drop, 6, 4, fur[4]);
        c.Fill(15, 16 + drop, 2, 1, qRgb(30, 24, 30));
        c.Set(13, 13 + drop, qRgb(250, 210, 60));
        c.Set(18, 13 + drop, qRgb(250, 210, 60));
        if (p == Pose::Attack) {
            // The mouth fills the muzzle's bottom two rows in red, with a fang at each top corner.
            c.Fill(14, 19 + drop, 4, 2, qRgb(120, 30, 40));
            c.Set(14, 19 + drop, qRgb(250, 250, 240));
            c.Set(17, 19 + drop, qRgb(250, 250, 240));
        }
    }
    c.Outline(0.72);
    return c;
}
}  // namespace

// Slime and Bat cover all four directions themselves and return at once; Bat does its own
// mirroring. Rat and Wolf choose the profile or the front or back drawing, and their left-facing
// profiles are mirrored at the end for Right.
Canvas CreatureFrame(Creature creature, Direction d, Pose p)
{
    const bool side = d == Direction::Left || d == Direction::Right;
    Canvas c;
    switch (creature) {
    case Creature::Slime: return Slime(d, p);
    case Creature::Bat: return Bat(d, p);
    case Creature::Rat: c = side ? RatSide(p) : RatFacing(d, p); break;
    case Creature::Wolf: c = side ? WolfSide(p) : WolfFacing(d, p); break;
    }
    return d == Direction::Right ? c.Mirrored() : c;
}

}  // namespace orv::art
