// Colours, repeatable noise and the pixel canvas used by every picture.
#include "art/pixels.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace orv::art {

namespace {
// Keeps each channel in 0..255 so it cannot spill into a neighbouring channel; e.g. Rgb(300, -5,
// 128) gives (255, 0, 128).
int Clamp(int v) { return std::clamp(v, 0, 255); }
}  // namespace

QRgb Rgb(int red, int green, int blue) { return qRgb(Clamp(red), Clamp(green), Clamp(blue)); }

QRgb Scale(QRgb colour, double factor)
{
    // Factors up to 1 multiply each channel, e.g. (200, 100, 50) at 0.5 gives (100, 50, 25). A
    // negative factor clamps to black.
    if (factor <= 1.0) {
        return Rgb(int(std::lround(qRed(colour) * factor)), int(std::lround(qGreen(colour) * factor)),
                   int(std::lround(qBlue(colour) * factor)));
    }
    // Above 1 it mixes towards white by factor - 1, capped at 1. So 1.5 lands halfway to white,
    // and any factor of 2 or more gives pure white.
    const double t = std::min(1.0, factor - 1.0);
    return Mix(colour, qRgb(255, 255, 255), t);
}

QRgb Mix(QRgb a, QRgb b, double t)
{
    // Each channel is rounded on its own. A t outside 0..1 extrapolates and is then clamped by
    // Rgb. The inputs' alpha is dropped and the result is opaque.
    auto m = [t](int x, int y) { return int(std::lround(x + (y - x) * t)); };
    return Rgb(m(qRed(a), qRed(b)), m(qGreen(a), qGreen(b)), m(qBlue(a), qBlue(b)));
}

QRgb Shade(QRgb colour, double amount)
{
    // Moves 60% of the way to a colour already 35% towards purple, so 21% towards purple in all,
    // then darkens by the factor 1 - amount (0.72 for the default). An amount above 1 gives black.
    const QRgb dark = Mix(colour, qRgb(40, 24, 70), 0.35);
    return Scale(Mix(colour, dark, 0.6), 1.0 - amount);
}

QRgb Light(QRgb colour, double amount)
{
    return Mix(colour, qRgb(255, 246, 200), amount);
}

std::uint32_t Hash(int x, int y, int seed)
{
    // Signed inputs convert to unsigned with defined wraparound. The xor-shift and multiply rounds
    // mix the bits so that neighbouring coordinates give unrelated values.
    std::uint32_t h = std::uint32_t(x) * 0x8da6b343u ^ std::uint32_t(y) * 0xd8163841u ^
                      std::uint32_t(seed) * 0xcb1ab31fu;
    h ^= h >> 15;
    h *= 0x2c1b3c6du;
    h ^= h >> 12;
    h *= 0x297a2d39u;
    h ^= h >> 15;
    return h;
}

// Keeps the low 24 bits and divides by 2^24, so the result is below 1 and never reaches it.
double Noise(int x, int y, int seed) { return (Hash(x, y, seed) & 0xffffff) / double(0x1000000); }

double SmoothNoise(double x, double y, int period, int seed)
{
    // Also maps negative lattice coordinates into 0..period-1, since % keeps the dividend's sign;
    // e.g. period 8 maps -1 to 7. The period must be positive.
    auto wrap = [period](int v) { return ((v % period) + period) % period; };
    const int x0 = int(std::floor(x));
    const int y0 = int(std::floor(y));
    const double fx = x - x0;
    const double fy = y - y0;
    // The smoothstep 3f² - 2f³ has zero slope at each lattice point, which hides the grid; e.g. f
    // 0.25 becomes 0.15625 and f 0.5 stays 0.5.
    const double sx = fx * fx * (3 - 2 * fx);
    const double sy = fy * fy * (3 - 2 * fy);
    auto n = [&](int ix, int iy) { return Noise(wrap(ix), wrap(iy), seed); };
    // Bilinear blend of the four wrapped corners. The weights lie in [0, 1), so the result stays
    // in [0, 1).
    const double top = n(x0, y0) + (n(x0 + 1, y0) - n(x0, y0)) * sx;
    const double bottom = n(x0, y0 + 1) + (n(x0 + 1, y0 + 1) - n(x0, y0 + 1)) * sx;
    return top + (bottom - top) * sy;
}

Canvas::Canvas(int width, int height) : image_(width, height, QImage::Format_ARGB32)
{
    image_.fill(0);
}

// Any nonzero alpha counts as filled, and pixels outside count as empty, so neighbour tests at the
// edges need no bounds checks.
bool Canvas::Filled(int x, int y) const { return Inside(x, y) && qAlpha(image_.pixel(x, y)) != 0; }

QRgb Canvas::At(int x, int y) const { return Inside(x, y) ? image_.pixel(x, y) : 0; }

void Canvas::Set(int x, int y, QRgb colour)
{
    // Full alpha is forced so every set pixel reads as Filled, even when the colour arrives with
    // alpha 0.
    if (Inside(x, y)) image_.setPixel(x, y, colour | 0xff000000u);
}

void Canvas::Clear(int x, int y)
{
    if (Inside(x, y)) image_.setPixel(x, y, 0);
}

void Canvas::Fill(int x, int y, int width, int height, QRgb colour)
{
    for (int j = y; j < y + height; ++j)
        for (int i = x; i < x + width; ++i) Set(i, j, colour);
}

void Canvas::Line(int x0, int y0, int x1, int y1, QRgb colour)
{
    // Bresenham's line: x steps when e2 >= dy, y steps when e2 <= dx, and both steps happen on a
    // diagonal. Both ends are included; e.g. (0,0)-(3,1) sets (0,0), (1,0), (2,1) and (3,1).
    const int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
    const int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        Set(x0, y0, colour);
        if (x0 == x1 && y0 == y1) break;
        const int e2 = 2 * err;
        if (e2 >= dy) { err += dy; x0 += sx; }
        if (e2 <= dx) { err += dx; y0 += sy; }
    }
}

void Canvas::Ellipse(double cx, double cy, double rx, double ry, QRgb colour)
{
    for (int y = int(std::floor(cy - ry)); y <= int(std::ceil(cy + ry)); ++y) {
        for (int x = int(std::floor(cx - rx)); x <= int(std::ceil(cx + rx)); ++x) {
            // A pixel is drawn when its centre lies inside the ellipse.
            const double nx = (x + 0.5 - cx) / rx;
            const double ny = (y + 0.5 - cy) / ry;
            if (nx * nx + ny * ny <= 1.0) Set(x, y, colour);
        }
    }
}

void Canvas::Tint(int x, int y, QRgb colour)
{
    if (Filled(x, y)) Set(x, y, colour);
}

void Canvas::Draw(const Canvas& other, int x, int y, bool mirror)
{
    for (int j = 0; j < other.Height(); ++j) {
        for (int i = 0; i < other.Width(); ++i) {
            // Only filled source pixels are copied, so the transparent parts of other leave this
            // canvas untouched.
            const int si = mirror ? other.Width() - 1 - i : i;
            if (other.Filled(si, j)) Set(x + i, y + j, other.At(si, j));
        }
    }
}

void Canvas::Outline(double darkness, QRgb towards)
{
    // Outline positions are gathered first and written afterwards. Otherwise fresh outline pixels
    // would count as filled and the outline would keep spreading during the scan. Diagonal-only
    // neighbours get no outline.
    std::vector<std::pair<QPoint, QRgb>> edge;
    for (int y = 0; y < Height(); ++y) {
        for (int x = 0; x < Width(); ++x) {
            if (Filled(x, y)) continue;
            // Prefer the pixel below or beside: the outline then takes the colour of the
            // mass it wraps rather than of a thin detail above it.
            static const int order[4][2] = {{0, 1}, {-1, 0}, {1, 0}, {0, -1}};
            for (const auto& d : order) {
                if (Filled(x + d[0], y + d[1])) {
                    edge.push_back({QPoint(x, y), Mix(At(x + d[0], y + d[1]), towards, darkness)});
                    break;
                }
            }
        }
    }
    for (const auto& [p, c] : edge) Set(p.x(), p.y(), c);
}

Canvas Canvas::Mirrored() const
{
    Canvas m(Width(), Height());
    m.Draw(*this, 0, 0, true);
    return m;
}

void PutKeyed(QImage& sheet, int left, int top, const Canvas& picture)
{
    for (int y = 0; y < picture.Height(); ++y) {
        for (int x = 0; x < picture.Width(); ++x) {
            // Pixels that land off the sheet are skipped, so a picture may hang over the sheet's
            // edges.
            if (!QRect(0, 0, sheet.width(), sheet.height()).contains(left + x, top + y)) continue;
            QRgb c = qRgb(0, 0, 0);
            if (picture.Filled(x, y)) {
                c = picture.At(x, y) | 0xff000000u;
                if ((c & 0xffffff) == 0) c = qRgb(1, 1, 1);
            }
            sheet.setPixel(left + x, top + y, c);
        }
    }
}

void PutOpaque(QImage& sheet, int left, int top, const Canvas& picture, QRgb under)
{
    for (int y = 0; y < picture.Height(); ++y) {
        for (int x = 0; x < picture.Width(); ++x) {
            if (!QRect(0, 0, sheet.width(), sheet.height()).contains(left + x, top + y)) continue;
            QRgb c = picture.Filled(x, y) ? picture.At(x, y) | 0xff000000u : under | 0xff000000u;
            // The black-to-(1, 1, 1) rule also applies to an `under` of pure black.
            if ((c & 0xffffff) == 0) c = qRgb(1, 1, 1);
            sheet.setPixel(left + x, top + y, c);
        }
    }
}

void Ball(Canvas& canvas, double cx, double cy, double rx, double ry, const QRgb* ramp, bool dither)
{
    for (int y = int(std::floor(cy - ry)); y <= int(std::ceil(cy + ry)); ++y) {
        for (int x = int(std::floor(cx - rx)); x <= int(std::ceil(cx + rx)); ++x) {
            const double nx = (x + 0.5 - cx) / rx;
            const double ny = (y + 0.5 - cy) / ry;
            const double r2 = nx * nx + ny * ny;
            if (r2 > 1.0) continue;
            const double nz = std::sqrt(1.0 - r2);
            // Light from the upper left and a little in front.
            const double light = -0.55 * nx - 0.6 * ny + 0.58 * nz;
            double level = (light + 0.35) / 1.35 * 4.0;
            // The 0.25 offset on odd checker pixels only pushes pixels near a band edge into the
            // next band.
            if (dither && ((x + y) & 1)) level += 0.25;
            // The index runs 0..4, so five entries of ramp are read.
            const int i = std::clamp(int(level), 0, 4);
            canvas.Set(x, y, ramp[i]);
        }
    }
}

Ramp MakeRamp(QRgb base)
{
    // Darkest at index 0 (Shade 0.45), base at index 2, lightest at index 3 (Light 0.3).
    return Ramp{{Shade(base, 0.45), Shade(base, 0.2), base, Light(base, 0.3)}};
}

}  // namespace orv::art
