// Small pixel-art toolkit shared by the art files: colours, repeatable noise and a canvas.
#pragma once

#include <QImage>
#include <QRgb>

#include <cstdint>
#include <initializer_list>

namespace orv::art {

// Opaque colour from its channels (clamped to 0..255).
QRgb Rgb(int red, int green, int blue);
// Colour multiplied by factor (below 1 darkens, above 1 lightens towards white).
QRgb Scale(QRgb colour, double factor);
// Straight mix: t 0 gives a, t 1 gives b.
QRgb Mix(QRgb a, QRgb b, double t);
// A darker shade that drifts towards cool purple, as pixel artists shade.
QRgb Shade(QRgb colour, double amount = 0.28);
// A lighter tint that drifts towards warm yellow.
QRgb Light(QRgb colour, double amount = 0.25);

// Repeatable hash noise: the same arguments give the same value on every run.
std::uint32_t Hash(int x, int y, int seed);
// Uniform value in [0, 1) from Hash.
double Noise(int x, int y, int seed);
// Smooth value noise in [0, 1) that repeats every `period` units in x and y.
double SmoothNoise(double x, double y, int period, int seed);

// An ARGB picture where unset pixels stay fully transparent; drawing outside is ignored.
class Canvas {
public:
    Canvas(int width = 32, int height = 32);

    int Width() const { return image_.width(); }
    int Height() const { return image_.height(); }
    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < Width() && y < Height(); }
    bool Filled(int x, int y) const;
    QRgb At(int x, int y) const;

    void Set(int x, int y, QRgb colour);
    void Clear(int x, int y);
    void Fill(int x, int y, int width, int height, QRgb colour);
    // Lines and shapes without antialiasing.
    void Line(int x0, int y0, int x1, int y1, QRgb colour);
    void Ellipse(double cx, double cy, double rx, double ry, QRgb colour);
    // Sets only pixels that are already filled (recolouring inside a shape).
    void Tint(int x, int y, QRgb colour);
    // Draws another canvas over this one at (x, y), optionally mirrored left to right.
    void Draw(const Canvas& other, int x, int y, bool mirror = false);
    // Surrounds the filled pixels with a one-pixel outline in a darkened version of the
    // neighbour's colour, which reads softer than a flat black line.
    void Outline(double darkness = 0.72, QRgb towards = 0xff140c1c);
    // Mirror image, left to right.
    Canvas Mirrored() const;

    const QImage& Image() const { return image_; }
    QImage& Image() { return image_; }

private:
    QImage image_;
};

// Fills an ellipse shaded as a ball lit from the upper left, with the five colours of
// `ramp` (darkest first); `dither` breaks the bands into a checker where they meet.
void Ball(Canvas& canvas, double cx, double cy, double rx, double ry, const QRgb* ramp,
          bool dither = true);

// Copies a canvas onto a colour-keyed sheet: transparent becomes pure black (the key), and
// a visible pixel that happens to be pure black becomes (1, 1, 1) so it stays visible.
void PutKeyed(QImage& sheet, int left, int top, const Canvas& picture);
// Copies a canvas onto a sheet as an opaque picture (transparent parts become `under`).
void PutOpaque(QImage& sheet, int left, int top, const Canvas& picture, QRgb under);

// Colour ramp of a material: index 0 darkest to 3 lightest.
struct Ramp {
    QRgb c[4];
    QRgb operator[](int i) const { return c[i < 0 ? 0 : (i > 3 ? 3 : i)]; }
};
// Ramp built around a middle colour.
Ramp MakeRamp(QRgb base);

}  // namespace orv::art
