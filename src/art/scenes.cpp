// The painted pictures at the left of the menu windows and dialogs: landscape, crest and title.
#include "art/menu_drawings.h"

#include "art/engraving.h"
#include "art/pixels.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>

namespace orv::art {

namespace {
// Size of each menu picture in pixels. Every coordinate in this file, and the spread of stars,
// ridges and pines, assumes these bounds.
constexpr int W = 201, H = 309;

// Everything that tells the two pictures apart: the colour of each depth layer, night or day,
// castle or town, and the seed for the noise behind stars, ridges and trees.
struct Scene {
    QColor sky[4];      // top, middle, low, horizon
    bool night;         // moon and stars, or a setting sun
    QColor far, farSnow, middle, near;
    bool castle;        // a castle on the crag, or a walled town
    // Each layer adds its own offset to this seed, so each draws from a different noise seed:
    // stars use the seed itself, the far range +10, the near hills +20 and the pines +30.
    int seed;
};

// A jagged skyline between x 0 and W: peaks from repeatable noise.
QPainterPath Ridge(double base, double height, double roughness, int seed, double bottom)
{
    // The path starts and ends at `bottom`, so the closed shape fills everything below the
    // skyline. Callers pass H so it fills down to the picture's foot.
    QPainterPath path;
    path.moveTo(0, bottom);
    for (int x = 0; x <= W; x += 3) {
        // A broad swell (x / 40, weight 0.7) plus finer teeth (x / 12, weight roughness). The
        // crest rises `height` pixels per unit of v above `base`, so v = 0.5 with height 110 lifts
        // it 55 pixels.
        const double v = SmoothNoise(x / 40.0, 0.5, 64, seed) * 0.7 + SmoothNoise(x / 12.0, 0.5, 64, seed + 1) * roughness;
        path.lineTo(x, base - v * height);
    }
    path.lineTo(W, bottom);
    path.closeSubpath();
    return path;
}

// Fills the whole picture with the sky gradient. It then adds either stars and a moon, or a low
// sun with bars of cloud.
void Sky(QPainter& p, const Scene& s)
{
    // The gradient ends at y 230, so rows below it take the horizon colour sky[3] through Qt's
    // default pad spread.
    QLinearGradient g(0, 0, 0, 230);
    g.setColorAt(0, s.sky[0]);
    g.setColorAt(0.45, s.sky[1]);
    g.setColorAt(0.78, s.sky[2]);
    g.setColorAt(1, s.sky[3]);
    p.fillRect(QRectF(0, 0, W, H), g);
    if (s.night) {
        for (int i = 0; i < 90; ++i) {
            // Stars stay in the top 190 rows.
            const double x = Noise(i, 0, s.seed) * W, y = Noise(i, 1, s.seed) * 190;
            // Stars fade towards the horizon. A noise value of 1 gives alpha 255 at y 0, but 60 +
            // 195 × 0.5 = 157 at y 120.
            const int a = 60 + int(Noise(i, 2, s.seed) * 195 * (1 - y / 240));
            p.fillRect(QRectF(std::floor(x), std::floor(y), 1, 1), QColor(255, 250, 230, a));
            // Every 17th star (i = 0, 17, 34, 51, 68, 85) also gets a faint cross at half its
            // alpha, so 6 of the 90 stars twinkle.
            if (i % 17 == 0) {
                p.setPen(QPen(QColor(255, 250, 230, a / 2), 1));
                p.drawLine(QPointF(x - 2, y + 0.5), QPointF(x + 3, y + 0.5));
                p.drawLine(QPointF(x + 0.5, y - 2), QPointF(x + 0.5, y + 3));
            }
        }
        // The halo is drawn before the disc, so the disc covers the halo's brightest centre.
        QRadialGradient glow(QPointF(150, 128), 52);
        glow.setColorAt(0, QColor(255, 250, 220, 90));
        glow.setColorAt(1, QColor(255, 250, 220, 0));
        p.fillRect(QRectF(0, 60, W, 140), glow);
        p.setPen(Qt::NoPen);
        // The gradient's centre sits up and to the left of the disc's centre at (150, 128), which
        // lights the moon from that side. The three translucent ellipses after it are its seas.
        QRadialGradient moon(QPointF(144, 122), 26);
        moon.setColorAt(0, QColor(255, 252, 236));
        moon.setColorAt(1, QColor(226, 218, 190));
        p.setBrush(moon);
        p.drawEllipse(QPointF(150, 128), 19, 19);
        p.setBrush(QColor(200, 192, 170, 120));
        p.drawEllipse(QPointF(144, 124), 4, 3.5);
        p.drawEllipse(QPointF(156, 134), 5, 4);
        p.drawEllipse(QPointF(153, 119), 2.5, 2);
    } else {
        // The sun sits low in the sky, and its glow is centred just below the disc.
        QRadialGradient glow(QPointF(130, 200), 90);
        glow.setColorAt(0, QColor(255, 220, 140, 150));
        glow.setColorAt(1, QColor(255, 200, 120, 0));
        p.fillRect(QRectF(0, 80, W, 160), glow);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 236, 170));
        p.drawEllipse(QPointF(130, 196), 22, 22);
        // Thin clouds across the sun.
        p.setBrush(QColor(120, 60, 80, 150));
        // The four bars step down by 17 pixels and narrow by 6 pixels each. Odd bars shift 20
        // pixels left; bar 1, for example, starts at x 37, y 137 and is 74 wide.
        for (int i = 0; i < 4; ++i)
            p.drawRoundedRect(QRectF(20 + i * 37 - (i % 2) * 20, 120 + i * 17, 80 - i * 6, 4), 2, 2);
    }
}

// Draws the castle as a one-colour silhouette with its base on groundY. Banners, lit windows and
// the gate go on top of it.
void Castle(QPainter& p, const QColor& wall, double groundY)
{
    p.setPen(Qt::NoPen);
    p.setBrush(wall);
    // Curtain wall with crenels, a keep and towers with pointed roofs.
    QPainterPath c;
    c.addRect(30, groundY - 26, 88, 26);
    // Crenels are 3 wide and 4 tall, one every 6 pixels along the top of the wall.
    for (int x = 30; x < 118; x += 6) c.addRect(x, groundY - 30, 3, 4);
    c.addRect(58, groundY - 58, 30, 40);
    for (int x = 58; x < 88; x += 6) c.addRect(x, groundY - 62, 3, 4);
    // Each tower is given as (left x, height) and is 12 pixels wide. Its roof overhangs it by 2
    // pixels on each side and peaks 16 pixels above it.
    for (const auto& t : {QPointF(28, 44), QPointF(110, 40), QPointF(84, 70)}) {
        c.addRect(t.x(), groundY - t.y(), 12, t.y());
        QPainterPath roof;
        roof.moveTo(t.x() - 2, groundY - t.y());
        roof.lineTo(t.x() + 6, groundY - t.y() - 16);
        roof.lineTo(t.x() + 14, groundY - t.y());
        roof.closeSubpath();
        c.addPath(roof);
        // A 1-pixel pole runs from 22 to 15 pixels above the tower top, so it rises 6 pixels above
        // the roof's peak.
        c.addRect(t.x() + 5.5, groundY - t.y() - 22, 1, 7);
    }
    // simplified() merges the overlapping rectangles and roofs into one outline. Kept as separate
    // subpaths under the path's default odd-even fill, the overlaps would cancel out into holes.
    p.drawPath(c.simplified());
    // Banners and lit windows.
    p.setBrush(QColor(200, 40, 44));
    // The banner hangs just right of the pole on the tower at x 84 with height 70. That pole spans
    // x 89.5 to 90.5 and its top is at groundY − 92.
    p.drawRect(QRectF(90.5, groundY - 92, 5, 3));
    p.setBrush(QColor(255, 206, 110));
    // Each window is given as (x, height of its top above groundY).
    for (const auto& w : {QPointF(64, 50), QPointF(76, 50), QPointF(70, 38), QPointF(32, 32), QPointF(113, 28),
                          QPointF(88, 58), QPointF(46, 16), QPointF(100, 14)})
        p.drawRect(QRectF(w.x(), groundY - w.y(), 2, 3));
    p.setBrush(QColor(30, 20, 20));
    // The gate is 10 × 14 with a rounded top, and its bottom sits on groundY.
    p.drawRoundedRect(QRectF(68, groundY - 14, 10, 14), 4, 4);
}

// Works like Castle: one silhouette of houses and a chapel standing on groundY, then lit windows
// drawn over it.
void Town(QPainter& p, const QColor& wall, double groundY)
{
    p.setPen(Qt::NoPen);
    p.setBrush(wall);
    QPainterPath t;
    // Each house is {left x, wall height, width}. Its gable peaks 0.6 × width above the wall, so a
    // 24-wide house gets a 14.4-pixel gable.
    const double houses[][3] = {{22, 16, 18}, {38, 22, 24}, {58, 18, 20}, {74, 30, 16}, {88, 20, 22}, {106, 24, 18}, {122, 16, 20}};
    for (const auto& h : houses) {
        t.addRect(h[0], groundY - h[1], h[2], h[1]);
        QPainterPath roof;
        roof.moveTo(h[0] - 2, groundY - h[1]);
        roof.lineTo(h[0] + h[2] / 2, groundY - h[1] - h[2] * 0.6);
        roof.lineTo(h[0] + h[2] + 2, groundY - h[1]);
        roof.closeSubpath();
        t.addPath(roof);
    }
    t.addRect(80, groundY - 58, 6, 30);  // chapel spire
    QPainterPath spire;
    spire.moveTo(78, groundY - 58);
    spire.lineTo(83, groundY - 74);
    spire.lineTo(88, groundY - 58);
    t.addPath(spire);
    p.drawPath(t.simplified());
    p.setBrush(QColor(255, 206, 110));
    for (const auto& h : houses) {
        p.drawRect(QRectF(h[0] + 4, groundY - h[1] + 5, 2, 3));
        // Only houses wider than 19 pixels get a second window near their right wall.
        if (h[2] > 19) p.drawRect(QRectF(h[0] + h[2] - 7, groundY - h[1] + 5, 2, 3));
    }
}

// Draws `count` pines. Each pine's x, its height (18 + 22 × noise) and its foot (groundY + 10 ×
// noise) come from noise keyed by the pine's index and the seed.
void Pines(QPainter& p, const QColor& c, double groundY, int seed, int count)
{
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    for (int i = 0; i < count; ++i) {
        const double x = Noise(i, 0, seed) * W;
        const double h = 18 + Noise(i, 1, seed) * 22;
        const double base = groundY + Noise(i, 2, seed) * 10;
        QPainterPath tree;
        for (int tier = 0; tier < 3; ++tier) {
            // Each tier sits lower and wider than the one above it. For h = 20, the top tier spans
            // base−20 to base−7 with half-width 3.2, and the bottom tier spans base−10 to base+1
            // with half-width 6.
            const double top = base - h + tier * h * 0.25, bottom = base - h * 0.35 + tier * h * 0.2;
            const double half = h * (0.16 + tier * 0.07);
            tree.moveTo(x, top);
            tree.lineTo(x + half, bottom);
            tree.lineTo(x - half, bottom);
            tree.closeSubpath();
        }
        tree.addRect(x - 1, base - 4, 2, 6);
        // simplified() unites the overlapping tiers and the trunk, so the odd-even fill leaves no
        // holes.
        p.drawPath(tree.simplified());
    }
}

// Paints from back to front: far range with snow, haze, buildings, crag, near ridge, then pines.
// Each layer covers the foot of the one behind it.
void Landscape(QPainter& p, const Scene& s)
{
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    // Far range with snow on the peaks (the snow is the range clipped to its top band).
    const QPainterPath far = Ridge(214, 110, 0.4, s.seed + 10, H);
    p.setBrush(s.far);
    p.drawPath(far);
    p.save();
    // The clip keeps the snow gradient on the mountains. save/restore removes the clip again
    // before the haze is drawn.
    p.setClipPath(far);
    QLinearGradient snow(0, 140, 0, 180);
    snow.setColorAt(0, s.farSnow);
    snow.setColorAt(1, QColor(s.farSnow.red(), s.farSnow.green(), s.farSnow.blue(), 0));
    // The snow is opaque at y 140 and fades out by y 180, so only peaks that rise above y 180 get
    // white caps.
    p.fillRect(QRectF(0, 130, W, 60), snow);
    p.restore();
    // A haze at the mountains' feet.
    QLinearGradient haze(0, 190, 0, 226);
    // The haze is the horizon colour, clear at y 190 and reaching alpha 140 at y 226.
    haze.setColorAt(0, QColor(s.sky[3].red(), s.sky[3].green(), s.sky[3].blue(), 0));
    haze.setColorAt(1, QColor(s.sky[3].red(), s.sky[3].green(), s.sky[3].blue(), 140));
    p.fillRect(QRectF(0, 190, W, 40), haze);
    // The crag with the castle (or the town), then the near hills and forest.
    QPainterPath crag;
    crag.moveTo(0, 240);
    crag.cubicTo(20, 226, 30, 214, 40, 210);
    crag.lineTo(130, 208);
    crag.cubicTo(150, 212, 170, 222, W, 226);
    crag.lineTo(W, H);
    crag.lineTo(0, H);
    crag.closeSubpath();
    // The buildings are drawn before the crag. The crag's top edge, at y 208 to 210 between x 40
    // and 130, therefore covers their lowest rows at groundY 211.
    if (s.castle) Castle(p, s.middle, 211);
    else Town(p, s.middle, 211);
    p.setBrush(s.middle);
    p.drawPath(crag);
    p.setBrush(s.near);
    p.drawPath(Ridge(262, 26, 0.2, s.seed + 20, H));
    // The pines use the near colour, so they merge with the near ridge into one dark forest.
    Pines(p, s.near, 236, s.seed + 30, 14);
}

// A ribbon across the picture carrying a word.
void Ribbon(QPainter& p, const QRectF& r, const QString& words, const QColor& cloth)
{
    // save/restore keep this function's pen, brush and render hint from reaching the caller. The
    // text is drawn after the restore.
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    const double fold = 8;
    // side −1 builds the left tail from r.left() and +1 the right tail from r.right(). Each tail
    // reaches 16 pixels out with a notch at 10, sits 4 pixels lower than the band, and tucks
    // `fold` pixels under it.
    for (const int side : {-1, 1}) {
        QPainterPath tail;
        const double x = side < 0 ? r.left() : r.right();
        tail.moveTo(x, r.top() + 4);
        tail.lineTo(x + side * 16, r.top() + 4);
        tail.lineTo(x + side * 10, r.center().y() + 4);
        tail.lineTo(x + side * 16, r.bottom() + 4);
        tail.lineTo(x - side * fold, r.bottom() + 4);
        tail.closeSubpath();
        p.setPen(QPen(QColor(50, 24, 8), 1));
        p.setBrush(cloth.darker(160));
        p.drawPath(tail);
    }
    // The band is drawn after the tails, so it covers their inner ends.
    QLinearGradient g(0, r.top(), 0, r.bottom());
    g.setColorAt(0, cloth.lighter(130));
    g.setColorAt(0.5, cloth);
    g.setColorAt(1, cloth.darker(140));
    p.setBrush(g);
    p.setPen(QPen(QColor(230, 180, 80), 1.2));
    p.drawRect(r);
    p.setPen(QPen(QColor(60, 20, 10), 1));
    // A second, dark rectangle lies one pixel outside the gold edge.
    p.drawRect(r.adjusted(-1, -1, 1, 1));
    p.restore();
    // The size argument is 0.72 of the band's height: 14.4 for the 20-pixel ribbon that Paint
    // uses.
    PaintGoldText(p, words, r, r.height() * 0.72);
}

// Builds one finished picture in a fixed order: sky, landscape, bottom fade, crest, top band,
// title, ribbon and finally the gold frame, each lying over the layers before it. `coins` picks
// the merchant crest and a blue ribbon; otherwise the picture gets the realm crest and a red
// ribbon.
QImage Paint(const Scene& s, bool coins)
{
    // Format_RGB32 has no alpha channel, and Sky paints every pixel first.
    QImage image(W, H, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    Sky(p, s);
    Landscape(p, s);
    // Darken the bottom so the crest stands out.
    QLinearGradient fade(0, 230, 0, H);
    fade.setColorAt(0, QColor(0, 0, 0, 0));
    fade.setColorAt(1, QColor(0, 0, 0, 150));
    p.fillRect(QRectF(0, 230, W, H - 230), fade);
    PaintCrest(p, QPointF(100, 246), 0.92, coins ? Crest::Merchant : Crest::Realm);
    // The title at the top, over a soft dark band that keeps it legible on the sky.
    QLinearGradient band(0, 0, 0, 100);
    band.setColorAt(0, QColor(0, 0, 0, 110));
    band.setColorAt(1, QColor(0, 0, 0, 0));
    p.fillRect(QRectF(0, 0, W, 100), band);
    PaintGoldText(p, QStringLiteral("Orvane"), QRectF(8, 12, W - 16, 52), 50);
    Ribbon(p, QRectF(46, 66, 109, 20), QStringLiteral("ONLINE"), coins ? QColor(40, 80, 150) : QColor(150, 30, 40));
    // The frame is painted last, so it lies over everything at the picture's edges.
    PaintGoldFrame(p, QRectF(0, 0, W, H), 4);
    return image;
}
}  // namespace

// The night picture: a castle under the moon, with the realm crest and a red ribbon.
QImage Logo()
{
    Scene s;
    s.sky[0] = QColor(8, 10, 30);
    s.sky[1] = QColor(26, 32, 80);
    s.sky[2] = QColor(80, 62, 124);
    s.sky[3] = QColor(190, 120, 120);
    s.night = true;
    s.far = QColor(62, 56, 104);
    s.farSnow = QColor(200, 196, 230);
    s.middle = QColor(30, 26, 58);
    s.near = QColor(12, 14, 28);
    s.castle = true;
    s.seed = 601;
    return Paint(s, false);
}

// The evening picture: a walled town under a setting sun, with the merchant crest and a blue
// ribbon.
QImage DialogPicture()
{
    Scene s;
    s.sky[0] = QColor(36, 22, 58);
    s.sky[1] = QColor(120, 56, 84);
    s.sky[2] = QColor(220, 110, 70);
    s.sky[3] = QColor(250, 190, 110);
    s.night = false;
    s.far = QColor(120, 66, 90);
    s.farSnow = QColor(250, 200, 170);
    s.middle = QColor(56, 28, 48);
    s.near = QColor(22, 12, 24);
    s.castle = false;
    s.seed = 611;
    return Paint(s, true);
}

}  // namespace orv::art
