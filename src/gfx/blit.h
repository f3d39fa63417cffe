// Fast rectangle copies between 32-bit images: the only way pictures reach the back buffer.
#pragma once

#include <QImage>

#include <cstdint>
#include <vector>

namespace orv {

// Pixels of a Format_RGB32 image, taken once per frame so the blits do not detach or
// convert the image again and again.
struct PixelTarget {
    std::uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    qsizetype stride = 0;  // in pixels
    // Where pixels[0] lies in the coordinates the drawing uses: not 0 only for a window.
    int originX = 0;
    int originY = 0;
};
// Where the non-key pixels of one row of one 32-pixel-wide column of a sheet lie: in
// [first, end), all of them when solid. first == end for a row that is all key colour.
struct RowSpan {
    std::uint8_t first = 0;
    std::uint8_t end = 0;
    bool solid = false;
};
inline constexpr int SpanWidth = 32;

struct PixelSource {
    const std::uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    qsizetype stride = 0;  // in pixels
    // Optional (see MakeRowSpans): lets keyed blits of whole columns skip transparent pixels
    // without reading them. spans[row * spanColumns + column].
    const RowSpan* spans = nullptr;
    int spanColumns = 0;
};

// The image must be Format_RGB32 (or ARGB32); anything else gives an empty view, which
// every blit treats as nothing to draw from or into.
PixelTarget TargetOf(QImage& image);
PixelSource SourceOf(const QImage& image);
// The part of target inside the w x h rectangle at (x, y), drawn to in the same coordinates:
// whatever is drawn changes only the pixels inside, exactly as drawing into the whole would.
PixelTarget WindowOf(const PixelTarget& target, int x, int y, int w, int h);

enum class BlitMode {
    Opaque,     // every source pixel is copied
    SourceKey,  // black source pixels (red, green and blue 0) are left out
};

// Copies the w x h rectangle at (left, top) of the source to (x, y) of the target. A source
// rectangle that does not lie wholly inside the source draws nothing; the part of the
// destination outside the target is cut off, so nothing is ever written outside it.
void BltFast(const PixelTarget& target, long long x, long long y, const PixelSource& source, long long left,
             long long top, int w, int h, BlitMode mode);

// The spans of every row of every 32-pixel column of a Format_RGB32 image (columns of a
// partial width included); empty for any other image.
std::vector<RowSpan> MakeRowSpans(const QImage& image);

// True for the colour key: black, whatever the unused alpha byte holds.
constexpr bool IsKeyColour(std::uint32_t pixel) { return (pixel & 0x00ffffffu) == 0; }

}  // namespace orv
