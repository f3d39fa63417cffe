// The dark ground, gold frame and gold lettering of the menu and panel pictures.
#include "art/engraving.h"

#include "art/pixels.h"

#include <QFontDatabase>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace orv::art {

namespace {
// Scales each channel by dim and clamps it into 0 to 255, so a dim above 1 brightens without
// overflowing: 246 * 1.2 = 295 becomes 255. int() truncates toward zero.
QColor Dimmed(int r, int g, int b, double dim)
{
    return QColor(std::clamp(int(r * dim), 0, 255), std::clamp(int(g * dim), 0, 255),
                  std::clamp(int(b * dim), 0, 255));
}
}  // namespace

QFont LetteringFont(double pixelSize, bool bold)
{
    // P052 (an old-style book face) reads as carved lettering; DejaVu Serif is the fallback
    // every machine with the project's fonts has.
    static const QString family = [] {
        // The lambda runs only on the first call; every later call reuses the chosen family, so
        // fonts installed later are not noticed. The generic "serif" is the answer when none of
        // the three is present.
        const QStringList families = QFontDatabase::families();
        for (const char* name : {"P052", "C059", "DejaVu Serif"})
            if (families.contains(QString::fromLatin1(name))) return QString::fromLatin1(name);
        return QString::fromLatin1("serif");
    }();
    QFont font(family);
    // Rounds to the nearest whole pixel size and never goes below 1, so 0.4 becomes 1.
    font.setPixelSize(std::max(1, int(std::lround(pixelSize))));
    font.setBold(bold);
    font.setStyleStrategy(QFont::PreferAntialias);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

// A vertical gradient in the painter's current coordinates, with x ignored. The dip at 0.55 and
// the brighter stop at 0.75 give a metallic band rather than a plain fade.
QLinearGradient GoldGradient(double top, double bottom, double dim)
{
    QLinearGradient g(0, top, 0, bottom);
    g.setColorAt(0.0, Dimmed(255, 246, 196, dim));
    g.setColorAt(0.38, Dimmed(246, 204, 96, dim));
    g.setColorAt(0.55, Dimmed(206, 150, 50, dim));
    g.setColorAt(0.75, Dimmed(236, 190, 84, dim));
    g.setColorAt(1.0, Dimmed(150, 90, 28, dim));
    return g;
}

void PaintDarkGround(QPainter& p, const QRectF& r, int seed, double brightness)
{
    // The base runs dark to darker from the top of r to its bottom.
    QLinearGradient base(r.topLeft(), r.bottomLeft());
    base.setColorAt(0, Dimmed(34, 30, 52, brightness));
    base.setColorAt(0.5, Dimmed(22, 20, 38, brightness));
    base.setColorAt(1, Dimmed(14, 12, 24, brightness));
    p.fillRect(r, base);
    // Grain like worn leather: sparse lighter and darker specks.
    p.save();
    // With antialiasing off, each 1 x 1 rectangle covers exactly one pixel. save and restore keep
    // this change from leaking to the caller.
    p.setRenderHint(QPainter::Antialiasing, false);
    for (int y = int(r.top()); y < int(r.bottom()); ++y) {
        for (int x = int(r.left()); x < int(r.right()); ++x) {
            // Noise values below 0.06 add a faint white speck (alpha 10) and values above 0.94 a
            // darker one (alpha 40); every other pixel is left alone.
            const double n = Noise(x, y, seed);
            if (n < 0.06) p.fillRect(QRectF(x, y, 1, 1), QColor(255, 255, 255, 10));
            else if (n > 0.94) p.fillRect(QRectF(x, y, 1, 1), QColor(0, 0, 0, 40));
        }
    }
    p.restore();
    // The radius is 0.7 of the longer side. The ground stays clear out to 55% of that radius and
    // then darkens to alpha 110. A square's corners, about 0.707 of a side from the centre, lie
    // just past the radius and take the full darkening.
    QRadialGradient vignette(r.center(), std::max(r.width(), r.height()) * 0.7);
    vignette.setColorAt(0.55, QColor(0, 0, 0, 0));
    vignette.setColorAt(1.0, QColor(0, 0, 0, 110));
    p.fillRect(r, vignette);
}

void PaintGoldFrame(QPainter& p, const QRectF& r, double t, Bevel bevel)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    const bool raised = bevel == Bevel::Raised;
    // Outer dark edge, then the bevelled band: light on the side facing the light.
    p.setPen(QPen(QColor(20, 12, 6), 1));
    p.setBrush(Qt::NoBrush);
    // The half-pixel insets centre 1-pixel lines on pixel rows under antialiasing, so they stay
    // sharp.
    p.drawRect(r.adjusted(0.5, 0.5, -0.5, -0.5));
    const QRectF band = r.adjusted(1, 1, -1, -1);
    // Raised puts the light tone on the top and left and the dark tone on the bottom and right;
    // Sunken swaps them.
    const QColor light = raised ? QColor(255, 232, 150) : QColor(120, 74, 24);
    const QColor dark = raised ? QColor(120, 74, 24) : QColor(255, 232, 150);
    // Draws int(t) nested 1-pixel rings, outermost first, so a thickness below 1 draws no rings at
    // all.
    for (int i = 0; i < int(t); ++i) {
        const QRectF ring = band.adjusted(i + 0.5, i + 0.5, -i - 0.5, -i - 0.5);
        const double f = t > 1 ? double(i) / (t - 1) : 0;
        // The middle of the band is the brightest: a rounded moulding.
        const double shine = 1.0 - std::abs(f - 0.35) * 1.2;
        auto tone = [&](const QColor& c) {
            return QColor::fromRgbF(std::clamp(c.redF() * (0.75 + 0.35 * shine), 0.0, 1.0),
                                    std::clamp(c.greenF() * (0.75 + 0.35 * shine), 0.0, 1.0),
                                    std::clamp(c.blueF() * (0.75 + 0.35 * shine), 0.0, 1.0));
        };
        p.setPen(QPen(tone(light), 1));
        p.drawLine(ring.topLeft(), ring.topRight());
        p.drawLine(ring.topLeft(), ring.bottomLeft());
        p.setPen(QPen(tone(dark), 1));
        p.drawLine(ring.bottomLeft(), ring.bottomRight());
        p.drawLine(ring.topRight(), ring.bottomRight());
    }
    // The inner dark line sits just inside the band, t pixels in from its outer edge.
    const QRectF inner = band.adjusted(t, t, -t, -t);
    p.setPen(QPen(QColor(16, 10, 6), 1));
    p.drawRect(inner.adjusted(0.5, 0.5, -0.5, -0.5));
    // A fine gold line a little inside, and diamonds at the corners.
    const QRectF fine = inner.adjusted(3, 3, -3, -3);
    // The fine line and the diamonds are drawn only when the space left inside is over 12 pixels
    // in both directions.
    if (fine.width() > 12 && fine.height() > 12) {
        p.setPen(QPen(QColor(170, 120, 46, 200), 1));
        p.drawRect(fine.adjusted(0.5, 0.5, -0.5, -0.5));
        // The diamonds' half-size grows with the frame's thickness but stops at 4. Their centres,
        // t + 1 in from each outer corner, sit on the band's inner edge.
        const double s = std::min(4.0, t + 1);
        for (const QPointF c : {r.topLeft() + QPointF(t + 1, t + 1), r.topRight() + QPointF(-t - 1, t + 1),
                                r.bottomLeft() + QPointF(t + 1, -t - 1), r.bottomRight() + QPointF(-t - 1, -t - 1)}) {
            QPainterPath diamond;
            diamond.moveTo(c + QPointF(0, -s));
            diamond.lineTo(c + QPointF(s, 0));
            diamond.lineTo(c + QPointF(0, s));
            diamond.lineTo(c + QPointF(-s, 0));
            diamond.closeSubpath();
            p.setPen(QPen(QColor(60, 30, 8), 1));
            p.setBrush(GoldGradient(c.y() - s, c.y() + s));
            p.drawPath(diamond);
        }
    }
    p.restore();
}

void PaintGoldText(QPainter& p, const QString& words, const QRectF& r, double pixelSize, double dim, double margin,
                   Fit fit)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    QFont font = LetteringFont(pixelSize);
    // The letter spacing is set before the fitting loop, so the width it measures already includes
    // it.
    font.setLetterSpacing(QFont::PercentageSpacing, 104);
    QPainterPath path;
    // The text is laid out with its baseline at y 0; it is placed in r only after fitting.
    path.addText(0, 0, font, words);
    // Shrink until the words fit with a margin.
    while (fit == Fit::Shrink && path.boundingRect().width() > r.width() - margin && font.pixelSize() > 6) {
        font.setPixelSize(font.pixelSize() - 1);
        path = QPainterPath();
        path.addText(0, 0, font, words);
    }
    if (fit == Fit::Squeeze && path.boundingRect().width() > r.width() - margin) {
        // Squeeze scales only horizontally: 200 pixels of text in 150 pixels of room gives 0.75,
        // and the height is unchanged.
        const double squeeze = (r.width() - margin) / path.boundingRect().width();
        path = QTransform::fromScale(squeeze, 1).map(path);
    }
    // Centre on the capitals' height rather than the descenders, so words sit level.
    const QFontMetricsF metrics(font);
    const QRectF box = path.boundingRect();
    // Subtracting box.left() removes the glyphs' own offset from the origin, so the visible ink is
    // centred rather than the layout origin.
    const double x = r.center().x() - box.width() / 2 - box.left();
    // The baseline goes half a cap height below the centre, so capitals are centred and descenders
    // hang below. Only x was scaled, so the font's capHeight still holds.
    const double y = r.center().y() + metrics.capHeight() / 2;
    path.translate(x, std::round(y));
    // The gold gradient spans from the top of the highest letter to the baseline; descenders below
    // it take the gradient's last, darkest colour.
    const double top = path.boundingRect().top(), bottom = std::round(y);

    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 170));
    p.drawPath(path.translated(1.2, 1.8));
    // A 2.2-wide stroke puts half its width outside each letter; the gold fill drawn next covers
    // the inner half and leaves a dark rim.
    p.setPen(QPen(QColor(46, 24, 6), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    p.setPen(Qt::NoPen);
    p.setBrush(GoldGradient(top, bottom + 1, dim));
    p.drawPath(path);
    // A thin light edge along the upper-left of each letter, as if the light catches it.
    p.setClipPath(path);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(255, 255, 230, int(120 * dim)), 0.8));
    p.drawPath(path.translated(0.6, 0.7));
    p.restore();
}

void PaintCrest(QPainter& p, QPointF c, double scale, Crest kind)
{
    const bool coins = kind == Crest::Merchant;
    p.save();
    // After the translate and scale, every coordinate below is in crest units around the centre.
    p.translate(c);
    p.scale(scale, scale);
    p.setRenderHint(QPainter::Antialiasing, true);
    // Draws one long piece rotated by angle about the centre: a wooden staff with a glowing orb,
    // or a sword. Its gradients rotate with it, so the shading follows the blade.
    auto blade = [&](double angle, bool staff) {
        p.save();
        p.rotate(angle);
        if (staff) {
            p.setPen(QPen(QColor(40, 20, 8), 1));
            p.setBrush(QColor(150, 96, 52));
            p.drawRoundedRect(QRectF(-2, -58, 4, 102), 2, 2);
            QRadialGradient orb(QPointF(-1, -61), 7);
            orb.setColorAt(0, QColor(230, 250, 255));
            orb.setColorAt(1, QColor(60, 150, 230));
            p.setBrush(orb);
            p.drawEllipse(QPointF(0, -60), 5.5, 5.5);
        } else {
            QLinearGradient steel(-3, 0, 3, 0);
            steel.setColorAt(0, QColor(240, 244, 250));
            steel.setColorAt(0.5, QColor(170, 178, 196));
            steel.setColorAt(1, QColor(96, 104, 124));
            p.setPen(QPen(QColor(30, 30, 44), 1));
            p.setBrush(steel);
            QPainterPath b;
            b.moveTo(-3, 28);
            b.lineTo(-3, -52);
            b.lineTo(0, -60);
            b.lineTo(3, -52);
            b.lineTo(3, 28);
            b.closeSubpath();
            p.drawPath(b);
            p.setBrush(GoldGradient(26, 34));
            p.drawRoundedRect(QRectF(-11, 28, 22, 4), 2, 2);
            p.setBrush(QColor(110, 60, 30));
            p.drawRect(QRectF(-2, 32, 4, 10));
            p.setBrush(GoldGradient(41, 47));
            p.drawEllipse(QPointF(0, 44), 3.2, 3.2);
        }
        p.restore();
    };
    // Only the blade at -38 degrees can become the staff; the one at +38 is always a sword. Both
    // are drawn before the shield so it covers where they cross.
    blade(-38, coins);
    blade(38, false);
    // Shield body.
    QPainterPath shield;
    // A flat top at y -30 and straight sides down to y 2, curving to a point at (0, 40): 56 units
    // wide and 70 tall.
    shield.moveTo(-28, -30);
    shield.lineTo(28, -30);
    shield.lineTo(28, 2);
    shield.cubicTo(28, 22, 10, 34, 0, 40);
    shield.cubicTo(-10, 34, -28, 22, -28, 2);
    shield.closeSubpath();
    p.setPen(QPen(QColor(40, 20, 6), 1.5));
    p.setBrush(GoldGradient(-30, 40));
    p.drawPath(shield);
    QPainterPath field = shield;
    QTransform shrink;
    shrink.translate(0, 0.5);
    shrink.scale(0.84, 0.86);
    // The field is scaled about the crest's centre to 84% width and 86% height, then moved down
    // half a unit. The gold body shows around it as a rim.
    field = shrink.map(shield);
    QLinearGradient blue(-20, -26, 20, 30);
    // Despite the gradient's name, the field is red for Merchant and blue otherwise.
    blue.setColorAt(0, coins ? QColor(150, 36, 40) : QColor(46, 70, 160));
    blue.setColorAt(1, coins ? QColor(70, 14, 20) : QColor(16, 24, 70));
    p.setPen(QPen(QColor(40, 20, 6), 1));
    p.setBrush(blue);
    p.drawPath(field);
    // The charge: a rising sun over a tower (or three gold coins for the merchant's arms).
    p.setPen(QPen(QColor(60, 34, 8), 1));
    if (coins) {
        for (const QPointF at : {QPointF(-9, -10), QPointF(9, -10), QPointF(0, 6)}) {
            // Each coin has its own gradient spanning just its own height, plus an inner ring.
            p.setBrush(GoldGradient(at.y() - 7, at.y() + 7));
            p.drawEllipse(at, 7, 7);
            p.drawEllipse(at, 4, 4);
        }
    } else {
        p.setBrush(GoldGradient(-24, -2));
        // Nine thin rays from -80 to +80 degrees in 20-degree steps around the sun at (0, -8),
        // reaching from radius 8 to 17. They are drawn first so the disc covers their inner ends.
        for (int i = 0; i < 9; ++i) {
            p.save();
            p.translate(0, -8);
            p.rotate(-80 + i * 20);
            QPainterPath ray;
            ray.moveTo(-1.6, -8);
            ray.lineTo(0, -17);
            ray.lineTo(1.6, -8);
            ray.closeSubpath();
            p.drawPath(ray);
            p.restore();
        }
        p.drawEllipse(QPointF(0, -8), 7.5, 7.5);
        QPainterPath tower;
        tower.addRect(-7, -2, 14, 22);
        // Three merlons at x -7, -1.5 and 4, each 3.5 wide, stand on top of the tower's 14 x 22
        // body.
        for (int i = 0; i < 3; ++i) tower.addRect(-7 + i * 5.5, -6, 3.5, 4);
        QLinearGradient silver(-7, 0, 7, 0);
        silver.setColorAt(0, QColor(246, 248, 252));
        silver.setColorAt(1, QColor(150, 158, 178));
        p.setBrush(silver);
        // simplified() merges the overlapping rectangles into one outline, so the pen draws no
        // seams where the merlons meet the body.
        p.drawPath(tower.simplified());
        p.setBrush(QColor(30, 26, 50));
        // The door is a rounded slot at the tower's foot, from y 10 to 20.
        p.drawRoundedRect(QRectF(-2.5, 10, 5, 10), 2.5, 2.5);
    }
    p.restore();
}

}  // namespace orv::art
